// The Field Data pages built on TGridPage: the crop's Crop Insurance, Fertilizer, Chemical
// Application, Crop Checking, Pests and Harvest, and the field's Summer Fallow and
// Precipitation.
#include <QGridLayout>
#include <QLabel>
#include <exception>

#include "dFieldData.h"
#include "dRecordRules.h"
#include "eField.h"
#include "eTable.h"
#include "fGridPage.h"
#include "pCommonDB.h"
#include "wDBControls.h"
#include "wDBGridModel.h"
#include "wDBLookupCombo.h"

using namespace fielddata;

namespace {

// A list's text value written to a record field (null stays null).
void CopyText(const TField& from, TField& to) {
  // Empty text is treated like null, so an empty list value clears the record field instead of
  // storing an empty string.
  if (from.IsNull() || from.AsString().isEmpty())
    to.Clear();
  else
    to.SetAsString(from.AsString());
}

// The list's CostPerUnit into the record, 0 when the list has none.
void CopyCostPerUnit(const TTable& list, TTable& record) {
  // A null list cost is written as 0.0, so the record's earlier cost per unit is always replaced
  // when a new item is chosen.
  const TField& cost = list.FieldByName(QStringLiteral("CostPerUnit"));
  record.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(cost.IsNull() ? 0.0 : cost.AsFloat());
}

// True when the record's Field holds the text of the list's current row's ListField.
bool ChosenFromList(const TTable& record, const QString& field, const TTable& list, const QString& listField) {
  // With a closed table or an empty list, the list's current row cannot be the choice. The exact,
  // case-sensitive text comparison makes sure the list row now under the cursor is the one whose
  // text is in the record before its values are copied. On a mismatch the record is left
  // untouched.
  if (!record.Active() || !list.Active() || list.IsEmpty()) return false;
  return record.FieldByName(field).AsString() == list.FieldByName(listField).AsString();
}

// Fill-ins when a fertilizer type, a chemical or chemical rate units are chosen.
void FertilizerTypeCloseUp(TDM_FieldData& dm) {
  // Runs when the fertilizer type drop-down closes. Edit is called before any field is written.
  // The list's default units go into Rate Units and its cost per unit into CostPerUnit, and then
  // WorkOutCost is run with Rate as the rate field.
  TTable& record = dm.tblFertilization;
  const TTable& list = dm.tblFertilizerTypeList;
  try {
    if (!ChosenFromList(record, QStringLiteral("Fertilizer Type"), list, QStringLiteral("Fertilizer Type"))) return;
    record.Edit();
    CopyText(list.FieldByName(QStringLiteral("DefaultUnits")), record.FieldByName(QStringLiteral("Rate Units")));
    CopyCostPerUnit(list, record);
    WorkOutCost(record, QStringLiteral("Rate"));
  } catch (const std::exception& e) {
    // This runs from a combo's signal, so errors are shown to the user here rather than passed on.
    ShowDataError(e);
  }
}

// Runs when the chemical drop-down closes. It copies the chemical's group, default units and
// registration number, then its cost per unit, and then works out the cost from ChemicalRate.
// Every step happens only after the chosen-from-list check passes.
void ChemicalCloseUp(TDM_FieldData& dm) {
  TTable& record = dm.tblChemicalApplication;
  const TTable& list = dm.tblChemicalsList;
  try {
    if (!ChosenFromList(record, QStringLiteral("Chemical"), list, QStringLiteral("Chemical"))) return;
    record.Edit();
    CopyText(list.FieldByName(QStringLiteral("Chemical Group")), record.FieldByName(QStringLiteral("Chemical Group")));
    // The list's DefaultUnits go into the record's ChemicalRateUnits; the other copied fields keep
    // the same name in both tables.
    CopyText(list.FieldByName(QStringLiteral("DefaultUnits")), record.FieldByName(QStringLiteral("ChemicalRateUnits")));
    CopyText(list.FieldByName(QStringLiteral("Registration Number")),
             record.FieldByName(QStringLiteral("Registration Number")));
    CopyCostPerUnit(list, record);
    WorkOutCost(record, QStringLiteral("ChemicalRate"));
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

// No unit conversion: the cost is worked out again from the record's own values.
void ChemAppRateUnitsCloseUp(TDM_FieldData& dm) {
  // The rate units list supplies no values here; it only confirms a choice was made before the
  // cost is worked out again.
  TTable& record = dm.tblChemicalApplication;
  const TTable& list = dm.tblRateUnitsList;
  try {
    // The record field and the list field have different names: ChemicalRateUnits against Rate
    // Units.
    if (!ChosenFromList(record, QStringLiteral("ChemicalRateUnits"), list, QStringLiteral("Rate Units"))) return;
    record.Edit();
    WorkOutCost(record, QStringLiteral("ChemicalRate"));
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void OnCloseUp(TDBLookupCombo* box, TDM_FieldData& dm, void (*closeUp)(TDM_FieldData&)) {
  // dm is captured by reference, so the data module must outlive the combo. The combo is also the
  // connection's context object, so the connection is dropped when the combo is destroyed.
  QObject::connect(box, &TDBLookupCombo::CloseUp, box, [&dm, closeUp] { closeUp(dm); });
}

// Below the harvest grid: the current crop's grain.
QWidget* GrainPanel(TDM_FieldData& dm) {
  // Every control here edits the crops data source, not the harvest table. These values therefore
  // follow the current crop rather than the selected harvest row.
  TDataSource* crops = &dm.datCrops;
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlHarvestCrop"));
  auto* dbeGrade = Edit(QStringLiteral("dbeGrade"), crops, QStringLiteral("Grade"), panel);
  auto* dbeDockage = Edit(QStringLiteral("dbeDockage"), crops, QStringLiteral("Dockage"), panel);
  auto* dbeBushelWeight = Edit(QStringLiteral("dbeBushelWeight"), crops, QStringLiteral("Bushel Weight"), panel);
  // This lookup edits a crop field directly, so its data source, field and accessible name are set
  // here, whereas the grid lookups get their field from their column.
  auto* wwDBLookupCombo2 = Lookup(
      dm, QStringLiteral("wwDBLookupCombo2"), dm.tblWeightUnitsList, QStringLiteral("Weight Units"), false,
      TListID::WeightUnits, QStringLiteral("The Weight Units list is empty.\rDo you want to edit this list?"), panel);
  wwDBLookupCombo2->SetDataSource(crops);
  wwDBLookupCombo2->SetDataField(QStringLiteral("Bushel Weight Units"));
  wwDBLookupCombo2->setAccessibleName(QStringLiteral("Bushel Weight Units"));
  auto* dbeProtein = Edit(QStringLiteral("dbeProtein"), crops, QStringLiteral("Protein"), panel);
  auto* dbcbStrawRemoved = CheckBox(QStringLiteral("dbcbStrawRemoved"), QStringLiteral("Straw Removed"), crops,
                                    QStringLiteral("Straw Removed"), panel);
  auto* dbcbGrainDried = CheckBox(QStringLiteral("dbcbGrainDried"), QStringLiteral("Grain Dried"), crops,
                                  QStringLiteral("Grain Dried"), panel);
  auto* dbcbGrainAerated = CheckBox(QStringLiteral("dbcbGrainAerated"), QStringLiteral("Grain Aerated"), crops,
                                    QStringLiteral("Grain Aerated"), panel);
  // The numeric edits are capped at 70 pixels and the grade at 140, which keeps row 0 compact.
  for (QWidget* w :
       {static_cast<QWidget*>(dbeDockage), static_cast<QWidget*>(dbeBushelWeight), static_cast<QWidget*>(dbeProtein)})
    w->setMaximumWidth(70);
  dbeGrade->setMaximumWidth(140);
  // Row 0 holds the controls from left to right. Each AddRow starts two columns after the item
  // before it, and the percent sign, the weight units combo and its list button fill columns 4, 7
  // and 8 between them.
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  AddRow(grid, 0, 0, QStringLiteral("Grade:"), dbeGrade);
  AddRow(grid, 0, 2, QStringLiteral("Dockage:"), dbeDockage);
  grid->addWidget(new QLabel(QStringLiteral("%"), panel), 0, 4);
  AddRow(grid, 0, 5, QStringLiteral("Bushel Weight:"), dbeBushelWeight);
  grid->addWidget(wwDBLookupCombo2, 0, 7);
  grid->addWidget(ListButton(dm, QStringLiteral("sbEditBushelWeightUnits"), QString(),
                             QStringLiteral("Edit the Weight Units list"), TListID::WeightUnits, panel),
                  0, 8);
  AddRow(grid, 0, 9, QStringLiteral("Protein:"), dbeProtein);
  // The check boxes in row 1 sit under the edit columns; the last two span two columns each.
  grid->addWidget(dbcbStrawRemoved, 1, 1);
  grid->addWidget(dbcbGrainDried, 1, 3, 1, 2);
  grid->addWidget(dbcbGrainAerated, 1, 6, 1, 2);
  // Column 11 takes all spare width, which holds the controls against the left edge.
  grid->setColumnStretch(11, 1);
  return panel;
}

}  // namespace

// The crop insurance page is the only one whose date cells do not open the calendar on entry.
TGridPage* CropInsurancePage(TDM_FieldData& dm) {
  auto* page = new TGridPage(
      dm,
      {TRecordKind::CropInsurance, "tsCropInsurance", "dbgCropInsurance", "dbnCropInsurance", "Crop Insurance",
       "Type of Coverage", "Are you sure you want to delete the current crop insurance record for the current crop?"},
      dm.tblCropInsurance, dm.datCropInsurance,
      {{QStringLiteral("Type of Coverage"), 21, QString()},
       {QStringLiteral("Cost of Coverage"), 15, QString()},
       {QStringLiteral("Start Date of Coverage"), 19, QString()},
       {QStringLiteral("End Date of Coverage"), 19, QString()}});
  // This button has an empty caption, like the other pages whose strip holds a single list button;
  // the hint names the list.
  page->AddListButton(QStringLiteral("sbEditTypeOfCoverage"), QString(),
                      QStringLiteral("Edit the Types of Coverage list"), TListID::TypesOfCoverage);
  // The restricted flag is true here. The other lookups passed true are the fertilizer type, the
  // chemical, the pest species and both machine operation lookups.
  page->AddLookup(QStringLiteral("Type of Coverage"), QStringLiteral("dblcTypeOfCoverage"), dm.tblTypeOfCoverageList,
                  QStringLiteral("Type of Coverage"), true, TListID::TypesOfCoverage,
                  QStringLiteral("The Types of Coverage list is empty.\rDo you want to edit this list?"));
  // Passing false keeps the calendar closed when the cell is entered.
  page->AddDateCell(QStringLiteral("Start Date of Coverage"), QStringLiteral("dbdtStartDateOfCoverage"), false);
  page->AddDateCell(QStringLiteral("End Date of Coverage"), QStringLiteral("dbdtEndDateOfCoverage"), false);
  return page;
}

// The data source name datFertilitization is used as it stands in the data module. CostPerUnit is
// the only column with a heading of its own, and Cost sits beside it for WorkOutCost to fill in.
TGridPage* FertilizerPage(TDM_FieldData& dm) {
  auto* page = new TGridPage(
      dm,
      {TRecordKind::Fertilizer, "tsFertilizer", "dbgFertilizer", "dbnFertilizer", "Fertilizer", "Fertilizer Type",
       "Are you sure you want to delete the current fertilizer record for the current crop?"},
      dm.tblFertilization, dm.datFertilitization,
      {{QStringLiteral("Fertilizer Type"), 17, QString()},
       {QStringLiteral("Date Applied"), 13, QString()},
       {QStringLiteral("Rate"), 10, QString()},
       {QStringLiteral("Rate Units"), 10, QString()},
       {QStringLiteral("CostPerUnit"), 11, QStringLiteral("Cost Per Unit")},
       {QStringLiteral("Cost"), 7, QString()},
       {QStringLiteral("Fertilization Method"), 18, QString()}});
  // These buttons are inserted in this order ahead of the command buttons.
  page->AddListButton(QStringLiteral("sbEditFertilizerType"), QStringLiteral("Fertilizer Type"),
                      QStringLiteral("Edit the Fertilizer Type list"), TListID::FertilizerType);
  page->AddListButton(QStringLiteral("sbEditFertilizationRateUnits"), QStringLiteral("Rate Units"),
                      QStringLiteral("Edit the Rate Units list"), TListID::RateUnits);
  page->AddListButton(QStringLiteral("sbEditFertilizationMethod"), QStringLiteral("Fertilization Method"),
                      QStringLiteral("Edit the Fertilization Method list"), TListID::FertilizationMethod);
  TDBLookupCombo* type =
      page->AddLookup(QStringLiteral("Fertilizer Type"), QStringLiteral("dblcFertilizerType"), dm.tblFertilizerTypeList,
                      QStringLiteral("Fertilizer Type"), true, TListID::FertilizerType,
                      QStringLiteral("The Fertilizer Type list is empty.\rDo you want to edit this list?"));
  // The drop-down shows the cost per unit and default units next to each type. These are the
  // values the close-up copies into the record.
  type->SetDropDownColumns({{QStringLiteral("Fertilizer Type"), 20, QStringLiteral("Fertilizer Type")},
                            {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per Unit")},
                            {QStringLiteral("DefaultUnits"), 10, QStringLiteral("Default Units")}});
  // Picking a type fills in Rate Units and CostPerUnit and then runs WorkOutCost on Rate.
  OnCloseUp(type, dm, FertilizerTypeCloseUp);
  // This lookup gets an empty prompt, where the other lookups on the page have one. The harvest
  // page's lookup on the same list passes one.
  page->AddLookup(QStringLiteral("Rate Units"), QStringLiteral("dblcFertilizationRateUnits"), dm.tblRateUnitsList,
                  QStringLiteral("Rate Units"), false, TListID::RateUnits, QString());
  page->AddLookup(QStringLiteral("Fertilization Method"), QStringLiteral("dblcFertilizationMethod"),
                  dm.tblFertilizationMethodList, QStringLiteral("Fertilization Method"), false,
                  TListID::FertilizationMethod,
                  QStringLiteral("The Fertilizer Method list is empty.\rDo you want to edit this list?"));
  // Passing true opens the calendar when the cell is entered; every date cell except the crop
  // insurance ones does this.
  page->AddDateCell(QStringLiteral("Date Applied"), QStringLiteral("dbdtFertilizerDateApplied"), true);
  return page;
}

// Total Amount, REI Ends and PHI Ends are the only columns given a fourth member, set to true.
TGridPage* ChemicalAppPage(TDM_FieldData& dm) {
  auto* page = new TGridPage(
      dm,
      {TRecordKind::ChemicalApp, "tsChemicalApp", "dbgChemicalApp", "dbnChemicalApp", "Chemical Application",
       "Chemical", "Are you sure you want to delete the current chemical application record for the current crop?"},
      dm.tblChemicalApplication, dm.datChemicalApplication,
      {{QStringLiteral("Chemical"), 13, QStringLiteral("Chemical")},
       {QStringLiteral("Chemical Group"), 17, QStringLiteral("Chemical~Group")},
       {QStringLiteral("Date Applied"), 10, QStringLiteral("Date~Applied")},
       {QStringLiteral("Water Volume"), 11, QStringLiteral("Water~Volume")},
       {QStringLiteral("Water Volume Units"), 13, QStringLiteral("Water Volume~Units")},
       {QStringLiteral("Water Source"), 11, QStringLiteral("Water~Source")},
       {QStringLiteral("ChemicalRate"), 11, QStringLiteral("Chemical~Rate")},
       {QStringLiteral("ChemicalRateUnits"), 12, QStringLiteral("Chemical~Rate Units")},
       {QStringLiteral("Registration Number"), 12, QStringLiteral("Registration~No.")},
       {QStringLiteral("Applicator"), 16, QString()},
       {QStringLiteral("Area Treated"), 8, QStringLiteral("Area~Treated")},
       {QStringLiteral("Area Units"), 8, QStringLiteral("Area~Units")},
       {QStringLiteral("Start Time"), 8, QStringLiteral("Start~Time")},
       {QStringLiteral("End Time"), 8, QStringLiteral("End~Time")},
       {QStringLiteral("Target Pest"), 14, QStringLiteral("Target~Pest")},
       {QStringLiteral("Total Amount"), 8, QStringLiteral("Total~Amount"), true},
       {QStringLiteral("REI Ends"), 15, QStringLiteral("REI~Ends"), true},
       {QStringLiteral("PHI Ends"), 10, QStringLiteral("PHI~Ends"), true},
       {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per~Unit")},
       {QStringLiteral("Cost"), 6, QString()},
       {QStringLiteral("Crop Stand"), 10, QString()},
       {QStringLiteral("Soil Moisture"), 12, QString()},
       {QStringLiteral("Temperature"), 11, QString()},
       {QStringLiteral("Temp Units"), 9, QString()},
       {QStringLiteral("Wind"), 6, QString()},
       {QStringLiteral("Wind Units"), 10, QString()},
       {QStringLiteral("Rain Amount"), 8, QStringLiteral("Rain~Amount")},
       {QStringLiteral("Rain Amount Units"), 11, QStringLiteral("Rain Amount~Units")}});
  // Five list buttons go ahead of the commands. The field size units and pest species lists used
  // below have no button on this page, so for them only the lookups' empty-list prompts lead to
  // the list.
  page->AddListButton(QStringLiteral("sbEditChemicals"), QStringLiteral("Chemicals"),
                      QStringLiteral("Edit the Chemicals list"), TListID::Chemicals);
  page->AddListButton(QStringLiteral("sbEditWaterSource"), QStringLiteral("Water Source"),
                      QStringLiteral("Edit the Water Source list"), TListID::WaterSource);
  page->AddListButton(QStringLiteral("sbEditVolumeUnits"), QStringLiteral("Volume Units"),
                      QStringLiteral("Edit the Volume Units list"), TListID::VolumeUnits);
  page->AddListButton(QStringLiteral("sbEditChemAppRateUnits"), QStringLiteral("Rate Units"),
                      QStringLiteral("Edit the Rate Units list"), TListID::RateUnits);
  page->AddListButton(QStringLiteral("sbEditApplicators"), QStringLiteral("Applicators"),
                      QStringLiteral("Edit the Applicators list"), TListID::Applicators);
  TDBLookupCombo* chemical = page->AddLookup(
      QStringLiteral("Chemical"), QStringLiteral("dblcChemical"), dm.tblChemicalsList, QStringLiteral("Chemical"), true,
      TListID::Chemicals, QStringLiteral("The Chemical list is empty.\rDo you want to edit this list?"));
  // As on the fertilizer page, the drop-down shows the values the close-up will copy.
  chemical->SetDropDownColumns({{QStringLiteral("Chemical"), 20, QStringLiteral("Chemical")},
                                {QStringLiteral("Chemical Group"), 10, QStringLiteral("Chemical Group")},
                                {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per Unit")},
                                {QStringLiteral("DefaultUnits"), 10, QStringLiteral("Default Units")}});
  // Picking a chemical fills in its group, rate units, registration number and cost per unit, then
  // runs WorkOutCost on ChemicalRate.
  OnCloseUp(chemical, dm, ChemicalCloseUp);
  page->AddDateCell(QStringLiteral("Date Applied"), QStringLiteral("dbdtChemicalDateApplied"), true);
  // These columns use free combos over fixed item lists rather than lookups on tables. The wind
  // units are listed right here, and the other lists come from shared helpers.
  page->AddComboCell(QStringLiteral("Soil Moisture"), QStringLiteral("dbcbSoilMoisture"), Conditions());
  page->AddComboCell(QStringLiteral("Rain Amount Units"), QStringLiteral("dbcbRainAmountUnits"), RainUnits());
  page->AddComboCell(QStringLiteral("Wind Units"), QStringLiteral("dbcbWindUnits"),
                     {QStringLiteral("km/hr"), QStringLiteral("mi/hr")});
  page->AddComboCell(QStringLiteral("Temp Units"), QStringLiteral("dbcbTempUnits"), TemperatureUnits());
  page->AddLookup(QStringLiteral("Water Source"), QStringLiteral("dblcWaterSource"), dm.tblWaterSourceList,
                  QStringLiteral("Water Source"), false, TListID::WaterSource,
                  QStringLiteral("The Water Source list is empty.\rDo you want to edit this list?"));
  // The Water Volume Units column draws from the Volume Per Area field of its list, and its
  // empty-list prompt leads to the VolumeUnits list.
  page->AddLookup(QStringLiteral("Water Volume Units"), QStringLiteral("dblcWaterVolumeUnits"), dm.tblVolumePerAreaList,
                  QStringLiteral("Volume Per Area"), false, TListID::VolumeUnits,
                  QStringLiteral("The Volume Units list is empty.\rDo you want to edit this list?"));
  TDBLookupCombo* rateUnits =
      page->AddLookup(QStringLiteral("ChemicalRateUnits"), QStringLiteral("dblcChemAppRateUnits"), dm.tblRateUnitsList,
                      QStringLiteral("Rate Units"), false, TListID::RateUnits, QString());
  // A new rate unit runs WorkOutCost on the record's own values; no conversion from the old unit
  // takes place.
  OnCloseUp(rateUnits, dm, ChemAppRateUnitsCloseUp);
  page->AddLookup(QStringLiteral("Applicator"), QStringLiteral("dblcApplicator"), dm.tblApplicatorsList,
                  QStringLiteral("Applicator"), false, TListID::Applicators,
                  QStringLiteral("The Applicators list is empty.\rDo you want to edit this list?"));
  // Area units are chosen from the field size units list.
  page->AddLookup(QStringLiteral("Area Units"), QStringLiteral("dblcAreaUnits"), dm.tblFieldSizeUnitsList,
                  QStringLiteral("Field Size Units"), false, TListID::FieldSizeUnits,
                  QStringLiteral("The Field Size Units list is empty.\rDo you want to edit this list?"));
  page->AddLookup(QStringLiteral("Target Pest"), QStringLiteral("dblcTargetPest"), dm.tblPestsList,
                  QStringLiteral("Pest Species"), false, TListID::PestSpecies,
                  QStringLiteral("The Pest Species list is empty.\rDo you want to edit this list?"));
  return page;
}

// Only the Crop Stage column has a lookup, and it is not restricted. The Date Checked column gets
// a calendar-on-entry cell.
TGridPage* CropCheckingPage(TDM_FieldData& dm) {
  auto* page = new TGridPage(
      dm,
      {TRecordKind::CropChecking, "tsCropChecking", "dbgCropChecking", "dbnCropChecking", "Crop Checking", "Crop Stage",
       "Are you sure you want to delete the current crop checking record for the current crop?"},
      dm.tblCropChecking, dm.datCropChecking,
      {{QStringLiteral("Date Checked"), 16, QString()}, {QStringLiteral("Crop Stage"), 39, QString()}});
  page->AddListButton(QStringLiteral("sbEditCropStage"), QString(), QStringLiteral("Edit the Crop Stage list"),
                      TListID::CropStage);
  page->AddDateCell(QStringLiteral("Date Checked"), QStringLiteral("dbdtDateChecked"), true);
  page->AddLookup(QStringLiteral("Crop Stage"), QStringLiteral("dblcCropStage"), dm.tblCropStageList,
                  QStringLiteral("Crop Stage"), false, TListID::CropStage,
                  QStringLiteral("The Crop Stage list is empty.\rDo you want to edit this list?"));
  // Adding comments also turns rows that have comments blue and gives the grid three quarters of
  // the spare height.
  page->AddComments(QStringLiteral("dbmCropCheckingComments"),
                    QStringLiteral("Comments about the selected crop checking record:"));
  return page;
}

// The pest species lookup is restricted; the crop stage lookup on the same list as the crop
// checking page is not.
TGridPage* PestsPage(TDM_FieldData& dm) {
  auto* page = new TGridPage(dm,
                             {TRecordKind::Pests, "tsPests", "dbgPests", "dbnPests", "Pests", "Pest Species",
                              "Are you sure you want to delete the current pest record for the current crop?"},
                             dm.tblPests, dm.datPests,
                             {{QStringLiteral("Pest Species"), 23, QString()},
                              {QStringLiteral("Crop Stage"), 20, QString()},
                              {QStringLiteral("Density"), 20, QString()}});
  page->AddListButton(QStringLiteral("sbEditPestSpecies"), QStringLiteral("Pest Species"),
                      QStringLiteral("Edit the Pest Species list"), TListID::PestSpecies);
  page->AddListButton(QStringLiteral("sbEditPestCropStage"), QStringLiteral("Crop Stage"),
                      QStringLiteral("Edit the Crop Stage list"), TListID::CropStage);
  page->AddLookup(QStringLiteral("Pest Species"), QStringLiteral("dblcPestSpecies"), dm.tblPestsList,
                  QStringLiteral("Pest Species"), true, TListID::PestSpecies,
                  QStringLiteral("The Pest Species list is empty.\rDo you want to edit this list?"));
  page->AddLookup(QStringLiteral("Crop Stage"), QStringLiteral("dblcPestCropStage"), dm.tblCropStageList,
                  QStringLiteral("Crop Stage"), false, TListID::CropStage,
                  QStringLiteral("The Crop Stage list is empty.\rDo you want to edit this list?"));
  // The memo under the grid shows the selected pest's Comments field.
  page->AddComments(QStringLiteral("dbmPestComments"), QStringLiteral("Comments about the selected pest:"));
  return page;
}

// The harvest page has no comments memo. Instead, the crop's grain panel goes below the grid.
TGridPage* HarvestPage(TDM_FieldData& dm) {
  auto* page =
      new TGridPage(dm,
                    {TRecordKind::Harvest, "tsHarvest", "dbgHarvest", "dbnHarvest", "Harvest", "Machine Operation",
                     "Are you sure you want to delete the current harvest record for the current crop?"},
                    dm.tblHarvestInformation, dm.datHarvestInformation,
                    {{QStringLiteral("Machine Operation"), 21, QString()},
                     {QStringLiteral("Date"), 10, QString()},
                     {QStringLiteral("Yield"), 10, QString()},
                     {QStringLiteral("Yield Units"), 10, QString()},
                     {QStringLiteral("Moisture %"), 10, QString()},
                     {QStringLiteral("Storage Location"), 18, QString()}});
  page->AddListButton(QStringLiteral("sbEditHarvestMachineOp"), QStringLiteral("Machine Operation"),
                      QStringLiteral("Edit the Machine Operation list"), TListID::MachineOperation);
  page->AddListButton(QStringLiteral("sbEditStorageLocation"), QStringLiteral("Storage Location"),
                      QStringLiteral("Edit the Storage Location list"), TListID::StorageLocation);
  // The Yield Units button and lookup both use the Rate Units list, which its hint mentions.
  page->AddListButton(QStringLiteral("sbEditYieldUnits"), QStringLiteral("Yield Units"),
                      QStringLiteral("Edit the Yield Units (and Rate Units) list"), TListID::RateUnits);
  page->AddLookup(QStringLiteral("Machine Operation"), QStringLiteral("dblcHarvestMachineOp"),
                  dm.tblMachineOperationList, QStringLiteral("Machine Operation"), true, TListID::MachineOperation,
                  QStringLiteral("The Machine Operation list is empty.\rDo you want to edit this list?"));
  page->AddDateCell(QStringLiteral("Date"), QStringLiteral("dbdtHarvestDate"), true);
  page->AddLookup(QStringLiteral("Yield Units"), QStringLiteral("dblcYieldUnits"), dm.tblRateUnitsList,
                  QStringLiteral("Rate Units"), false, TListID::RateUnits,
                  QStringLiteral("The Rate Units list is empty.\rDo you want to edit this list?"));
  page->AddLookup(QStringLiteral("Storage Location"), QStringLiteral("dblcStorageLocation"), dm.tblStorageLocationList,
                  QStringLiteral("Storage Location"), false, TListID::StorageLocation,
                  QStringLiteral("The storage location list is empty.\rDo you want to edit this list?"));
  // GrainPanel returns the panel without a parent; AddBelow makes the page its parent.
  page->AddBelow(GrainPanel(dm));
  return page;
}

// The summer fallow records belong to the field rather than the crop, as the delete question says.
TGridPage* SummerFallowPage(TDM_FieldData& dm) {
  auto* page = new TGridPage(
      dm,
      {TRecordKind::SummerFallow, "tsSummerFallow", "dbgSummerFallow", "dbnSummerFallow", "Summer Fallow",
       "Machine Operation", "Are you sure you want to delete the current summer fallow record for the current field?"},
      dm.tblSummerFallowMachineOperation, dm.datSummerFallowMachineOperation,
      {{QStringLiteral("Machine Operation"), 38, QString()}, {QStringLiteral("Date"), 18, QString()}});
  page->AddListButton(QStringLiteral("sbEditSummerFallowMachineOperation"), QString(),
                      QStringLiteral("Edit the Machine Operation list"), TListID::MachineOperation);
  page->AddLookup(QStringLiteral("Machine Operation"), QStringLiteral("dblcSummerFallowMachineOperation"),
                  dm.tblMachineOperationList, QStringLiteral("Machine Operation"), true, TListID::MachineOperation,
                  QStringLiteral("The Machine Operation list is empty.\rDo you want to edit this list?"));
  // The summer fallow date cell opens the calendar on entry.
  page->AddDateCell(QStringLiteral("Date"), QStringLiteral("dbdtSummerFallowDate"), true);
  page->AddComments(QStringLiteral("dbmSummerFallowComments"),
                    QStringLiteral("Comments about the selected summer fallow record:"));
  return page;
}

TGridPage* PrecipitationPage(TDM_FieldData& dm) {
  // The precipitation columns carry short headings of their own: Date, Amount and Units.
  auto* page = new TGridPage(
      dm,
      {TRecordKind::Precipitation, "tsPrecipitation", "dbgPrecipitation", "dbnPrecipitation", "Precipitation",
       "Precipitation Date", "Are you sure you want to delete the current precipitation record for the current field?"},
      dm.tblPrecipitation, dm.datPrecipitation,
      {{QStringLiteral("Precipitation Date"), 15, QStringLiteral("Date")},
       {QStringLiteral("Precipitation Amount"), 7, QStringLiteral("Amount")},
       {QStringLiteral("Precipitation Units"), 9, QStringLiteral("Units")}});
  page->AddListButton(QStringLiteral("sbEditPrecipitationMachineOperation"), QString(),
                      QStringLiteral("Edit the Machine Operation list"), TListID::MachineOperation);
  page->AddDateCell(QStringLiteral("Precipitation Date"), QStringLiteral("dbdtPrecipitationDate"), true);
  // The units column is a free combo over the same rain units list as the chemical page's Rain
  // Amount Units column.
  page->AddComboCell(QStringLiteral("Precipitation Units"), QStringLiteral("dbcbPrecipitationUnits"), RainUnits());
  // As on the other pages with comments, rows with comments turn blue and the memo under the grid
  // shows the selected record's comments.
  page->AddComments(QStringLiteral("dbmPrecipitationComments"),
                    QStringLiteral("Comments about the selected precipitation record:"));
  return page;
}

// The crop's grid pages: Crop Insurance, Fertilizer, Chemical Application, Crop Checking,
// Pests and Harvest.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "fFieldData.h"
#include "fFieldDataBuild.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"

using namespace fielddata;

namespace {

// Builds the six crop-level tab pages of TfrmFieldData. Each page is a data-bound grid on one of
// FDM's data sources, with a strip above it holding list buttons, command buttons and a navigator.
// Columns filled from a maintained list get a parentless lookup combo as their column editor, and
// its list number matches the ListButton that edits that list. Date columns get DateCell editors
// and fixed-choice columns get FreeComboCell editors. Crop Checking and Pests add a comments memo,
// and Harvest adds editors bound to the current crop in FDM.datCrops. Each builder ends with
// SetCommands, passing tsCropRecords and its own page.
constexpr int kChemicalsList = 0;
// Used on both Crop Checking and Pests, whose crop stage lookups read the same
// FDM.tblCropStageList.
constexpr int kCropStageList = 1;
constexpr int kFertilizationMethodList = 5;
constexpr int kFertilizerTypeList = 6;
// Same value as the field pages' constant of this name. It numbers the Machine Operation list used
// by both Summer Fallow and Harvest.
constexpr int kMachineOperationList = 8;
constexpr int kPestSpeciesList = 9;
// Fertilizer rate units, chemical rate units and Harvest yield units all use this number and read
// FDM.tblRateUnitsList. One edit of that list therefore changes the choices on all three pages.
constexpr int kRateUnitsList = 10;
constexpr int kStorageLocationList = 11;
constexpr int kTypesOfCoverageList = 12;
constexpr int kVolumeUnitsList = 13;
constexpr int kWaterSourceList = 14;
constexpr int kWeightUnitsList = 15;

// Sets object name, accessible name, data source and columns in that order. Callers then attach
// column editors by field name, and those names must match fields listed in columns.
TDBGrid* Grid(const QString& name, const QString& accessibleName, TDataSource* source,
              const QList<TDBGridColumn>& columns, QWidget* parent) {
  auto* grid = new TDBGrid(parent);
  grid->setObjectName(name);
  grid->setAccessibleName(accessibleName);
  grid->SetDataSource(source);
  grid->SetColumns(columns);
  return grid;
}

// The layout has no parent until the caller adds it to the page layout with addLayout.
QHBoxLayout* Strip() { return new QHBoxLayout; }

}  // namespace

// Builds Crop Insurance on FDM.datCropInsurance. It has no comments memo, so the grid takes all
// spare page height.
QWidget* TfrmFieldData::BuildCropInsurancePage() {
  tsCropInsurance = new QWidget;
  tsCropInsurance->setObjectName(QStringLiteral("tsCropInsurance"));
  TDataSource* source = &FDM.datCropInsurance;
  auto* strip = Strip();
  strip->addWidget(ListButton(QStringLiteral("sbEditTypeOfCoverage"), QString(),
                              QStringLiteral("Edit the Types of Coverage list"), kTypesOfCoverageList, tsCropInsurance));
  AddCommandButtons(TRecordKind::CropInsurance, false, strip, tsCropInsurance);
  strip->addWidget(PageNavigator(QStringLiteral("dbnCropInsurance"), source, QStringLiteral("Type of Coverage"),
                                 tsCropInsurance));
  strip->addStretch();
  dbgCropInsurance = Grid(QStringLiteral("dbgCropInsurance"), QStringLiteral("Crop Insurance"), source,
                          {{QStringLiteral("Type of Coverage"), 21, QString()},
                           {QStringLiteral("Cost of Coverage"), 15, QString()},
                           {QStringLiteral("Start Date of Coverage"), 19, QString()},
                           {QStringLiteral("End Date of Coverage"), 19, QString()}},
                          tsCropInsurance);
  // Passes true as the fourth argument. On these pages true goes exactly to the lookups that edit
  // a grid's first column, and false to every other lookup.
  dblcTypeOfCoverage = Lookup(QStringLiteral("dblcTypeOfCoverage"), FDM.tblTypeOfCoverageList,
                              QStringLiteral("Type of Coverage"), true, kTypesOfCoverageList,
                              QStringLiteral("The Types of Coverage list is empty.\rDo you want to edit this list?"), nullptr);
  // Cost of Coverage gets no column editor of its own.
  dbgCropInsurance->SetColumnEditor(QStringLiteral("Type of Coverage"), dblcTypeOfCoverage);
  // Both coverage dates pass false to DateCell, while every other date column on these pages
  // passes true.
  dbgCropInsurance->SetColumnEditor(QStringLiteral("Start Date of Coverage"),
                                    DateCell(QStringLiteral("dbdtStartDateOfCoverage"), false));
  dbgCropInsurance->SetColumnEditor(QStringLiteral("End Date of Coverage"),
                                    DateCell(QStringLiteral("dbdtEndDateOfCoverage"), false));
  auto* page = new QVBoxLayout(tsCropInsurance);
  page->addLayout(strip);
  page->addWidget(dbgCropInsurance, 1);
  // tsCropRecords comes ahead of the page itself, as on every crop page. The field pages pass
  // their own page and nullptr in these two slots.
  SetCommands(TRecordKind::CropInsurance, FDM.tblCropInsurance, *source, tsCropRecords, tsCropInsurance,
              dbgCropInsurance,
              QStringLiteral("Are you sure you want to delete the current crop insurance record for the current crop?"));
  return tsCropInsurance;
}

// Builds Fertilizer on FDM.datFertilitization. Three list buttons cover fertilizer type, rate
// units and fertilization method, and each gets a text as its second argument.
QWidget* TfrmFieldData::BuildFertilizerPage() {
  tsFertilizer = new QWidget;
  tsFertilizer->setObjectName(QStringLiteral("tsFertilizer"));
  TDataSource* source = &FDM.datFertilitization;
  auto* strip = Strip();
  strip->addWidget(ListButton(QStringLiteral("sbEditFertilizerType"), QStringLiteral("Fertilizer Type"),
                              QStringLiteral("Edit the Fertilizer Type list"), kFertilizerTypeList, tsFertilizer));
  strip->addWidget(ListButton(QStringLiteral("sbEditFertilizationRateUnits"), QStringLiteral("Rate Units"),
                              QStringLiteral("Edit the Rate Units list"), kRateUnitsList, tsFertilizer));
  strip->addWidget(ListButton(QStringLiteral("sbEditFertilizationMethod"), QStringLiteral("Fertilization Method"),
                              QStringLiteral("Edit the Fertilization Method list"), kFertilizationMethodList,
                              tsFertilizer));
  AddCommandButtons(TRecordKind::Fertilizer, false, strip, tsFertilizer);
  strip->addWidget(PageNavigator(QStringLiteral("dbnFertilizer"), source, QStringLiteral("Fertilizer Type"), tsFertilizer));
  strip->addStretch();
  // "CostPerUnit" has no spaces, so its third entry pairs it with the title "Cost Per Unit"; the
  // other six columns give no separate title.
  dbgFertilizer = Grid(QStringLiteral("dbgFertilizer"), QStringLiteral("Fertilizer"), source,
                       {{QStringLiteral("Fertilizer Type"), 17, QString()},
                        {QStringLiteral("Date Applied"), 13, QString()},
                        {QStringLiteral("Rate"), 10, QString()},
                        {QStringLiteral("Rate Units"), 10, QString()},
                        {QStringLiteral("CostPerUnit"), 11, QStringLiteral("Cost Per Unit")},
                        {QStringLiteral("Cost"), 7, QString()},
                        {QStringLiteral("Fertilization Method"), 18, QString()}},
                       tsFertilizer);
  dblcFertilizerType = Lookup(QStringLiteral("dblcFertilizerType"), FDM.tblFertilizerTypeList,
                              QStringLiteral("Fertilizer Type"), true, kFertilizerTypeList, QStringLiteral("The Fertilizer Type list is empty.\rDo you want to edit this list?"),
                              nullptr);
  // The drop-down shows CostPerUnit and DefaultUnits from FDM.tblFertilizerTypeList beside each
  // type name.
  dblcFertilizerType->SetDropDownColumns({{QStringLiteral("Fertilizer Type"), 20, QStringLiteral("Fertilizer Type")},
                                          {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per Unit")},
                                          {QStringLiteral("DefaultUnits"), 10, QStringLiteral("Default Units")}});
  // TfrmFieldData::FertilizerTypeCloseUp is called each time this drop-down closes up.
  connect(dblcFertilizerType, &TDBLookupCombo::CloseUp, this, &TfrmFieldData::FertilizerTypeCloseUp);
  // Passes QString() where most lookups pass an empty-list prompt; dblcChemAppRateUnits does the
  // same.
  dblcFertilizationRateUnits = Lookup(QStringLiteral("dblcFertilizationRateUnits"), FDM.tblRateUnitsList,
                                      QStringLiteral("Rate Units"), false, kRateUnitsList, QString(), nullptr);
  dblcFertilizationMethod = Lookup(QStringLiteral("dblcFertilizationMethod"), FDM.tblFertilizationMethodList,
                                   QStringLiteral("Fertilization Method"), false, kFertilizationMethodList,
                                   QStringLiteral("The Fertilizer Method list is empty.\rDo you want to edit this list?"), nullptr);
  // Rate, CostPerUnit and Cost get no SetColumnEditor call.
  dbgFertilizer->SetColumnEditor(QStringLiteral("Fertilizer Type"), dblcFertilizerType);
  dbgFertilizer->SetColumnEditor(QStringLiteral("Rate Units"), dblcFertilizationRateUnits);
  dbgFertilizer->SetColumnEditor(QStringLiteral("Fertilization Method"), dblcFertilizationMethod);
  dbgFertilizer->SetColumnEditor(QStringLiteral("Date Applied"), DateCell(QStringLiteral("dbdtFertilizerDateApplied"), true));
  auto* page = new QVBoxLayout(tsFertilizer);
  page->addLayout(strip);
  page->addWidget(dbgFertilizer, 1);
  SetCommands(TRecordKind::Fertilizer, FDM.tblFertilization, *source, tsCropRecords, tsFertilizer, dbgFertilizer,
              QStringLiteral("Are you sure you want to delete the current fertilizer record for the current crop?"));
  return tsFertilizer;
}

// Builds Chemical Application on FDM.datChemicalApplication, the widest grid, with four list
// buttons and a mix of lookup, date and fixed-choice editors.
QWidget* TfrmFieldData::BuildChemicalAppPage() {
  tsChemicalApp = new QWidget;
  tsChemicalApp->setObjectName(QStringLiteral("tsChemicalApp"));
  TDataSource* source = &FDM.datChemicalApplication;
  auto* strip = Strip();
  strip->addWidget(ListButton(QStringLiteral("sbEditChemicals"), QStringLiteral("Chemicals"),
                              QStringLiteral("Edit the Chemicals list"), kChemicalsList, tsChemicalApp));
  strip->addWidget(ListButton(QStringLiteral("sbEditWaterSource"), QStringLiteral("Water Source"),
                              QStringLiteral("Edit the Water Source list"), kWaterSourceList, tsChemicalApp));
  strip->addWidget(ListButton(QStringLiteral("sbEditVolumeUnits"), QStringLiteral("Volume Units"),
                              QStringLiteral("Edit the Volume Units list"), kVolumeUnitsList, tsChemicalApp));
  strip->addWidget(ListButton(QStringLiteral("sbEditChemAppRateUnits"), QStringLiteral("Rate Units"),
                              QStringLiteral("Edit the Rate Units list"), kRateUnitsList, tsChemicalApp));
  AddCommandButtons(TRecordKind::ChemicalApp, false, strip, tsChemicalApp);
  strip->addWidget(PageNavigator(QStringLiteral("dbnChemicalApp"), source, QStringLiteral("Chemical"), tsChemicalApp));
  strip->addStretch();
  // The grid has eighteen columns, and nine of them get a SetColumnEditor call below. Many third
  // entries are titles with "~" between words.
  dbgChemicalApp = Grid(QStringLiteral("dbgChemicalApp"), QStringLiteral("Chemical Application"), source,
                        {{QStringLiteral("Chemical"), 13, QStringLiteral("Chemical")},
                         {QStringLiteral("Chemical Group"), 17, QStringLiteral("Chemical~Group")},
                         {QStringLiteral("Date Applied"), 10, QStringLiteral("Date~Applied")},
                         {QStringLiteral("Water Volume"), 11, QStringLiteral("Water~Volume")},
                         {QStringLiteral("Water Volume Units"), 13, QStringLiteral("Water Volume~Units")},
                         {QStringLiteral("Water Source"), 11, QStringLiteral("Water~Source")},
                         {QStringLiteral("ChemicalRate"), 11, QStringLiteral("Chemical~Rate")},
                         {QStringLiteral("ChemicalRateUnits"), 12, QStringLiteral("Chemical~Rate Units")},
                         {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per~Unit")},
                         {QStringLiteral("Cost"), 6, QString()},
                         {QStringLiteral("Crop Stand"), 10, QString()},
                         {QStringLiteral("Soil Moisture"), 12, QString()},
                         {QStringLiteral("Temperature"), 11, QString()},
                         {QStringLiteral("Temp Units"), 9, QString()},
                         {QStringLiteral("Wind"), 6, QString()},
                         {QStringLiteral("Wind Units"), 10, QString()},
                         {QStringLiteral("Rain Amount"), 8, QStringLiteral("Rain~Amount")},
                         {QStringLiteral("Rain Amount Units"), 11, QStringLiteral("Rain Amount~Units")}},
                        tsChemicalApp);
  dblcChemical = Lookup(QStringLiteral("dblcChemical"), FDM.tblChemicalsList, QStringLiteral("Chemical"), true,
                        kChemicalsList, QStringLiteral("The Chemical list is empty.\rDo you want to edit this list?"), nullptr);
  // The drop-down shows Chemical Group, CostPerUnit and DefaultUnits from FDM.tblChemicalsList
  // beside each chemical. The grid's own Chemical Group column gets no editor.
  dblcChemical->SetDropDownColumns({{QStringLiteral("Chemical"), 20, QStringLiteral("Chemical")},
                                    {QStringLiteral("Chemical Group"), 10, QStringLiteral("Chemical Group")},
                                    {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per Unit")},
                                    {QStringLiteral("DefaultUnits"), 10, QStringLiteral("Default Units")}});
  // ChemicalCloseUp runs each time the chemical drop-down closes up.
  connect(dblcChemical, &TDBLookupCombo::CloseUp, this, &TfrmFieldData::ChemicalCloseUp);
  dblcWaterSource = Lookup(QStringLiteral("dblcWaterSource"), FDM.tblWaterSourceList, QStringLiteral("Water Source"),
                           false, kWaterSourceList, QStringLiteral("The Water Source list is empty.\rDo you want to edit this list?"), nullptr);
  // Reads the "Volume Per Area" field of FDM.tblVolumePerAreaList. kVolumeUnitsList is the number
  // it shares with the Volume Units button, and it edits the grid's "Water Volume Units" column.
  dblcWaterVolumeUnits = Lookup(QStringLiteral("dblcWaterVolumeUnits"), FDM.tblVolumePerAreaList,
                                QStringLiteral("Volume Per Area"), false, kVolumeUnitsList, QStringLiteral("The Volume Units list is empty.\rDo you want to edit this list?"), nullptr);
  dblcChemAppRateUnits = Lookup(QStringLiteral("dblcChemAppRateUnits"), FDM.tblRateUnitsList,
                                QStringLiteral("Rate Units"), false, kRateUnitsList, QString(), nullptr);
  // This and the chemical combo are the only lookups on the page with a CloseUp handler.
  connect(dblcChemAppRateUnits, &TDBLookupCombo::CloseUp, this, &TfrmFieldData::ChemAppRateUnitsCloseUp);
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Chemical"), dblcChemical);
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Date Applied"), DateCell(QStringLiteral("dbdtChemicalDateApplied"), true));
  // Soil Moisture takes its choices from Conditions(), and the rain units reuse RainUnits() from
  // the Precipitation page.
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Soil Moisture"),
                                  FreeComboCell(QStringLiteral("dbcbSoilMoisture"), Conditions()));
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Rain Amount Units"),
                                  FreeComboCell(QStringLiteral("dbcbRainAmountUnits"), RainUnits()));
  // Wind units are the only fixed choices written inline; the others come from helper functions.
  dbgChemicalApp->SetColumnEditor(
      QStringLiteral("Wind Units"),
      FreeComboCell(QStringLiteral("dbcbWindUnits"), {QStringLiteral("km/hr"), QStringLiteral("mi/hr")}));
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Temp Units"),
                                  FreeComboCell(QStringLiteral("dbcbTempUnits"), TemperatureUnits()));
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Water Source"), dblcWaterSource);
  dbgChemicalApp->SetColumnEditor(QStringLiteral("Water Volume Units"), dblcWaterVolumeUnits);
  // The editor is attached by the field name "ChemicalRateUnits", not by the column's title.
  dbgChemicalApp->SetColumnEditor(QStringLiteral("ChemicalRateUnits"), dblcChemAppRateUnits);
  auto* page = new QVBoxLayout(tsChemicalApp);
  page->addLayout(strip);
  page->addWidget(dbgChemicalApp, 1);
  SetCommands(TRecordKind::ChemicalApp, FDM.tblChemicalApplication, *source, tsCropRecords, tsChemicalApp,
              dbgChemicalApp,
              QStringLiteral("Are you sure you want to delete the current chemical application record for the current "
                             "crop?"));
  return tsChemicalApp;
}

// Builds Crop Checking on FDM.datCropChecking. GridWithMemo is local to the field pages, so the
// same 3 to 1 grid and memo split is written out here.
QWidget* TfrmFieldData::BuildCropCheckingPage() {
  tsCropChecking = new QWidget;
  tsCropChecking->setObjectName(QStringLiteral("tsCropChecking"));
  TDataSource* source = &FDM.datCropChecking;
  auto* strip = Strip();
  strip->addWidget(ListButton(QStringLiteral("sbEditCropStage"), QString(), QStringLiteral("Edit the Crop Stage list"),
                              kCropStageList, tsCropChecking));
  AddCommandButtons(TRecordKind::CropChecking, false, strip, tsCropChecking);
  strip->addWidget(PageNavigator(QStringLiteral("dbnCropChecking"), source, QStringLiteral("Crop Stage"), tsCropChecking));
  strip->addStretch();
  dbgCropChecking = Grid(QStringLiteral("dbgCropChecking"), QStringLiteral("Crop Checking"), source,
                         {{QStringLiteral("Date Checked"), 16, QString()}, {QStringLiteral("Crop Stage"), 39, QString()}},
                         tsCropChecking);
  // Passes false, since Crop Stage is this grid's second column; Date Checked comes first.
  dblcCropStage = Lookup(QStringLiteral("dblcCropStage"), FDM.tblCropStageList, QStringLiteral("Crop Stage"), false,
                         kCropStageList, QStringLiteral("The Crop Stage list is empty.\rDo you want to edit this list?"), nullptr);
  dbgCropChecking->SetColumnEditor(QStringLiteral("Date Checked"), DateCell(QStringLiteral("dbdtDateChecked"), true));
  dbgCropChecking->SetColumnEditor(QStringLiteral("Crop Stage"), dblcCropStage);
  ShowBlueRowsWithComments(dbgCropChecking);
  dbmCropCheckingComments = Memo(QStringLiteral("dbmCropCheckingComments"), source, QStringLiteral("Comments"), tsCropChecking);
  auto* page = new QVBoxLayout(tsCropChecking);
  page->addLayout(strip);
  page->addWidget(dbgCropChecking, 3);
  page->addWidget(Caption(QStringLiteral("Comments about the selected crop checking record:"), dbmCropCheckingComments,
                          tsCropChecking));
  page->addWidget(dbmCropCheckingComments, 1);
  SetCommands(TRecordKind::CropChecking, FDM.tblCropChecking, *source, tsCropRecords, tsCropChecking, dbgCropChecking,
              QStringLiteral("Are you sure you want to delete the current crop checking record for the current crop?"));
  return tsCropChecking;
}

// Builds Pests on FDM.datPests with two list buttons, a three-column grid and a comments memo
// below.
QWidget* TfrmFieldData::BuildPestsPage() {
  tsPests = new QWidget;
  tsPests->setObjectName(QStringLiteral("tsPests"));
  TDataSource* source = &FDM.datPests;
  auto* strip = Strip();
  strip->addWidget(ListButton(QStringLiteral("sbEditPestSpecies"), QStringLiteral("Pest Species"),
                              QStringLiteral("Edit the Pest Species list"), kPestSpeciesList, tsPests));
  strip->addWidget(ListButton(QStringLiteral("sbEditPestCropStage"), QStringLiteral("Crop Stage"),
                              QStringLiteral("Edit the Crop Stage list"), kCropStageList, tsPests));
  AddCommandButtons(TRecordKind::Pests, false, strip, tsPests);
  strip->addWidget(PageNavigator(QStringLiteral("dbnPests"), source, QStringLiteral("Pest Species"), tsPests));
  strip->addStretch();
  dbgPests = Grid(QStringLiteral("dbgPests"), QStringLiteral("Pests"), source,
                  {{QStringLiteral("Pest Species"), 23, QString()},
                   {QStringLiteral("Crop Stage"), 20, QString()},
                   {QStringLiteral("Density"), 20, QString()}},
                  tsPests);
  // The species list is FDM.tblPestsList, while the crop stage lookup reads FDM.tblCropStageList,
  // the table Crop Checking also uses.
  dblcPestSpecies = Lookup(QStringLiteral("dblcPestSpecies"), FDM.tblPestsList, QStringLiteral("Pest Species"), true,
                           kPestSpeciesList, QStringLiteral("The Pest Species list is empty.\rDo you want to edit this list?"), nullptr);
  dblcPestCropStage = Lookup(QStringLiteral("dblcPestCropStage"), FDM.tblCropStageList, QStringLiteral("Crop Stage"),
                             false, kCropStageList, QStringLiteral("The Crop Stage list is empty.\rDo you want to edit this list?"), nullptr);
  // Density gets no column editor of its own.
  dbgPests->SetColumnEditor(QStringLiteral("Pest Species"), dblcPestSpecies);
  dbgPests->SetColumnEditor(QStringLiteral("Crop Stage"), dblcPestCropStage);
  ShowBlueRowsWithComments(dbgPests);
  dbmPestComments = Memo(QStringLiteral("dbmPestComments"), source, QStringLiteral("Comments"), tsPests);
  auto* page = new QVBoxLayout(tsPests);
  page->addLayout(strip);
  page->addWidget(dbgPests, 3);
  page->addWidget(Caption(QStringLiteral("Comments about the selected pest:"), dbmPestComments, tsPests));
  page->addWidget(dbmPestComments, 1);
  SetCommands(TRecordKind::Pests, FDM.tblPests, *source, tsCropRecords, tsPests, dbgPests,
              QStringLiteral("Are you sure you want to delete the current pest record for the current crop?"));
  return tsPests;
}

// Builds Harvest on FDM.datHarvestInformation: a grid of harvest operations and, below it, editors
// for grain details kept on the crop record.
QWidget* TfrmFieldData::BuildHarvestPage() {
  tsHarvest = new QWidget;
  tsHarvest->setObjectName(QStringLiteral("tsHarvest"));
  TDataSource* source = &FDM.datHarvestInformation;
  auto* strip = Strip();
  strip->addWidget(ListButton(QStringLiteral("sbEditHarvestMachineOp"), QStringLiteral("Machine Operation"),
                              QStringLiteral("Edit the Machine Operation list"), kMachineOperationList, tsHarvest));
  strip->addWidget(ListButton(QStringLiteral("sbEditStorageLocation"), QStringLiteral("Storage Location"),
                              QStringLiteral("Edit the Storage Location list"), kStorageLocationList, tsHarvest));
  // Opens the list numbered kRateUnitsList, which also feeds the rate units columns on Fertilizer
  // and Chemical Application.
  strip->addWidget(ListButton(QStringLiteral("sbEditYieldUnits"), QStringLiteral("Yield Units"),
                              QStringLiteral("Edit the Yield Units (and Rate Units) list"), kRateUnitsList, tsHarvest));
  AddCommandButtons(TRecordKind::Harvest, false, strip, tsHarvest);
  strip->addWidget(PageNavigator(QStringLiteral("dbnHarvest"), source, QStringLiteral("Machine Operation"), tsHarvest));
  strip->addStretch();
  dbgHarvest = Grid(QStringLiteral("dbgHarvest"), QStringLiteral("Harvest"), source,
                    {{QStringLiteral("Machine Operation"), 21, QString()},
                     {QStringLiteral("Date"), 10, QString()},
                     {QStringLiteral("Yield"), 10, QString()},
                     {QStringLiteral("Yield Units"), 10, QString()},
                     {QStringLiteral("Moisture %"), 10, QString()},
                     {QStringLiteral("Storage Location"), 18, QString()}},
                    tsHarvest);
  dblcHarvestMachineOp = Lookup(QStringLiteral("dblcHarvestMachineOp"), FDM.tblMachineOperationList,
                                QStringLiteral("Machine Operation"), true, kMachineOperationList,
                                QStringLiteral("The Machine Operation list is empty.\rDo you want to edit this list?"), nullptr);
  dblcStorageLocation = Lookup(QStringLiteral("dblcStorageLocation"), FDM.tblStorageLocationList,
                               QStringLiteral("Storage Location"), false, kStorageLocationList,
                               QStringLiteral("The storage location list is empty.\rDo you want to edit this list?"), nullptr);
  // Yield units read FDM.tblRateUnitsList, the same table as the rate units lookups on the other
  // crop pages.
  dblcYieldUnits = Lookup(QStringLiteral("dblcYieldUnits"), FDM.tblRateUnitsList, QStringLiteral("Rate Units"), false,
                          kRateUnitsList, QStringLiteral("The Rate Units list is empty.\rDo you want to edit this list?"), nullptr);
  dbgHarvest->SetColumnEditor(QStringLiteral("Machine Operation"), dblcHarvestMachineOp);
  dbgHarvest->SetColumnEditor(QStringLiteral("Date"), DateCell(QStringLiteral("dbdtHarvestDate"), true));
  dbgHarvest->SetColumnEditor(QStringLiteral("Yield Units"), dblcYieldUnits);
  dbgHarvest->SetColumnEditor(QStringLiteral("Storage Location"), dblcStorageLocation);

  // The lower strip shows the current crop's grain.
  TDataSource* crops = &FDM.datCrops;
  // These editors bind to FDM.datCrops, not to the harvest source. Their values do not change as
  // the grid's selected row changes; they track the current crop record.
  auto* lower = new QWidget(tsHarvest);
  lower->setObjectName(QStringLiteral("pnlHarvestCrop"));
  dbeGrade = Edit(QStringLiteral("dbeGrade"), crops, QStringLiteral("Grade"), lower);
  dbeDockage = Edit(QStringLiteral("dbeDockage"), crops, QStringLiteral("Dockage"), lower);
  dbeBushelWeight = Edit(QStringLiteral("dbeBushelWeight"), crops, QStringLiteral("Bushel Weight"), lower);
  // Unlike the grid lookups, this combo has a parent, a data source, a data field and an
  // accessible name, the same setup dblcFieldSizeUnits has on Field Details.
  wwDBLookupCombo2 = Lookup(QStringLiteral("wwDBLookupCombo2"), FDM.tblWeightUnitsList, QStringLiteral("Weight Units"),
                            false, kWeightUnitsList, QStringLiteral("The Weight Units list is empty.\rDo you want to edit this list?"), lower);
  wwDBLookupCombo2->SetDataSource(crops);
  wwDBLookupCombo2->SetDataField(QStringLiteral("Bushel Weight Units"));
  wwDBLookupCombo2->setAccessibleName(QStringLiteral("Bushel Weight Units"));
  dbeProtein = Edit(QStringLiteral("dbeProtein"), crops, QStringLiteral("Protein"), lower);
  dbcbStrawRemoved = CheckBox(QStringLiteral("dbcbStrawRemoved"), QStringLiteral("Straw Removed"), crops,
                              QStringLiteral("Straw Removed"), lower);
  dbcbGrainDried =
      CheckBox(QStringLiteral("dbcbGrainDried"), QStringLiteral("Grain Dried"), crops, QStringLiteral("Grain Dried"), lower);
  dbcbGrainAerated = CheckBox(QStringLiteral("dbcbGrainAerated"), QStringLiteral("Grain Aerated"), crops,
                              QStringLiteral("Grain Aerated"), lower);
  // The casts give the braced list a single element type, so the range-for deduces
  // std::initializer_list<QWidget*>.
  for (QWidget* w : {static_cast<QWidget*>(dbeDockage), static_cast<QWidget*>(dbeBushelWeight),
                     static_cast<QWidget*>(dbeProtein)})
    w->setMaximumWidth(70);
  dbeGrade->setMaximumWidth(140);
  // Each AddRow call fills a label cell and then an editor cell. Row 0 runs Grade in columns 0 and
  // 1, Dockage in 2 and 3, its % sign in 4, Bushel Weight in 5 and 6, the units combo in 7, its
  // list button in 8 and Protein in 9 and 10.
  auto* lowerGrid = new QGridLayout(lower);
  lowerGrid->setContentsMargins(0, 0, 0, 0);
  AddRow(lowerGrid, 0, 0, QStringLiteral("Grade:"), dbeGrade);
  AddRow(lowerGrid, 0, 2, QStringLiteral("Dockage:"), dbeDockage);
  lowerGrid->addWidget(new QLabel(QStringLiteral("%"), lower), 0, 4);
  AddRow(lowerGrid, 0, 5, QStringLiteral("Bushel Weight:"), dbeBushelWeight);
  lowerGrid->addWidget(wwDBLookupCombo2, 0, 7);
  lowerGrid->addWidget(ListButton(QStringLiteral("sbEditBushelWeightUnits"), QString(),
                                  QStringLiteral("Edit the Weight Units list"), kWeightUnitsList, lower),
                       0, 8);
  AddRow(lowerGrid, 0, 9, QStringLiteral("Protein:"), dbeProtein);
  // The check boxes sit in row 1 under the editor cells at columns 1, 3 to 4 and 6 to 7.
  lowerGrid->addWidget(dbcbStrawRemoved, 1, 1);
  lowerGrid->addWidget(dbcbGrainDried, 1, 3, 1, 2);
  lowerGrid->addWidget(dbcbGrainAerated, 1, 6, 1, 2);
  // Column 11 has no widgets and takes all extra width, which keeps the fields packed to the left.
  lowerGrid->setColumnStretch(11, 1);

  auto* page = new QVBoxLayout(tsHarvest);
  page->addLayout(strip);
  // The grid gets all spare height, and the lower strip keeps its natural height.
  page->addWidget(dbgHarvest, 1);
  page->addWidget(lower);
  SetCommands(TRecordKind::Harvest, FDM.tblHarvestInformation, *source, tsCropRecords, tsHarvest, dbgHarvest,
              QStringLiteral("Are you sure you want to delete the current harvest record for the current crop?"));
  return tsHarvest;
}

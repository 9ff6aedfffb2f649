/*
 * Builds the Seeding page's widgets and layout in one constructor pass. Most controls are date,
 * edit, lookup and free-text combo controls bound to the data module's crops source, plus three
 * radio groups that share one set of condition items and a Seed Specifications group. A Machine
 * Operations group holds a grid and navigator over the seeding machine operation source. Each
 * lookup and list button carries a list ID, and each lookup's empty-list text offers to edit that
 * list. The machine operation commands come from CommandButtons but are completed only at the end,
 * once the grid exists, so Commands() is complete only after construction.
 */
#include "fSeedingPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "dFieldData.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"

using namespace fielddata;

TSeedingPage::TSeedingPage(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent) {
  // Every crop control on the page reads and writes through this one source; only the machine
  // operations group below uses another.
  TDataSource* crops = &dataModule.datCrops;
  auto* dbdtSeedingDate = DateBox(QStringLiteral("dbdtSeedingDate"), crops, QStringLiteral("Seeding Date"), this);
  auto* dbeSeedingRate = Edit(QStringLiteral("dbeSeedingRate"), crops, QStringLiteral("Seeding Rate"), this);
  // Each lookup is created with its list table, list ID and the question asked when that list is
  // empty; its binding to a crops field is done in the loop below, not here.
  auto* dblcSeedingRateUnits = Lookup(
      dataModule, QStringLiteral("dblcSeedingRateUnits"), dataModule.tblRateUnitsList, QStringLiteral("Rate Units"),
      false, TListID::RateUnits, QStringLiteral("The Rate Units list is empty.\rDo you want to edit this list?"), this);
  auto* wwDBLookupCombo5 =
      Lookup(dataModule, QStringLiteral("wwDBLookupCombo5"), dataModule.tblDirectionSeededList,
             QStringLiteral("Direction Seeded"), false, TListID::DirectionSeeded,
             QStringLiteral("The Direction Seeded list is empty.\rDo you want to edit this list?"), this);
  auto* wwDBLookupCombo1 = Lookup(
      dataModule, QStringLiteral("wwDBLookupCombo1"), dataModule.tblWeightUnitsList, QStringLiteral("Weight Units"),
      false, TListID::WeightUnits, QStringLiteral("The Weight Units list is empty.\rDo you want to edit this list?"), this);
  // Pairs each crop lookup with the crops field it edits; these strings are used as field names,
  // so they must match the table's fields exactly as written.
  const std::pair<TDBLookupCombo*, const char*> lookups[] = {{dblcSeedingRateUnits, "Seeding Rate units"},
                                                             {wwDBLookupCombo5, "Direction Seeded"},
                                                             {wwDBLookupCombo1, "Kernal Weight Units"}};
  // The binding happens after creation, and each lookup gets a minimum width of 120 pixels.
  for (auto [box, field] : lookups) {
    box->SetDataSource(crops);
    box->SetDataField(QString::fromLatin1(field));
    box->setMinimumWidth(120);
  }
  auto* dbeSeedingDepth = Edit(QStringLiteral("dbeSeedingDepth"), crops, QStringLiteral("Seeding Depth"), this);
  auto* dbcbSeedingDepthUnits = FreeCombo(QStringLiteral("dbcbSeedingDepthUnits"), DepthUnits(), crops,
                                          QStringLiteral("Seeding Depth Units"), this);
  auto* dbeSoilTemperature =
      Edit(QStringLiteral("dbeSoilTemperature"), crops, QStringLiteral("Soil Temperature"), this);
  auto* dbcbSoilTemperatureUnits = FreeCombo(QStringLiteral("dbcbSoilTemperatureUnits"), TemperatureUnits(), crops,
                                             QStringLiteral("Soil Temperature Units"), this);
  // The numeric edits are capped at 80 pixels, leaving the rest of each row's width to the
  // controls beside them.
  for (QWidget* w : {static_cast<QWidget*>(dbeSeedingRate), static_cast<QWidget*>(dbeSeedingDepth),
                     static_cast<QWidget*>(dbeSoilTemperature)})
    w->setMaximumWidth(80);

  // AddRow is given the row and starting column; row 1 holds two pairs, starting at columns 0 and
  // 2, and rows 1 and 2 put their list-edit button in column 4.
  auto* left = new QGridLayout;
  AddRow(left, 0, 0, QStringLiteral("Seeding Date:"), dbdtSeedingDate);
  AddRow(left, 1, 0, QStringLiteral("Rate:"), dbeSeedingRate);
  AddRow(left, 1, 2, QStringLiteral("Rate Units:"), dblcSeedingRateUnits);
  left->addWidget(ListButton(dataModule, QStringLiteral("sbEditSeedingRateUnits"), QString(),
                             QStringLiteral("Edit the Rate Units list"), TListID::RateUnits, this),
                  1, 4);
  AddRow(left, 2, 0, QStringLiteral("Direction Seeded:"), wwDBLookupCombo5, 3);
  left->addWidget(ListButton(dataModule, QStringLiteral("sbEditDirectionSeeded"), QString(),
                             QStringLiteral("Edit the Direction Seeded list"), TListID::DirectionSeeded, this),
                  2, 4);
  AddRow(left, 3, 0, QStringLiteral("Seeding Depth:"), dbeSeedingDepth);
  // This units combo is placed directly in the grid without a row label, so its accessible name is
  // set on the next line.
  left->addWidget(dbcbSeedingDepthUnits, 3, 2);
  dbcbSeedingDepthUnits->setAccessibleName(QStringLiteral("Seeding Depth Units"));
  AddRow(left, 4, 0, QStringLiteral("Soil Temperature:"), dbeSoilTemperature);
  left->addWidget(dbcbSoilTemperatureUnits, 4, 2);
  dbcbSoilTemperatureUnits->setAccessibleName(QStringLiteral("Soil Temperature Units"));

  auto* radios = new QHBoxLayout;
  // Each entry is object name, caption (also used as the accessible name) and crops field; for the
  // first two, the caption and the field differ.
  const std::tuple<const char*, const char*, const char*> groups[] = {
      {"dbrgSeedBedConditions", "Seed Bed Condition", "Seed Bed Conditions"},
      {"dbrgMoistureConditions", "Moisture Condition", "Moisture Conditions"},
      {"dbrgSubSoilMoisture", "Sub-Soil Moisture", "Sub-Soil Moisture"}};
  for (auto [name, caption, field] : groups) {
    auto* group = new TDBRadioGroup(QString::fromLatin1(caption), this);
    group->setObjectName(QString::fromLatin1(name));
    group->setAccessibleName(QString::fromLatin1(caption));
    // All three groups offer the same Conditions() items.
    group->SetItems(Conditions());
    group->SetDataSource(crops);
    group->SetDataField(QString::fromLatin1(field));
    radios->addWidget(group);
  }

  // The Seed Specifications box parents its own edits and lays them out in its own grid.
  auto* seed = new QGroupBox(QStringLiteral("Seed Specifications"), this);
  seed->setObjectName(QStringLiteral("gbSeed"));
  auto* dbeKernalWeight = Edit(QStringLiteral("dbeKernalWeight"), crops, QStringLiteral("Kernal Weight"), seed);
  // The weight units lookup was created on the page so the binding loop above could reach it; it
  // is moved into the seed box, where row 0 of the seed grid places it beside the 1,000 Kernel
  // Weight edit.
  wwDBLookupCombo1->setParent(seed);
  auto* dbeGermination = Edit(QStringLiteral("dbeGermination"), crops, QStringLiteral("Germination Percent"), seed);
  auto* dbeTargetPlantDensity =
      Edit(QStringLiteral("dbeTargetPlantDensity"), crops, QStringLiteral("Target Plant Density"), seed);
  auto* dbeDaysToEmergence =
      Edit(QStringLiteral("dbeDaysToEmergence"), crops, QStringLiteral("Days to Emergence"), seed);
  auto* dbeDaysToMaturity = Edit(QStringLiteral("dbeDaysToMaturity"), crops, QStringLiteral("Days to Maturity"), seed);
  for (QWidget* w : {static_cast<QWidget*>(dbeKernalWeight), static_cast<QWidget*>(dbeGermination),
                     static_cast<QWidget*>(dbeTargetPlantDensity), static_cast<QWidget*>(dbeDaysToEmergence),
                     static_cast<QWidget*>(dbeDaysToMaturity)})
    w->setMaximumWidth(80);
  auto* seedGrid = new QGridLayout(seed);
  AddRow(seedGrid, 0, 0, QStringLiteral("1,000 Kernel Weight:"), dbeKernalWeight);
  seedGrid->addWidget(wwDBLookupCombo1, 0, 2);
  seedGrid->addWidget(ListButton(dataModule, QStringLiteral("sbEditKernalWeightUnits"), QString(),
                                 QStringLiteral("Edit the Weight Units list"), TListID::WeightUnits, seed),
                      0, 3);
  AddRow(seedGrid, 1, 0, QStringLiteral("Germination:"), dbeGermination);
  // The percent sign is a plain label after the germination edit, not a bound control.
  seedGrid->addWidget(new QLabel(QStringLiteral("%"), seed), 1, 2);
  AddRow(seedGrid, 2, 0, QStringLiteral("Target Plant Density:"), dbeTargetPlantDensity);
  AddRow(seedGrid, 3, 0, QStringLiteral("Days to Emergence:"), dbeDaysToEmergence);
  AddRow(seedGrid, 4, 0, QStringLiteral("Days to Maturity:"), dbeDaysToMaturity);
  // This lookup is placed without a row label, so its accessible name is set here.
  wwDBLookupCombo1->setAccessibleName(QStringLiteral("Kernel Weight Units"));

  // The seeding machine operations.
  auto* operations = new QGroupBox(QStringLiteral("Machine Operations"), this);
  operations->setObjectName(QStringLiteral("gbSeedingMachineOp"));
  // The operations grid and navigator use the seeding machine operation source, not the crops
  // source.
  TDataSource* source = &dataModule.datSeedingMachineOperation;
  auto* strip = new QHBoxLayout;
  strip->addWidget(ListButton(dataModule, QStringLiteral("sbEditSeedingMachineOperation"), QString(),
                              QStringLiteral("Edit the Machine Operation list"), TListID::MachineOperation, operations));
  // CommandButtons is given the strip and the group box and returns the command set; its Table,
  // Source, Focus and DeleteQuestion are filled in at the end of the constructor.
  FCommands = CommandButtons(TRecordKind::SeedingMachineOp, true, strip, operations);
  auto* dbnSeedingMachineOp = PageNavigator(QStringLiteral("dbnSeedingMachineOp"), source,
                                            QStringLiteral("Machine Operation"), operations, false);
  strip->addWidget(dbnSeedingMachineOp);
  // The trailing stretch keeps the list button, command buttons and navigator packed at the left.
  strip->addStretch();
  FGrid = new TDBGrid(operations);
  FGrid->setObjectName(QStringLiteral("dbgSeedingMachineOp"));
  FGrid->setAccessibleName(QStringLiteral("Machine Operations"));
  FGrid->SetDataSource(source);
  // SetColumnEditor below finds these columns by the same strings, "Machine Operation" and "Date".
  FGrid->SetColumns({{QStringLiteral("Machine Operation"), 28, QStringLiteral("Machine Operation")},
                     {QStringLiteral("Date"), 17, QStringLiteral("Date")}});
  // This lookup is made without a parent and handed to the grid as the Machine Operation column's
  // editor; the binding loop above does not touch it.
  auto* dblcSeedingMachineOperation =
      Lookup(dataModule, QStringLiteral("dblcSeedingMachineOperation"), dataModule.tblMachineOperationList,
             QStringLiteral("Machine Operation"), true, TListID::MachineOperation,
             QStringLiteral("The Machine Operation list is empty.\rDo you want to edit this list?"), nullptr);
  FGrid->SetColumnEditor(QStringLiteral("Machine Operation"), dblcSeedingMachineOperation);
  FGrid->SetColumnEditor(QStringLiteral("Date"), DateCell(QStringLiteral("dbdtSeedingMachineOpDate"), false));
  FGrid->setMinimumHeight(110);
  auto* operationsLayout = new QVBoxLayout(operations);
  operationsLayout->addLayout(strip);
  // Stretch 1 gives the grid all spare height inside the group, under the fixed-height strip.
  operationsLayout->addWidget(FGrid, 1);

  auto* top = new QHBoxLayout;
  // Stretch factors 3 and 2 split spare width roughly three to two: of 500 spare pixels, the left
  // grid gets about 300 and the seed box about 200.
  top->addLayout(left, 3);
  top->addWidget(seed, 2);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addLayout(radios);
  // Only the operations group stretches vertically, so extra page height goes to its grid.
  page->addWidget(operations, 1);
  setMinimumSize(640, 500);

  // These are set last because Focus needs FGrid, which exists only from this point on; the grid
  // is given the same delete question, so both ask the same thing.
  FCommands.Table = &dataModule.tblSeedingMachineOperation;
  FCommands.Source = source;
  FCommands.Focus = FGrid;
  FCommands.DeleteQuestion =
      QStringLiteral("Are you sure you want to delete the current machine operation record for the current crop?");
  FGrid->SetConfirmDelete(FCommands.DeleteQuestion);
}

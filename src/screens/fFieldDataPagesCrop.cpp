// The Crop Records page: the crop header strip, and the Crop Details and Seeding pages.
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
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
#include "wDialogSetup.h"

using namespace fielddata;

namespace {

// List numbers passed by Lookup and ListButton to the list editor; a lookup box and the edit
// button beside it use the same constant, so both open the same list.
constexpr int kCropVarietyList = 2;
constexpr int kCropsList = 3;
constexpr int kDirectionSeededList = 4;
constexpr int kMachineOperationList = 8;
constexpr int kRateUnitsList = 10;
constexpr int kWeightUnitsList = 15;

}  // namespace

// Builds the Crop Records tab: a fixed header strip above a nested tab widget of eight crop pages.
// tsCropRecords must exist before BuildCropHeader, which parents the header to it, and pgctlMain
// must already exist, since its tab bar style is copied. BuildCropDetailsPage runs before
// BuildSeedingPage because the latter registers the crop commands with tsCropDetails. The addTab
// order is the tab order.
QWidget* TfrmFieldData::BuildCropRecordsPage() {
  tsCropRecords = new QWidget;
  tsCropRecords->setObjectName(QStringLiteral("tsCropRecords"));
  pgctlCropRecords = new QTabWidget;
  pgctlCropRecords->setObjectName(QStringLiteral("pgctlCropRecords"));
  // Copying the main tab bar's style sheet makes the nested tabs look like the main ones.
  pgctlCropRecords->tabBar()->setStyleSheet(pgctlMain->tabBar()->styleSheet());
  auto* page = new QVBoxLayout(tsCropRecords);
  // No margins or spacing, so the header and the tabs sit flush with the page edges.
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(BuildCropHeader());
  pgctlCropRecords->addTab(BuildCropDetailsPage(), QStringLiteral("Crop Details"));
  pgctlCropRecords->addTab(BuildSeedingPage(), QStringLiteral("Seeding"));
  pgctlCropRecords->addTab(BuildCropInsurancePage(), QStringLiteral("Crop Insurance"));
  pgctlCropRecords->addTab(BuildFertilizerPage(), QStringLiteral("Fertilizer"));
  pgctlCropRecords->addTab(BuildChemicalAppPage(), QStringLiteral("Chemical Application"));
  pgctlCropRecords->addTab(BuildCropCheckingPage(), QStringLiteral("Crop Checking"));
  pgctlCropRecords->addTab(BuildPestsPage(), QStringLiteral("Pests"));
  pgctlCropRecords->addTab(BuildHarvestPage(), QStringLiteral("Harvest"));
  // Below this minimum size the scroll area around the tabs scrolls; stretch 1 gives it all the
  // height the fixed-height header leaves.
  pgctlCropRecords->setMinimumSize(560, 380);
  page->addWidget(Scrolling(pgctlCropRecords, QStringLiteral("sbxCropRecords")), 1);
  return tsCropRecords;
}

QWidget* TfrmFieldData::BuildCropHeader() {
  pnlCropHeader = new QWidget(tsCropRecords);
  pnlCropHeader->setObjectName(QStringLiteral("pnlCropHeader"));
  // A fixed 57 pixel height keeps the header from taking any of the page's extra height.
  pnlCropHeader->setFixedHeight(57);
  TDataSource* crops = &FDM.datCrops;
  dbtCrop = Text(QStringLiteral("dbtCrop"), crops, QStringLiteral("Crop"), pnlCropHeader);
  SetHint(dbtCrop, QStringLiteral("Selected crop in the current field"));
  dbtVariety = Text(QStringLiteral("dbtVariety"), crops, QStringLiteral("Variety"), pnlCropHeader);
  SetHint(dbtVariety, QStringLiteral("Selected crop variety in the current field"));
  dbtSeedingDate = Text(QStringLiteral("dbtSeedingDate"), crops, QStringLiteral("Seeding Date"), pnlCropHeader);
  SetHint(dbtSeedingDate, QStringLiteral("Seeding date for the selected crop in the current field"));
  dbtSeedingDate->setMaximumWidth(90);

  auto* texts = new QHBoxLayout;
  texts->addWidget(Caption(QStringLiteral("Crop:"), dbtCrop, pnlCropHeader));
  // Stretch factors 2, 2 and 1 give crop and variety twice the seeding date's share of extra
  // width; the date is also capped at 90 pixels.
  texts->addWidget(dbtCrop, 2);
  texts->addWidget(Caption(QStringLiteral("Variety:"), dbtVariety, pnlCropHeader));
  texts->addWidget(dbtVariety, 2);
  texts->addWidget(Caption(QStringLiteral("Seeding Date:"), dbtSeedingDate, pnlCropHeader));
  texts->addWidget(dbtSeedingDate, 1);

  auto* buttons = new QHBoxLayout;
  // Captioned Insert, Save and Delete for the Crop kind; they do nothing until BuildSeedingPage
  // calls SetCommands for Crop.
  AddCommandButtons(TRecordKind::Crop, false, buttons, pnlCropHeader);
  sbPriorCrop = new QPushButton(QStringLiteral("Prior Crop"), pnlCropHeader);
  sbPriorCrop->setObjectName(QStringLiteral("sbPriorCrop"));
  SetHint(sbPriorCrop, QStringLiteral("Move to last year's crop"));
  sbPriorCrop->setAccessibleName(QStringLiteral("Prior Crop"));
  sbNextCrop = new QPushButton(QStringLiteral("Next Crop"), pnlCropHeader);
  sbNextCrop->setObjectName(QStringLiteral("sbNextCrop"));
  SetHint(sbNextCrop, QStringLiteral("Move to the next year's crop in the database"));
  sbNextCrop->setAccessibleName(QStringLiteral("Next Crop"));
  // autoDefault off for both, as for the other captioned buttons, so Enter does not press them.
  for (QPushButton* b : {sbPriorCrop, sbNextCrop}) b->setAutoDefault(false);
  connect(sbPriorCrop, &QPushButton::clicked, this, &TfrmFieldData::sbPriorCropClick);
  connect(sbNextCrop, &QPushButton::clicked, this, &TfrmFieldData::sbNextCropClick);
  buttons->addSpacing(8);
  buttons->addWidget(sbPriorCrop);
  buttons->addWidget(sbNextCrop);
  buttons->addSpacing(8);
  dbnCrops = new TDBNavigator(pnlCropHeader);
  dbnCrops->setObjectName(QStringLiteral("dbnCrops"));
  // No First, Prior, Next or Last buttons: movement between crops on this strip is left to Prior
  // Crop and Next Crop. Filter is included.
  dbnCrops->SetButtons({TNavButton::nbCancel, TNavButton::nbSetBookmark, TNavButton::nbGotoBookmark,
                        TNavButton::nbLocate, TNavButton::nbFilter});
  dbnCrops->SetDataSource(crops);
  // Wired here rather than through PageNavigator, with the Locate dialog set to the Crop field.
  connect(dbnCrops, &TDBNavigator::DialogCreated, this,
          [](QDialog* dialog) { SetUpLocateDialog(dialog, QStringLiteral("Crop"), true); });
  buttons->addWidget(dbnCrops);
  buttons->addStretch();

  auto* header = new QVBoxLayout(pnlCropHeader);
  header->setContentsMargins(4, 2, 4, 2);
  header->setSpacing(2);
  header->addLayout(texts);
  header->addLayout(buttons);
  return pnlCropHeader;
}

// tsCropDetails becomes the scroll area that pgctlCropRecords holds as this tab, so passing it to
// ShowPages selects Crop Details.
QWidget* TfrmFieldData::BuildCropDetailsPage() {
  auto* content = new QWidget;
  TDataSource* crops = &FDM.datCrops;
  dblcCrop = Lookup(QStringLiteral("dblcCrop"), FDM.tblCropList, QStringLiteral("Crop"), false, kCropsList,
                    QStringLiteral("The Crops list is empty.\rDo you want to edit this list?"), content);
  dblcVariety = Lookup(QStringLiteral("dblcVariety"), FDM.tblVarietyList, QStringLiteral("Variety"), false,
                       kCropVarietyList, QStringLiteral("The Crop Variety list is empty.\rDo you want to edit this list?"),
                       content);
  // Lookup sets only the list side; this loop binds each box to the crop field of the same name
  // and gives both the same minimum width.
  for (auto [box, field] : {std::pair{dblcCrop, "Crop"}, std::pair{dblcVariety, "Variety"}}) {
    box->SetDataSource(crops);
    box->SetDataField(QString::fromLatin1(field));
    box->setMinimumWidth(180);
  }
  dbmCropComments = Memo(QStringLiteral("dbmCropComments"), crops, QStringLiteral("Comments"), content);
  dbtCropDateEntered = Text(QStringLiteral("dbtCropDateEntered"), crops, QStringLiteral("Date Entered"), content);
  dbtCropDateLastModified =
      Text(QStringLiteral("dbtCropDateLastModified"), crops, QStringLiteral("Date Last Modified"), content);

  auto* grid = new QGridLayout;
  AddRow(grid, 0, 0, QStringLiteral("Crop:"), dblcCrop);
  // An empty caption makes an icon button; it sits in column 2, right of the lookup that AddRow
  // put in column 1.
  grid->addWidget(ListButton(QStringLiteral("sbEditCrop"), QString(), QStringLiteral("Edit the Crop list"), kCropsList,
                             content),
                  0, 2);
  AddRow(grid, 1, 0, QStringLiteral("Variety:"), dblcVariety);
  grid->addWidget(ListButton(QStringLiteral("sbEditVariety"), QString(), QStringLiteral("Edit the Crop Variety list"),
                             kCropVarietyList, content),
                  1, 2);
  // The comments caption and memo span all three columns beneath the lookups.
  grid->addWidget(Caption(QStringLiteral("Comments about the selected crop:"), dbmCropComments, content), 2, 0, 1, 3);
  grid->addWidget(dbmCropComments, 3, 0, 1, 3);
  AddRow(grid, 4, 0, QStringLiteral("Date Entered:"), dbtCropDateEntered);
  AddRow(grid, 5, 0, QStringLiteral("Date Last Modified:"), dbtCropDateLastModified);

  auto* soil = new QGroupBox(QStringLiteral("Soil Test Results"), content);
  soil->setObjectName(QStringLiteral("gbSoilTestResults"));
  auto* soilGrid = new QGridLayout(soil);
  // Each row is caption, crop field and object name; the loop index also indexes dbeSoilTest, so
  // the rows fill dbeSoilTest[0] to [6] in this order.
  const char* const soilTests[7][3] = {{"N:", "Soil Test N", "dbeSoilTestN"},
                                       {"P:", "Soil Test P", "dbeSoilTestP"},
                                       {"K:", "Soil Test K", "dbeSoilTestK"},
                                       {"S:", "Soil Test S", "dbeSoilTestS"},
                                       {"pH:", "Soil Test pH", "dbeSoilTestpH"},
                                       {"O.M.:", "Soil Test OM", "dbeSoilTestOM"},
                                       {"Other:", "Soil Test Other", "dbeSoilTestOther"}};
  for (int i = 0; i < 7; ++i) {
    dbeSoilTest[i] = Edit(QString::fromLatin1(soilTests[i][2]), crops, QString::fromLatin1(soilTests[i][1]), soil);
    // Only Other, at index 6, gets 220 pixels; the other six are capped at 80.
    dbeSoilTest[i]->setMaximumWidth(i == 6 ? 220 : 80);
    AddRow(soilGrid, i, 0, QString::fromLatin1(soilTests[i][0]), dbeSoilTest[i]);
  }
  // Stretch on the empty row 7 keeps the seven tests packed at the top of the group.
  soilGrid->setRowStretch(7, 1);

  auto* page = new QHBoxLayout(content);
  // The fields take three parts of the width to the soil group's one; AlignTop keeps the group
  // from stretching to the page's height.
  page->addLayout(grid, 3);
  page->addWidget(soil, 1, Qt::AlignTop);
  content->setMinimumSize(540, 330);
  tsCropDetails = Scrolling(content, QStringLiteral("tsCropDetails"));
  return tsCropDetails;
}

// Builds the Seeding tab: seeding fields and unit boxes on the left, the seed quality group on the
// right, then three condition radio groups. Below them is the machine operations group with its
// own commands, navigator and grid. It ends by registering the machine operation and crop
// commands, since both need tsCropRecords and tsCropDetails, which exist by then.
QWidget* TfrmFieldData::BuildSeedingPage() {
  auto* content = new QWidget;
  TDataSource* crops = &FDM.datCrops;
  dbdtSeedingDate = DateBox(QStringLiteral("dbdtSeedingDate"), crops, QStringLiteral("Seeding Date"), content);
  dbeSeedingRate = Edit(QStringLiteral("dbeSeedingRate"), crops, QStringLiteral("Seeding Rate"), content);
  dblcSeedingRateUnits = Lookup(QStringLiteral("dblcSeedingRateUnits"), FDM.tblRateUnitsList,
                                QStringLiteral("Rate Units"), false, kRateUnitsList,
                                QStringLiteral("The Rate Units list is empty.\rDo you want to edit this list?"), content);
  // All three lookups start under content; the kernel weight units box is moved into the seed
  // quality group further down.
  wwDBLookupCombo5 = Lookup(QStringLiteral("wwDBLookupCombo5"), FDM.tblDirectionSeededList,
                            QStringLiteral("Direction Seeded"), false, kDirectionSeededList,
                            QStringLiteral("The Direction Seeded list is empty.\rDo you want to edit this list?"), content);
  wwDBLookupCombo1 = Lookup(QStringLiteral("wwDBLookupCombo1"), FDM.tblWeightUnitsList, QStringLiteral("Weight Units"),
                            false, kWeightUnitsList,
                            QStringLiteral("The Weight Units list is empty.\rDo you want to edit this list?"), content);
  // Data fields differ from list fields: the rate units box shows the list's Rate Units and writes
  // the crop's Seeding Rate units.
  const std::pair<TDBLookupCombo*, const char*> lookups[] = {{dblcSeedingRateUnits, "Seeding Rate units"},
                                                             {wwDBLookupCombo5, "Direction Seeded"},
                                                             {wwDBLookupCombo1, "Kernal Weight Units"}};
  for (auto [box, field] : lookups) {
    box->SetDataSource(crops);
    box->SetDataField(QString::fromLatin1(field));
    box->setMinimumWidth(120);
  }
  dbeSeedingDepth = Edit(QStringLiteral("dbeSeedingDepth"), crops, QStringLiteral("Seeding Depth"), content);
  dbcbSeedingDepthUnits =
      FreeCombo(QStringLiteral("dbcbSeedingDepthUnits"), DepthUnits(), crops, QStringLiteral("Seeding Depth Units"), content);
  dbeSoilTemperature = Edit(QStringLiteral("dbeSoilTemperature"), crops, QStringLiteral("Soil Temperature"), content);
  dbcbSoilTemperatureUnits = FreeCombo(QStringLiteral("dbcbSoilTemperatureUnits"), TemperatureUnits(), crops,
                                       QStringLiteral("Soil Temperature Units"), content);
  // The casts give the initializer list a single element type for the three edit controls.
  for (QWidget* w : {static_cast<QWidget*>(dbeSeedingRate), static_cast<QWidget*>(dbeSeedingDepth),
                     static_cast<QWidget*>(dbeSoilTemperature)})
    w->setMaximumWidth(80);

  auto* left = new QGridLayout;
  AddRow(left, 0, 0, QStringLiteral("Seeding Date:"), dbdtSeedingDate);
  AddRow(left, 1, 0, QStringLiteral("Rate:"), dbeSeedingRate);
  // Rate Units take columns 2 and 3 of the Rate row, so its edit button lands in column 4;
  // Direction Seeded spans columns 1 to 3 to end beside its button in that same column.
  AddRow(left, 1, 2, QStringLiteral("Rate Units:"), dblcSeedingRateUnits);
  left->addWidget(ListButton(QStringLiteral("sbEditSeedingRateUnits"), QString(), QStringLiteral("Edit the Rate Units list"),
                             kRateUnitsList, content),
                  1, 4);
  AddRow(left, 2, 0, QStringLiteral("Direction Seeded:"), wwDBLookupCombo5, 3);
  left->addWidget(ListButton(QStringLiteral("sbEditDirectionSeeded"), QString(),
                             QStringLiteral("Edit the Direction Seeded list"), kDirectionSeededList, content),
                  2, 4);
  AddRow(left, 3, 0, QStringLiteral("Seeding Depth:"), dbeSeedingDepth);
  // The unit combos sit in column 2 with no caption of their own, so their accessible names are
  // set by hand.
  left->addWidget(dbcbSeedingDepthUnits, 3, 2);
  dbcbSeedingDepthUnits->setAccessibleName(QStringLiteral("Seeding Depth Units"));
  AddRow(left, 4, 0, QStringLiteral("Soil Temperature:"), dbeSoilTemperature);
  left->addWidget(dbcbSoilTemperatureUnits, 4, 2);
  dbcbSoilTemperatureUnits->setAccessibleName(QStringLiteral("Soil Temperature Units"));

  auto* radios = new QHBoxLayout;
  // Each entry is the member to fill, object name, caption and crop field; the loop writes each
  // new group back through the member pointer, and all three get the Conditions choices.
  const std::tuple<TDBRadioGroup**, const char*, const char*, const char*> groups[] = {
      {&dbrgSeedBedConditions, "dbrgSeedBedConditions", "Seed Bed Condition", "Seed Bed Conditions"},
      {&dbrgMoistureConditions, "dbrgMoistureConditions", "Moisture Condition", "Moisture Conditions"},
      {&dbrgSubSoilMoisture, "dbrgSubSoilMoisture", "Sub-Soil Moisture", "Sub-Soil Moisture"}};
  for (auto [member, name, caption, field] : groups) {
    auto* group = new TDBRadioGroup(QString::fromLatin1(caption), content);
    group->setObjectName(QString::fromLatin1(name));
    group->setAccessibleName(QString::fromLatin1(caption));
    group->SetItems(Conditions());
    group->SetDataSource(crops);
    group->SetDataField(QString::fromLatin1(field));
    *member = group;
    radios->addWidget(group);
  }

  auto* seed = new QGroupBox(QStringLiteral("Seed Quality"), content);
  seed->setObjectName(QStringLiteral("gbSeedQuality"));
  dbeKernalWeight = Edit(QStringLiteral("dbeKernalWeight"), crops, QStringLiteral("Kernal Weight"), seed);
  // Reparents the kernel weight units box from content into the seed quality group before seedGrid
  // places it.
  wwDBLookupCombo1->setParent(seed);
  dbeGermination = Edit(QStringLiteral("dbeGermination"), crops, QStringLiteral("Germination Percent"), seed);
  dbeTargetPlantDensity = Edit(QStringLiteral("dbeTargetPlantDensity"), crops, QStringLiteral("Target Plant Density"), seed);
  dbeDaysToEmergence = Edit(QStringLiteral("dbeDaysToEmergence"), crops, QStringLiteral("Days to Emergence"), seed);
  dbeDaysToMaturity = Edit(QStringLiteral("dbeDaysToMaturity"), crops, QStringLiteral("Days to Maturity"), seed);
  for (QWidget* w : {static_cast<QWidget*>(dbeKernalWeight), static_cast<QWidget*>(dbeGermination),
                     static_cast<QWidget*>(dbeTargetPlantDensity), static_cast<QWidget*>(dbeDaysToEmergence),
                     static_cast<QWidget*>(dbeDaysToMaturity)})
    w->setMaximumWidth(80);
  auto* seedGrid = new QGridLayout(seed);
  AddRow(seedGrid, 0, 0, QStringLiteral("1,000 Kernel Weight:"), dbeKernalWeight);
  seedGrid->addWidget(wwDBLookupCombo1, 0, 2);
  seedGrid->addWidget(ListButton(QStringLiteral("sbEditKernalWeightUnits"), QString(),
                                 QStringLiteral("Edit the Weight Units list"), kWeightUnitsList, seed),
                      0, 3);
  AddRow(seedGrid, 1, 0, QStringLiteral("Germination:"), dbeGermination);
  // A plain percent sign after the germination box, tied to no control.
  seedGrid->addWidget(new QLabel(QStringLiteral("%"), seed), 1, 2);
  AddRow(seedGrid, 2, 0, QStringLiteral("Target Plant Density:"), dbeTargetPlantDensity);
  AddRow(seedGrid, 3, 0, QStringLiteral("Days to Emergence:"), dbeDaysToEmergence);
  AddRow(seedGrid, 4, 0, QStringLiteral("Days to Maturity:"), dbeDaysToMaturity);
  wwDBLookupCombo1->setAccessibleName(QStringLiteral("Kernel Weight Units"));

  // The seeding machine operations.
  auto* operations = new QGroupBox(QStringLiteral("Machine Operations"), content);
  operations->setObjectName(QStringLiteral("gbSeedingMachineOp"));
  TDataSource* source = &FDM.datSeedingMachineOperation;
  // The strip holds the list button, the picture command buttons and a navigator without Filter,
  // then a stretch that pushes them left.
  auto* strip = new QHBoxLayout;
  strip->addWidget(ListButton(QStringLiteral("sbEditSeedingMachineOperation"), QString(),
                              QStringLiteral("Edit the Machine Operation list"), kMachineOperationList, operations));
  AddCommandButtons(TRecordKind::SeedingMachineOp, true, strip, operations);
  dbnSeedingMachineOp = PageNavigator(QStringLiteral("dbnSeedingMachineOp"), source, QStringLiteral("Machine Operation"),
                                      operations, false);
  strip->addWidget(dbnSeedingMachineOp);
  strip->addStretch();
  dbgSeedingMachineOp = new TDBGrid(operations);
  dbgSeedingMachineOp->setObjectName(QStringLiteral("dbgSeedingMachineOp"));
  dbgSeedingMachineOp->setAccessibleName(QStringLiteral("Machine Operations"));
  dbgSeedingMachineOp->SetDataSource(source);
  // Machine Operation and Date columns; each gets its own editor below, looked up by field name.
  dbgSeedingMachineOp->SetColumns(
      {{QStringLiteral("Machine Operation"), 28, QStringLiteral("Machine Operation")}, {QStringLiteral("Date"), 17, QStringLiteral("Date")}});
  // Restricted and with no parent: it becomes the grid's Machine Operation cell editor and gets no
  // data source here; its empty-list prompt still applies before the drop-down.
  dblcSeedingMachineOperation =
      Lookup(QStringLiteral("dblcSeedingMachineOperation"), FDM.tblMachineOperationList,
             QStringLiteral("Machine Operation"), true, kMachineOperationList,
             QStringLiteral("The Machine Operation list is empty.\rDo you want to edit this list?"), nullptr);
  dbgSeedingMachineOp->SetColumnEditor(QStringLiteral("Machine Operation"), dblcSeedingMachineOperation);
  dbgSeedingMachineOp->SetColumnEditor(QStringLiteral("Date"), DateCell(QStringLiteral("dbdtSeedingMachineOpDate"), false));
  // A 110 pixel minimum height, with stretch 1 in the group layout, keeps some rows visible and
  // gives the grid the group's extra height.
  dbgSeedingMachineOp->setMinimumHeight(110);
  auto* operationsLayout = new QVBoxLayout(operations);
  operationsLayout->addLayout(strip);
  operationsLayout->addWidget(dbgSeedingMachineOp, 1);

  auto* top = new QHBoxLayout;
  top->addLayout(left, 3);
  top->addWidget(seed, 2);
  auto* page = new QVBoxLayout(content);
  page->addLayout(top);
  page->addLayout(radios);
  page->addWidget(operations, 1);
  // Below 640 by 500 the surrounding scroll area scrolls.
  content->setMinimumSize(640, 500);
  tsSeeding = Scrolling(content, QStringLiteral("tsSeeding"));
  // Insert on machine operations makes tsCropRecords current in pgctlMain and this Seeding tab
  // current in pgctlCropRecords, then focuses the grid. Because the focus is a TDBGrid, its own
  // delete confirmation gets the same question.
  SetCommands(TRecordKind::SeedingMachineOp, FDM.tblSeedingMachineOperation, *source, tsCropRecords, tsSeeding,
              dbgSeedingMachineOp,
              QStringLiteral("Are you sure you want to delete the current machine operation record for the current crop?"));
  // The crop commands are registered here because they need tsCropDetails: Insert shows the Crop
  // Details tab and focuses the crop lookup.
  SetCommands(TRecordKind::Crop, FDM.tblCrops, FDM.datCrops, tsCropRecords, tsCropDetails, dblcCrop,
              QStringLiteral("If you delete the current crop record you will be deleting all of the information "
                             "connected to that record including the seeding, crop insurance, fertilizer, chemical "
                             "application records, etc.\rAre you sure?"));
  return tsSeeding;
}

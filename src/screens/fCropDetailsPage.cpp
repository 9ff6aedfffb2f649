/*
 * Builds the "Crop Details" page, whose controls are all bound to the data module's crops source,
 * so they show and edit the current crop record. A grid on the left holds lookup combos for crop
 * and variety, each with a button that opens its list, then a comments memo and the two record
 * dates. A "Soil Test Results" box with seven edits sits to its right. FocusCrop puts the focus on
 * the crop combo.
 */
#include "fCropDetailsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "dFieldData.h"
#include "fFieldDataBuild.h"
#include "wDBControls.h"
#include "wDBLookupCombo.h"
#include "wFocus.h"

using namespace fielddata;

TCropDetailsPage::TCropDetailsPage(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent) {
  TDataSource* crops = &dataModule.datCrops;
  // Lookup is given the list table the combo picks from, the list's ID and the question text. The
  // binding of each combo to the crops record is done afterwards in the loop below.
  dblcCrop = Lookup(dataModule, QStringLiteral("dblcCrop"), dataModule.tblCropList, QStringLiteral("Crop"), false,
                    TListID::Crops, QStringLiteral("The Crops list is empty.\rDo you want to edit this list?"), this);
  auto* dblcVariety =
      Lookup(dataModule, QStringLiteral("dblcVariety"), dataModule.tblVarietyList, QStringLiteral("Variety"), false,
             TListID::CropVariety, QStringLiteral("The Crop Variety list is empty.\rDo you want to edit this list?"), this);
  // Both combos write their choice into the same crops record, one into its Crop field and one
  // into its Variety field, and both get the same minimum width of 180.
  for (auto [box, field] : {std::pair{dblcCrop, "Crop"}, std::pair{dblcVariety, "Variety"}}) {
    box->SetDataSource(crops);
    box->SetDataField(QString::fromLatin1(field));
    box->setMinimumWidth(180);
  }
  auto* dbmCropComments = Memo(QStringLiteral("dbmCropComments"), crops, QStringLiteral("Comments"), this);
  auto* dbtCropDateEntered = Text(QStringLiteral("dbtCropDateEntered"), crops, QStringLiteral("Date Entered"), this);
  auto* dbtCropDateLastModified =
      Text(QStringLiteral("dbtCropDateLastModified"), crops, QStringLiteral("Date Last Modified"), this);

  // AddRow lays each row out from column 0. The list buttons go into column 2 beside it, and the
  // comments caption and memo span all three columns, so the grid is three columns wide.
  auto* grid = new QGridLayout;
  AddRow(grid, 0, 0, QStringLiteral("Crop:"), dblcCrop);
  grid->addWidget(ListButton(dataModule, QStringLiteral("sbEditCrop"), QString(), QStringLiteral("Edit the Crop list"),
                             TListID::Crops, this),
                  0, 2);
  AddRow(grid, 1, 0, QStringLiteral("Variety:"), dblcVariety);
  grid->addWidget(ListButton(dataModule, QStringLiteral("sbEditVariety"), QString(),
                             QStringLiteral("Edit the Crop Variety list"), TListID::CropVariety, this),
                  1, 2);
  grid->addWidget(Caption(QStringLiteral("Comments about the selected crop:"), dbmCropComments, this), 2, 0, 1, 3);
  grid->addWidget(dbmCropComments, 3, 0, 1, 3);
  AddRow(grid, 4, 0, QStringLiteral("Date Entered:"), dbtCropDateEntered);
  AddRow(grid, 5, 0, QStringLiteral("Date Last Modified:"), dbtCropDateLastModified);

  auto* soil = new QGroupBox(QStringLiteral("Soil Test Results"), this);
  soil->setObjectName(QStringLiteral("gbSoilTestResults"));
  auto* soilGrid = new QGridLayout(soil);
  // Each row holds the caption shown, the crops field the edit is bound to, and the edit's object
  // name, in that order.
  const char* const soilTests[7][3] = {{"N:", "Soil Test N", "dbeSoilTestN"},
                                       {"P:", "Soil Test P", "dbeSoilTestP"},
                                       {"K:", "Soil Test K", "dbeSoilTestK"},
                                       {"S:", "Soil Test S", "dbeSoilTestS"},
                                       {"pH:", "Soil Test pH", "dbeSoilTestpH"},
                                       {"O.M.:", "Soil Test OM", "dbeSoilTestOM"},
                                       {"Other:", "Soil Test Other", "dbeSoilTestOther"}};
  for (int i = 0; i < 7; ++i) {
    TDBEdit* test = Edit(QString::fromLatin1(soilTests[i][2]), crops, QString::fromLatin1(soilTests[i][1]), soil);
    // Only the last row, "Other", gets a maximum width of 220. The six other tests are capped at
    // 80.
    test->setMaximumWidth(i == 6 ? 220 : 80);
    AddRow(soilGrid, i, 0, QString::fromLatin1(soilTests[i][0]), test);
  }
  // Row 7, just below the seven tests, takes the box's spare height, so the tests stay packed at
  // the top.
  soilGrid->setRowStretch(7, 1);

  // The crop grid gets three parts of the width to the soil box's one. The soil box is aligned to
  // the top, so it keeps its own height.
  auto* page = new QHBoxLayout(this);
  page->addLayout(grid, 3);
  page->addWidget(soil, 1, Qt::AlignTop);
  setMinimumSize(540, 330);
}

void TCropDetailsPage::FocusCrop() { TrySetFocus(dblcCrop); }

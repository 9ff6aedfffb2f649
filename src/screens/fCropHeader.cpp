/*
 * Builds the strip above the crop pages: data-bound texts of the current crop's Crop, Variety and
 * Seeding Date, the crop record's command buttons, "Prior Crop" and "Next Crop", and a navigator
 * over the crops. At the end, the commands are pointed at the crops table and source and given a
 * delete warning; Commands() hands them out. Prior and Next store any pending edit, step the crops
 * table, then always call the data module's crop data-change handler. The owner of the header sets
 * the enabled state of the two buttons.
 */
#include "fCropHeader.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "dFieldData.h"
#include "eTable.h"
#include "pCommonDB.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBNavigator.h"
#include "wDataLink.h"
#include "wDialogSetup.h"
#include "wFilterDialog.h"

using namespace fielddata;

namespace {

// Besides the hint that HintedButton applies, the caption is also set as the accessible name.
QPushButton* CropButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
  QPushButton* button = HintedButton(name, caption, hint, parent);
  button->setAccessibleName(caption);
  return button;
}

}  // namespace

TCropHeader::TCropHeader(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent), FDM(dataModule) {
  // The height is fixed at kHeight, so the parent layout never stretches the strip.
  setFixedHeight(kHeight);
  TDataSource* crops = &FDM.datCrops;
  auto* dbtCrop = Text(QStringLiteral("dbtCrop"), crops, QStringLiteral("Crop"), this);
  SetHint(dbtCrop, QStringLiteral("Selected crop in the current field"));
  auto* dbtVariety = Text(QStringLiteral("dbtVariety"), crops, QStringLiteral("Variety"), this);
  SetHint(dbtVariety, QStringLiteral("Selected crop variety in the current field"));
  auto* dbtSeedingDate = Text(QStringLiteral("dbtSeedingDate"), crops, QStringLiteral("Seeding Date"), this);
  SetHint(dbtSeedingDate, QStringLiteral("Seeding date for the selected crop in the current field"));
  dbtSeedingDate->setMaximumWidth(90);

  auto* texts = new QHBoxLayout;
  texts->addWidget(Caption(QStringLiteral("Crop:"), dbtCrop, this));
  texts->addWidget(dbtCrop, 2);
  texts->addWidget(Caption(QStringLiteral("Variety:"), dbtVariety, this));
  texts->addWidget(dbtVariety, 2);
  texts->addWidget(Caption(QStringLiteral("Seeding Date:"), dbtSeedingDate, this));
  texts->addWidget(dbtSeedingDate, 1);

  auto* buttons = new QHBoxLayout;
  // The command buttons go first in the row, ahead of Prior, Next and the navigator. Their table,
  // source and delete question are filled in at the end of the constructor.
  FCommands = CommandButtons(TRecordKind::Crop, false, buttons, this);
  sbPriorCrop = CropButton(QStringLiteral("sbPriorCrop"), QStringLiteral("Prior Crop"),
                           QStringLiteral("Move to last year's crop"), this);
  sbNextCrop = CropButton(QStringLiteral("sbNextCrop"), QStringLiteral("Next Crop"),
                          QStringLiteral("Move to the next year's crop in the database"), this);
  connect(sbPriorCrop, &QPushButton::clicked, this, [this] { MoveCrop(false); });
  connect(sbNextCrop, &QPushButton::clicked, this, [this] { MoveCrop(true); });
  buttons->addSpacing(8);
  buttons->addWidget(sbPriorCrop);
  buttons->addWidget(sbNextCrop);
  buttons->addSpacing(8);
  auto* dbnCrops = new TDBNavigator(this);
  dbnCrops->setObjectName(QStringLiteral("dbnCrops"));
  // The navigator has no buttons for moving between records, so stepping through crops is done
  // only by "Prior Crop" and "Next Crop".
  dbnCrops->SetButtons({TNavButton::nbCancel, TNavButton::nbSetBookmark, TNavButton::nbGotoBookmark,
                        TNavButton::nbLocate, TNavButton::nbFilter});
  dbnCrops->SetDataSource(crops);
  // The user's filter narrows the current field's crops; it never reaches other fields' crops.
  connect(dbnCrops, &TDBNavigator::DialogCreated, this, [this](QDialog* dialog) {
    // Every dialog the navigator opens gets the locate setup on the Crop field. Only a filter
    // dialog also gets the data module's field restriction.
    SetUpLocateDialog(dialog, QStringLiteral("Crop"), true);
    if (auto* filter = qobject_cast<TFilterDialog*>(dialog)) filter->SetRestriction(FDM.FieldRestriction());
  });
  buttons->addWidget(dbnCrops);
  buttons->addStretch();

  auto* header = new QVBoxLayout(this);
  header->setContentsMargins(4, 2, 4, 2);
  header->setSpacing(2);
  header->addLayout(texts);
  header->addLayout(buttons);

  // These are assigned to the copy kept in FCommands, which is the one Commands() returns.
  FCommands.Table = &FDM.tblCrops;
  FCommands.Source = crops;
  FCommands.DeleteQuestion = QStringLiteral(
      "If you delete the current crop record you will be deleting all of the information connected to "
      "that record including the seeding, crop insurance, fertilizer, chemical application records, "
      "etc.\rAre you sure?");
}

void TCropHeader::SetPriorCropEnabled(bool enabled) { sbPriorCrop->setEnabled(enabled); }

void TCropHeader::SetNextCropEnabled(bool enabled) { sbNextCrop->setEnabled(enabled); }

void TCropHeader::MoveCrop(bool forward) {
  TTable& crops = FDM.tblCrops;
  try {
    // Nothing moves when the table is closed or when UpdateRecord does not store the pending edit.
    // A data error thrown by the store or by the move is shown and then dropped.
    if (crops.Active() && TFieldDataLink::UpdateRecord(&FDM.datCrops)) {
      if (forward)
        crops.Next();
      else
        crops.Prior();
    }
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
  // This is called after the try block, so it also runs when the table did not move or an error
  // was shown. The buttons' state then matches wherever the table really is.
  FDM.datCropsDataChange();
}

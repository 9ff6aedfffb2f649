// The strip above the crop pages: the current crop, variety and seeding date, the crop's
// commands, "Prior Crop" and "Next Crop", and the crops' navigator.
#pragma once

#include <QWidget>

#include "fFieldDataBuild.h"

class QPushButton;
class TDM_FieldData;

class TCropHeader final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 57;

  explicit TCropHeader(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  void SetPriorCropEnabled(bool enabled);
  void SetNextCropEnabled(bool enabled);
  // The crop's commands.
  const TRecordCommands& Commands() const { return FCommands; }

private:
  // One step back or on; the buttons follow the table's marks, also when it did not move.
  void MoveCrop(bool forward);

  TDM_FieldData& FDM;
  QPushButton* sbPriorCrop;
  QPushButton* sbNextCrop;
  TRecordCommands FCommands;
};

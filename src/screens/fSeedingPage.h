// The Field Data screen's "Seeding" page: the current crop's seeding, seed quality and
// conditions, and its seeding machine operations with their own commands.
#pragma once

#include <QWidget>

#include "fFieldDataBuild.h"

class TDM_FieldData;

class TSeedingPage final : public QWidget {
  Q_OBJECT
public:
  explicit TSeedingPage(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  // The seeding machine operations' commands.
  const TRecordCommands& Commands() const { return FCommands; }

private:
  TDBGrid* FGrid;
  TRecordCommands FCommands;
};

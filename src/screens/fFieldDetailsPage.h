// The Field Data screen's "Field Details" page: the current field's name, descriptions, size
// and dates, and its dated comments with their own commands.
#pragma once

#include <QWidget>

#include "fFieldDataBuild.h"

class TDM_FieldData;

class TFieldDetailsPage final : public QWidget {
  Q_OBJECT
public:
  explicit TFieldDetailsPage(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  void FocusFieldName();
  void FocusCommentsDate();
  // The comments' commands.
  const TRecordCommands& Commands() const { return FCommands; }

private:
  TDBEdit* dbeFieldName;
  TDBDateEdit* dbdtFieldCommentsDate;
  TRecordCommands FCommands;
};

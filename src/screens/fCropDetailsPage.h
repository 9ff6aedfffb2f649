// The Field Data screen's "Crop Details" page: the current crop and variety, comments,
// dates and soil test results.
#pragma once

#include <QWidget>

class TDBLookupCombo;
class TDM_FieldData;

class TCropDetailsPage final : public QWidget {
  Q_OBJECT
public:
  explicit TCropDetailsPage(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  void FocusCrop();

private:
  TDBLookupCombo* dblcCrop;
};

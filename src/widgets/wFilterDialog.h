// Filter dialog: restricts a table's view to the records meeting one condition.
#pragma once

#include <QDialog>

#include "eFieldDefs.h"

class QComboBox;
class QLineEdit;
class TTable;

// Field, comparison (= <> < <= > >=) and value; OK filters the table, Clear removes its
// filter, Cancel leaves it. The filter text is the engine's strict form, e.g.
// [Crop] = 'Wheat' or [Size] >= 40: the value is checked against the field's type and
// quoted, so no typed text changes what the condition means. A restriction set by the
// table's owner stays: OK adds the condition to it, Clear returns to it alone.
class TFilterDialog : public QDialog {
  Q_OBJECT
public:
  explicit TFilterDialog(TTable* table, QWidget* parent = nullptr);

  void SetField(const QString& fieldName);
  void SetComparison(const QString& op);
  void SetValue(const QString& value);
  void SetRestriction(const QString& condition) { FRestriction = condition; }

  // The condition for a value typed for a field of Def; false with a message when the
  // value does not fit the field's type.
  static bool FilterText(const TFieldDef& def, const QString& op, const QString& typed, QString& text, QString& error);

  void accept() override;
  void ClearFilter();

private:
  TTable* FTable;
  QComboBox* FField;
  QComboBox* FOp;
  QLineEdit* FValue;
  QString FRestriction;
};

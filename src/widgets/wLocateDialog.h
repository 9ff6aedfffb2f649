// Locate dialog: finds a record of a data source's table by the value of one field.
#pragma once

#include <QDialog>

#include "eTable.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDataSource;

// The user picks a field and a value, a match type and case sensitivity, and presses
// First (search from the first record), Next (from the record after the current one) or
// Cancel. A find makes the record current and accepts the dialog; no find leaves the
// record where it was and rejects it (telling the user when ShowMessages is on). A pending
// edit is finished (written if changed) before the search.
class TLocateDialog : public QDialog {
  Q_OBJECT
public:
  enum TFieldSelection { fsAllFields, fsVisibleFields };  // raw byte and picture fields never
  enum TFieldOrder { foTableOrder, foByName };
  enum TDefaultButton { dbFirst, dbNext };

  explicit TLocateDialog(TDataSource* source, QWidget* parent = nullptr);

  TDataSource* DataSource() const { return FSource; }
  void SetFieldSelection(TFieldSelection value);
  void SetFieldOrder(TFieldOrder value);
  void SetSearchField(const QString& fieldName);
  QString SearchField() const;
  void SetSearchValue(const QString& value);
  QString SearchValue() const;
  void SetDefaultButton(TDefaultButton value);
  TDefaultButton DefaultButton() const { return FDefault; }
  void SetMatchType(TLocateMatch value);
  TLocateMatch MatchType() const;
  void SetCaseSensitive(bool value);
  bool CaseSensitive() const;
  void SetShowMessages(bool value) { FShowMessages = value; }
  bool ShowMessages() const { return FShowMessages; }
  QStringList OfferedFields() const;

  // The searches behind First and Next, with the dialog's settings; true when found.
  bool FindFirst();
  bool FindNext();

private:
  void FillFields();
  bool Find(bool first);
  void Search(bool first);

  TDataSource* FSource;
  TFieldSelection FSelection = fsVisibleFields;
  TFieldOrder FOrder = foTableOrder;
  TDefaultButton FDefault = dbFirst;
  bool FShowMessages = true;
  QComboBox* FField;
  QLineEdit* FValue;
  QRadioButton* FExact;
  QRadioButton* FBeginning;
  QRadioButton* FAnywhere;
  QCheckBox* FCase;
  QPushButton* FFirst;
  QPushButton* FNext;
};

// Search dialog: browse a table, typing a value finds the first record that begins with it.
#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class TDataSource;
class TDBGrid;
class TTable;

// Searches a search table: the data source's own table, or a second table object on the
// same file (a shadow) so that browsing in the dialog does not move the screen. When it
// shows, the search table stands on the data source's current record; typing in "Search
// for" moves to the first record whose search-by field begins with the text (any letter
// case). OK makes the record found the data source's current record; Cancel leaves the
// data source as it was.
class TSearchDialog : public QDialog {
  Q_OBJECT
public:
  enum TOption { soOKCancel = 1, soSearchBy = 2, soGroupBoxes = 4, soStatusBar = 8 };

  explicit TSearchDialog(TDataSource* source, QWidget* parent = nullptr);
  ~TSearchDialog() override;

  TDataSource* DataSource() const { return FSource; }
  TTable* SearchTable() const;
  void SetSearchTable(TTable* table);
  void SetOptions(int options);
  int Options() const { return FOptions; }
  void SetSearchField(const QString& fieldName);
  QString SearchField() const;
  QLineEdit* SearchEdit() const { return FText; }
  TDBGrid* Grid() const { return FGrid; }
  QString StatusText() const;

  void accept() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FillFields();
  void Incremental(const QString& text);
  void ShowStatus();

  TDataSource* FSource;
  TDataSource* FSearchSource;
  QString FWantedField;  // the search-by field asked for, kept while the table is closed
  int FOptions = soOKCancel | soSearchBy | soGroupBoxes | soStatusBar;
  QGroupBox* FSearchGroup;
  QGroupBox* FByGroup;
  QLineEdit* FText;
  QComboBox* FBy;
  TDBGrid* FGrid;
  QStatusBar* FStatus;
  QDialogButtonBox* FButtons;
};

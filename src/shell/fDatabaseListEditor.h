// The Database List Editor over the catalogue: browse, create, rename, remove and open
// field databases. Works on the data module's catalogue table: its current row is the row
// the editor shows and changes.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TDBGrid;
class TDBNavigator;
class TDM_FieldData;

class TfrmDatabaseListEditor final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDatabaseListEditor(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  enum { pgList = 0, pgEdit = 1 };

  // The list page's commands.
  void bitbtnCreateClick();
  void bitbtnEditClick();
  void bitbtnRemoveClick();
  void bitbtnOpenClick();
  // The edit page's commands.
  void bitbtnSaveClick();
  void bitbtnCancelClick();

  // "Create" without its question: an empty entry on the edit page.
  void PrepareNewEntry();
  void ShowListPage();

  QStackedWidget* nbPages;
  QPushButton* bitbtnCreate;
  QPushButton* bitbtnEdit;
  QPushButton* bitbtnRemove;
  TDBNavigator* dbnDatabases;
  TDBGrid* dbgDatabases;
  QPushButton* bitbtnOpen;
  QPushButton* bitbtnClose;
  QLineEdit* edtDescription;
  QLineEdit* edtPath;
  QPushButton* bitbtnSave;
  QPushButton* bitbtnCancel;

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* BuildListPage();
  QWidget* BuildEditPage();

  TDM_FieldData& FDataModule;
};

// Shows the editor modally on its list page; false when it could not be shown (reported).
bool ShowDatabaseListEditor(TDM_FieldData& dataModule);
// As ShowDatabaseListEditor, on a new empty entry of the edit page.
bool ShowDatabaseListEditorForNew(TDM_FieldData& dataModule);

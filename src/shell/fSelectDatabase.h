// The Open Database dialog: the user picks one catalogued database.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QToolButton;
class TDM_FieldData;

class TfrmSelectDatabase final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelectDatabase(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  // Fills the list from the catalogue and chooses Description in it (and in the catalogue).
  void Prepare(const QString& description);
  // Makes the catalogue row of the list's entry current.
  void ChooseEntry(int index);

  QComboBox* cboDatabases;
  QToolButton* sbDatabaseList;
  QDialogButtonBox* btnsOKCancel;

private:
  void FillList();
  TDM_FieldData& FDataModule;
};

// Shows Dialog (made at its first use and kept) preset to the current database. True when
// the user pressed OK; Description and DatabasePath are those of the catalogue's current
// row afterwards, after OK and after Cancel alike. A failure is reported and answers false.
bool SelectDatabase(TDM_FieldData& dataModule, std::unique_ptr<TfrmSelectDatabase>& dialog, QString& description,
                    QString& databasePath);

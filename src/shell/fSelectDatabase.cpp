/*
 * Offers the catalogue's descriptions in a combo box, and choosing one moves the catalogue's
 * current row with Locate. After the dialog ends, SelectDatabase reads the description and path
 * from that current row. The "..." button runs the Database List Editor, then refills the combo
 * and reselects the text chosen before. The caller owns the dialog and reuses it across calls;
 * each call first selects the description of the database now open.
 */
#include "fSelectDatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "eField.h"
#include "eQuery.h"
#include "fDatabaseListEditor.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wShowModal.h"

TfrmSelectDatabase::TfrmSelectDatabase(TDM_FieldData& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FDataModule(dataModule) {
  setObjectName(QStringLiteral("frmSelectDatabase"));
  setWindowTitle(QStringLiteral("Open Database"));
  auto* label = new QLabel(QStringLiteral("&Select the database to view or edit:"));
  cboDatabases = new QComboBox;
  cboDatabases->setObjectName(QStringLiteral("cboDatabases"));
  cboDatabases->setEditable(false);
  cboDatabases->setMinimumContentsLength(35);
  SetLabel(label, cboDatabases);
  sbDatabaseList = new QToolButton;
  sbDatabaseList->setObjectName(QStringLiteral("sbDatabaseList"));
  sbDatabaseList->setText(QStringLiteral("..."));
  SetHint(sbDatabaseList, QStringLiteral("Open the Database List Editor"));
  btnsOKCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  btnsOKCancel->setObjectName(QStringLiteral("btnsOKCancel"));

  auto* row = new QHBoxLayout;
  row->addWidget(cboDatabases, 1);
  row->addWidget(sbDatabaseList);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row);
  layout->addStretch();
  layout->addWidget(btnsOKCancel);
  resize(263, 118);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(btnsOKCancel, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(btnsOKCancel, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // activated fires only on the user's choice, not on setCurrentIndex, so Prepare calls
  // ChooseEntry itself.
  connect(cboDatabases, &QComboBox::activated, this, &TfrmSelectDatabase::ChooseEntry);
  connect(sbDatabaseList, &QToolButton::clicked, this, [this] {
    // The text is saved before the editor runs because the editor may rename or remove that entry;
    // Prepare then reselects it only if it still exists.
    const QString chosen = cboDatabases->currentText();
    ShowDatabaseListEditor(FDataModule);
    Prepare(chosen);
  });
}

// The catalogue's descriptions in catalogue order, read without moving its current row.
void TfrmSelectDatabase::FillList() {
  cboDatabases->clear();
  TQuery query(FDataModule.dbCommon);
  query.SetReadOnly(true);
  query.Open(TSelectStatement().From(FDataModule.tblDatabases.TableName()).Column(QStringLiteral("Description")));
  // Each row adds one item, so a repeated description appears twice and findText below picks its
  // first copy.
  for (; !query.Eof(); query.Next()) cboDatabases->addItem(query.AsString(QStringLiteral("Description")));
}

void TfrmSelectDatabase::Prepare(const QString& description) {
  if (!FDataModule.tblDatabases.Active()) FDataModule.tblDatabases.Open();
  FillList();
  // When the description is missing, the index is -1: the combo shows no selection and the
  // catalogue row stays where it was.
  const int index = cboDatabases->findText(description, Qt::MatchExactly | Qt::MatchCaseSensitive);
  cboDatabases->setCurrentIndex(index);
  if (index >= 0) ChooseEntry(index);
}

void TfrmSelectDatabase::ChooseEntry(int index) {
  if (index < 0) return;
  FDataModule.tblDatabases.Locate(QStringLiteral("Description"), cboDatabases->itemText(index),
                                  {TLocateMatch::lmExact, true});
}

bool SelectDatabase(TDM_FieldData& dataModule, std::unique_ptr<TfrmSelectDatabase>& dialog, QString& description,
                    QString& databasePath) {
  const auto build = [&]() -> QDialog* {
    // Built on the first call only; later calls refill and reselect the same dialog.
    if (!dialog) dialog = std::make_unique<TfrmSelectDatabase>(dataModule);
    QString current;
    dataModule.GetDatabaseDescription(current);
    dialog->Prepare(current);
    return dialog.get();
  };
  const int result = ExecOrLog(build, QStringLiteral("Error: cannot initialize the Select Database screen."),
                               QStringLiteral("frmSelectDatabase"));
  // On failure both outputs are left untouched.
  if (result < 0) return false;
  TTable& catalogue = dataModule.tblDatabases;
  description.clear();
  databasePath.clear();
  // Both outputs are filled from whatever row is current, even after Cancel, when a choice in the
  // combo may already have moved the row; only the return value tells acceptance apart.
  if (catalogue.Active() && !catalogue.IsEmpty()) {
    description = catalogue.FieldByName(QStringLiteral("Description")).AsString();
    databasePath = catalogue.FieldByName(QStringLiteral("Database Path")).AsString();
  }
  return result == QDialog::Accepted;
}

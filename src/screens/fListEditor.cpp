/*
 * Builds a modal, stay-on-top dialog that edits one list table in a grid, with Insert, Save and
 * Delete buttons and a navigator. The grid and the navigator are bound to the table through the
 * FSource member. The constructor takes the visible columns from the data module and, for two of
 * the lists, sets a Rate Units lookup combo as the Default Units cell editor. Every close goes
 * through reject, which stores or drops the pending record first. ShowListEditor opens the table
 * if needed, builds the dialog and runs it through ExecOrLog, and a file-level pointer tracks the
 * live dialog for frmListEditor.
 */
#include "fListEditor.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <memory>

#include "dFieldData.h"
#include "eField.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDataLink.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"
#include "wFocus.h"
#include "wShowModal.h"

namespace {

const QString kSource = QStringLiteral("frmListEditor");
// A QPointer becomes null by itself when the dialog is destroyed, so frmListEditor never returns a
// dangling pointer.
QPointer<TfrmListEditor> gEditor;

// The two lists whose Default Units are picked from the Rate Units list.
bool IsPricedList(const TTable& table) {
  // The name is compared upper-cased, so "ChemicalsList.db" and "CHEMICALSLIST.DB" both count as
  // priced.
  const QString name = table.TableName().toUpper();
  return name == QStringLiteral("CHEMICALSLIST.DB") || name == QStringLiteral("FERTILIZERTYPELIST.DB");
}

}  // namespace

TfrmListEditor::TfrmListEditor(TDM_FieldData& dataModule, TTable& listTable, const QString& caption)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FTable(listTable),
      FCaption(caption) {
  setObjectName(QStringLiteral("frmListEditor"));
  setWindowTitle(QStringLiteral("List Editor"));
  gbList = new QGroupBox(caption, this);
  gbList->setObjectName(QStringLiteral("gbList"));
  bitbtnInsert = HintedButton(QStringLiteral("bitbtnInsert"), QStringLiteral("&Insert"), QStringLiteral("Insert a new record"), gbList);
  bitbtnSave = HintedButton(QStringLiteral("bitbtnSave"), QStringLiteral("&Save"),
                      QStringLiteral("Save the changes to the current record"), gbList);
  bitbtnDelete = HintedButton(QStringLiteral("bitbtnDelete"), QStringLiteral("&Delete"), QStringLiteral("Delete the current record"), gbList);
  dbnList = new TDBNavigator(gbList);
  dbnList->setObjectName(QStringLiteral("dbnList"));
  // The shown set and the hints come from one array, so they stay in step. Insert, save and delete
  // are not on the navigator because the dialog's own buttons do them.
  const std::pair<TNavButton, const char*> buttons[] = {
      {TNavButton::nbFirst, "Move to first record"},
      {TNavButton::nbPrior, "Move to prior record"},
      {TNavButton::nbNext, "Move to next record"},
      {TNavButton::nbLast, "Move to last record"},
      {TNavButton::nbCancel, "Cancel changes made to current record"},
      {TNavButton::nbRefresh, "Refresh the contents of the dataset"},
      {TNavButton::nbSearch, "Search the dataset"}};
  QList<TNavButton> shown;
  for (const auto& [button, hint] : buttons) shown << button;
  dbnList->SetButtons(shown);
  for (const auto& [button, hint] : buttons) dbnList->SetHint(button, QString::fromLatin1(hint));

  dbgList = new TDBGrid(gbList);
  dbgList->setObjectName(QStringLiteral("dbgList"));
  dbgList->setWordWrap(true);
  // Rows grow to fit wrapped text, also when a column is made narrower.
  dbgList->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(dbgList->horizontalHeader(), &QHeaderView::sectionResized, dbgList, &QTableView::resizeRowsToContents);
  dbgList->setShowGrid(true);
  SetHint(dbgList, caption);
  dblcRateUnits = new TDBLookupCombo(gbList);
  dblcRateUnits->setObjectName(QStringLiteral("dblcRateUnits"));
  dblcRateUnits->SetStyle(TDBLookupCombo::lsOpen);
  dblcRateUnits->SetLookupTable(&dataModule.tblRateUnitsList, QStringLiteral("Rate Units"));
  SetHint(dblcRateUnits, QStringLiteral("Default Units"));
  // The combo is built for every list but stays hidden; only the priced lists attach it to their
  // DefaultUnits column.
  dblcRateUnits->hide();

  bitbtnClose = HintedButton(QStringLiteral("bitbtnClose"), QStringLiteral("&Close"), QStringLiteral("Close the List Editor dialog box"), this);

  connect(bitbtnInsert, &QPushButton::clicked, this, &TfrmListEditor::bitbtnInsertClick);
  connect(bitbtnSave, &QPushButton::clicked, this, &TfrmListEditor::bitbtnSaveClick);
  connect(bitbtnDelete, &QPushButton::clicked, this, &TfrmListEditor::bitbtnDeleteClick);
  connect(bitbtnClose, &QPushButton::clicked, this, &QDialog::close);

  // Bound to the list: the grid on the list's data source with its visible fields.
  FSource.SetDataSet(&FTable);
  dbnList->SetDataSource(&FSource);
  dbgList->SetDataSource(&FSource);
  QList<TDBGridColumn> columns;
  // Columns follow the order ListDisplayFields returns for this table.
  for (const QString& field : dataModule.ListDisplayFields(FTable)) columns << TDBGridColumn{field, 0, QString()};
  dbgList->SetColumns(columns);
  if (IsPricedList(FTable)) dbgList->SetColumnEditor(QStringLiteral("DefaultUnits"), dblcRateUnits);

  setMinimumSize(kMinWidth, kMinHeight);
  // resize is clamped to the minimum set just above, so the dialog opens at 417 x 350, not 417 x
  // 326.
  resize(417, 326);
  // The dialog is centred on the primary screen's available area; with no primary screen it keeps
  // its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  gEditor = this;
}

// The controls bound to FSource go before it.
TfrmListEditor::~TfrmListEditor() {
  // Members are destroyed before the QDialog base deletes its children. Deleting the group box
  // here therefore removes the grid, navigator and combo while FSource still exists.
  delete gbList;
  // The pointer is cleared only if it still refers to this dialog, so another editor's
  // registration is kept.
  if (gEditor == this) gEditor = nullptr;
}

TfrmListEditor* frmListEditor() { return gEditor; }

// Below 317 x 350 the dialog snaps back; the group box, the grid and the Close button follow its size.
void TfrmListEditor::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Clamping keeps the child sizes positive. At 317 x 350 the group box is 295 x 270, the grid
  // inside it is 275 x 170, and Close sits at y 290.
  const int w = std::max(width(), kMinWidth);
  const int h = std::max(height(), kMinHeight);
  gbList->setGeometry(11, 8, w - 22, h - 80);
  bitbtnInsert->setGeometry(10, 22, 75, 28);
  bitbtnSave->setGeometry(90, 22, 75, 28);
  bitbtnDelete->setGeometry(170, 22, 75, 28);
  dbnList->move(10, 58);
  dbgList->setGeometry(10, 92, w - 42, h - 180);
  const int buttonWidth = bitbtnClose->sizeHint().width();
  // Close is centred horizontally at its size-hint width.
  bitbtnClose->setGeometry(w / 2 - buttonWidth / 2, h - 60, buttonWidth, 28);
}

void TfrmListEditor::bitbtnInsertClick() {
  try {
    FTable.Insert();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
  // Focus moves to the grid even when Insert raised an error.
  TrySetFocus(dbgList);
}

void TfrmListEditor::bitbtnSaveClick() { PostTable(FTable); }

// A record still being inserted is abandoned instead of deleted.
void TfrmListEditor::bitbtnDeleteClick() {
  if (!ConfirmBox(QStringLiteral("Are you sure you want to delete the current record?"))) return;
  try {
    if (FTable.State() == TTableState::dsInsert)
      FTable.Cancel();
    else
      FTable.Delete();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void TfrmListEditor::reject() {
  // The pending record is handled before QDialog::reject hides the dialog, so any message appears
  // while the editor is still visible.
  StorePendingOrDrop(FTable, &FSource,
                     QStringLiteral("Error: cannot save changes to the ") + FCaption + QStringLiteral(" table.") +
                         QStringLiteral("\r") + QStringLiteral("The latest change will be cancelled."),
                     kSource);
  QDialog::reject();
}

bool ShowListEditor(TDM_FieldData& dataModule, TTable& listTable, const QString& caption) {
  // The unique_ptr owns the dialog, so it is deleted when ShowListEditor returns, after the modal
  // loop ends.
  std::unique_ptr<TfrmListEditor> editor;
  const auto build = [&]() -> QDialog* {
    if (!listTable.Active()) listTable.Open();
    editor = std::make_unique<TfrmListEditor>(dataModule, listTable, caption);
    return editor.get();
  };
  // Any non-negative result from ExecOrLog counts as shown; a negative one counts as failure.
  return ExecOrLog(build, QStringLiteral("Error: cannot initialize the List Editor."), kSource) >= 0;
}

bool ShowListEditor(TDM_FieldData& dataModule, TListID list) {
  // Out-of-range IDs return false before ListTable or ListCaption are called, and nothing is
  // shown.
  if (int(list) < 0 || int(list) >= kListCount) return false;
  return ShowListEditor(dataModule, ListTable(dataModule, list), ListCaption(list));
}

#include "fDatabaseListEditor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

#include "dFieldData.h"
#include "eField.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pRemoveDatabase.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDBGrid.h"
#include "wDBNavigator.h"
#include "wDataLink.h"
#include "wFocus.h"
#include "wShowModal.h"

namespace {

// The source name passed with every error this editor logs.
const QString kSource = QStringLiteral("frmDatabaseListEditor");

}  // namespace

TfrmDatabaseListEditor::TfrmDatabaseListEditor(TDM_FieldData& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FDataModule(dataModule) {
  setObjectName(QStringLiteral("frmDatabaseListEditor"));
  setWindowTitle(QStringLiteral("Database List Editor"));
  nbPages = new QStackedWidget(this);
  nbPages->setObjectName(QStringLiteral("nbPages"));
  // The order of addWidget gives the page indexes 0 and 1, which must match pgList and pgEdit.
  nbPages->addWidget(BuildListPage());
  nbPages->addWidget(BuildEditPage());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(nbPages);
  resize(517, 250);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QWidget* TfrmDatabaseListEditor::BuildListPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pgList"));
  bitbtnCreate = HintedButton(QStringLiteral("bitbtnCreate"), QStringLiteral("&Create"), QStringLiteral("Create a new database"));
  bitbtnEdit = HintedButton(QStringLiteral("bitbtnEdit"), QStringLiteral("&Edit"),
                      QStringLiteral("Edit the description of the highlighted database"));
  bitbtnRemove = HintedButton(QStringLiteral("bitbtnRemove"), QStringLiteral("&Remove"),
                        QStringLiteral("Remove the highlighted database"));
  dbnDatabases = new TDBNavigator;
  dbnDatabases->setObjectName(QStringLiteral("dbnDatabases"));
  dbnDatabases->SetDataSource(&FDataModule.datDatabases);
  // Keeping each button and its hint in one table keeps the navigator's button set and its hints
  // in step: SetButtons takes the buttons in this order, then each one gets its hint.
  const std::pair<TNavButton, const char*> buttons[] = {
      {TNavButton::nbFirst, "Move to first record"},         {TNavButton::nbPrior, "Move to prior record"},
      {TNavButton::nbNext, "Move to next record"},           {TNavButton::nbLast, "Move to last record"},
      {TNavButton::nbSetBookmark, "Bookmark current record"}, {TNavButton::nbGotoBookmark, "Go back to saved bookmark"},
      {TNavButton::nbLocate, "Locate a specific record"},    {TNavButton::nbSearch, "Search the dataset"}};
  QList<TNavButton> shown;
  for (const auto& [button, hint] : buttons) shown << button;
  dbnDatabases->SetButtons(shown);
  for (const auto& [button, hint] : buttons) dbnDatabases->SetHint(button, QString::fromLatin1(hint));
  auto* top = new QHBoxLayout;
  top->addWidget(bitbtnCreate);
  top->addWidget(bitbtnEdit);
  top->addWidget(bitbtnRemove);
  top->addStretch();
  top->addWidget(dbnDatabases);

  dbgDatabases = new TDBGrid;
  dbgDatabases->setObjectName(QStringLiteral("dbgDatabases"));
  // Changes go only through the edit page; the event filter installed below also stops typing in
  // the grid.
  dbgDatabases->SetReadOnly(true);
  dbgDatabases->SetDataSource(&FDataModule.datDatabases);
  dbgDatabases->SetColumns({{QStringLiteral("Description"), 35, QStringLiteral("Description")},
                            {QStringLiteral("Database Path"), 255, QStringLiteral("Database Path")}});
  SetHint(dbgDatabases, QStringLiteral("Database List"));
  dbgDatabases->installEventFilter(this);

  bitbtnOpen = HintedButton(QStringLiteral("bitbtnOpen"), QStringLiteral("&Open Selected Database"),
                      QStringLiteral("Close this dialog box and open the selected database"));
  bitbtnClose = HintedButton(QStringLiteral("bitbtnClose"), QStringLiteral("C&lose"),
                       QStringLiteral("Close this dialog box and return to the current database"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(bitbtnOpen);
  bottom->addWidget(bitbtnClose);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(dbgDatabases, 1);
  layout->addLayout(bottom);

  connect(bitbtnCreate, &QPushButton::clicked, this, &TfrmDatabaseListEditor::bitbtnCreateClick);
  connect(bitbtnEdit, &QPushButton::clicked, this, &TfrmDatabaseListEditor::bitbtnEditClick);
  connect(bitbtnRemove, &QPushButton::clicked, this, &TfrmDatabaseListEditor::bitbtnRemoveClick);
  connect(bitbtnOpen, &QPushButton::clicked, this, &TfrmDatabaseListEditor::bitbtnOpenClick);
  // close runs closeEvent, so leaving with Close still stores or drops a pending change of the
  // catalogue row.
  connect(bitbtnClose, &QPushButton::clicked, this, &QDialog::close);
  return page;
}

QWidget* TfrmDatabaseListEditor::BuildEditPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pgEdit"));
  auto* lblDescription = new QLabel(QStringLiteral("Database Description:"));
  edtDescription = new QLineEdit;
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  SetLabel(lblDescription, edtDescription);
  auto* lblPath = new QLabel(QStringLiteral("Database Path:"));
  edtPath = new QLineEdit;
  edtPath->setObjectName(QStringLiteral("edtPath"));
  // The path can only come from the catalogue row. On a new entry it stays empty, which
  // bitbtnSaveClick takes as the sign to create a database.
  edtPath->setReadOnly(true);
  edtPath->setFixedWidth(436);
  QPalette grey = edtPath->palette();
  grey.setColor(QPalette::Base, grey.color(QPalette::Window));
  edtPath->setPalette(grey);
  SetLabel(lblPath, edtPath);
  bitbtnSave = HintedButton(QStringLiteral("bitbtnSave"), QStringLiteral("&Save"),
                      QStringLiteral("Save any changes to the current database list item"));
  bitbtnCancel = HintedButton(QStringLiteral("bitbtnCancel"), QStringLiteral("Cancel"),
                        QStringLiteral("Cancel any changes to the current database list item"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bitbtnSave);
  buttons->addWidget(bitbtnCancel);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(lblDescription);
  layout->addWidget(edtDescription);
  layout->addWidget(lblPath);
  layout->addWidget(edtPath);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(bitbtnSave, &QPushButton::clicked, this, &TfrmDatabaseListEditor::bitbtnSaveClick);
  connect(bitbtnCancel, &QPushButton::clicked, this, &TfrmDatabaseListEditor::bitbtnCancelClick);
  return page;
}

void TfrmDatabaseListEditor::ShowListPage() {
  nbPages->setCurrentIndex(pgList);
  TrySetFocus(dbgDatabases);
}

// Both boxes are cleared; the empty path is what bitbtnSaveClick later reads as "new entry".
void TfrmDatabaseListEditor::PrepareNewEntry() {
  edtDescription->clear();
  edtPath->clear();
  nbPages->setCurrentIndex(pgEdit);
  TrySetFocus(edtDescription);
}

void TfrmDatabaseListEditor::bitbtnCreateClick() {
  // The edit page opens only when the user confirms; otherwise the list page stays as it is.
  if (ConfirmBox(QStringLiteral("A new database will be created.\rAre you sure?"))) PrepareNewEntry();
}

void TfrmDatabaseListEditor::bitbtnEditClick() {
  TTable& catalogue = FDataModule.tblDatabases;
  try {
    // The current catalogue row is put into edit state before its values are copied into the
    // boxes. If that throws, the error is logged and the list page stays.
    catalogue.Edit();
  } catch (const std::exception& e) {
    LogError(QString::fromUtf8(e.what()), kSource);
    return;
  }
  edtDescription->setText(catalogue.FieldByName(QStringLiteral("Description")).AsString());
  edtPath->setText(catalogue.FieldByName(QStringLiteral("Database Path")).AsString());
  nbPages->setCurrentIndex(pgEdit);
  TrySetFocus(edtDescription);
}

// Once the tables are closed, the user leaves the editor by opening a database.
void TfrmDatabaseListEditor::bitbtnRemoveClick() {
  // Any result other than rmrNotAsked disables Close, leaving Open as the way out.
  if (::bitbtnRemoveClick(FDataModule) != rmrNotAsked) bitbtnClose->setEnabled(false);
  TrySetFocus(dbgDatabases);
}

void TfrmDatabaseListEditor::bitbtnOpenClick() {
  TTable& catalogue = FDataModule.tblDatabases;
  QString description;
  QString path;
  // Values are read only from an open, non-empty catalogue; otherwise both stay empty and the
  // warning below is shown.
  if (catalogue.Active() && !catalogue.IsEmpty()) {
    description = catalogue.FieldByName(QStringLiteral("Description")).AsString();
    path = catalogue.FieldByName(QStringLiteral("Database Path")).AsString();
  }
  // A blank path, or one that is not an existing directory, keeps the dialog open. For example, a
  // catalogued folder that has since been deleted shows the warning with its description.
  if (path.isEmpty() || !QFileInfo(path).isDir()) {
    WarningBox(QStringLiteral("The following database does not exist:\r\rDescription: ") + description +
               QStringLiteral("\r") + QStringLiteral("Database Path: ") + path + QStringLiteral("\r") +
               QStringLiteral("\r") + QStringLiteral("Please select a different database to open."));
    return;
  }
  FDataModule.OpenDatabase(description, path);
  // The editor closes only after OpenDatabase returns; closeEvent then stores any pending row
  // change.
  close();
}

void TfrmDatabaseListEditor::bitbtnSaveClick() {
  TTable& catalogue = FDataModule.tblDatabases;
  // The blank-description check applies only to existing rows; a new entry's description goes to
  // CreateNewDatabase as typed.
  if (edtPath->text().isEmpty()) {
    FDataModule.CreateNewDatabase(edtDescription->text());
  } else {
    if (edtDescription->text().isEmpty()) {
      InformationBox(QStringLiteral("The Database Description cannot be blank."));
      return;
    }
    try {
      catalogue.Edit();
      catalogue.FieldByName(QStringLiteral("Description")).SetAsString(edtDescription->text());
      catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(edtPath->text());
      PostTable(catalogue);  // a refused row is reported by the catalogue's rules
    } catch (const std::exception& e) {
      LogError(QString::fromUtf8(e.what()), kSource);
    }
  }
  // Every path returns to the list page except a blank description on an existing row, which keeps
  // the user on the edit page to fix it.
  ShowListPage();
}

void TfrmDatabaseListEditor::bitbtnCancelClick() {
  try {
    // Discards the row's unposted edits. A failure is logged, and the list page is still shown.
    FDataModule.tblDatabases.Cancel();
  } catch (const std::exception& e) {
    LogError(QString::fromUtf8(e.what()), kSource);
  }
  ShowListPage();
}

// A pending change of the catalogue row is stored; one that cannot be is dropped after the report.
void TfrmDatabaseListEditor::closeEvent(QCloseEvent* event) {
  StorePendingOrDrop(FDataModule.tblDatabases, nullptr,
                     QStringLiteral("Error: cannot save changes to the database list.\r\nThe latest change will be cancelled."),
                     kSource);
  QDialog::closeEvent(event);
}

// The page shown first gets its focus once the editor is up (a hidden box cannot take it).
void TfrmDatabaseListEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The cast gives both branches of the conditional one pointer type (QLineEdit and TDBGrid
  // differ).
  TrySetFocus(nbPages->currentIndex() == pgEdit ? static_cast<QWidget*>(edtDescription) : dbgDatabases);
}

// Escape presses Cancel on the edit page and closes the editor on the list page.
void TfrmDatabaseListEditor::keyPressEvent(QKeyEvent* event) {
  // Only a bare Escape is taken over; QDialog's own handling would reject and close the editor
  // even from the edit page. Escape with modifiers, and other keys, go to QDialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (nbPages->currentIndex() == pgEdit)
      bitbtnCancelClick();
    else
      close();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmDatabaseListEditor::eventFilter(QObject* watched, QEvent* event) {
  // Printable keys typed into the grid are swallowed and answered with a hint. Navigation keys
  // carry no printable text and pass through: "a" shows the message, while Down moves to the next
  // row.
  if (watched == dbgDatabases && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
      InformationBox(QStringLiteral("To edit this list, press the Edit button."));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

bool ShowEditor(TDM_FieldData& dataModule, bool forNew) {
  // The unique_ptr lives outside the builder so the editor outlives build, and it is freed when
  // ShowEditor returns. Its parent is the window active at that moment.
  std::unique_ptr<TfrmDatabaseListEditor> editor;
  const auto build = [&]() -> QDialog* {
    editor = std::make_unique<TfrmDatabaseListEditor>(dataModule, QApplication::activeWindow());
    if (!dataModule.tblDatabases.Active()) dataModule.tblDatabases.Open();
    if (forNew)
      editor->PrepareNewEntry();
    else
      editor->ShowListPage();
    return editor.get();
  };
  // Any result of 0 or more counts as shown, whether the editor was accepted or rejected.
  return ExecOrLog(build, QStringLiteral("Error: cannot initialize the Database List Editor."), kSource) >= 0;
}

}  // namespace

bool ShowDatabaseListEditor(TDM_FieldData& dataModule) { return ShowEditor(dataModule, false); }

bool ShowDatabaseListEditorForNew(TDM_FieldData& dataModule) { return ShowEditor(dataModule, true); }

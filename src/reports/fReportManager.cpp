/*
 * Runs a dialog that keeps a table of report names and .SRW file paths and passes reports to one
 * shared report writer to create, edit, preview and print them. ReportWriter() returns a writer
 * set with SetReportWriter if there is one; otherwise it returns a TSRW window that is built on
 * first use and deleted when the application quits. The dialog binds its navigator, grid and path
 * box to one data source over the reports table in the params. Each button handler opens the table
 * if needed, puts a row into append or edit state, then posts or cancels it, and done() posts any
 * pending edit before the dialog closes. ShowReportManager builds and runs the dialog, and refuses
 * when no reports table is given.
 */
#include "fReportManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "eField.h"
#include "eTable.h"
#include "fSRW.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDataLink.h"
#include "wDBControls.h"
#include "wDBGrid.h"
#include "wDBNavigator.h"
#include "wDialogSetup.h"
#include "wShowModal.h"

namespace {

// kSource tags every log entry written from this file. kName and kPath are the table's column
// names, used for the grid column, the path box and each field read or write.
const QString kSource = QStringLiteral("frmReportManager");
const QString kName = QStringLiteral("Report Name");
const QString kPath = QStringLiteral("Report Path");
const QString kCannotPrint = QStringLiteral("Cannot print the current report.");

// gWriter, when set, is used instead of the window. gWindow is a QPointer, so it reads null once
// the window is deleted, and the next ReportWriterWindow call builds a new one.
IReportWriter* gWriter = nullptr;
QPointer<TSRW> gWindow;

// Tells the user about a failed change of a list row and drops the change.
void ShowErrorAndCancel(TTable& table, const std::exception& error) {
  ShowDataError(error);
  // A Cancel that also throws is ignored, so the error already shown is the only one reported.
  try {
    table.Cancel();
  } catch (const std::exception&) {
    // Nothing more to drop.
  }
}

}  // namespace

// Builds the window on first use and returns the same one on later calls while it exists.
TSRW* ReportWriterWindow() {
  if (!gWindow) {
    gWindow = new TSRW;
    // The window outlives the dialog; it goes when the program ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, gWindow, [] { delete gWindow; });
  }
  return gWindow;
}

// Passing nullptr to SetReportWriter makes this fall back to the shared window.
IReportWriter& ReportWriter() { return gWriter ? *gWriter : *ReportWriterWindow(); }

// Only the pointer is stored, so the writer must stay alive for as long as it is set.
void SetReportWriter(IReportWriter* writer) { gWriter = writer; }

// Acts on the window only, never on a writer set with SetReportWriter. It returns true when
// nothing is open or the report was discarded. With askToSave it returns the window's close()
// result, which is false when the close is refused.
bool CloseReportWriter(bool askToSave) {
  if (!gWindow || !gWindow->IsOpen()) return true;
  if (!askToSave) {
    gWindow->CloseWithoutSaving();
    return true;
  }
  return gWindow->close();
}

// Case-insensitive substring test, not a suffix test: "Sales.srw" and "a.SRW.bak" pass, while
// "Sales.txt" fails.
bool IsReportWriterPath(const QString& path) { return path.toUpper().contains(QStringLiteral(".SRW")); }

TfrmReportManager::TfrmReportManager(const recReportParams& params, QWidget* owner) : QDialog(owner), FParams(params) {
  setObjectName(QStringLiteral("frmReportManager"));
  // Blocks its owner only: the report writer window it opens stands on its own.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Report Manager"));

  bitbtnAdd = HintedButton(QStringLiteral("bitbtnAdd"), QStringLiteral("Add"), QStringLiteral("Add an existing report to the Report Manager"), this);
  bitbtnRemove = HintedButton(QStringLiteral("bitbtnRemove"), QStringLiteral("Remove"),
                        QStringLiteral("Remove the highlighted report from the Report Manager"), this);
  bitbtnCreate = HintedButton(QStringLiteral("bitbtnCreate"), QStringLiteral("Create"), QStringLiteral("Create a new report"), this);
  bitbtnEditReport = HintedButton(QStringLiteral("bitbtnEditReport"), QStringLiteral("Edit"), QStringLiteral("Edit the existing report"), this);
  bitbtnEditName = HintedButton(QStringLiteral("bitbtnEditName"), QStringLiteral("Edit Name"), QStringLiteral("Edit the Report Name"), this);
  bitbtnPreview = HintedButton(QStringLiteral("bitbtnPreview"), QStringLiteral("Preview"),
                         QStringLiteral("Preview the highlighted report before printing"), this);
  bitbtnPrint = HintedButton(QStringLiteral("bitbtnPrint"), QStringLiteral("Print"),
                       QStringLiteral("Print the highlighted report without previewing"), this);
  bitbtnClose = HintedButton(QStringLiteral("bitbtnClose"), QStringLiteral("&Close"), QStringLiteral("Close the Report Manager"), this);

  dbnReports = new TDBNavigator(this);
  dbnReports->setObjectName(QStringLiteral("dbnReports"));
  dbnReports->SetButtons({TNavButton::nbFirst, TNavButton::nbBack10, TNavButton::nbPrior, TNavButton::nbNext,
                          TNavButton::nbForward10, TNavButton::nbLast, TNavButton::nbSetBookmark,
                          TNavButton::nbGotoBookmark, TNavButton::nbLocate, TNavButton::nbSearch});
  // Each time the navigator creates its locate or search dialog, it is set up, with locate working
  // on the Report Name column.
  connect(dbnReports, &TDBNavigator::DialogCreated, this, [](QDialog* dialog) {
    SetUpLocateDialog(dialog, kName, true);
    SetUpSearchDialog(dialog, nullptr);
  });

  wwDBGrid1 = new TDBGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  // The grid cannot change names; they change only through the name prompt and the Add and Create
  // paths.
  wwDBGrid1->SetReadOnly(true);
  wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
  auto* listLabel = new QLabel(QStringLiteral("&Reports:"), this);
  SetLabel(listLabel, wwDBGrid1);

  wwDBComboDlg1 = new TDBEdit(this);
  wwDBComboDlg1->setObjectName(QStringLiteral("wwDBComboDlg1"));
  auto* pathLabel = new QLabel(QStringLiteral("Report Path:"), this);
  SetLabel(pathLabel, wwDBComboDlg1);
  SetHint(wwDBComboDlg1, QStringLiteral("The report file"));
  // The "..." button opens the file chooser, which writes the chosen file into the bound path
  // field.
  btnReportPath = new QToolButton(this);
  btnReportPath->setObjectName(QStringLiteral("btnReportPath"));
  btnReportPath->setText(QStringLiteral("..."));
  SetHint(btnReportPath, QStringLiteral("Choose the report file"));

  connect(bitbtnAdd, &QPushButton::clicked, this, &TfrmReportManager::bitbtnAddClick);
  connect(bitbtnRemove, &QPushButton::clicked, this, &TfrmReportManager::bitbtnRemoveClick);
  connect(bitbtnCreate, &QPushButton::clicked, this, &TfrmReportManager::bitbtnCreateClick);
  connect(bitbtnEditReport, &QPushButton::clicked, this, &TfrmReportManager::bitbtnEditReportClick);
  connect(bitbtnEditName, &QPushButton::clicked, this, &TfrmReportManager::bitbtnEditNameClick);
  connect(bitbtnPreview, &QPushButton::clicked, this, &TfrmReportManager::bitbtnPreviewClick);
  connect(bitbtnPrint, &QPushButton::clicked, this, &TfrmReportManager::bitbtnPrintClick);
  connect(bitbtnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(wwDBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmReportManager::wwDBGrid1DblClick);
  connect(btnReportPath, &QToolButton::clicked, this, &TfrmReportManager::wwDBComboDlg1CustomDlg);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {bitbtnAdd, bitbtnRemove, bitbtnCreate, bitbtnEditReport, bitbtnEditName, bitbtnPreview, bitbtnPrint})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(bitbtnClose);
  auto* path = new QHBoxLayout;
  path->addWidget(pathLabel);
  path->addWidget(wwDBComboDlg1, 1);
  path->addWidget(btnReportPath);
  auto* list = new QVBoxLayout;
  list->addWidget(dbnReports);
  list->addWidget(listLabel);
  list->addWidget(wwDBGrid1, 1);
  list->addLayout(path);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(list, 1);
  layout->addLayout(buttons);
  resize(560, 380);

  // Bound to the reports list: the grid shows the names, the box the path.
  FSource.SetDataSet(FParams.ReportsTable);
  dbnReports->SetDataSource(&FSource);
  wwDBGrid1->SetDataSource(&FSource);
  // A single column showing Report Name; the path appears only in the box below.
  wwDBGrid1->SetColumns({TDBGridColumn{kName, 0, kName}});
  wwDBComboDlg1->SetDataSource(&FSource);
  wwDBComboDlg1->SetDataField(kPath);
}

// The controls bound to FSource go before it.
TfrmReportManager::~TfrmReportManager() {
  delete wwDBGrid1;
  delete wwDBComboDlg1;
  delete dbnReports;
}

TTable& TfrmReportManager::Table() const { return *FParams.ReportsTable; }

// Opens the table only when it is closed, so each handler can call this first.
void TfrmReportManager::OpenTable() {
  if (!Table().Active()) Table().Open();
}

// Empty when the table is closed or has no rows; otherwise the current row's path with surrounding
// spaces removed.
QString TfrmReportManager::CurrentPath() const {
  TTable& table = Table();
  if (!table.Active() || table.IsEmpty()) return QString();
  return table.FieldByName(kPath).AsString().trimmed();
}

// Every way of closing passes through here, including the Close button through close(). A path
// typed into the box is written into the record and posted first, so the edit is not lost.
void TfrmReportManager::done(int result) {
  TTable& table = Table();
  if (table.Active() && (table.State() == TTableState::dsEdit || table.State() == TTableState::dsInsert)) {
    TFieldDataLink::UpdateRecord(&FSource);
    PostTable(table);
  }
  QDialog::done(result);
}

// On success the row is left edited but unposted; the caller either posts it or goes on to the
// name prompt. A declined chooser returns false with nothing changed. An exception is logged and
// the row is cancelled.
bool TfrmReportManager::ChooseReportFile() {
  TTable& table = Table();
  try {
    OpenTable();
    const QString file = UI().ChooseOpenFile(QStringLiteral("Open"), FParams.ReportsPath, QStringLiteral("Reports (*.SRW)"));
    if (file.isEmpty()) return false;
    table.Edit();
    // The path is stored with native separators.
    table.FieldByName(kPath).SetAsString(QDir::toNativeSeparators(file));
    // The name is filled in only when it is blank. For example, "/data/reports/Sales.SRW" gives
    // the name "Sales.SRW".
    if (table.FieldByName(kName).AsString().isEmpty()) table.FieldByName(kName).SetAsString(QFileInfo(file).fileName());
    return true;
  } catch (const std::exception&) {
    LogError(QStringLiteral("Error: cannot set the path for the current report."), kSource);
    try {
      table.Cancel();
    } catch (const std::exception&) {
    }
    return false;
  }
}

void TfrmReportManager::EditReportName() {
  TTable& table = Table();
  try {
    OpenTable();
    // A row being appended leaves the table empty but still has a current row to read, so only an
    // empty table with no insert pending starts from a blank name.
    QString name = table.IsEmpty() && table.State() != TTableState::dsInsert ? QString() : table.FieldByName(kName).AsString();
    // Cancelling here or giving a blank name drops every unposted change to the row, including a
    // new row from Add and its chosen path.
    if (!UI().InputBox(QStringLiteral("Report Name"), QStringLiteral("Please enter a brief description of the report:"), name)) {
      table.Cancel();
      return;
    }
    if (name.isEmpty()) {
      InformationBox(QStringLiteral("The report name cannot be blank."));
      table.Cancel();
      return;
    }
    table.Edit();
    table.FieldByName(kName).SetAsString(name);
    PostTable(table);
  } catch (const std::exception& e) {
    ShowErrorAndCancel(table, e);
  }
}

void TfrmReportManager::bitbtnAddClick() {
  TTable& table = Table();
  try {
    OpenTable();
    // If Append fails there is no row to cancel, so the handler only reports the error.
    table.Append();
  } catch (const std::exception& e) {
    ShowDataError(e);
    return;
  }
  // The new row is posted only by EditReportName. Declining the file, or later the name, drops the
  // whole row.
  if (ChooseReportFile())
    EditReportName();
  else
    table.Cancel();
}

void TfrmReportManager::bitbtnRemoveClick() {
  TTable& table = Table();
  try {
    OpenTable();
    if (!ConfirmBox(QStringLiteral("Are you sure you want to remove the current report from the Report Manager?"))) return;
    // After confirmation, an unposted new row is cancelled, a stored row is deleted, and an empty
    // table is left alone.
    if (table.State() == TTableState::dsInsert)
      table.Cancel();
    else if (!table.IsEmpty())
      table.Delete();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void TfrmReportManager::bitbtnCreateClick() { CreateReport(); }

void TfrmReportManager::CreateReport() {
  // The new report takes the writer's place: an unsaved one there is asked about first.
  if (!ReportWriter().QuerySaveChanges()) return;
  const QString caption = QStringLiteral("Report Name");
  const QString prompt = QStringLiteral("What do you want to call the report?");
  QString name;
  if (!UI().InputBox(caption, prompt, name)) return;
  // A blank name gets one more chance through the confirm box before giving up.
  if (name.isEmpty()) {
    if (!ConfirmBox(QStringLiteral("The report file name cannot be blank.\rDo you want to enter a report file name?"))) return;
    if (!UI().InputBox(caption, prompt, name)) return;
    if (name.isEmpty()) {
      InformationBox(QStringLiteral("The report file name cannot be blank."));
      return;
    }
  }
  // The name becomes a file of the reports folder and must stay in it.
  if (name.contains(u'/') || name.contains(u'\\') || name.trimmed().startsWith(u'.')) {
    InformationBox(QStringLiteral("The report file name cannot contain \"/\" or \"\\\" or begin with \".\"."));
    return;
  }
  // For example, ReportsPath "/data/reports" with the name "Sales" gives
  // "/data/reports/Sales.SRW".
  const QString file = QDir(FParams.ReportsPath).filePath(name + QStringLiteral(".SRW"));
  if (QFileInfo::exists(file)) {
    if (!ConfirmBox(QStringLiteral("The report \"") + name + QStringLiteral("\" already exists.") + QStringLiteral("\r\n") +
                    QStringLiteral("Do you want to overwrite this report?")))
      return;
    // Overwriting removes the old file first; if it cannot be deleted, the error is logged and
    // nothing is created.
    if (!QFile::remove(file)) {
      LogError(QStringLiteral("Cannot delete the file: \"") + file + QStringLiteral("\"."), kSource);
      return;
    }
  }
  IReportWriter& writer = ReportWriter();
  writer.SetDatabase(FParams.DatabasePath, GetCommonFolder());
  writer.Activate();
  // If NewReport fails, no file is saved and no row is added.
  if (!writer.NewReport()) return;
  // The reports folder is created here because it may not exist before the first report is saved.
  QDir().mkpath(FParams.ReportsPath);
  if (!writer.SaveToFile(file)) return;
  // The row is added only after SaveToFile succeeds. It is appended and posted in one step, so a
  // failure cancels the whole row.
  TTable& table = Table();
  try {
    OpenTable();
    table.Append();
    table.FieldByName(kName).SetAsString(name);
    table.FieldByName(kPath).SetAsString(QDir::toNativeSeparators(file));
    PostTable(table);
  } catch (const std::exception& e) {
    ShowErrorAndCancel(table, e);
  }
}

// Opens only .SRW paths, and only when the writer has nothing open, so an open report is never
// replaced. The file opens only if Activate succeeds, and every refusal is silent.
void TfrmReportManager::bitbtnEditReportClick() {
  const QString path = CurrentPath();
  if (!IsReportWriterPath(path)) return;
  IReportWriter& writer = ReportWriter();
  if (writer.IsOpen()) return;
  writer.SetDatabase(FParams.DatabasePath, GetCommonFolder());
  if (writer.Activate()) writer.OpenFile(path);
}

void TfrmReportManager::bitbtnEditNameClick() { EditReportName(); }

// Returns true with the report open and its preview shown. A blank path is reported to the user; a
// non-.SRW path or a busy writer is refused silently. A file that fails to open is closed without
// saving, so the writer is free again.
bool TfrmReportManager::OpenForPreview() {
  const QString path = CurrentPath();
  if (path.isEmpty()) {
    InformationBox(QStringLiteral("The path to the current report cannot be blank.\rPlease enter a proper path for the current report."));
    return false;
  }
  if (!IsReportWriterPath(path)) return false;
  IReportWriter& writer = ReportWriter();
  if (writer.IsOpen()) return false;
  writer.SetDatabase(FParams.DatabasePath, GetCommonFolder());
  if (!writer.Activate()) return false;
  if (!writer.OpenFile(path)) {
    writer.CloseWithoutSaving();
    return false;
  }
  writer.ShowPreview();
  return true;
}

void TfrmReportManager::bitbtnPreviewClick() {
  try {
    OpenForPreview();
  } catch (const std::exception&) {
    LogError(kCannotPrint, kSource);
  }
}

void TfrmReportManager::bitbtnPrintClick() {
  try {
    // Printing reuses the report opened for preview and closes it afterwards without saving.
    if (!OpenForPreview()) return;
    IReportWriter& writer = ReportWriter();
    writer.Print();
    writer.CloseWithoutSaving();
  } catch (const std::exception&) {
    LogError(kCannotPrint, kSource);
  }
}

// A double-click on a row does the same as Preview.
void TfrmReportManager::wwDBGrid1DblClick() { bitbtnPreviewClick(); }

void TfrmReportManager::wwDBComboDlg1CustomDlg() {
  // A file chosen with the path button is posted at once. A declined chooser leaves the row as it
  // was, and a failure has already been cancelled.
  if (ChooseReportFile()) PostTable(Table());
}

bool ShowReportManager(const recReportParams& params, QWidget* owner) {
  // A null table is logged and returns false before any dialog is built.
  if (!params.ReportsTable) {
    LogError(QStringLiteral("Error: cannot initialize the Report Manager."), kSource);
    return false;
  }
  std::unique_ptr<TfrmReportManager> dialog;
  // Building the dialog and opening the table both happen inside build, so they run under
  // ExecOrLog with the error text given. The unique_ptr deletes the dialog when this function
  // returns.
  const auto build = [&]() -> QDialog* {
    dialog = std::make_unique<TfrmReportManager>(params, owner);
    if (!params.ReportsTable->Active()) params.ReportsTable->Open();
    return dialog.get();
  };
  return ExecOrLog(build, QStringLiteral("Error: cannot initialize the Report Manager."), kSource) >= 0;
}

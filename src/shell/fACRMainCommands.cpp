// The main window's commands: each checks its precondition, asks where it must, and calls
// the routine that does the work.
#include <QAction>
#include <QFile>
#include <QMdiArea>

#include "dFieldData.h"
#include "eField.h"
#include "eQuery.h"
#include "fACRMain.h"
#include "fAbout.h"
#include "fDatabaseListEditor.h"
#include "pACRCommon.h"
#include "pBackupRestore.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pImportParadox.h"
#include "pOptimize.h"
#include "pUserInterface.h"

namespace {

const QString kMainWindow = QStringLiteral("frmACRMain");

// Suspends the drawing of a window for its lifetime.
class TNoRedraw {
public:
  // Updates stay off from construction to destruction, so the window is drawn again even when the
  // work in its scope throws.
  explicit TNoRedraw(QWidget* w) : FWidget(w) { FWidget->setUpdatesEnabled(false); }
  ~TNoRedraw() { FWidget->setUpdatesEnabled(true); }
  TNoRedraw(const TNoRedraw&) = delete;
  TNoRedraw& operator=(const TNoRedraw&) = delete;

private:
  QWidget* FWidget;
};

// The first catalogue row whose description is exactly Description; false when none.
bool FindCatalogueRow(TDM_FieldData& dataModule, const QString& description, QString& path) {
  // Reads the catalogue through a read-only query of its own.
  TQuery query(dataModule.dbCommon);
  query.SetReadOnly(true);
  query.Open(TSelectStatement()
                 .From(dataModule.tblDatabases.TableName())
                 .Column(QStringLiteral("Description"))
                 .Column(QStringLiteral("Database Path")));
  // Linear scan; the comparison is exact and case-sensitive, and Path is written only on a match,
  // so it keeps its prior value otherwise.
  for (; !query.Eof(); query.Next()) {
    if (query.AsString(QStringLiteral("Description")) == description) {
      path = query.AsString(QStringLiteral("Database Path"));
      return true;
    }
  }
  return false;
}

}  // namespace

// Must run after BuildMenus and BuildToolBar, since every action and the box it connects are
// created there.
void TfrmACRMain::ConnectCommands() {
  connect(mnuiNewDatabase, &QAction::triggered, this, &TfrmACRMain::NewDatabase1Click);
  connect(mnuiOpenDatabase, &QAction::triggered, this, &TfrmACRMain::OpenDatabaseClick);
  // Database List shares the Open Database handler.
  connect(mnuiDatabaseList, &QAction::triggered, this, &TfrmACRMain::OpenDatabaseClick);
  const std::pair<QAction*, TFieldGridExport> exports[] = {{mnuiExportExcel, TFieldGridExport::Excel},
                                                           {mnuiExportCsv, TFieldGridExport::Csv},
                                                           {mnuiExportTab, TFieldGridExport::Tab},
                                                           {mnuiExportHtml, TFieldGridExport::Html}};
  for (const auto& [action, kind] : exports)
    connect(action, &QAction::triggered, this, [this, kind = kind] { ExportFieldGridClick(kind); });
  // Both exits call close, which runs closeEvent and may be refused there.
  connect(mnuiExit, &QAction::triggered, this, &QWidget::close);
  connect(sbExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuiFieldData, &QAction::triggered, this, &TfrmACRMain::FieldData1Click);
  // Index i of mnuiLists is TListID(i), the order kListItems gives.
  for (int i = 0; i < mnuiLists.size(); ++i)
    connect(mnuiLists[i], &QAction::triggered, this, [this, i] { ListClick(TListID(i)); });
  connect(mnuiFindFirst, &QAction::triggered, this, [this] { FindClick(true); });
  connect(mnuiFindNext, &QAction::triggered, this, [this] { FindClick(false); });
  connect(mnuiLicence, &QAction::triggered, this, [this] {
    ViewTextFile(GetLicenseFile(), QStringLiteral("Error: cannot display the Software License file: "),
                 QStringLiteral("The Software License file: "));
  });
  connect(mnuiReadMe, &QAction::triggered, this, [this] {
    ViewTextFile(GetReadmeFile(), QStringLiteral("Error: cannot display the ReadMe file: "),
                 QStringLiteral("The ReadMe file: "));
  });
  connect(mnuiErrorLog, &QAction::triggered, this, [this] {
    ViewTextFile(GetErrorLogFile(), QStringLiteral("Error: cannot display the Error Log file: "),
                 QStringLiteral("The Error Log file: "));
  });
  connect(mnuiResetGrid, &QAction::triggered, this, &TfrmACRMain::ResetGridClick);
  connect(mnuiBackup, &QAction::triggered, this, &TfrmACRMain::BackupClick);
  connect(mnuiRestore, &QAction::triggered, this, &TfrmACRMain::RestoreClick);
  connect(mnuiImportParadox, &QAction::triggered, this, &TfrmACRMain::ImportParadoxClick);
  // Unjoined boundary and calculator commands do nothing.
  connect(mnuiImportBoundaries, &QAction::triggered, this, [this] {
    if (Screens.ImportFieldBoundaries) Screens.ImportFieldBoundaries();
  });
  connect(mnuiExportBoundaries, &QAction::triggered, this, [this] {
    if (Screens.ExportFieldBoundaries) Screens.ExportFieldBoundaries();
  });
  connect(mnuiOptimize, &QAction::triggered, this, &TfrmACRMain::OptimizeClick);
  connect(mnuiReportManager, &QAction::triggered, this, &TfrmACRMain::ReportManager1Click);
  // The toolbar's Reports button shares the menu command.
  connect(sbReports, &QAction::triggered, this, &TfrmACRMain::ReportManager1Click);
  connect(mnuiAbout, &QAction::triggered, this, [] { ShowAbout(); });
  connect(sbCalculator, &QAction::triggered, this, [this] {
    if (Screens.ShowCalculator) Screens.ShowCalculator();
  });
  // Records the text before the list opens, so DatabaseBoxCloseUp can tell a new choice from the
  // same one.
  connect(cboDatabase, &TDatabaseBox::DroppedDown, this,
          [this] { PreviousDatabaseDescription = cboDatabase->currentText(); });
  connect(cboDatabase, &QComboBox::activated, this, &TfrmACRMain::DatabaseBoxCloseUp);
}

void TfrmACRMain::NewDatabase1Click() {
  // Nothing happens without a data module or when the user declines.
  if (!FDataModule || !ConfirmBox(QStringLiteral("A new database will be created.\r\nAre you sure?"))) return;
  ShowDatabaseListEditorForNew(*FDataModule);
  // The editor may add or change catalogue rows and the open database, so the box is refilled and
  // then set to it.
  RefreshDatabaseBox();
  ShowCurrentDatabase();
}

// "&Open Database..." and "&Database List...".
void TfrmACRMain::OpenDatabaseClick() {
  if (!FDataModule) return;
  ShowDatabaseListEditor(*FDataModule);
  RefreshDatabaseBox();
  ShowCurrentDatabase();
}

void TfrmACRMain::FieldData1Click() {
  TWaitCursor wait;
  // Drawing is held back while the screen is built and comes back when the function returns.
  TNoRedraw noRedraw(this);
  if (Screens.ShowFieldDataScreen)
    Screens.ShowFieldDataScreen();
  else
    LogError(QStringLiteral("Error: cannot initialize the \"Field Data\" screen."), QStringLiteral("frmFieldData"));
}

void TfrmACRMain::ExportFieldGridClick(TFieldGridExport kind) {
  // Without an open Field Data screen the export does nothing, with no message.
  if (!Screens.FieldDataScreenExists || !Screens.FieldDataScreenExists()) return;
  if (Screens.ExportFieldGrid) Screens.ExportFieldGrid(kind);
}

void TfrmACRMain::FindClick(bool fromFirst) {
  // Searching needs the open screen and a joined LocateField; otherwise the user is told.
  if (!Screens.FieldDataScreenExists || !Screens.FieldDataScreenExists() || !Screens.LocateField) {
    InformationBox(
        QStringLiteral("The Field data entry screen is not active please close the program and try again."));
    return;
  }
  // The first search defaults to the field "Field Name".
  if (SearchFieldName.isEmpty()) SearchFieldName = QStringLiteral("Field Name");
  try {
    // LocateField may change both strings; they persist, so Find Next continues with the user's
    // last field and value.
    Screens.LocateField(fromFirst, SearchFieldName, SearchValue);
  } catch (...) {
    // A failed search is ignored.
  }
}

void TfrmACRMain::ResetGridClick() {
  if (!ConfirmBox(QStringLiteral("Are you sure you want to reset the Grid settings to the default?"))) return;
  // With the screen open its grid is reset in place; otherwise the stored grid settings file is
  // removed.
  if (Screens.FieldDataScreenExists && Screens.FieldDataScreenExists() && Screens.ResetFieldGrid)
    Screens.ResetFieldGrid();
  else
    QFile::remove(GetGridSettingsFile());
}

void TfrmACRMain::BackupClick() {
  if (FDataModule) mnuiBackupDatabaseClick(*FDataModule);
}

// A restore may add a catalogue row and makes the restored database the current one.
void TfrmACRMain::RestoreClick() {
  if (!FDataModule) return;
  mnuiRestoreDatabaseClick(*FDataModule);
  // Refilled then reselected, so a newly catalogued restore appears and the box shows the restored
  // database.
  RefreshDatabaseBox();
  ShowCurrentDatabase();
}

// The new database is catalogued; the current one stays open.
void TfrmACRMain::ImportParadoxClick() {
  if (!FDataModule) return;
  mnuiImportParadoxDatabaseClick(*FDataModule);
  RefreshDatabaseBox();
  ShowCurrentDatabase();
}

void TfrmACRMain::OptimizeClick() {
  if (FDataModule) mnuiOptimizeDatabasesClick(*FDataModule);
}

void TfrmACRMain::ReportManager1Click() {
  if (!FDataModule) return;
  // Pending edits are stored before the Report Manager opens on the database; a throw here ends
  // the command.
  SaveAllChanges(*FDataModule, 0);
  recReportParams params;
  params.DatabasePath = FDataModule->DatabasePath;
  params.DatabaseDescription = FDataModule->DatabaseDescription;
  params.ReportsPath = FDataModule->ReportsPath;
  // The parameters point at the module's table rather than holding a copy.
  params.ReportsTable = &FDataModule->tblReportsList;
  if (Screens.ShowReportManager)
    Screens.ShowReportManager(params);
  else
    LogError(QStringLiteral("Error: cannot initialize the Report Manager."), QStringLiteral("frmReportManager"));
}

void TfrmACRMain::ListClick(TListID list) {
  if (Screens.ShowListEditor)
    Screens.ShowListEditor(list);
  else
    LogError(QStringLiteral("Error: cannot initialize the List Editor."), QStringLiteral("frmListEditor"));
}

// A choice in the box's list: a different description opens that database; one no longer
// catalogued lets the user choose in the Open Database dialog. Whatever came of it, the box
// then shows the database that is open.
void TfrmACRMain::DatabaseBoxCloseUp() {
  const QString chosen = cboDatabase->currentText();
  // Choosing the text that was shown when the list opened changes nothing.
  if (!FDataModule || chosen == PreviousDatabaseDescription) return;
  QString description;
  QString path;
  try {
    // description is set only on a match; with none, or a read that throws, both strings stay
    // empty for OpenDatabase.
    if (FindCatalogueRow(*FDataModule, chosen, path)) description = chosen;
  } catch (const std::exception&) {
    path.clear();
  }
  FDataModule->OpenDatabase(description, path);
  // The box is set from the open database, so it ends on whatever database is open, not simply on
  // the chosen row.
  ShowCurrentDatabase();
}

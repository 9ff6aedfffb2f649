/*
 * Test harness that builds small installations, runs one data operation in a forked child that may
 * be killed at a numbered file step, and then inspects the files left on disk. Each TCrashScenario
 * pairs a Prepare function with a Run function. Prepare builds the installation through TSession,
 * the same start-up the program uses. Run opens the database, sets up, then calls Arm, so the step
 * counter covers only the operation. RunChild forks the child and reads back its step count and
 * result from a small file. FreshStart starts the installation again as the program would.
 * CheckInstallation reads the catalogue, table rows and leftover files directly through SQLite,
 * listing problems and returning a snapshot that can be compared.
 */
#include "CrashHarness.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <zip.h>

#include "ScriptedUserInterface.h"
#include "dFieldData.h"
#include "eDatabase.h"
#include "eField.h"
#include "eRepair.h"
#include "eTableFile.h"
#include "pBackupRestore.h"
#include "pBoundaryMatch.h"
#include "pCommon.h"
#include "pCommonDB.h"
#include "pOptimize.h"
#include "pRecovery.h"
#include "pUpdateACR.h"

namespace {

// The environment variable that carries the kill step into the child.
const char* const kCrashAtVariable = "ACRELINE_CRASH_AT_STEP";

// ---------------------------------------------------------------- raw table access

QString FirstValue(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  QString result;
  // Opening read-write without CREATE makes a missing file fail instead of creating an empty
  // database.
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // Only the first column of the first row is returned. Statements with no rows return an empty
    // string, which lets callers use this to run INSERT or DROP statements.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
      result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  // sqlite3_open_v2 usually hands back a handle even when it fails, so the handle is closed in
  // both cases.
  sqlite3_close(db);
  return result;
}

// What the checks read of one table file, through one connection opened for writing as a
// start opens it (a journal a kill left is rolled back first).
struct TTableFacts {
  QString Problem;     // empty when sound
  QString Rows;        // the rows in row order, one line each (NULL marked)
  qint64 LargestID = 0;  // of an integer first field
};

// The file is opened read-write, as a start opens it, so a journal left by a kill is rolled back
// before anything is read.
TTableFacts ReadTable(const QString& file, bool checkIntegrity) {
  TTableFacts facts;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    facts.Problem = QStringLiteral("cannot be opened");
    sqlite3_close(db);
    return facts;
  }
  // Steps the statement, calls row for each result row, and returns true only when it prepared and
  // ran through to DONE.
  auto each = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return ok && rc == SQLITE_DONE;
  };
  // NULL is shown as a marker so it stays distinct from empty text in the snapshot.
  auto text = [](sqlite3_stmt* st, int c) {
    return sqlite3_column_type(st, c) == SQLITE_NULL
               ? QStringLiteral("<null>")
               : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
  };
  if (checkIntegrity) {
    QString check;
    // A sound file gives the single row "ok"; otherwise every reported line is joined into the
    // problem.
    each("PRAGMA integrity_check", [&](sqlite3_stmt* st) { check += text(st, 0); });
    if (check != QLatin1String("ok")) facts.Problem = QStringLiteral("integrity check: ") + check;
  }
  // A failed read of the rows records SQLite's message, unless the integrity check already
  // recorded a problem.
  if (!each("SELECT * FROM data ORDER BY rowid", [&](sqlite3_stmt* st) {
        // Columns are joined by a control character that ordinary text rarely holds, so values
        // containing commas or spaces cannot run together.
        for (int c = 0; c < sqlite3_column_count(st); ++c) facts.Rows += (c ? QString(QChar(0x1f)) : QString()) + text(st, c);
        facts.Rows += QLatin1Char('\n');
      }) &&
      facts.Problem.isEmpty())
    facts.Problem = QString::fromUtf8(sqlite3_errmsg(db));
  QString first, type;
  // The name and type of the table's first field come from its field definitions.
  each("SELECT name, type FROM acr_fields WHERE position = 1", [&](sqlite3_stmt* st) {
    first = text(st, 0);
    type = text(st, 1);
  });
  // Only an integer-typed first field gives LargestID; any other type leaves it 0.
  if (type == QLatin1String("Long Integer") || type == QLatin1String("Autoincrement")) {
    // Quotes are doubled so the name works as a quoted SQL identifier.
    first.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    each(QStringLiteral("SELECT max(\"%1\") FROM data").arg(first).toUtf8().constData(),
         [&](sqlite3_stmt* st) { facts.LargestID = sqlite3_column_int64(st, 0); });
  }
  sqlite3_close(db);
  return facts;
}

// The tables every field database holds: those of the template archive.
QStringList TemplateTables() {
  // Built once on the first call. A missing archive yields an empty list, and that empty list is
  // kept for later calls.
  static const QStringList tables = [] {
    QStringList names;
    int error = 0;
    const QString archive = QStringLiteral(ACR_STAGED_APP_DIR "/Common/EmptyACRTables.zip");
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
      names << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_discard(za);
    // Only .db entries are kept, in any letter case.
    return names.filter(QRegularExpression(QStringLiteral("\\.db$"), QRegularExpression::CaseInsensitiveOption));
  }();
  return tables;
}

// ---------------------------------------------------------------- building installations

void Require(bool condition, const char* what) {
  // A fixture step that fails stops the whole run at once instead of testing a half-built
  // installation.
  if (condition) return;
  std::fprintf(stderr, "crash test fixture: %s\n", what);
  std::abort();
}

void CopyStagedFolders(const QString& app) {
  const QString staged = QStringLiteral(ACR_STAGED_APP_DIR);
  for (const char* folder : {"Common", "TblDef", "TblDefCommon", "UpdateCommonTables", "Local"}) {
    const QString from = QDir(staged).filePath(QString::fromLatin1(folder));
    // Only folders that exist in the staged app folder are copied; each copy must succeed.
    if (QFileInfo(from).isDir()) Require(CopyTree(from, QDir(app).filePath(QString::fromLatin1(folder))), folder);
  }
}

// Returns the new field's ID. After the post, crops are filtered to the new field, so crops added
// next belong to it.
qint64 AddField(TDM_FieldData& dm, const QString& name) {
  Require(dm.tblFields.Append(), "append a field");
  dm.tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
  Require(dm.tblFields.Post(), "post a field");
  dm.FilterByCurrentField(dm.tblCrops);
  return dm.tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger();
}

void AddRow(TTable& table) {
  Require(table.Append(), "append a row");
  Require(table.Post(), "post a row");
}

// The crop is posted first so that its Crop ID exists for the Disposals row written by hand.
void AddCropWithDetails(TDM_FieldData& dm, const QString& crop, const QDate& seeded) {
  Require(dm.tblCrops.Append(), "append a crop");
  dm.tblCrops.FieldByName(QStringLiteral("Crop")).SetAsString(crop);
  dm.tblCrops.FieldByName(QStringLiteral("Seeding Date")).SetAsDateTime(QDateTime(seeded, QTime()));
  Require(dm.tblCrops.Post(), "post a crop");
  const qint64 cropID = dm.tblCrops.FieldByName(QStringLiteral("Crop ID")).AsInteger();
  for (TTable* t : {&dm.tblSeedingMachineOperation, &dm.tblCropInsurance, &dm.tblFertilization,
                    &dm.tblChemicalApplication, &dm.tblCropChecking, &dm.tblPests, &dm.tblHarvestInformation})
    AddRow(*t);
  // Disposals.db has no table object: a row by hand.
  FirstValue(FindTableFile(dm.DatabasePath, QStringLiteral("Disposals.db")),
             QStringLiteral("INSERT INTO data(\"Crop ID\") VALUES (%1)").arg(cropID));
}

// A running data module on the installation, as a start opens it (quietly).
struct TSession {
  // The app folder is set before the data module is built, and DefaultYes answers every question
  // with yes.
  explicit TSession(const QString& app) {
    SetAppFolder(app);
    Ui.DefaultYes = true;
    DM = std::make_unique<TDM_FieldData>();
    // TerminateRequested means the start-up asked the program to quit.
    Require(!DM->TerminateRequested(), "the data module starts");
    InstallDatabaseUpgrade(*DM);
  }
  ~TSession() {
    // The data module is released while the app folder is still set; the folder is cleared last.
    DM.reset();
    SetAppFolder(QString());
  }
  TScriptedUserInterface Ui;
  std::unique_ptr<TDM_FieldData> DM;
};

// The installation every scenario starts from: a "Main Database" up to date, with a field
// to keep (one crop) and a field to delete (two crops, a record in every table below them).
void BuildFarm(const QString& app) {
  // The staged folders must be in place before the session starts on them.
  CopyStagedFolders(app);
  TSession s(app);
  TDM_FieldData& dm = *s.DM;
  Require(WriteDatabaseInfo(dm.DatabaseDescription, dm.DatabasePath), "database record");
  Require(dm.OpenDatabaseAtStartUp(), "open the database");
  AddField(dm, QStringLiteral("Keep me"));
  AddCropWithDetails(dm, QStringLiteral("Oats"), QDate(2004, 5, 3));
  AddField(dm, QStringLiteral("Delete me"));
  for (TTable* t : {&dm.tblFieldComments, &dm.tblPictures, &dm.tblSummerFallowMachineOperation, &dm.tblPrecipitation})
    AddRow(*t);
  AddCropWithDetails(dm, QStringLiteral("Wheat"), QDate(2004, 5, 10));
  AddCropWithDetails(dm, QStringLiteral("Barley"), QDate(2005, 5, 12));
  // Questions are answered silently, so any shown message fails the fixture.
  Require(s.Ui.Messages.empty(), "no message while building");
}

// An archive of the farm as it is now, recording Description and StoredPath.
void MakeArchive(const QString& app, const QString& archive, const QString& description, const QString& storedPath) {
  TSession s(app);
  const QString source = QDir(app).filePath(QStringLiteral("ArchiveSource"));
  Require(CopyTree(s.DM->DatabasePath, source), "copy the database");
  Require(WriteDatabaseInfo(description, source), "record of the archive");
  // The stored path replaces the folder the archive names as its home.
  Require(WriteIniString(QDir(source).filePath(QStringLiteral("DatabaseInfo.dat")), QStringLiteral("Database Info"),
                         QStringLiteral("Database Path"), storedPath),
          "path of the archive");
  Require(ZipFolder(source, archive, false), "zip the archive");
  // Only the zip is kept; the scratch copy is removed.
  QDir(source).removeRecursively();
}

void PrepareDeletion(const QString& app) { BuildFarm(app); }

void PrepareRestoreOver(const QString& app) {
  BuildFarm(app);
  // The scope closes this session before MakeArchive opens its own, since each session sets the
  // app folder for the whole process.
  QString mainFolder;
  {
    TSession s(app);
    mainFolder = s.DM->DatabasePath;
  }
  MakeArchive(app, QDir(app).filePath(QStringLiteral("Archive.zip")), QStringLiteral("Main Database"), mainFolder);
  // The database moves on after the backup: a field more, one less.
  TSession s(app);
  Require(s.DM->OpenDatabaseAtStartUp(), "open the database");
  // After this, restoring over the database must bring back "Keep me" and drop the field added
  // here.
  AddField(*s.DM, QStringLiteral("Added after the backup"));
  Require(s.DM->tblFields.Locate(QStringLiteral("Field Name"), QStringLiteral("Keep me")), "locate");
  Require(s.DM->tblFields.Delete(), "delete a field");
}

void PrepareRestoreNew(const QString& app) {
  BuildFarm(app);
  MakeArchive(app, QDir(app).filePath(QStringLiteral("NewArchive.zip")), QStringLiteral("Farm New"),
              QDir(app).filePath(QStringLiteral("Farm New")));
}

// An archive of the catalogued "Main Database" that names a folder not there any more.
void PrepareRestoreBeside(const QString& app) {
  BuildFarm(app);
  MakeArchive(app, QDir(app).filePath(QStringLiteral("BesideArchive.zip")), QStringLiteral("Main Database"),
              QDir(app).filePath(QStringLiteral("Last Year")));
}

// A database last opened by an older version, with tables missing in it and in Common.
void PrepareUpgrade(const QString& app) {
  BuildFarm(app);
  TSession s(app);
  const QString folder = s.DM->DatabasePath;
  Require(WriteIniString(QDir(folder).filePath(QStringLiteral("DatabaseInfo.dat")), QStringLiteral("Database Info"),
                         QStringLiteral("Version"), QStringLiteral("0.9")),
          "outdated record");
  // The data module is released so no table is open while the files are removed.
  s.DM.reset();
  for (const char* table : {"Disposals.db", "Precipitation.db", "FieldPictures.db"})
    Require(QFile::remove(FindTableFile(folder, QLatin1String(table))), table);
  // A Common table is removed too, so the upgrade must create tables in both places.
  Require(QFile::remove(FindTableFile(GetCommonFolder(), QStringLiteral("WaterSourceList.db"))), "common table");
}

// A boundary file beside the farm: one field of the farm ("Keep me", in another letter
// case) and one new field.
void PrepareBoundaryImport(const QString& app) {
  BuildFarm(app);
  QFile file(QDir(app).filePath(QStringLiteral("Boundaries.geojson")));
  Require(file.open(QIODevice::WriteOnly), "write the boundary file");
  // "KEEP ME" differs from the farm's field only in letter case.
  file.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"KEEP ME"},"geometry":{"type":"Polygon","coordinates":[[[-97.5,49.5],[-97.49,49.5],[-97.49,49.51],[-97.5,49.51],[-97.5,49.5]]]}},
{"type":"Feature","properties":{"Name":"New Field"},"geometry":{"type":"Polygon","coordinates":[[[-97.48,49.5],[-97.47,49.5],[-97.47,49.51],[-97.48,49.5]]]}}]})");
}

// A table whose index is gone behind its metadata: the repair rebuilds it.
void PrepareOptimize(const QString& app) {
  BuildFarm(app);
  TSession s(app);
  const QString crops = FindTableFile(s.DM->DatabasePath, QStringLiteral("Crops.DB"));
  // The module is closed before the file is changed directly.
  s.DM.reset();
  // Taking the first index by name keeps the choice the same on every run.
  const QString index = FirstValue(crops, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                         "name LIKE 'acr_ix_%' ORDER BY name"));
  Require(!index.isEmpty(), "an index of Crops.DB");
  FirstValue(crops, QStringLiteral("DROP INDEX \"%1\"").arg(index));
  // Confirms that the damage is detectable before the scenario relies on it.
  Require(!VerifyTable(crops), "Crops.DB is damaged");
}

// ---------------------------------------------------------------- the operations (child side)

// The kill step the parent asked for; the variable is kept away until the operation starts.
QByteArray gCrashAt;

// Counting starts here: step 1 is the operation's first file step.
void Arm() {
  // An empty gCrashAt sets no kill step; the counter is still reset, so Steps counts only the
  // operation.
  if (!gCrashAt.isEmpty()) qputenv(kCrashAtVariable, gCrashAt);
  ResetCrashPointCount();
}

bool OpenQuietly(TSession& s) { return s.DM->OpenDatabaseAtStartUp(); }

bool RunDeleteField(const QString& app) {
  TSession s(app);
  // If setup fails, the run returns false before Arm, so no kill step applies.
  if (!OpenQuietly(s) || !s.DM->tblFields.Locate(QStringLiteral("Field Name"), QStringLiteral("Delete me"))) return false;
  Arm();
  return s.DM->tblFields.Delete();
}

bool RunDeleteCrop(const QString& app) {
  TSession s(app);
  if (!OpenQuietly(s) || !s.DM->tblFields.Locate(QStringLiteral("Field Name"), QStringLiteral("Delete me"))) return false;
  s.DM->FilterByCurrentField(s.DM->tblCrops);
  if (!s.DM->tblCrops.Locate(QStringLiteral("Crop"), QStringLiteral("Wheat"))) return false;
  Arm();
  return s.DM->tblCrops.Delete();
}

bool RunRestoreOver(const QString& app) {
  TSession s(app);
  if (!OpenQuietly(s)) return false;
  Arm();
  return RestoreDatabase(*s.DM, QDir(app).filePath(QStringLiteral("Archive.zip"))) == mtrDone;
}

bool RunRestoreNew(const QString& app) {
  TSession s(app);
  if (!OpenQuietly(s)) return false;
  Arm();
  return RestoreDatabase(*s.DM, QDir(app).filePath(QStringLiteral("NewArchive.zip"))) == mtrDone;
}

// That archive restored beside the catalogued database as a new one.
bool RunRestoreBeside(const QString& app) {
  TSession s(app);
  if (!OpenQuietly(s)) return false;
  // The scripted No and the typed name are used, in order, when the restore asks its question and
  // asks for a name.
  s.Ui.Answers = {TMsgAnswer::No};
  s.Ui.Inputs = {{true, QStringLiteral("Main Database 2004")}};
  Arm();
  return RestoreDatabase(*s.DM, QDir(app).filePath(QStringLiteral("BesideArchive.zip"))) == mtrDone;
}

bool RunUpgrade(const QString& app) {
  // Armed before the session, because TSession's constructor already runs InstallDatabaseUpgrade.
  Arm();  // the whole start: the upgrade creates the missing tables
  TSession s(app);
  return OpenQuietly(s);
}

bool RunBoundaryImport(const QString& app) {
  TSession s(app);
  if (!OpenQuietly(s)) return false;
  TBoundaryFile file;
  QString error;
  if (!ReadBoundaryFile(QDir(app).filePath(QStringLiteral("Boundaries.geojson")), file, error)) return false;
  const std::vector<TFarmField> fields = ReadFarmFields(s.DM->dbFieldData);
  QStringList skipped;
  TBoundaryImport import = BuildBoundaryImport(
      file, ProposeMatches(file, PreselectNameAttribute(file, fields), fields), fields, QStringLiteral("acres"), skipped);
  // Both features must be planned as items, or the scenario does not run its operation.
  if (import.Items.size() != 2) return false;
  import.Imported = QDateTime(QDate(2024, 4, 30), QTime(8, 0));  // the same in every run
  Arm();
  return StoreBoundaryImport(s.DM->dbFieldData, s.DM->tblIDTable, import, error);
}

bool RunOptimize(const QString& app) {
  TSession s(app);
  if (!OpenQuietly(s)) return false;
  Arm();
  mnuiOptimizeDatabasesClick(*s.DM);
  // Success is judged by the text the scripted interface recorded.
  return s.Ui.Texts().contains(QStringLiteral("Successfully optimized the current database."));
}

}  // namespace

// One entry per scenario: name, preparation, operation, and a flag set only for the upgrade.
const TCrashScenario kCrashScenarios[] = {
    {"FieldDeletion", PrepareDeletion, RunDeleteField, false},
    {"CropDeletion", PrepareDeletion, RunDeleteCrop, false},
    {"RestoreOverCatalogued", PrepareRestoreOver, RunRestoreOver, false},
    {"RestoreIntoNewFolder", PrepareRestoreNew, RunRestoreNew, false},
    {"RestoreBesideCatalogued", PrepareRestoreBeside, RunRestoreBeside, false},
    {"UpgradeCreatingTables", PrepareUpgrade, RunUpgrade, true},
    {"Optimize", PrepareOptimize, RunOptimize, false},
    {"BoundaryImport", PrepareBoundaryImport, RunBoundaryImport, false},
};
const int kCrashScenarioCount = int(std::size(kCrashScenarios));

const TCrashScenario* FindCrashScenario(const QString& name) {
  for (const TCrashScenario& s : kCrashScenarios)
    if (name == QLatin1String(s.Name)) return &s;
  return nullptr;
}

TChildOutcome RunChild(const QString& scenario, const QString& appFolder, int crashAt) {
  TChildOutcome outcome;
  const TCrashScenario* run = FindCrashScenario(scenario);
  if (!run) return outcome;
  // The result file goes in appFolder's parent, so the installation being checked gets no extra
  // file.
  const QString resultFile = QFileInfo(appFolder).absolutePath() + QStringLiteral("/crash-result.txt");
  // Removing it first means a stale result from an earlier run cannot be read as this one's.
  QFile::remove(resultFile);
  // Flushed before fork so that buffered output is not written by both processes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    // The child: the operation, killed at its step CrashAt; it ends without running this
    // process's exit handlers (the test framework's, the leak checker's).
    gCrashAt = crashAt > 0 ? QByteArray::number(crashAt) : QByteArray();
    qunsetenv(kCrashAtVariable);
    ResetCrashPointCount();
    const bool ok = run->Run(appFolder);
    QFile result(resultFile);
    // Exit code 4 means the result could not be written; Finished is then false.
    if (!result.open(QIODevice::WriteOnly | QIODevice::Truncate)) _exit(4);
    // Written as the step count, a space, then 1 or 0 for success.
    result.write(QByteArray::number(CrashPointCount()) + ' ' + (ok ? "1" : "0"));
    result.close();
    // _exit skips atexit handlers and static destructors.
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return outcome;
  if (WIFSIGNALED(status)) {
    // Killed is set only for SIGKILL; any other signal leaves it false with the signal number in
    // Status.
    outcome.Killed = WTERMSIG(status) == SIGKILL;
    outcome.Status = WTERMSIG(status);
    return outcome;
  }
  outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Steps and Succeeded are read only after a clean exit 0.
  outcome.Finished = outcome.Status == 0;
  QFile result(resultFile);
  if (outcome.Finished && result.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> parts = result.readAll().split(' ');
    // A malformed file leaves Steps at 0 and Succeeded false.
    if (parts.size() == 2) {
      outcome.Steps = parts[0].toInt();
      outcome.Succeeded = parts[1] == "1";
    }
  }
  return outcome;
}

QStringList FreshStart(const QString& appFolder, bool* opened) {
  SetAppFolder(appFolder);
  // The scripted interface is created after the folder is set and collects every message shown
  // during the start.
  TScriptedUserInterface ui;
  QStringList texts;
  {
    // The block destroys the data module before messages are read and the folder is cleared.
    TDM_FieldData dm;
    bool ok = !dm.TerminateRequested();
    if (ok) {
      InstallDatabaseUpgrade(dm);
      ok = dm.OpenDatabaseAtStartUp();
    }
    if (opened) *opened = ok;
  }
  for (const TShownMessage& m : ui.Messages)
    texts << (m.Kind == TMsgKind::Error ? QStringLiteral("ERROR: ") : QString()) + m.Text;
  SetAppFolder(QString());
  return texts;
}

TInstallationState CheckInstallation(const QString& appFolder, QStringList& problems) {
  TInstallationState state;
  const QString common = QDir(appFolder).filePath(QStringLiteral("Common"));
  // A restore record left behind means a restore was interrupted and not finished.
  if (QFileInfo::exists(QDir(appFolder).filePath(QString::fromLatin1(kRestoreJournalFileName))))
    problems << QStringLiteral("the record of a restore is left");
  for (const QString& name : QDir(appFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
    if (name.contains(QLatin1String(".acr-"))) problems << QStringLiteral("scratch folder left: ") + name;

  // The catalogue.
  {
    sqlite3* db = nullptr;
    const QString file = FindTableFile(common, QStringLiteral("Databases.db"));
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT \"Description\", \"Database Path\" FROM data", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
          state.Catalogue.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
      else
        problems << QStringLiteral("the catalogue cannot be read");
      sqlite3_finalize(st);
    } else {
      problems << QStringLiteral("the catalogue cannot be opened");
    }
    sqlite3_close(db);
  }

  qint64 largest = 0;
  // Each required table must exist and open through TTableFile. Every table's rows go into the
  // snapshot, but only required tables get an integrity check and count toward the largest ID.
  auto snapshot = [&](const QString& key, const QString& folder, const QStringList& required) {
    for (const QString& table : required)
      if (!QFileInfo(FindTableFile(folder, table)).isFile()) problems << key + QStringLiteral(": table missing: ") + table;
    for (const QString& name : GetTableList(folder, true)) {
      const QString file = QDir(folder).filePath(name);
      const bool checked = required.contains(name, Qt::CaseInsensitive);
      if (checked) {
        try {
          TTableFile opened(file, false);
        } catch (const std::exception& e) {
          problems << key + QLatin1Char('/') + name + QStringLiteral(": ") + QString::fromUtf8(e.what());
          // A required table that will not open is reported and not read further.
          continue;
        }
      }
      const TTableFacts facts = ReadTable(file, checked);
      if (!facts.Problem.isEmpty()) problems << key + QLatin1Char('/') + name + QStringLiteral(": ") + facts.Problem;
      // The ID counter may move on without its IDs being used (IDs are never reused); it
      // is checked for not being behind below, not compared.
      if (name.compare(QLatin1String("IDTable.db"), Qt::CaseInsensitive) != 0)
        state.Tables.insert(key + QLatin1Char('/') + name.toLower(), facts.Rows);
      // Only checked tables count; Common has no required tables, so it adds nothing here.
      if (checked) largest = std::max(largest, facts.LargestID);
    }
  };
  static const QRegularExpression leftover(
      QStringLiteral("(\\.rebuild|\\.damaged|\\.creating|\\.acr-new|\\.acr-partial.*)$"));
  for (auto it = state.Catalogue.cbegin(); it != state.Catalogue.cend(); ++it) {
    const QString& folder = it.value();
    if (!QFileInfo(folder).isDir()) {
      problems << QStringLiteral("catalogued folder missing: ") + folder;
      continue;
    }
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      if (leftover.match(name).hasMatch() || name.startsWith(QLatin1String(".acr-")) ||
          name == QLatin1String(kPendingDeletionFileName) || name == QLatin1String(kPendingBoundaryImportFileName))
        problems << it.key() + QStringLiteral(": left behind: ") + name;
    // Every catalogued database must hold every table of the template archive.
    snapshot(it.key(), folder, TemplateTables());
  }
  snapshot(QStringLiteral("Common"), common, {});
  // No folder of tables outside the catalogue (a restore into a new folder half done).
  QStringList catalogued;
  for (const QString& folder : state.Catalogue) catalogued << QDir::cleanPath(folder);
  static const QStringList kProgramFolders = {"Common", "Local", "TblDef", "TblDefCommon", "UpdateCommonTables",
                                              "TempLists", "Temp", "Backup"};
  for (const QString& name : QDir(appFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString folder = QDir::cleanPath(QDir(appFolder).filePath(name));
    // Program folders are exempt. Any other uncatalogued folder that holds tables is reported.
    if (!kProgramFolders.contains(name) && !catalogued.contains(folder) && !GetTableList(folder, true).isEmpty())
      problems << QStringLiteral("a folder of tables that is not catalogued: ") + name;
  }
  const qint64 counter =
      FirstValue(FindTableFile(common, QStringLiteral("IDTable.db")), QStringLiteral("SELECT \"ID\" FROM data")).toLongLong();
  // A counter behind the largest ID would hand out an ID that is already in use.
  if (counter < largest)
    problems << QStringLiteral("the ID counter %1 is behind the largest ID %2").arg(counter).arg(largest);
  return state;
}

bool CopyTree(const QString& from, const QString& to) {
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(to)) return false;
  const QDir source(from);
  for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(info.fileName());
    if (info.isDir()) {
      if (!CopyTree(info.filePath(), target)) return false;
    } else if (!QFile::copy(info.filePath(), target)) {
      return false;
    }
  }
  return true;
}

// Backup, restore, upgrade and optimize over the generated 5,000-field database, side by
// side with the zip, unzip and sqlite3 programs on the same files. The ratios and the
// targets are printed after the runs.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "GeneratedDatabase.h"
#include "YesUserInterface.h"
#include "dFieldData.h"
#include "eDatabase.h"
#include "eField.h"
#include "eTable.h"
#include "eTransaction.h"
#include "pACRCommon.h"
#include "pBackupRestore.h"
#include "pCommonDB.h"
#include "pIniFile.h"
#include "pOptimize.h"
#include "pUpdateACR.h"

// Passed to posix_spawnp so that the child program inherits this process's environment.
extern char** environ;

namespace {

// Runs a program with an argument list, no shell; its exit status.
int Run(const std::vector<std::string>& argv) {
  // Builds the null-terminated argument array posix_spawnp expects; the pointers refer into argv,
  // which must outlive the call.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH for args[0]; a spawn failure returns -1 without waiting.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A child killed by a signal also gives -1, which no real exit status (0 to 255) can be confused
  // with.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the program reported last (a failed step names its cause there).
std::string LastReport() {
  QFile log(GetErrorLogFile());
  if (!log.open(QIODevice::ReadOnly)) return "no report";
  // Only the last 400 bytes of the error log are kept, enough for the latest entry to appear in a
  // skip message.
  return log.readAll().right(400).toStdString();
}

// Aborts the whole run, so a failed setup step stops every benchmark rather than one.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_maintenance: %s\n", what);
  std::abort();
}

void CopyFolderFiles(const QString& from, const QString& to) {
  // The target is emptied first so that files from an earlier copy cannot linger.
  QDir(to).removeRecursively();
  QDir().mkpath(to);
  for (const QString& name : QDir(from).entryList(QDir::Files))
    if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) Fail("cannot copy the database");
}

QStringList TableFiles(const QString& folder) {
  QStringList files;
  for (const QString& name : GetTableList(folder, true)) files << QDir(folder).filePath(name);
  return files;
}

// Shared state for every benchmark, built once through Setup(): a temporary copy of the generated
// database, its pristine copy and a data module with the main database open.
struct TSetup {
  QTemporaryDir Root;
  TGeneratedDatabase Db;
  QString Pristine;  // an untouched copy of the field database
  std::unique_ptr<TDM_FieldData> DM;

  TSetup() {
    // Working copy inside the temporary root; the app folder must be set before the data module is
    // constructed.
    Db = CopyGeneratedDatabase(Root.filePath(QStringLiteral("set")));
    SetAppFolder(Db.AppFolder);
    Pristine = Root.filePath(QStringLiteral("pristine"));
    CopyFolderFiles(Db.DatabaseFolder, Pristine);
    if (!WriteDatabaseInfo(QStringLiteral("Main Database"), Db.DatabaseFolder)) Fail("cannot write DatabaseInfo.dat");
    DM = std::make_unique<TDM_FieldData>();
    if (DM->TerminateRequested()) Fail("the data module cannot start");
    // The upgrade is installed before OpenMain, so opening goes through it.
    InstallDatabaseUpgrade(*DM);
    OpenMain();
  }

  void OpenMain() {
    QString description = QStringLiteral("Main Database");
    QString folder = Db.DatabaseFolder;
    if (!DM->OpenDatabase(description, folder)) Fail("cannot open the main database");
  }
};

// Built on first call; main calls it before running, so this setup is never inside a timed region.
TSetup& Setup() {
  static TSetup setup;
  return setup;
}

void BM_BackupDatabase(benchmark::State& state) {
  TSetup& s = Setup();
  const QString out = s.Root.filePath(QStringLiteral("backups"));
  for (auto _ : state) {
    QString archive;
    if (BackupDatabase(*s.DM, QStringLiteral("Main Database"), s.Db.DatabaseFolder, archive,
                       QStringLiteral("bench.zip"), out) != mtrDone)
      state.SkipWithError("BackupDatabase failed");
  }
}

void BM_ZipTool(benchmark::State& state) {
  TSetup& s = Setup();
  const std::string archive = s.Root.filePath(QStringLiteral("tool.zip")).toStdString();
  // -9 compresses hardest, -j stores names without their folders and -q keeps it quiet; the unzip
  // benchmark and the restore archive use the same flags.
  std::vector<std::string> argv = {"zip", "-9", "-j", "-q", archive};
  for (const QString& name : QDir(s.Db.DatabaseFolder).entryList(QDir::Files))
    argv.push_back(QDir(s.Db.DatabaseFolder).filePath(name).toStdString());
  for (auto _ : state) {
    // The old archive is deleted untimed, because zip would otherwise update the existing archive
    // instead of writing a new one.
    state.PauseTiming();
    QFile::remove(QString::fromStdString(archive));
    state.ResumeTiming();
    if (Run(argv) != 0) state.SkipWithError("zip failed");
  }
}

// Reopens the main database, drops the "Bench Restore" catalogue entry and deletes its folder, so
// every restore sees the target as new again.
void ForgetRestored(TSetup& s) {
  s.OpenMain();
  TTable& catalogue = s.DM->tblDatabases;
  if (catalogue.Locate(QStringLiteral("Description"), QStringLiteral("Bench Restore"), {TLocateMatch::lmExact, true}))
    catalogue.Delete();
  QDir(s.Root.filePath(QStringLiteral("restored"))).removeRecursively();
}

void BM_RestoreDatabase(benchmark::State& state) {
  TSetup& s = Setup();
  // The archive records "Bench Restore" at <root>/restored, which does not exist.
  const QString source = s.Root.filePath(QStringLiteral("archive-source"));
  CopyFolderFiles(s.Pristine, source);
  const QString info = QDir(source).filePath(QStringLiteral("DatabaseInfo.dat"));
  WriteDatabaseInfo(QStringLiteral("Bench Restore"), source);
  // The archive's DatabaseInfo.dat points at <root>/restored rather than at the pristine copy.
  WriteIniString(info, QStringLiteral("Database Info"), QStringLiteral("Database Path"),
                 s.Root.filePath(QStringLiteral("restored")));
  const QString archive = s.Root.filePath(QStringLiteral("restore.zip"));
  QFile::remove(archive);
  std::vector<std::string> argv = {"zip", "-9", "-j", "-q", archive.toStdString()};
  for (const QString& name : QDir(source).entryList(QDir::Files)) argv.push_back(QDir(source).filePath(name).toStdString());
  if (Run(argv) != 0) Fail("cannot make the archive");
  // Only restore.zip is kept; the unzip benchmark also reads it, so it works only after this
  // benchmark has run.
  QDir(source).removeRecursively();

  for (auto _ : state) {
    state.PauseTiming();
    ForgetRestored(s);
    state.ResumeTiming();
    if (RestoreDatabase(*s.DM, archive) != mtrDone) state.SkipWithError(("RestoreDatabase failed: " + LastReport()).c_str());
  }
  // Leaves the catalogue and the disk without the restored database for the benchmarks that
  // follow.
  ForgetRestored(s);
}

void BM_UnzipTool(benchmark::State& state) {
  TSetup& s = Setup();
  const QString archive = s.Root.filePath(QStringLiteral("restore.zip"));
  const QString out = s.Root.filePath(QStringLiteral("unzipped"));
  const std::vector<std::string> argv = {"unzip", "-o", "-j", "-q", archive.toStdString(), "-d", out.toStdString()};
  for (auto _ : state) {
    state.PauseTiming();
    // The output folder is removed untimed, so every unzip writes every file.
    QDir(out).removeRecursively();
    state.ResumeTiming();
    if (Run(argv) != 0) state.SkipWithError("unzip failed");
  }
}

// Restoring over the catalogued database: its temporary backup comes first.
void BM_RestoreOverCatalogued(benchmark::State& state) {
  TSetup& s = Setup();
  // Backs up the main database once into main.zip under the root; every iteration restores that
  // same archive over it.
  QString archive;
  if (BackupDatabase(*s.DM, QStringLiteral("Main Database"), s.Db.DatabaseFolder, archive, QStringLiteral("main.zip"),
                     s.Root.path()) != mtrDone)
    Fail("cannot back up the main database");
  TYesUserInterface replace;  // answers the question whether to replace the catalogued database
  SetUserInterface(&replace);
  for (auto _ : state)
    if (RestoreDatabase(*s.DM, archive) != mtrDone) state.SkipWithError(("RestoreDatabase failed: " + LastReport()).c_str());
  SetUserInterface(nullptr);
  // The restores leave Backup_*.zip files in the temporary folder; they are deleted here.
  for (const QString& name : QDir(GetTempFolder()).entryList({QStringLiteral("Backup_*.zip")}))
    QFile::remove(GetTempFolder() + name);
}

void BM_UpgradeDatabase(benchmark::State& state) {
  TSetup& s = Setup();
  const QString folder = s.Root.filePath(QStringLiteral("upgrade"));
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from a fresh pristine copy whose version is set to 0.9, so every timed
    // upgrade has the same work to do.
    CopyFolderFiles(s.Pristine, folder);
    WriteIniString(QDir(folder).filePath(QStringLiteral("DatabaseInfo.dat")), QStringLiteral("Database Info"),
                   QStringLiteral("Version"), QStringLiteral("0.9"));
    state.ResumeTiming();
    if (!UpgradeDatabase(*s.DM, QStringLiteral("Upgrade"), folder)) state.SkipWithError(("UpgradeDatabase failed: " + LastReport()).c_str());
  }
  for (const QString& name : QDir(GetTempFolder()).entryList({QStringLiteral("Backup_*.zip")}))
    QFile::remove(GetTempFolder() + name);
  // The main database is reopened so later benchmarks find it open again.
  s.OpenMain();
}

// Gives every crop a wrong seeding date string, in one transaction.
void SpoilSeedingDateStrings(const QString& folder) {
  // A separate connection on the given folder, apart from the data module's own.
  TDatabase db;
  db.SetPath(folder);
  db.Connect();
  TTable crops(&db, QStringLiteral("Crops.DB"));
  crops.Open();
  TMultiFileTransaction transaction(db, {QStringLiteral("Crops.DB")});
  transaction.Begin();
  TField& text = crops.FieldByName(QStringLiteral("SeedingDateString"));
  // Every crop is put in edit and its string set to "x"; CheckBrowseMode then runs before Commit
  // so the last record's edit is not left open.
  for (crops.First(); !crops.Eof(); crops.Next()) {
    crops.Edit();
    text.SetAsString(QStringLiteral("x"));
  }
  crops.CheckBrowseMode();
  transaction.Commit();
}

void BM_UpdateSeedingDateStrings(benchmark::State& state) {
  TSetup& s = Setup();
  const QString folder = s.Root.filePath(QStringLiteral("seeding"));
  // Copied once; only the spoiling is repeated, untimed, before each timed update.
  CopyFolderFiles(s.Pristine, folder);
  for (auto _ : state) {
    state.PauseTiming();
    SpoilSeedingDateStrings(folder);
    state.ResumeTiming();
    if (!UpdateSeedingDateStrings(folder)) state.SkipWithError("UpdateSeedingDateStrings failed");
  }
  state.counters["crops"] = s.Db.Crops;
}

void BM_OptimizeFolder(benchmark::State& state) {
  TSetup& s = Setup();
  const QString folder = s.Root.filePath(QStringLiteral("optimize"));
  // The folder is copied once, so after the first iteration OptimizeFolder works on an already
  // optimized copy.
  CopyFolderFiles(s.Pristine, folder);
  for (auto _ : state)
    if (OptimizeFolder(folder) != optDone) state.SkipWithError("OptimizeFolder failed");
}

void BM_SqliteVacuumReindex(benchmark::State& state) {
  TSetup& s = Setup();
  const QString folder = s.Root.filePath(QStringLiteral("sqlite"));
  CopyFolderFiles(s.Pristine, folder);
  // The sqlite3 run covers each table file in turn, each in its own process, and the process
  // starts are timed too.
  const QStringList files = TableFiles(folder);
  for (auto _ : state)
    for (const QString& file : files)
      if (Run({"sqlite3", file.toStdString(), "VACUUM; REINDEX;"}) != 0) state.SkipWithError("sqlite3 failed");
}

// Real time is used because the CPU time of this process would miss the work of the child
// programs.
BENCHMARK(BM_BackupDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreOverCatalogued)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UpgradeDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UpdateSeedingDateStrings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OptimizeFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteVacuumReindex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The shared setup is built before any benchmark starts, keeping its cost out of the first
  // measurement.
  Setup();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Gives -1 for a benchmark that did not run, for instance one left out by a filter.
  auto time = [&](const char* name) {
    const auto found = reporter.Times.find(name);
    return found == reporter.Times.end() ? -1.0 : found->second;
  };
  auto ratio = [&](const char* label, double ours, double tool, double target) {
    // Skips the line when our time is missing or the tool's time is zero or negative, which also
    // avoids dividing by zero.
    if (ours < 0 || tool <= 0) return;
    std::printf("%s: %.2f times (target at most %.2f)\n", label, ours / tool, target);
  };
  // For example, a backup of 1,300 ms against zip at 1,000 ms prints 1.30 times against a target
  // of at most 1.30.
  ratio("BackupDatabase vs zip -9 -j -q", time("BM_BackupDatabase"), time("BM_ZipTool"), 1.3);
  ratio("RestoreDatabase (new folder) vs unzip -o -j -q", time("BM_RestoreDatabase"), time("BM_UnzipTool"), 1.3);
  ratio("RestoreDatabase over a catalogued database vs zip + unzip", time("BM_RestoreOverCatalogued"),
        time("BM_ZipTool") + time("BM_UnzipTool"), 1.3);
  ratio("OptimizeFolder vs sqlite3 VACUUM + REINDEX", time("BM_OptimizeFolder"), time("BM_SqliteVacuumReindex"), 2.0);
  std::printf("UpgradeDatabase: %.0f ms (target under 10000 ms)\n", time("BM_UpgradeDatabase"));
  std::printf("UpdateSeedingDateStrings over %d crops: %.0f ms (target under 3000 ms)\n", Setup().Db.Crops,
              time("BM_UpdateSeedingDateStrings"));
  benchmark::Shutdown();
  return 0;
}

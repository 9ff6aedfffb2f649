// The data module's rules over a generated field database, side by side with plain
// SQLite doing the same work.
//
//   InsertCrop/DataModule   insert and post a crop through tblCrops with every rule
//                           (ID from the counter, stamps, seeding-date text)
//   InsertCrop/RawSqlite    the same two durable commits by hand: counter read and raised
//                           under a write lock, then the crop row inserted
//   DeleteField/DataModule  delete a field with 10 crops and 10 rows in each detail table
//   DeleteField/RawSqlite   the same deletions and commits by hand
//   UpdateMaxID/DataModule  the counter repair over the field database and common folder
//   UpdateMaxID/Sqlite3Cli  the sqlite3 program computing the same maxima, one run
//   PostApplicationAllRules a chemical application edited and stored with every store rule
//                           (cost, total amount, REI and PHI from the Chemicals list)
//   PostApplicationCostOnly the same store with the cost rule alone, as before the pesticide
//                           record fields; main prints the ratio of the two
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "GeneratedDatabase.h"
#include "RatioReporter.h"
#include "ModuleOnCopy.h"
#include "YesUserInterface.h"
#include "dFieldData.h"
#include "dRecordRules.h"
#include "eField.h"
#include "pCommon.h"

namespace {

// Opens with the rollback journal and full sync so every commit is a durable disk commit; the 1500
// ms busy timeout lets a statement wait for locks held by other handles on the same file. Return
// codes are not checked here.
sqlite3* OpenRaw(const QString& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.toUtf8().constData(), &db);
  sqlite3_busy_timeout(db, 1500);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  return db;
}

// On any error it prints the statement and SQLite's message, or "?" when there is none, and ends
// the process.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    std::exit(1);
  }
}

void InsertCropDataModule(benchmark::State& state) {
  TModuleOnCopy m;
  TDM_FieldData& dm = *m.DM;
  // Moving to the last field and filtering the crops to it makes every appended crop belong to
  // that field.
  dm.tblFields.Last();
  dm.FilterByCurrentField(dm.tblCrops);
  // The same seeding date on each iteration; the raw side inserts the matching text forms.
  const QDateTime seeded(QDate(2024, 5, 12), QTime());
  for (auto _ : state) {
    dm.tblCrops.Append();
    dm.tblCrops.FieldByName(QStringLiteral("Crop")).SetAsString(QStringLiteral("Wheat"));
    dm.tblCrops.FieldByName(QStringLiteral("Seeding Date")).SetAsDateTime(seeded);
    // A nonzero error count on the module's user interface fails the iteration even when Post
    // returns true.
    if (!dm.tblCrops.Post() || m.Ui.Errors) state.SkipWithError("the crop was not stored");
  }
}
BENCHMARK(InsertCropDataModule)->Name("InsertCrop/DataModule")->Unit(benchmark::kMicrosecond);

void InsertCropRawSqlite(benchmark::State& state) {
  QTemporaryDir temp;
  // Works on a private copy because both the counter and the crops file are written.
  const TGeneratedDatabase db = CopyGeneratedDatabase(temp.path());
  sqlite3* counter = OpenRaw(FindTableFile(db.AppFolder + QStringLiteral("/Common"), QStringLiteral("IDTable.db")));
  sqlite3* crops = OpenRaw(FindTableFile(db.DatabaseFolder, QStringLiteral("Crops.DB")));
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  sqlite3_stmt* insert = nullptr;
  // The counter table is read from its first row only; the read and the update are prepared once
  // and reused on every iteration.
  sqlite3_prepare_v2(counter, "SELECT \"ID\" FROM data LIMIT 1", -1, &read, nullptr);
  sqlite3_prepare_v2(counter, "UPDATE data SET \"ID\" = ?", -1, &write, nullptr);
  sqlite3_prepare_v2(crops,
                     "INSERT INTO data(\"Crop ID\", \"Field ID\", \"Crop\", \"Seeding Date\", \"SeedingDateString\", "
                     "\"Straw Removed\", \"Grain Dried\", \"Grain Aerated\", \"Date Entered\", \"Date Last Modified\") "
                     "VALUES (?, 1, 'Wheat', '2024-05-12', '20240512', 'N', 'N', 'N', ?, ?)",
                     -1, &insert, nullptr);
  for (auto _ : state) {
    // BEGIN IMMEDIATE takes the write lock before the read, so read, increment and write cannot
    // interleave with another writer; its COMMIT is the first of the two durable commits per
    // iteration.
    Exec(counter, "BEGIN IMMEDIATE");
    sqlite3_step(read);
    // The new ID is the stored counter plus one: a counter of 1041 gives crop 1042, and 1042 is
    // written back.
    const sqlite3_int64 id = sqlite3_column_int64(read, 0) + 1;
    sqlite3_reset(read);
    sqlite3_bind_int64(write, 1, id);
    sqlite3_step(write);
    sqlite3_reset(write);
    Exec(counter, "COMMIT");
    // Date Entered and Date Last Modified both get this one ISO timestamp; SQLITE_TRANSIENT makes
    // SQLite take its own copy of the bytes.
    const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_text(insert, 2, now.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, now.constData(), -1, SQLITE_TRANSIENT);
    // The insert runs in autocommit, the second durable commit.
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(crops));
    sqlite3_reset(insert);
  }
  // Statements are finalized before their handles are closed.
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  sqlite3_finalize(insert);
  sqlite3_close(counter);
  sqlite3_close(crops);
}
BENCHMARK(InsertCropRawSqlite)->Name("InsertCrop/RawSqlite")->Unit(benchmark::kMicrosecond);

// Tables that hang off a field through Field ID.
const QStringList kFieldDetails = {"FieldComments.DB", "FieldPictures.db", "SummerFallowMachineOperation.DB",
                                   "Precipitation.db"};
// Tables that hang off a crop through Crop ID.
const QStringList kCropDetails = {"SeedingMachineOperation.DB", "CropInsurance.DB", "Fertilization.DB",
                                  "ChemicalApplication.DB", "CropChecking.DB", "Pests.DB", "HarvestInformation.db",
                                  "Disposals.db"};

// Adds fields with 10 crops and 10 rows in each detail table to a field database folder.
class TFieldMaker {
public:
  // Reads each detail table's first column name once through the engine; Fill compares it with the
  // parent column to decide whether a row needs a key of its own.
  explicit TFieldMaker(const QString& folder) : FFolder(folder) {
    TDatabase database;
    database.SetPath(folder);
    database.Connect();
    for (const QString& f : kFieldDetails + kCropDetails) {
      TTable t(&database, f);
      FKeys[f] = t.FieldDefs().first().Name;  // the key, or the parent field of Disposals.db
    }
  }
  // Returns the new field's ID.
  qint64 Make() {
    // Field, crop and detail keys all come from one counter, so no two rows made by this object
    // share an ID.
    const qint64 field = FNextID++;
    // The field row is inserted in autocommit on a handle of its own.
    sqlite3* f = OpenRaw(FindTableFile(FFolder, QStringLiteral("Fields.DB")));
    Exec(f, QStringLiteral("INSERT INTO data(\"Field ID\", \"Field Name\") VALUES (%1, 'Bench %1')").arg(field).toUtf8().constData());
    sqlite3_close(f);
    // Each field detail table gets 10 rows for the new field.
    for (const QString& file : kFieldDetails) Fill(file, QStringLiteral("Field ID"), {field});
    QList<qint64> crops;
    sqlite3* c = OpenRaw(FindTableFile(FFolder, QStringLiteral("Crops.DB")));
    // The ten crops go in one transaction with a single commit.
    Exec(c, "BEGIN");
    for (int i = 0; i < 10; ++i) {
      crops << FNextID;
      Exec(c, QStringLiteral("INSERT INTO data(\"Crop ID\", \"Field ID\", \"Crop\") VALUES (%1, %2, 'Oats')")
                  .arg(FNextID++)
                  .arg(field)
                  .toUtf8()
                  .constData());
    }
    Exec(c, "COMMIT");
    sqlite3_close(c);
    // Each crop detail table gets 10 rows per crop, 100 rows per table; with the field details,
    // crops and field row that makes 40 + 10 + 800 + 1 = 851 rows per field.
    for (const QString& file : kCropDetails) Fill(file, QStringLiteral("Crop ID"), crops);
    return field;
  }

private:
  // One transaction per file for parents.size() × 10 rows. When the first column is the parent
  // column itself only the parent is written; otherwise the first column gets a fresh ID from
  // FNextID, so 10 crops give 100 inserts of (new ID, crop).
  void Fill(const QString& file, const QString& parentField, const QList<qint64>& parents) {
    sqlite3* d = OpenRaw(FindTableFile(FFolder, file));
    Exec(d, "BEGIN");
    const QString key = FKeys.value(file);
    for (qint64 parent : parents)
      for (int i = 0; i < 10; ++i) {
        const QString sql = key == parentField
                                ? QStringLiteral("INSERT INTO data(\"%1\") VALUES (%2)").arg(parentField).arg(parent)
                                : QStringLiteral("INSERT INTO data(\"%1\", \"%2\") VALUES (%3, %4)")
                                      .arg(key, parentField)
                                      .arg(FNextID++)
                                      .arg(parent);
        Exec(d, sql.toUtf8().constData());
      }
    Exec(d, "COMMIT");
    sqlite3_close(d);
  }

  QString FFolder;
  QMap<QString, QString> FKeys;
  // The shared counter's starting value; each Make raises it by 1 + 10 + 80 + 40 × 0 … as rows are
  // keyed.
  qint64 FNextID = 100000000;
};

void DeleteFieldDataModule(benchmark::State& state) {
  TModuleOnCopy m;
  TDM_FieldData& dm = *m.DM;
  // The maker writes straight into the folder the module works on.
  TFieldMaker maker(m.Db.DatabaseFolder);
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 field = maker.Make();
    // The rows were inserted outside the module, so the table is refreshed before Locate can find
    // the new field.
    dm.tblFields.Refresh();
    if (!dm.tblFields.Locate(QStringLiteral("Field ID"), field)) state.SkipWithError("field not found");
    state.ResumeTiming();
    // Only the delete is timed; making and locating the field are paused.
    if (!dm.tblFields.Delete() || m.Ui.Errors) state.SkipWithError("the field was not deleted");
  }
}
// Twenty iterations, each paying for 851 untimed row inserts.
BENCHMARK(DeleteFieldDataModule)->Name("DeleteField/DataModule")->Unit(benchmark::kMillisecond)->Iterations(20);

// The same deletions by hand: the field's crops listed, every file locked, the rows of the
// field and its crops deleted, every file committed, then the field row itself.
void DeleteFieldRawSqlite(benchmark::State& state) {
  QTemporaryDir temp;
  const TGeneratedDatabase db = CopyGeneratedDatabase(temp.path());
  TFieldMaker maker(db.DatabaseFolder);
  QMap<QString, sqlite3*> handles;
  // Every handle is opened once, outside the timing.
  for (const QString& f : kFieldDetails + kCropDetails + QStringList{"Crops.DB", "Fields.DB"})
    handles[f] = OpenRaw(FindTableFile(db.DatabaseFolder, f));
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 field = maker.Make();
    state.ResumeTiming();
    QStringList crops;
    sqlite3_stmt* list = nullptr;
    // The crop list statement is prepared, run and finalized inside the timing on each iteration.
    sqlite3_prepare_v2(handles["Crops.DB"], "SELECT \"Crop ID\" FROM data WHERE \"Field ID\" = ? ORDER BY \"Crop ID\"", -1,
                       &list, nullptr);
    sqlite3_bind_int64(list, 1, field);
    while (sqlite3_step(list) == SQLITE_ROW) crops << QString::number(sqlite3_column_int64(list, 0));
    sqlite3_finalize(list);
    // Every file takes its write lock with BEGIN IMMEDIATE before any commit, so all locks are
    // held together; the commits then follow in the same order.
    for (const QString& f : kFieldDetails + kCropDetails + QStringList{"Crops.DB"}) {
      Exec(handles[f], "BEGIN IMMEDIATE");
      const bool byCrop = kCropDetails.contains(f);
      // Crop tables get a list such as IN (100000041,100000042,…) of the ten crop IDs; field
      // tables and Crops.DB get IN (field).
      const QString sql = QStringLiteral("DELETE FROM data WHERE \"%1\" IN (%2)")
                              .arg(byCrop ? QStringLiteral("Crop ID") : QStringLiteral("Field ID"),
                                   byCrop ? crops.join(QLatin1Char(',')) : QString::number(field));
      Exec(handles[f], sql.toUtf8().constData());
    }
    for (const QString& f : kFieldDetails + kCropDetails + QStringList{"Crops.DB"}) Exec(handles[f], "COMMIT");
    // The field row goes last, after all its children are committed, in autocommit.
    Exec(handles["Fields.DB"], QStringLiteral("DELETE FROM data WHERE \"Field ID\" = %1").arg(field).toUtf8().constData());
  }
  for (sqlite3* h : handles) sqlite3_close(h);
}
BENCHMARK(DeleteFieldRawSqlite)->Name("DeleteField/RawSqlite")->Unit(benchmark::kMillisecond)->Iterations(20);

void UpdateMaxIDDataModule(benchmark::State& state) {
  // Reads from the shared generated database; only the counter is written, and that only in the
  // copy below.
  const TGeneratedDatabase db = GeneratedDatabase();
  QTemporaryDir temp;  // the counter is written: work on a copy of the common folder
  // Points the app folder at the temporary directory; every file of the common folder is then
  // copied into its Common subfolder, and GetCommonFolder is what UpdateMaxID receives.
  SetAppFolder(temp.path());
  QDir().mkdir(temp.path() + QStringLiteral("/Common"));
  const QString common = db.AppFolder + QStringLiteral("/Common");
  for (const QString& name : QDir(common).entryList(QDir::Files))
    QFile::copy(common + QLatin1Char('/') + name, temp.path() + QStringLiteral("/Common/") + name);
  TYesUserInterface ui;
  // The interface is installed only for this benchmark and removed afterwards, so nothing later
  // holds a pointer to this local.
  SetUserInterface(&ui);
  for (auto _ : state)
    if (!UpdateMaxID(db.DatabaseFolder + QLatin1Char('/'), GetCommonFolder(), QStringLiteral("IDTable.db"),
                     QStringLiteral("ID")))
      state.SkipWithError("UpdateMaxID failed");
  // Both settings are cleared before ui and temp go out of scope.
  SetUserInterface(nullptr);
  SetAppFolder(QString());
}
BENCHMARK(UpdateMaxIDDataModule)->Name("UpdateMaxID/DataModule")->Unit(benchmark::kMillisecond);

void UpdateMaxIDSqlite3Cli(benchmark::State& state) {
  const TGeneratedDatabase db = GeneratedDatabase();
  // One sqlite3 run that computes every maximum the repair computes, and reads and
  // writes the counter.
  QString script;
  // The engine only reads each table's first column type while the script is built; none of this
  // is timed.
  TDatabase scan;
  scan.SetPath(db.DatabaseFolder);
  scan.Connect();
  auto add = [&](const QString& folder, TDatabase& database, bool withText) {
    // The counter file itself is left out; for every other table an integer first column gives a
    // max over that column, and a text first column, in the field folder only, gives a max over
    // its characters from the fifth on.
    for (const QString& name : GetTableList(folder, true)) {
      if (name.compare(QStringLiteral("IDTable.db"), Qt::CaseInsensitive) == 0) continue;
      TTable t(&database, name);
      const TFieldDef first = t.FieldDefs().first();
      const bool text = first.DataType == TFieldType::ftAlpha;
      // Tables whose first column is neither kind add nothing to the script.
      if (!(text && withText) && !IsIntegerType(first.DataType)) continue;
      const QString column = QStringLiteral("\"") + first.Name + QStringLiteral("\"");
      // Each table is attached, queried and detached in turn, so the single alias t serves every
      // file.
      script += QStringLiteral("ATTACH '%1' AS t; SELECT max(%2) FROM t.data; DETACH t;\n")
                    .arg(folder + QLatin1Char('/') + name, text ? QStringLiteral("substr(%1, 5)").arg(column) : column);
    }
  };
  add(db.DatabaseFolder, scan, true);
  TDatabase commonDb;
  commonDb.SetPath(db.AppFolder + QStringLiteral("/Common"));
  commonDb.Connect();
  add(db.AppFolder + QStringLiteral("/Common"), commonDb, false);
  // The counter is copied into its own temporary directory, so the script's write never touches
  // the generated database.
  QTemporaryDir temp;
  const QString counter = temp.path() + QStringLiteral("/IDTable.db");
  QFile::copy(FindTableFile(db.AppFolder + QStringLiteral("/Common"), QStringLiteral("IDTable.db")), counter);
  // Takes the write lock, reads the counter, writes the same value back and commits: the cost of a
  // locked counter write without changing it.
  script += QStringLiteral("ATTACH '%1' AS c; BEGIN IMMEDIATE; SELECT \"ID\" FROM c.data; UPDATE c.data SET \"ID\" = \"ID\"; COMMIT;\n")
                .arg(counter);
  // Each iteration starts a new sqlite3 process on an in-memory main database, so process start-up
  // is part of the measured time.
  for (auto _ : state) {
    QProcess cli;
    cli.start(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")});
    cli.write(script.toUtf8());
    cli.closeWriteChannel();
    // A run that takes longer than 60 s or exits nonzero prints its error output and marks the
    // benchmark as failed.
    if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
      std::fprintf(stderr, "%s\n", cli.readAllStandardError().constData());
      state.SkipWithError("sqlite3 failed");
    }
  }
}
BENCHMARK(UpdateMaxIDSqlite3Cli)->Name("UpdateMaxID/Sqlite3Cli")->Unit(benchmark::kMillisecond);

// Edits and stores one chemical application of the last field's last crop; with CostOnly
// the store runs the cost rule alone.
void PostApplication(benchmark::State& state, bool costOnly) {
  TModuleOnCopy m;
  TDM_FieldData& dm = *m.DM;
  dm.tblFields.Last();
  dm.FilterByCurrentField(dm.tblCrops);
  // The first Chemicals list entry gets REI and PHI values so the full store rules have something
  // to derive; this edit happens before timing.
  TTable& list = dm.tblChemicalsList;
  list.First();
  list.Edit();
  list.FieldByName(QStringLiteral("REI Hours")).SetAsFloat(12);
  list.FieldByName(QStringLiteral("PHI Days")).SetAsFloat(30);
  list.Post();
  const QString chemical = list.FieldByName(QStringLiteral("Chemical")).AsString();
  TTable& t = dm.tblChemicalApplication;
  // With costOnly the table's BeforePost hook is replaced by one that runs WorkOutCost over
  // ChemicalRate alone; otherwise the module's own hook stays.
  if (costOnly) t.BeforePost = [](TTable& table) { WorkOutCost(table, QStringLiteral("ChemicalRate")); };
  // One application is appended and stored before timing; the loop then re-edits that same record.
  t.Append();
  t.FieldByName(QStringLiteral("Chemical")).SetAsString(chemical);
  t.FieldByName(QStringLiteral("Date Applied")).SetValue(QDate(2024, 6, 10));
  t.FieldByName(QStringLiteral("End Time")).SetValue(QTime(14, 30));
  t.FieldByName(QStringLiteral("Area Treated")).SetAsFloat(160);
  t.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(6.5);
  if (!t.Post()) state.SkipWithError("the application was not stored");
  double rate = 0.5;
  for (auto _ : state) {
    t.Edit();
    // The rate rises by 0.001 each time (0.501, 0.502, …), so every post stores a changed value.
    t.FieldByName(QStringLiteral("ChemicalRate")).SetAsFloat(rate += 0.001);
    if (!t.Post() || m.Ui.Errors) state.SkipWithError("the application was not stored");
  }
  // After the loop, an empty PHI Ends on the all-rules run means the full rule set did not run.
  if (!costOnly && t.FieldByName(QStringLiteral("PHI Ends")).IsNull()) state.SkipWithError("the rules did not run");
}
BENCHMARK_CAPTURE(PostApplication, AllRules, false)->Name("PostApplicationAllRules")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostApplication, CostOnly, true)->Name("PostApplicationCostOnly")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The reporter records each benchmark's time by name so the two application runs can be compared
  // after the run.
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto all = reporter.Times.find("PostApplicationAllRules");
  const auto cost = reporter.Times.find("PostApplicationCostOnly");
  // Printed only when both runs exist and the cost-only time is positive; 120 µs against 100 µs
  // prints 1.20.
  if (all != reporter.Times.end() && cost != reporter.Times.end() && cost->second > 0)
    std::printf("Storing a chemical application, every rule vs the cost rule alone: %.2f times (target at most 1.20)\n",
                all->second / cost->second);
  benchmark::Shutdown();
  return 0;
}

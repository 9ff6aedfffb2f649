// The table engine over a generated field database, side by side with plain SQLite
// statements doing the same reads and writes.
//
//   MoveField   one field move through the engine (the crops filter and every detail link
//               follow), then the same indexed selects and row reads hand-written in plain
//               SQLite; the two alternate in every iteration so both see the same machine
//   AppendPost  append and post one field record through the engine (one durable commit),
//               alternating with a prepared plain insert with its own commit
//   OpenAllTables        open the 34 table objects of the data module's shape
//   ResidentMemory       resident memory with every table object open and on a record
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "GeneratedDatabase.h"
#include "eDataSource.h"
#include "eDatabase.h"
#include "eField.h"
#include "eTable.h"

namespace {

// The database a table object opens on.
enum TConn { kCommon, kField };
// The data source that drives a table's master link, if any.
enum TMasterOf { kNone, kFields, kCrops };

// An empty IndexName or IndexFieldNames means that order is not set.
struct TShape {
  const char* File;
  TConn Conn;
  const char* IndexName;
  const char* IndexFieldNames;
  TMasterOf Master;
};

// The data module's 34 table objects: file, connection, order and master link.
const TShape kShape[] = {
    {"Fields.DB", kField, "", "Field Name", kNone},
    {"ChemicalsList.DB", kCommon, "", "Chemical", kNone},
    {"CropList.db", kCommon, "", "Crop", kNone},
    {"FertilizationMethodList.DB", kCommon, "", "Fertilization Method", kNone},
    {"FertilizerTypeList.DB", kCommon, "", "Fertilizer Type", kNone},
    {"TypeOfCoverageList.DB", kCommon, "", "Type of Coverage", kNone},
    {"IDTable.db", kCommon, "", "", kNone},
    {"Options.db", kCommon, "", "", kNone},
    {"ReportsList.db", kCommon, "", "Report Name", kNone},
    {"Databases.db", kCommon, "", "", kNone},
    {"FieldPictures.db", kField, "SI_FieldID", "", kFields},
    {"PestsList.DB", kCommon, "", "Pest Species", kNone},
    {"Crops.DB", kField, "SI_Seeding_Date", "", kNone},
    {"CropInsurance.DB", kField, "SI_CropID", "", kCrops},
    {"Fertilization.DB", kField, "SI_CropID", "", kCrops},
    {"SummerFallowMachineOperation.DB", kField, "SI_FieldID", "", kFields},
    {"Precipitation.db", kField, "SI_FieldID", "", kFields},
    {"Pests.DB", kField, "SI_CropID", "", kCrops},
    {"ChemicalApplication.DB", kField, "SI_CropID", "", kCrops},
    {"HarvestInformation.db", kField, "SI_CropID", "", kCrops},
    {"DirectionSeededList.db", kCommon, "", "Direction Seeded", kNone},
    {"SeedingMachineOperation.DB", kField, "SI_CropID", "", kCrops},
    {"VarietyList.db", kCommon, "", "Variety", kNone},
    {"FieldSizeUnitsList.db", kCommon, "", "Field Size Units", kNone},
    {"RateUnitsList.db", kCommon, "", "Rate Units", kNone},
    {"MachineOperationList.db", kCommon, "", "Machine Operation", kNone},
    {"CropChecking.DB", kField, "SI_CropID", "", kCrops},
    {"CropStageList.DB", kCommon, "", "", kNone},
    {"Fields.DB", kField, "", "Field Name", kNone},  // the search copy
    {"WeightUnitsList.db", kCommon, "", "Weight Units", kNone},
    {"StorageLocationList.DB", kCommon, "", "", kNone},
    {"VolumePerAreaList.DB", kCommon, "", "Volume Per Area", kNone},
    {"WaterSourceList.db", kCommon, "", "", kNone},
    {"FieldComments.DB", kField, "SI_FieldID", "", kFields},
};

// Field detail files for the raw side: the same four that kShape links to the fields source.
const char* kFieldDetails[] = {"FieldComments.DB", "FieldPictures.db", "SummerFallowMachineOperation.DB", "Precipitation.db"};
// Crop detail files for the raw side: the same seven that kShape links to the crops source.
const char* kCropDetails[] = {"CropInsurance.DB", "Fertilization.DB", "ChemicalApplication.DB", "Pests.DB",
                              "CropChecking.DB", "SeedingMachineOperation.DB", "HarvestInformation.db"};

// Table objects, data sources and the crops rule of the data module, built on a database.
struct TDataModuleShape {
  // The two connections the tables of kShape are split over.
  TDatabase Common{QStringLiteral("ACR_Common")};
  TDatabase Field{QStringLiteral("ACR_Field_Data")};
  std::vector<std::unique_ptr<TTable>> Tables;
  TTable* Fields = nullptr;
  TTable* Crops = nullptr;
  std::unique_ptr<TDataSource> DatFields, DatCrops;

  // Tables are created in kShape order, so indices 0 (Fields), 12 (Crops) and 28 (the search copy)
  // line up with the positions used in this struct.
  TDataModuleShape(const TGeneratedDatabase& g) {
    Common.SetPath(QDir(g.AppFolder).filePath(QStringLiteral("Common")));
    Field.SetPath(g.DatabaseFolder);
    for (const TShape& s : kShape) {
      auto t = std::make_unique<TTable>(s.Conn == kCommon ? &Common : &Field, QString::fromLatin1(s.File));
      if (*s.IndexName) t->SetIndexName(QString::fromLatin1(s.IndexName));
      if (*s.IndexFieldNames) t->SetIndexFieldNames(QString::fromLatin1(s.IndexFieldNames));
      Tables.push_back(std::move(t));
    }
    Fields = Tables[0].get();
    Crops = Tables[12].get();
    DatFields = std::make_unique<TDataSource>(Fields);
    DatCrops = std::make_unique<TDataSource>(Crops);
    // Tables marked kFields follow the fields source on Field ID, tables marked kCrops follow the
    // crops source on Crop ID.
    for (size_t i = 0; i < std::size(kShape); ++i) {
      if (kShape[i].Master == kNone) continue;
      Tables[i]->SetMasterSource(kShape[i].Master == kFields ? DatFields.get() : DatCrops.get());
      Tables[i]->SetMasterFields(kShape[i].Master == kFields ? QStringLiteral("Field ID") : QStringLiteral("Crop ID"));
    }
    // When the current field changes while browsing, crops are filtered to that field and moved to
    // the last one, so the crop details follow that crop; nothing happens while editing or when
    // Crops is closed.
    QObject::connect(DatFields.get(), &TDataSource::RecordChanged, [this] {
      if (Fields->State() != TTableState::dsBrowse || !Crops->Active()) return;
      const qint64 id = Fields->FieldByName(QStringLiteral("Field ID")).AsInteger();
      Crops->SetFilter(QStringLiteral("[Field ID] = %1").arg(id));
      Crops->SetFiltered(true);
      Crops->Last();
    });
  }

  void OpenAll() {
    for (size_t i = 0; i < Tables.size(); ++i)
      if (i != 28) Tables[i]->Open();  // the search copy opens with its dialog
  }
  // Closes in the reverse of kShape order.
  void CloseAll() {
    for (auto it = Tables.rbegin(); it != Tables.rend(); ++it) (*it)->Close();
  }
};

// Built on first call and shared by every benchmark; main calls it first so generation is never
// timed.
const TGeneratedDatabase& Generated() {
  static const TGeneratedDatabase g = GeneratedDatabase();
  return g;
}

// Per-iteration times; the median is what the targets speak of.
struct TTimes {
  std::vector<double> Us;
  // Sorts the samples and stores the median and 90th percentile as counters named like
  // "engine_median_us"; with 2000 samples these are indices 1000 and 1800. An empty list adds no
  // counters.
  void Report(benchmark::State& state, const std::string& prefix = std::string()) {
    if (Us.empty()) return;
    std::sort(Us.begin(), Us.end());
    const std::string p = prefix.empty() ? prefix : prefix + "_";
    state.counters[p + "median_us"] = Us[Us.size() / 2];
    state.counters[p + "p90_us"] = Us[Us.size() * 9 / 10];
  }
};

using TClock = std::chrono::steady_clock;
// Elapsed time since t0 in microseconds, as a double.
double Since(TClock::time_point t0) { return std::chrono::duration<double, std::micro>(TClock::now() - t0).count(); }

// A fixed walk over the fields: far jumps, so no cache of a neighbour helps.
int FieldStep(int i, int count) { return int((qint64(i) * 7919 + 13) % count) + 1; }

// Plain SQLite: one handle per file, prepared statements, the same selects and row reads.
struct TRaw {
  // Owns one handle and every statement prepared on it; the destructor finalizes the statements
  // before closing the handle.
  struct TFile {
    sqlite3* Db = nullptr;
    std::vector<sqlite3_stmt*> Stmts;
    ~TFile() {
      for (auto* s : Stmts) sqlite3_finalize(s);
      sqlite3_close(Db);
    }
    // A statement that fails to prepare aborts the process.
    sqlite3_stmt* Prepare(const char* sql) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(Db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(Db));
        std::abort();
      }
      Stmts.push_back(s);
      return s;
    }
  };
  static std::unique_ptr<TFile> Open(const QString& folder, const char* name) {
    auto f = std::make_unique<TFile>();
    // Opened read-write without SQLITE_OPEN_CREATE, so a missing file fails instead of creating an
    // empty database; full sync matches the engine's durable commits.
    sqlite3_open_v2(QDir(folder).filePath(QString::fromLatin1(name)).toUtf8().constData(), &f->Db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(f->Db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return f;
  }
  // Row ids of a selection, then every column of one of them.
  static qint64 Ids(sqlite3_stmt* select, qint64 key, std::vector<qint64>& ids) {
    // Collects every row id in the statement's order and returns the last, or 0 when there are
    // none; callers treat 0 as no rows.
    ids.clear();
    sqlite3_bind_int64(select, 1, key);
    while (sqlite3_step(select) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(select, 0));
    sqlite3_reset(select);
    return ids.empty() ? 0 : ids.back();
  }
  // Binds the rowid, fetches every column as text so the whole row is read, and returns keyColumn
  // as an integer, or 0 when the row is missing.
  static qint64 ReadRow(sqlite3_stmt* row, qint64 rowid, int keyColumn) {
    sqlite3_bind_int64(row, 1, rowid);
    qint64 key = 0;
    if (sqlite3_step(row) == SQLITE_ROW) {
      const int n = sqlite3_column_count(row);
      for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_text(row, c));
      key = sqlite3_column_int64(row, keyColumn);
    }
    sqlite3_reset(row);
    return key;
  }
};

// The raw side of a field move: the same rows read with hand-written statements.
struct TRawMove {
  struct TDetail {
    std::unique_ptr<TRaw::TFile> File;
    sqlite3_stmt* Ids;
    sqlite3_stmt* Row;
  };
  std::unique_ptr<TRaw::TFile> Fields, Crops;
  sqlite3_stmt* FieldIds;
  sqlite3_stmt* FieldRow;
  sqlite3_stmt* CropIds;
  sqlite3_stmt* CropRow;
  std::vector<TDetail> FieldDetails, CropDetails;
  // Order holds field rowids in name order; Ids is a scratch buffer reused by every selection.
  std::vector<qint64> Order, Ids;

  explicit TRawMove(const QString& folder) {
    Fields = TRaw::Open(folder, "Fields.DB");
    // Name order without case, with rowid as the tiebreak between equal names.
    FieldIds = Fields->Prepare("SELECT rowid FROM data ORDER BY \"Field Name\" COLLATE NOCASE, rowid");
    FieldRow = Fields->Prepare("SELECT * FROM data WHERE rowid = ?");
    while (sqlite3_step(FieldIds) == SQLITE_ROW) Order.push_back(sqlite3_column_int64(FieldIds, 0));
    sqlite3_reset(FieldIds);
    Crops = TRaw::Open(folder, "Crops.DB");
    // One field's crops in seeding date order; Move reads the last, as the crops rule moves to the
    // last crop.
    CropIds = Crops->Prepare("SELECT rowid FROM data WHERE \"Field ID\" = ? ORDER BY \"SeedingDateString\" COLLATE NOCASE, rowid");
    CropRow = Crops->Prepare("SELECT * FROM data WHERE rowid = ?");
    for (const char* name : kFieldDetails) {
      auto f = TRaw::Open(folder, name);
      // Each detail's rows in key order, so Move reads the first of them.
      auto* i = f->Prepare("SELECT rowid FROM data WHERE \"Field ID\" = ? ORDER BY \"Field ID\", rowid");
      auto* r = f->Prepare("SELECT * FROM data WHERE rowid = ?");
      FieldDetails.push_back({std::move(f), i, r});
    }
    for (const char* name : kCropDetails) {
      auto f = TRaw::Open(folder, name);
      auto* i = f->Prepare("SELECT rowid FROM data WHERE \"Crop ID\" = ? ORDER BY \"Crop ID\", rowid");
      auto* r = f->Prepare("SELECT * FROM data WHERE rowid = ?");
      CropDetails.push_back({std::move(f), i, r});
    }
  }

  // Moves to the field at a 1-based position of the name order; returns its crop count.
  size_t Move(int recNo) {
    // recNo is 1-based, so position 1 is Order[0]; column 0 of the field row is used as the field
    // key.
    const qint64 fieldId = TRaw::ReadRow(FieldRow, Order[size_t(recNo - 1)], 0);
    const qint64 lastCrop = TRaw::Ids(CropIds, fieldId, Ids);
    const size_t crops = Ids.size();
    // A field without crops gives key 0, and the crop details are then selected with 0.
    const qint64 cropId = lastCrop ? TRaw::ReadRow(CropRow, lastCrop, 0) : 0;
    for (auto& d : FieldDetails)
      if (TRaw::Ids(d.Ids, fieldId, Ids)) TRaw::ReadRow(d.Row, Ids.front(), 0);
    for (auto& d : CropDetails)
      if (TRaw::Ids(d.Ids, cropId, Ids)) TRaw::ReadRow(d.Row, Ids.front(), 0);
    return crops;
  }
};

void MoveField(benchmark::State& state) {
  TDataModuleShape dm(Generated());
  dm.OpenAll();
  TRawMove raw(Generated().DatabaseFolder);
  const int count = dm.Fields->RecordCount();
  TTimes engine, plain;
  int i = 0;
  for (auto _ : state) {
    // FieldStep with 100 fields: i = 0 gives 14 and i = 1 gives 7932 % 100 + 1 = 33.
    const int recNo = FieldStep(i++, count);
    auto t0 = TClock::now();
    dm.Fields->SetRecNo(recNo);
    for (auto& t : dm.Tables) benchmark::DoNotOptimize(t->RecNo());  // every view read, as the screen shows them
    engine.Us.push_back(Since(t0));
    t0 = TClock::now();
    const size_t crops = raw.Move(recNo);
    plain.Us.push_back(Since(t0));
    // The raw crop count must equal the engine's filtered crop count, a check that both sides
    // moved to the same field.
    if (crops != size_t(dm.Crops->RecordCount())) state.SkipWithError("the two sides disagree");
  }
  engine.Report(state, "engine");
  plain.Report(state, "raw");
  // The ratio of the two medians.
  state.counters["ratio"] = state.counters["engine_median_us"] / state.counters["raw_median_us"];
}

// Appending writes to a private copy of the database.
const TGeneratedDatabase& WritableCopy() {
  // The static directory lives until the program ends; the copy is made once, on first call.
  static QTemporaryDir dir;
  static const TGeneratedDatabase g = CopyGeneratedDatabase(dir.path());
  return g;
}

void AppendPost(benchmark::State& state) {
  TDatabase db(QStringLiteral("ACR_Field_Data"));
  db.SetPath(WritableCopy().DatabaseFolder);
  TTable fields(&db, QStringLiteral("Fields.DB"));
  fields.SetIndexFieldNames(QStringLiteral("Field Name"));
  fields.Open();
  auto f = TRaw::Open(WritableCopy().DatabaseFolder, "Fields.DB");
  sqlite3_stmt* insert = f->Prepare("INSERT INTO data(\"Field ID\", \"Field Name\", \"Leased\") VALUES (?, ?, ?)");
  // Both sides raise id, so the engine gets 50000001, 50000003, … and the raw side 50000002,
  // 50000004, …
  qint64 id = 50000000;
  TTimes engine, plain;
  for (auto _ : state) {
    auto t0 = TClock::now();
    fields.Append();
    fields.FieldByName(QStringLiteral("Field ID")).SetAsInteger(++id);
    fields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Bench %1").arg(id));
    fields.FieldByName(QStringLiteral("Leased")).SetAsString(QStringLiteral("N"));
    fields.Post();
    engine.Us.push_back(Since(t0));
    t0 = TClock::now();
    // The raw insert runs in autocommit, one durable commit of its own.
    sqlite3_bind_int64(insert, 1, ++id);
    const std::string name = "Raw " + std::to_string(id);
    sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, "N", 1, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("raw insert failed");
    sqlite3_reset(insert);
    plain.Us.push_back(Since(t0));
  }
  engine.Report(state, "engine");
  plain.Report(state, "raw");
  state.counters["ratio"] = state.counters["engine_median_us"] / state.counters["raw_median_us"];
}

// Only opening is timed; closing all tables again between iterations is paused.
void OpenAllTables(benchmark::State& state) {
  TDataModuleShape dm(Generated());
  TTimes times;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    dm.OpenAll();
    times.Us.push_back(Since(t0));
    state.PauseTiming();
    dm.CloseAll();
    state.ResumeTiming();
  }
  times.Report(state);
}

// Reads the resident set size in kB from the Linux /proc status file, or -1 when no VmRSS line is
// found.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void ResidentMemory(benchmark::State& state) {
  TDataModuleShape dm(Generated());
  dm.OpenAll();
  // The search copy is opened too, so all 34 table objects are open.
  dm.Tables[28]->Open();
  // Every table object is put on its last record before the reading.
  for (auto& t : dm.Tables) t->Last();
  // The loop does trivial work; the memory is read once after it.
  for (auto _ : state) benchmark::DoNotOptimize(dm.Fields->RecordCount());
  state.counters["rss_mb"] = double(ResidentKb()) / 1024.0;
}

}  // namespace

// 2000 moves, each timed on both sides.
BENCHMARK(MoveField)->Name("MoveField")->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AppendPost)->Name("AppendPost")->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAllTables)->Name("OpenAllTables")->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ResidentMemory)->Name("ResidentMemory")->Iterations(1);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Generated();  // made once, before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

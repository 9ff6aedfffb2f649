// Importing a Paradox farm (generated with pxlib) into a new database, with the upgrade.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <paradox.h>
}

#include "ParadoxWriter.h"
#include "dFieldData.h"
#include "pACRCommon.h"
#include "pImportParadox.h"
#include "pUpdateACR.h"
#include "pUserInterface.h"
#include "YesUserInterface.h"

namespace {

// The crop count is ten times the field count, so the modulo below gives each field exactly ten
// crops; the detail rows are split evenly, 100,000 to each of the four detail tables.
constexpr int kFields = 5000;
constexpr int kCrops = 50000;
constexpr int kDetailRows = 400000;

// Walks the folder recursively, copying files and recreating subfolders under the target; the
// results of QFile::copy are not checked, and it does not overwrite a file that already exists.
void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(info.fileName());
    if (info.isDir())
      CopyTree(info.filePath(), target);
    else
      QFile::copy(info.filePath(), target);
  }
}

// Fields, crops and four detail tables (two under the fields, two under the crops).
void WriteFarm(const QString& folder) {
  const QDate seeded(2001, 5, 1);
  {
    TParadoxWriter t(folder + "/Fields.DB", {{"Field ID", pxfLong, 4}, {"Field Name", pxfAlpha, 40}, {"Size", pxfNumber, 8},
                                             {"Leased", pxfAlpha, 1}, {"Date Entered", pxfTimestamp, 8}});
    // Size is 40 plus f mod 100, so field 1 is 41, field 99 is 139 and field 100 is back to 40.
    for (int f = 1; f <= kFields; ++f)
      t.AddRecord({f, QStringLiteral("Field %1").arg(f), 40.0 + f % 100, "N", QDateTime(seeded, QTime(8, 0))});
  }
  {
    TParadoxWriter t(folder + "/Crops.DB", {{"Crop ID", pxfLong, 4}, {"Field ID", pxfLong, 4}, {"Crop", pxfAlpha, 30},
                                            {"Seeding Date", pxfDate, 4}, {"Comments", pxfMemoBLOb, 40}});
    // Crop c goes to field 1 + c mod 5,000, so crops 0, 5,000, 10,000 and so on all belong to
    // field 1; crop IDs run from 100,000 to 149,999 and seeding dates cycle through 365 days.
    for (int c = 0; c < kCrops; ++c)
      t.AddRecord({100000 + c, 1 + c % kFields, "Wheat", seeded.addDays(c % 365), QStringLiteral("crop note %1").arg(c)});
  }
  const int perTable = kDetailRows / 4;
  struct TDetail {
    const char* File;
    const char* Key;
    const char* Parent;
    int ParentBase;
    int Parents;
  };
  // ParentBase and Parents give the parent key range, so a crop child's key is 100,000 + r mod
  // 50,000, which always names an existing crop.
  const TDetail details[] = {{"FieldComments.DB", "Field Comments ID", "Field ID", 1, kFields},
                             {"Precipitation.db", "Precipitation ID", "Field ID", 1, kFields},
                             {"Fertilization.DB", "Fertilization ID", "Crop ID", 100000, kCrops},
                             {"Pests.DB", "Pest ID", "Crop ID", 100000, kCrops}};
  // The counter is shared by all four tables, so detail keys run from 1,000,000 to 1,399,999 with
  // none repeated across tables.
  int id = 1000000;
  for (const TDetail& d : details) {
    TParadoxWriter t(folder + "/" + d.File, {{d.Key, pxfLong, 4}, {d.Parent, pxfLong, 4}, {"Comments", pxfMemoBLOb, 30}});
    for (int r = 0; r < perTable; ++r) t.AddRecord({id++, d.ParentBase + r % d.Parents, QStringLiteral("note %1").arg(r)});
  }
}

void BM_ImportParadoxFarm(benchmark::State& state) {
  QTemporaryDir root;
  const QString app = root.filePath("App");
  const QString staged = QStringLiteral(ACR_STAGED_APP_DIR);
  for (const char* folder : {"Common", "TblDef", "TblDefCommon", "UpdateCommonTables", "Local"})
    CopyTree(QDir(staged).filePath(folder), QDir(app).filePath(folder));
  QFile::copy(staged + "/AcrParadoxReader", app + "/AcrParadoxReader");
  const QString farm = root.filePath("Farm");
  QDir().mkpath(farm);
  WriteFarm(farm);
  // The app folder and the answering user interface are set before the data module is built and
  // are cleared only after it is destroyed at the end of the inner block.
  SetAppFolder(app);
  TYesUserInterface ui;
  SetUserInterface(&ui);
  {
    TDM_FieldData dm;
    WriteDatabaseInfo(dm.DatabaseDescription, dm.DatabasePath);
    int n = 0;
    for (auto _ : state) {
      QString folder;
      // Each iteration imports under its own description, "Imported 1", "Imported 2", and so on.
      if (ImportParadoxDatabase(dm, farm, QString(), QStringLiteral("Imported %1").arg(++n), folder) != mtrDone)
        state.SkipWithError("the import failed");
    }
  }
  SetUserInterface(nullptr);
  SetAppFolder(QString());
}

// One import only, timed on the wall clock.
BENCHMARK(BM_ImportParadoxFarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The report writer over the generated farm (5,000 fields, 50,000 crops), offscreen.
//
//   CropHistoryToPdf     the ready crop history report of every crop rendered to a PDF file.
//                        Counters: crops, PDF size (kB), and the peak resident memory the
//                        step added (kB): pages are painted one at a time and never held.
//   FirstPreviewPage/n   the first preview page of ready report n: the query opened, the
//                        first page laid out and painted at 100%.
//   PesticideRecordToPdf the ready pesticide application record over the farm with one
//                        application of every element on each crop, to a PDF file
//                        (target: under 5 s).
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "WidgetBenchmarkMain.h"
#include "GeneratedDatabase.h"
#include "eDatabase.h"
#include "pReadyReports.h"
#include "rwConnection.h"
#include "rwDefinition.h"
#include "rwExport.h"
#include "rwPreview.h"

#include "PeakMemory.h"

namespace {

TReportDefinition ReadyReport(int index) {
  TReportDefinition definition;
  QString error;
  const QString file = QStringLiteral(ACR_STAGED_APP_DIR "/Reports/") + ReadyReports()[index].File;
  if (!ReadReportFile(file, definition, error)) {
    fprintf(stderr, "%s\n", qPrintable(error));
    abort();
  }
  return definition;
}

TReportCatalog FarmCatalog(const TGeneratedDatabase& db) {
  return TReportCatalog(db.DatabaseFolder, db.AppFolder + QStringLiteral("/Common"));
}

void CropHistoryToPdf(benchmark::State& state) {
  const TGeneratedDatabase db = GeneratedDatabase();
  const TReportCatalog catalog = FarmCatalog(db);
  const TReportDefinition definition = ReadyReport(0);
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("history.pdf"));
  long added = 0;
  for (auto _ : state) {
    const TPeakMeter peak;
    QString error;
    if (!ExportPdf(definition, catalog, pdf, error)) state.SkipWithError(qPrintable(error));
    added = peak.AddedKb();
  }
  state.counters["crops"] = db.Crops;
  state.counters["pdf_kB"] = double(QFileInfo(pdf).size() / 1024);
  state.counters["peak_added_kB"] = double(added);
}
BENCHMARK(CropHistoryToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void FirstPreviewPage(benchmark::State& state) {
  const TGeneratedDatabase db = GeneratedDatabase();
  const TReportCatalog catalog = FarmCatalog(db);
  const TReportDefinition definition = ReadyReport(int(state.range(0)));
  for (auto _ : state) {
    TReportPreview preview;
    if (!preview.SetReport(definition, catalog)) state.SkipWithError(qPrintable(preview.Error()));
    benchmark::DoNotOptimize(preview.PageImage(1, 1.0));
  }
  state.SetLabel(ReadyReports()[int(state.range(0))].Name.toStdString());
}
BENCHMARK(FirstPreviewPage)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Runs Sql on the table file Table of Folder with the other files attached by name.
void RunSql(const QString& folder, const QString& table, const QStringList& attached, const QString& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(FindTableFile(folder, table).toUtf8().constData(), &db);
  QString script;
  for (const QString& file : attached)
    script += QStringLiteral("ATTACH DATABASE '%1' AS \"%2\";").arg(file, QFileInfo(file).completeBaseName());
  char* error = nullptr;
  if (sqlite3_exec(db, (script + sql).toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    fprintf(stderr, "%s\n", error ? error : "?");
    abort();
  }
  sqlite3_close(db);
}

void PesticideRecordToPdf(benchmark::State& state) {
  QTemporaryDir temp;
  const TGeneratedDatabase db = CopyGeneratedDatabase(temp.path());
  const QString common = db.AppFolder + QStringLiteral("/Common");
  // One application per crop, every element filled; restricted-use products and certified applicators in the lists.
  RunSql(db.DatabaseFolder, QStringLiteral("ChemicalApplication.DB"), {FindTableFile(db.DatabaseFolder, QStringLiteral("Crops.DB"))},
         QStringLiteral(
             "DELETE FROM data;"
             "INSERT INTO data(\"Chemical App ID\", \"Crop ID\", \"Chemical\", \"Date Applied\", \"Start Time\", "
             "\"End Time\", \"Registration Number\", \"ChemicalRate\", \"ChemicalRateUnits\", \"Total Amount\", "
             "\"Area Treated\", \"Area Units\", \"Applicator\", \"Target Pest\", \"REI Ends\", \"PHI Ends\") "
             "SELECT \"Crop ID\" + 1000000000, \"Crop ID\", CASE \"Crop ID\" % 2 WHEN 0 THEN 'Glyphosate 540' ELSE "
             "'Deltamethrin' END, '2024-06-10', '07:30:00.000', '09:15:00.000', 'PCP 23421', 0.5, 'L/ac', 80, 160, "
             "'acres', 'Applicator ' || (\"Crop ID\" % 7), 'Flea beetle', '2024-06-11T21:15:00.000', '2024-07-10' "
             "FROM Crops.data;"));
  RunSql(common, QStringLiteral("ChemicalsList.DB"), {},
         QStringLiteral("UPDATE data SET \"Restricted Use\" = (\"Chemical\" = 'Deltamethrin');"));
  QString applicators = QStringLiteral("DELETE FROM data;");
  for (int i = 0; i < 7; ++i)
    applicators += QStringLiteral("INSERT INTO data(\"Applicator ID\", \"Applicator\", \"Certification Number\") "
                                  "VALUES (%1, 'Applicator %2', 'AB-1000%2');").arg(19000 + i).arg(i);
  RunSql(common, QStringLiteral("ApplicatorsList.DB"), {}, applicators);

  const TReportCatalog catalog(db.DatabaseFolder, common);
  int report = 0;
  while (ReadyReports()[report].File != QStringLiteral("PesticideApplicationRecord.SRW")) ++report;
  const TReportDefinition definition = ReadyReport(report);
  const QString pdf = temp.filePath(QStringLiteral("pesticides.pdf"));
  for (auto _ : state) {
    QString error;
    if (!ExportPdf(definition, catalog, pdf, error)) state.SkipWithError(qPrintable(error));
  }
  state.counters["applications"] = db.Crops;
  state.counters["pdf_kB"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(PesticideRecordToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }

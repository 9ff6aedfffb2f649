// The report writer over the generated farm (5,000 fields, 50,000 crops), offscreen.
//
//   CropHistoryToPdf     the ready crop history report of every crop rendered to a PDF file.
//                        Counters: crops, PDF size (kB), and the peak resident memory the
//                        step added (kB): pages are painted one at a time and never held.
//   FirstPreviewPage/n   the first preview page of ready report n: the query opened, the
//                        first page laid out and painted at 100%.
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "WidgetBenchmarkMain.h"
#include "GeneratedDatabase.h"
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
BENCHMARK(FirstPreviewPage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }

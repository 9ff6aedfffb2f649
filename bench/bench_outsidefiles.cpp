// Files from elsewhere that once took unbounded time or memory, each now refused or stopped.
// Every benchmark reports the most resident memory one run of its step added (peak_added_kB).
//
//   SettingsFile100MB      a 100 MB ACR_Settings.ini: two keys read, one written (both refused).
//   SettingsFileAtLimit    a settings file just under 1 MB: two keys read, one written.
//   ReportValueTooLarge/n  a report statement whose value would pass 10 MB: zeroblob(900000000),
//                          randomblob(900000000), printf('%.*c', 900000000, 'x').
//   PreviewToPageLimit     a report whose rows never end, previewed to its last page: the
//                          preview stops at its page limit.
//   JpegIntoView/n         an n x n JPEG (baseline, written row by row) loaded for the view.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <jpeglib.h>

#include "PeakMemory.h"
#include "WidgetBenchmarkMain.h"
#include "pACRCommon.h"
#include "pIniFile.h"
#include "rwConnection.h"
#include "rwPreview.h"
#include "wPictureLoader.h"
#include "wPictureView.h"

namespace {

// A settings file of Bytes bytes: the four keys, then comment lines.
QString WriteSettingsFile(const QTemporaryDir& dir, qint64 bytes) {
  const QString path = dir.filePath(QStringLiteral("ACR_Settings.ini"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QByteArray text = "[Directories]\nDatabase Path=/farm/db\nReports Path=/farm/Reports\n[Defaults]\nYear Filter=2005\n";
  const QByteArray comment = "; " + QByteArray(1021, 'x') + "\n";
  file.write(text);
  qint64 size = text.size();
  while (size + comment.size() <= bytes) size += file.write(comment);
  file.write(QByteArray(bytes - size, ';'));
  return path;
}

void ReadTwoWriteOne(benchmark::State& state, qint64 bytes, bool written) {
  QTemporaryDir dir;
  const QString file = WriteSettingsFile(dir, bytes);
  long added = 0;
  for (auto _ : state) {
    const TPeakMeter peak;
    const QString path = ReadIniString(file, QStringLiteral("Directories"), QStringLiteral("Database Path"));
    const QString year = ReadIniString(file, QStringLiteral("Defaults"), QStringLiteral("Year Filter"));
    if (WriteIniString(file, QStringLiteral("Defaults"), QStringLiteral("Year Filter"), QStringLiteral("2006")) != written)
      state.SkipWithError("the write did not answer as expected");
    benchmark::DoNotOptimize(path.size() + year.size());
    added = std::max(added, peak.AddedKb());
  }
  state.counters["file_MB"] = double(bytes) / (1024 * 1024);
  state.counters["peak_added_kB"] = double(added);
}

void SettingsFile100MB(benchmark::State& state) { ReadTwoWriteOne(state, 100LL * 1024 * 1024, false); }
BENCHMARK(SettingsFile100MB)->Unit(benchmark::kMillisecond);

void SettingsFileAtLimit(benchmark::State& state) { ReadTwoWriteOne(state, kMaxIniFileBytes - 100, true); }
BENCHMARK(SettingsFileAtLimit)->Unit(benchmark::kMillisecond);

void ReportValueTooLarge(benchmark::State& state) {
  const char* statements[] = {"SELECT zeroblob(900000000)", "SELECT randomblob(900000000)",
                              "SELECT printf('%.*c', 900000000, 'x')"};
  const char* sql = statements[state.range(0)];
  const TReportCatalog catalog;
  long added = 0;
  for (auto _ : state) {
    const TPeakMeter peak;
    TReportQuery query;
    const bool opened = query.Open(catalog, QString::fromLatin1(sql), {});
    while (opened && query.Next()) {
    }
    if (query.Error() != QStringLiteral("The report was stopped: a value would be larger than 10 MB."))
      state.SkipWithError(qPrintable(query.Error()));
    added = std::max(added, peak.AddedKb());
  }
  state.SetLabel(sql);
  state.counters["peak_added_kB"] = double(added);
}
BENCHMARK(ReportValueTooLarge)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void PreviewToPageLimit(benchmark::State& state) {
  TReportDefinition definition;
  definition.Title = QStringLiteral("Endless");
  definition.Sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                  "SELECT x AS Number, x * 2 AS Twice, 'row ' || x AS Label FROM c");
  const TReportCatalog catalog;
  long added = 0;
  int pages = 0;
  for (auto _ : state) {
    const TPeakMeter peak;
    TReportPreview preview;
    if (!preview.SetReport(definition, catalog)) state.SkipWithError(qPrintable(preview.Error()));
    preview.LastPage();
    pages = preview.PagesKnown();
    added = std::max(added, peak.AddedKb());
  }
  state.counters["pages"] = pages;
  state.counters["peak_added_kB"] = double(added);
}
BENCHMARK(PreviewToPageLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

// An n x n baseline JPEG with a gradient and grain, written a row at a time.
QString WriteJpeg(const QTemporaryDir& dir, int side) {
  const QString path = dir.filePath(QStringLiteral("big%1.jpg").arg(side));
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = JDIMENSION(side);
  info.image_height = JDIMENSION(side);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(size_t(side) * 3);
  unsigned seed = 7;
  while (info.next_scanline < info.image_height) {
    const int y = int(info.next_scanline);
    for (int x = 0; x < side; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = int((seed >> 16) % 24) - 12;
      row[size_t(x) * 3] = JSAMPLE(std::clamp(60 + x * 150 / side + grain, 0, 255));
      row[size_t(x) * 3 + 1] = JSAMPLE(std::clamp(90 + y * 120 / side + grain, 0, 255));
      row[size_t(x) * 3 + 2] = JSAMPLE(std::clamp(40 + grain, 0, 255));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
  return path;
}

void JpegIntoView(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WriteJpeg(dir, int(state.range(0)));
  TPictureView view;
  long added = 0;
  int denominator = 0;
  for (auto _ : state) {
    const TPeakMeter peak;
    const TPictureLoad load = LoadPictureFile(path, view.FillSize());
    view.SetPicture(load.Image);
    if (view.IsEmpty()) state.SkipWithError("the picture did not load");
    denominator = load.ScaleDenominator;
    added = std::max(added, peak.AddedKb());
  }
  state.counters["scale_1_over"] = denominator;
  state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
  state.counters["peak_added_kB"] = double(added);
}
BENCHMARK(JpegIntoView)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }

// Showing a 12-megapixel photo in the picture view, against a full-size decode of the same
// file. The photo (4000 x 3000, quality 90, with grain so it compresses like a real one) is
// written once per run into a temporary folder; a second copy carries an EXIF orientation
// of 6, as a phone held upright writes it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>
#include <string>

#include "RatioReporter.h"
#include "wPictureLoader.h"
#include "wPictureView.h"

namespace {

QTemporaryDir* gDir = nullptr;

QString PhotoPath(bool turned) {
  return gDir->filePath(turned ? QStringLiteral("turned.jpg") : QStringLiteral("photo.jpg"));
}

void WritePhotos() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QRandomGenerator random(40);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(random.bounded(24u)) - 12;
      line[x] = qRgb(qBound(0, 90 + x / 40 + grain, 255), qBound(0, 120 + y / 30 + grain, 255),
                     qBound(0, 60 + (x + y) / 60 + grain, 255));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  QFile plain(PhotoPath(false));
  plain.open(QIODevice::WriteOnly);
  plain.write(bytes);
  // An APP1 EXIF segment right after the start marker: IFD0 with orientation 6.
  const char exif[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0,
                       1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(2, QByteArray(exif, sizeof exif));
  QFile turned(PhotoPath(true));
  turned.open(QIODevice::WriteOnly);
  turned.write(bytes);
}

void LoadIntoView(benchmark::State& state, bool turned) {
  TPictureView view;
  const QString path = PhotoPath(turned);
  for (auto _ : state) {
    const TPictureLoad load = LoadPictureFile(path, view.FillSize());
    view.SetPicture(load.Image);
    if (view.IsEmpty()) state.SkipWithError("the photo did not load");
    benchmark::DoNotOptimize(view.Picture().constBits());
  }
  state.counters["scale_1_over"] = LoadPictureFile(path, view.FillSize()).ScaleDenominator;
  state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
}

void PhotoIntoView(benchmark::State& state) { LoadIntoView(state, false); }
BENCHMARK(PhotoIntoView)->Unit(benchmark::kMillisecond);

void TurnedPhotoIntoView(benchmark::State& state) { LoadIntoView(state, true); }
BENCHMARK(TurnedPhotoIntoView)->Unit(benchmark::kMillisecond);

// The same file read and decoded by libjpeg at full size.
void FullSizeDecode(benchmark::State& state) {
  for (auto _ : state) {
    const TPictureLoad load = LoadPictureFile(PhotoPath(false), QSize());
    if (load.Image.size() != QSize(4000, 3000)) state.SkipWithError("the photo did not decode at full size");
    benchmark::DoNotOptimize(load.Image.constBits());
  }
}
BENCHMARK(FullSizeDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  gDir = &dir;
  WritePhotos();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // How many times faster the view's load is than a full decode, by wall clock and by CPU
  // time (on a busy machine the CPU figure is the steadier one).
  const double fullReal = reporter.Times["FullSizeDecode"], viewReal = reporter.Times["PhotoIntoView"];
  const double fullCpu = reporter.CpuTimes["FullSizeDecode"], viewCpu = reporter.CpuTimes["PhotoIntoView"];
  if (viewReal > 0 && viewCpu > 0)
    std::printf("Full-size decode / load into the view: %.2f x real (%.1f / %.1f ms), %.2f x CPU (%.1f / %.1f ms)\n",
                fullReal / viewReal, fullReal, viewReal, fullCpu / viewCpu, fullCpu, viewCpu);
  return 0;
}

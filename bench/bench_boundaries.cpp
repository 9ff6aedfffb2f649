// Field boundaries: importing a 5,000-field shapefile (about 60 vertices a field) into a
// database (reading, reprojection, measuring, matching and the crash-safe store), drawing
// the map of 5,000 fields, and one pan step of a 500-field map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "ModuleOnCopy.h"
#include "pBoundaryMatch.h"
#include "wFieldMap.h"

namespace {

// Vertex count of every ring, shared by the shapefile writer and the map fields so both sets of
// shapes have the same outline complexity.
constexpr int kVertices = 60;
// Points at the QTemporaryDir owned by main; it is set before WriteShapefile and the benchmarks
// run, and the directory lives until main returns.
QTemporaryDir* gDir = nullptr;

// Dereferences gDir, so it must only be called after main has set it.
QString ShapefilePath() { return gDir->filePath(QStringLiteral("farm.shp")); }

// A grid of round-ish fields of about 800 m across in UTM zone 14, 60 vertices each.
void WriteShapefile(int fields) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  std::unique_ptr<GDALDataset> dataset(driver->Create(ShapefilePath().toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  OGRSpatialReference utm;
  utm.importFromEPSG(32614);
  OGRLayer* layer = dataset->CreateLayer("farm", &utm, wkbPolygon, nullptr);
  OGRFieldDefn name("Name", OFTString);
  layer->CreateField(&name);
  // Fields fill a square-ish grid: for 5000 fields sqrt gives about 70.7, so 71 per row over 71
  // rows, the last one partly filled.
  const int perRow = int(std::ceil(std::sqrt(double(fields))));
  for (int i = 0; i < fields; ++i) {
    // Centres are 1000 m apart while the radius never exceeds 430 m, so neighbouring fields cannot
    // overlap.
    const double cx = 500000 + (i % perRow) * 1000.0, cy = 5500000 + (i / perRow) * 1000.0;
    OGRLinearRing ring;
    for (int v = 0; v < kVertices; ++v) {
      // The radius swings between 370 and 430 m five times around the ring, giving a lobed outline
      // rather than a circle.
      const double a = 2 * M_PI * v / kVertices, r = 400 + 30 * std::sin(5 * a);
      ring.addPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    // closeRings repeats the first point at the end, so each stored ring holds 61 points.
    ring.closeRings();
    OGRPolygon polygon;
    polygon.addRing(&ring);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("Name", QStringLiteral("Field %1").arg(i + 1).toUtf8().constData());
    feature.SetGeometry(&polygon);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) {
      std::fprintf(stderr, "the shapefile cannot be written\n");
      std::exit(1);
    }
  }
  // Releasing from the unique_ptr and closing through GDALClose flushes the shapefile to disk
  // before any benchmark reads it.
  GDALClose(GDALDataset::ToHandle(dataset.release()));
}

void ImportShapefile5000(benchmark::State& state) {
  for (auto _ : state) {
    // Building the module copy is left out of the timing, so only reading, matching and storing
    // count.
    state.PauseTiming();
    auto module = std::make_unique<TModuleOnCopy>(TGeneratedDatabaseSize{10, 1, 10});
    state.ResumeTiming();
    TBoundaryFile file;
    QString error;
    if (!ReadBoundaryFile(ShapefilePath(), file, error)) state.SkipWithError(error.toUtf8().constData());
    const std::vector<TFarmField> fields = ReadFarmFields(module->DM->dbFieldData);
    QStringList skipped;
    TBoundaryImport import = BuildBoundaryImport(
        file, ProposeMatches(file, PreselectNameAttribute(file, fields), fields), fields, QStringLiteral("acres"), skipped);
    if (!StoreBoundaryImport(module->DM->dbFieldData, module->DM->tblIDTable, import, error))
      state.SkipWithError(error.toUtf8().constData());
    // Destroying the module, with its database copy, is also kept out of the timing.
    state.PauseTiming();
    module.reset();
    state.ResumeTiming();
  }
}
// Only three iterations, each a full 5000-field import.
BENCHMARK(ImportShapefile5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Fields of the same shapes in longitude/latitude, for the map.
std::vector<TFieldBoundary> MapFields(int count) {
  std::vector<TFieldBoundary> fields;
  const int perRow = int(std::ceil(std::sqrt(double(count))));
  for (int i = 0; i < count; ++i) {
    TFieldBoundary f;
    f.FieldID = i + 1;
    f.FieldName = QStringLiteral("Field %1").arg(i + 1);
    // Steps of 0.014 degrees of longitude and 0.009 of latitude are each about 1 km at this
    // latitude, and the radius below is 0.4 ± 0.03 of a step, so these shapes mirror the 400 ± 30
    // m shapes of the shapefile.
    const double lon = -97.5 + (i % perRow) * 0.014, lat = 49.5 + (i / perRow) * 0.009;
    TPolygonPart part;
    for (int v = 0; v < kVertices; ++v) {
      const double a = 2 * M_PI * v / kVertices, r = 0.4 + 0.03 * std::sin(5 * a);
      // No closing point is added, unlike the shapefile rings.
      part.Outer.push_back({lon + r * 0.014 * std::cos(a), lat + r * 0.009 * std::sin(a)});
    }
    f.Geometry.push_back(part);
    fields.push_back(f);
  }
  return fields;
}

void Setup(TFieldMap& map, int count) {
  map.resize(1200, 800);
  map.SetFields(MapFields(count));
  QHash<qint64, QString> crops;
  const QStringList names = {"Barley", "Canola", "Oats", "Peas", "Wheat"};
  // Every seventh field (i % 7 == 0) gets no crop, so uncropped fields are drawn too; the rest
  // cycle through the names, e.g. field 8 gets names[3], Peas.
  for (int i = 1; i <= count; ++i)
    if (i % 7) crops.insert(i, names[i % names.size()]);
  map.SetCrops(crops, names);
  // Zooming comes last so the view fits the fields and crops already set.
  map.ZoomToAll();
}

void DrawMap5000(benchmark::State& state) {
  TFieldMap map;
  Setup(map, 5000);
  // The image matches the widget size and is made once, so only render is timed.
  QImage image(map.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) map.render(&image);
}
BENCHMARK(DrawMap5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void PanStep500(benchmark::State& state) {
  TFieldMap map;
  Setup(map, 500);
  QImage image(map.size(), QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    // The first step moves +8, the second -8, and so on, while every step moves 4 down, so the
    // view drifts vertically but stays near its horizontal start.
    map.PanBy(QPointF(++step % 2 ? 8 : -8, 4));
    map.render(&image);
  }
}
BENCHMARK(PanStep500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Runs without a display unless the caller already chose a platform; QApplication is needed for
  // widget rendering.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  gDir = &dir;
  // The shapefile is written once, before any benchmark, so writing it is never timed.
  WriteShapefile(5000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

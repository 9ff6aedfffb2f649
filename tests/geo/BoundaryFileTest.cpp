// Reading boundary files: every format farmers hold, reprojection to WGS 84, geodesic
// areas against an independent computation, and the files that are refused.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BoundaryFixtures.h"
#include "pBoundaryFile.h"
#include "pZip.h"

namespace {

// The area of a geometry computed by Planimeter, ring by ring (holes subtracted).
double PlanimeterArea(const TBoundaryGeometry& geometry) {
  // Each line gives the latitude first and then the longitude, to 12 decimals.
  auto ringArea = [](const TRing& ring) {
    QStringList lines;
    for (const TLonLat& p : ring) lines << QStringLiteral("%1 %2").arg(p.Lat, 0, 'f', 12).arg(p.Lon, 0, 'f', 12);
    return Planimeter(lines).Area;
  };
  double area = 0;
  for (const TPolygonPart& part : geometry) {
    area += ringArea(part.Outer);
    for (const TRing& hole : part.Holes) area -= ringArea(hole);
  }
  return area;
}

// Returns the first feature whose FeatureLabel equals the name, or nullptr when none does.
const TBoundaryFeature* Named(const TBoundaryFile& file, const QString& name) {
  for (const TBoundaryFeature& f : file.Features)
    if (FeatureLabel(file, f) == name) return &f;
  return nullptr;
}

class BoundaryFileTest : public ::testing::Test {
protected:
  QString Path(const QString& name) const { return Dir.filePath(name); }
  TBoundaryFile Read(const QString& path) {
    TBoundaryFile file;
    QString error;
    // The error text is printed only when the read fails.
    EXPECT_TRUE(ReadBoundaryFile(path, file, error)) << error.toStdString();
    return file;
  }
  QTemporaryDir Dir;
};

// The same three fields in every format and coordinate system read as the same fields
// with the same areas; the areas agree with Planimeter within 0.01 %.
TEST_F(BoundaryFileTest, EveryFormatGivesTheSameFieldsAndAreas) {
  const auto farm = FixtureFarm();
  // The farm's UTM 14 coordinates are kept in the shapefile with a .prj beside it, converted to
  // WGS 84 for GeoJSON and KML, and kept in UTM for GeoPackage.
  WriteBoundaryLayer(Path(QStringLiteral("farm.shp")), "ESRI Shapefile", kUtm14, kUtm14, farm);
  ASSERT_TRUE(QFile::exists(Path(QStringLiteral("farm.prj"))));
  WriteBoundaryLayer(Path(QStringLiteral("farm.geojson")), "GeoJSON", kUtm14, kWgs84, farm);
  WriteBoundaryLayer(Path(QStringLiteral("farm.kml")), "KML", kUtm14, kWgs84, farm);
  WriteBoundaryLayer(Path(QStringLiteral("farm.gpkg")), "GPKG", kUtm14, kUtm14, farm);
  const QString zipped = Path(QStringLiteral("zipped"));
  ASSERT_TRUE(QDir().mkpath(zipped));
  WriteBoundaryLayer(QDir(zipped).filePath(QStringLiteral("farm.shp")), "ESRI Shapefile", kUtm14, kUtm14, farm);
  // The zipped copy is a bare shapefile folder, so the reader must open it from inside the
  // archive.
  ASSERT_TRUE(ZipFolder(zipped, Path(QStringLiteral("farm.zip")), false));

  const TBoundaryFile reference = Read(Path(QStringLiteral("farm.shp")));
  ASSERT_EQ(reference.Features.size(), 3u);
  // The .prj gives a coordinate system, so the layer is not assumed to be WGS 84.
  EXPECT_FALSE(reference.TakenAsWgs84);
  for (const TBoundaryFeature& f : reference.Features) {
    SCOPED_TRACE(FeatureLabel(reference, f).toStdString());
    const double planimeter = PlanimeterArea(f.Geometry);
    ASSERT_GT(planimeter, 0);
    // 1e-4 of the area is the 0.01 % tolerance.
    EXPECT_NEAR(f.Measure.SquareMetres, planimeter, planimeter * 1e-4);
    // A northing near 5500000 in zone 14 is about latitude 49.6, which shows the points were
    // converted from metres.
    EXPECT_NEAR(f.Geometry.front().Outer.front().Lat, 49.6, 0.1);  // reprojected to longitude/latitude
  }
  // The hole is kept and subtracted; the two parts are added. UTM distorts areas by less than
  // 0.1 % here, so the planar areas are a check of the shapes.
  EXPECT_EQ(Named(reference, QStringLiteral("Home Quarter"))->Geometry.front().Holes.size(), 1u);
  // 800 × 400 less the 100 × 100 hole is 310000 m²; the tolerance of 320 is about 0.1 %.
  EXPECT_NEAR(Named(reference, QStringLiteral("Home Quarter"))->Measure.SquareMetres, 800 * 400 - 100 * 100, 320);
  EXPECT_EQ(Named(reference, QStringLiteral("River Flat"))->Geometry.size(), 2u);
  // A 500 × 400 triangle (100000 m²) plus a 400 × 300 rectangle (120000 m²) is 220000 m².
  EXPECT_NEAR(Named(reference, QStringLiteral("River Flat"))->Measure.SquareMetres, 500 * 400 / 2 + 400 * 300, 320);

  for (const char* other : {"farm.geojson", "farm.kml", "farm.gpkg", "farm.zip"}) {
    SCOPED_TRACE(other);
    const TBoundaryFile file = Read(Path(QLatin1String(other)));
    ASSERT_EQ(file.Features.size(), 3u);
    for (const TBoundaryFeature& f : reference.Features) {
      // Features are matched by label, since other formats may give them in a different order.
      const TBoundaryFeature* same = Named(file, FeatureLabel(reference, f));
      ASSERT_NE(same, nullptr) << FeatureLabel(reference, f).toStdString();
      EXPECT_NEAR(same->Measure.SquareMetres, f.Measure.SquareMetres, f.Measure.SquareMetres * 1e-4);
      EXPECT_NEAR(same->Measure.Metres, f.Measure.Metres, f.Measure.Metres * 1e-4);
    }
  }
}

TEST_F(BoundaryFileTest, ALayerWithoutCoordinateSystemIsTakenAsWgs84OnlyInRange) {
  const std::vector<TFixtureFeature> lonLat = {
      {QStringLiteral("Creek"), QStringLiteral("POLYGON ((-97.5 49.5, -97.49 49.5, -97.49 49.51, -97.5 49.51, -97.5 49.5))")}};
  // A target of 0 writes no coordinate system, which the missing .prj below confirms.
  WriteBoundaryLayer(Path(QStringLiteral("plain.shp")), "ESRI Shapefile", kWgs84, 0, lonLat);
  ASSERT_FALSE(QFile::exists(Path(QStringLiteral("plain.prj"))));
  const TBoundaryFile file = Read(Path(QStringLiteral("plain.shp")));
  EXPECT_TRUE(file.TakenAsWgs84);
  ASSERT_EQ(file.Features.size(), 1u);
  EXPECT_NEAR(file.Features[0].Measure.SquareMetres, PlanimeterArea(file.Features[0].Geometry),
              file.Features[0].Measure.SquareMetres * 1e-4);

  // The same UTM metres with no coordinate system fall outside longitude and latitude, so the file
  // is refused and the first feature is named.
  WriteBoundaryLayer(Path(QStringLiteral("metres.shp")), "ESRI Shapefile", kUtm14, 0, FixtureFarm());
  TBoundaryFile refused;
  QString error;
  EXPECT_FALSE(ReadBoundaryFile(Path(QStringLiteral("metres.shp")), refused, error));
  EXPECT_EQ(error, QStringLiteral("The boundary file \"metres.shp\" has no coordinate system, and the coordinates of "
                                  "\"North Forty\" (feature 1) are not longitudes and latitudes.\rSave the file with "
                                  "its coordinate system (for a shapefile, the .prj file beside it) and import it again."));
}

TEST_F(BoundaryFileTest, OtherShapesAreSkippedAndListed) {
  auto features = FixtureFarm();
  features.push_back({QStringLiteral("Well"), QStringLiteral("POINT (600100 5500100)")});
  features.push_back({QStringLiteral("Fence"), QStringLiteral("LINESTRING (600000 5500000, 600800 5500000)")});
  WriteBoundaryLayer(Path(QStringLiteral("mixed.geojson")), "GeoJSON", kUtm14, kWgs84, features);
  const TBoundaryFile file = Read(Path(QStringLiteral("mixed.geojson")));
  EXPECT_EQ(file.Features.size(), 3u);
  // Numbering counts from 1 across every feature, so after the three farm fields the point is 4
  // and the line is 5; the polygons are still read.
  EXPECT_EQ(file.Skipped, (QStringList{QStringLiteral("\"Well\" (feature 4): a point, not a polygon"),
                                       QStringLiteral("\"Fence\" (feature 5): a line, not a polygon")}));
}

// Files refused with a clear message.
struct TRefusalCase {
  const char* Name;
  const char* File;
  void (*Write)(const QString& path);
  // Only this prefix is compared, so the rest of the message may vary.
  const char* Message;  // the start of the message
};

void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

const TRefusalCase kRefusals[] = {
    {"Unreadable", "broken.geojson", [](const QString& p) {
       QFile f(p);
       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("this is not a boundary file");
     },
     "Error: cannot read the boundary file \"broken.geojson\"."},
    {"NoPolygon", "wells.geojson", [](const QString& p) {
       WriteBoundaryLayer(p, "GeoJSON", kWgs84, kWgs84, {{QStringLiteral("Well"), QStringLiteral("POINT (-97.5 49.5)")}});
     },
     "The boundary file \"wells.geojson\" holds no polygon: there is no field boundary to import."},
    {"SelfIntersecting", "bowtie.geojson", [](const QString& p) {
       WriteBoundaryLayer(p, "GeoJSON", kUtm14, kWgs84,
                          {FixtureFarm()[0], {QStringLiteral("Bow Tie"), QStringLiteral("POLYGON ((600000 5502000, 600800 "
                                                                                        "5502800, 600800 5502000, 600000 "
                                                                                        "5502800, 600000 5502000))")}});
     },
     "The boundary file \"bowtie.geojson\" is refused: the boundary of \"Bow Tie\" (feature 2) crosses itself."},
    {"OutOfRange", "wrongcrs.geojson", [](const QString& p) {
       // Metres written as if they were degrees (a wrong coordinate system).
       WriteBoundaryLayer(p, "GeoJSON", kWgs84, kWgs84, {{QStringLiteral("Far"), QStringLiteral("POLYGON ((600000 5500000, 600800 5500000, 600800 5500800, 600000 5500000))")}});
     },
     "The boundary file \"wrongcrs.geojson\" is refused: \"Far\" (feature 1) has coordinates outside longitude -180 to "
     "180 and latitude -90 to 90."},
    {"TooManyFeatures", "many.geojson", [](const QString& p) {
       QFile f(p);
       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("{\"type\":\"FeatureCollection\",\"features\":[");
       // i runs from 0 to kMaxBoundaryFeatures inclusive, writing one feature more than the limit;
       // every feature after the first is preceded by a comma.
       for (int i = 0; i <= kMaxBoundaryFeatures; ++i)
         f.write(QByteArray(i ? "," : "") + "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Point\",\"coordinates\":[0,0]}}");
       f.write("]}");
     },
     "The boundary file \"many.geojson\" holds 50"},
};

class BoundaryRefusalTest : public BoundaryFileTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(BoundaryRefusalTest, IsRefusedWithItsMessage) {
  const TRefusalCase& c = GetParam();
  const QString path = Path(QLatin1String(c.File));
  c.Write(path);
  TBoundaryFile file;
  QString error;
  EXPECT_FALSE(ReadBoundaryFile(path, file, error));
  EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Message))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, BoundaryRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

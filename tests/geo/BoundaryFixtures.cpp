/*
 * Test helpers for boundary files. WriteBoundaryLayer builds a vector layer through a named GDAL
 * driver from WKT features, reprojecting each one only when the file's EPSG is set and differs
 * from the given EPSG. FixtureFarm supplies three fixed features in projected metres. Planimeter
 * writes lat/lon lines to an external program's standard input and parses the numbers it prints
 * back.
 */
#include "BoundaryFixtures.h"

#include <memory>

#include <QProcess>
#include <QStringList>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

void WriteBoundaryLayer(const QString& path, const char* driverName, int givenEpsg, int fileEpsg,
                        const std::vector<TFixtureFeature>& features) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
  ASSERT_NE(driver, nullptr) << driverName;
  std::unique_ptr<GDALDataset> dataset(driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_NE(dataset, nullptr) << path.toStdString();
  OGRSpatialReference given, file;
  given.importFromEPSG(givenEpsg);
  // Traditional GIS order keeps x as easting or longitude, so EPSG 4326 coordinates are read and
  // written as lon lat rather than in the authority's lat lon order.
  given.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (fileEpsg) {
    file.importFromEPSG(fileEpsg);
    file.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }
  std::unique_ptr<OGRCoordinateTransformation> transform;
  // There is no transform when fileEpsg is 0 or equals givenEpsg, so the WKT coordinates go into
  // the file unchanged.
  if (fileEpsg && fileEpsg != givenEpsg) transform.reset(OGRCreateCoordinateTransformation(&given, &file));
  OGRLayer* layer = dataset->CreateLayer("fields", fileEpsg ? &file : nullptr, wkbUnknown, nullptr);
  ASSERT_NE(layer, nullptr);
  OGRFieldDefn name("Name", OFTString);
  OGRFieldDefn code("Code", OFTInteger);
  ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
  ASSERT_EQ(layer->CreateField(&code), OGRERR_NONE);
  int number = 0;
  for (const TFixtureFeature& f : features) {
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("Name", f.Name.toUtf8().constData());
    // The pre-increment makes the first feature's Code 1, so in FixtureFarm order River Flat gets
    // 3.
    feature.SetField("Code", ++number);
    OGRGeometry* geometry = nullptr;
    ASSERT_EQ(OGRGeometryFactory::createFromWkt(f.Wkt.toUtf8().constData(), nullptr, &geometry), OGRERR_NONE)
        << f.Wkt.toStdString();
    if (transform) {
      ASSERT_EQ(geometry->transform(transform.get()), OGRERR_NONE);
    }
    // SetGeometryDirectly takes ownership of the parsed geometry, so it is not deleted here.
    feature.SetGeometryDirectly(geometry);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  GDALClose(GDALDataset::ToHandle(dataset.release()));
}

std::vector<TFixtureFeature> FixtureFarm() {
  return {
      {QStringLiteral("North Forty"),
       QStringLiteral("POLYGON ((600000 5500000, 600800 5500000, 600800 5500800, 600000 5500800, 600000 5500000))")},
      {QStringLiteral("Home Quarter"),
       QStringLiteral("POLYGON ((601000 5500000, 601800 5500000, 601800 5500400, 601000 5500400, 601000 5500000), "
                      "(601100 5500100, 601100 5500200, 601200 5500200, 601200 5500100, 601100 5500100))")},
      {QStringLiteral("River Flat"),
       QStringLiteral("MULTIPOLYGON (((600000 5501000, 600500 5501000, 600250 5501400, 600000 5501000)), "
                      "((600600 5501000, 601000 5501000, 601000 5501300, 600600 5501300, 600600 5501000)))")},
  };
}

TPlanimeterResult Planimeter(const QStringList& latLonLines) {
  QProcess process;
  process.start(QStringLiteral("Planimeter"), {});
  if (!process.waitForStarted(10000)) return {};
  process.write((latLonLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  process.closeWriteChannel();
  if (!process.waitForFinished(30000)) return {};
  // "number-of-vertices perimeter area"
  const QStringList parts = QString::fromUtf8(process.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
  if (parts.size() < 3) return {};
  // abs keeps only the size of the reported area, whatever its sign. A start or finish timeout, or
  // fewer than three tokens, returns the default result of -1 and -1.
  return {std::abs(parts[2].toDouble()), parts[1].toDouble()};
}

/*
 * Writes the given field boundaries to a GeoJSON, KML or zipped Shapefile file through GDAL.
 * ExportFieldBoundaries makes a scratch folder beside the target and has WriteLayer create a
 * dataset there with one WGS 84 layer, eight attributes and one feature per field that has a
 * geometry. GeometryOf and RingOf turn each field's parts and rings into OGR polygons along the
 * way. For the Shapefile, the layer's files are zipped with ZipFolder. The one finished file is
 * then renamed onto the target. A GDAL quiet error handler is pushed for the whole run and popped
 * on every return, so GDAL's last message can become the cause shown to the user.
 */
#include "pBoundaryExport.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "pDurableFiles.h"
#include "pZip.h"

namespace {

// TRing does not repeat its first vertex, so the ring is closed here by adding the first point
// again at the end, as OGR rings need. A ring of A, B, C becomes A, B, C, A; an empty ring stays
// empty.
OGRLinearRing RingOf(const TRing& ring) {
  OGRLinearRing out;
  for (const TLonLat& p : ring) out.addPoint(p.Lon, p.Lat);
  if (!ring.empty()) out.addPoint(ring.front().Lon, ring.front().Lat);
  return out;
}

// One part gives a plain polygon, and any other count gives a multipolygon. The first ring added
// to each polygon is its exterior and each later one a hole.
std::unique_ptr<OGRGeometry> GeometryOf(const TBoundaryGeometry& geometry) {
  auto polygonOf = [](const TPolygonPart& part) {
    auto polygon = std::make_unique<OGRPolygon>();
    OGRLinearRing outer = RingOf(part.Outer);
    polygon->addRing(&outer);
    for (const TRing& hole : part.Holes) {
      OGRLinearRing inner = RingOf(hole);
      polygon->addRing(&inner);
    }
    return polygon;
  };
  if (geometry.size() == 1) return polygonOf(geometry.front());
  auto multi = std::make_unique<OGRMultiPolygon>();
  // addGeometryDirectly takes ownership of the polygon, so the unique_ptr gives it up with
  // release.
  for (const TPolygonPart& part : geometry) multi->addGeometryDirectly(polygonOf(part).release());
  return multi;
}

// A width of 0 or less leaves the driver's default width. False when the driver refuses the field,
// with the reason left in GDAL's last error.
bool AddField(OGRLayer& layer, const char* name, OGRFieldType type, int width) {
  OGRFieldDefn field(name, type);
  if (width > 0) field.SetWidth(width);
  return layer.CreateField(&field) == OGRERR_NONE;
}

// Writes the features into File (a new file of the format's driver).
bool WriteLayer(const std::vector<TFieldBoundary>& fields, const QHash<qint64, QString>& crops, int cropYear,
                const QString& file, TBoundaryExportFormat format, int& exported, QString& cause) {
  // Any format other than GeoJSON or KML falls to the Shapefile driver, which
  // ExportFieldBoundaries uses only for ZippedShapefile.
  const char* driverName = format == TBoundaryExportFormat::GeoJson ? "GeoJSON"
                           : format == TBoundaryExportFormat::Kml   ? "KML"
                                                                    : "ESRI Shapefile";
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
  if (!driver) {
    cause = QStringLiteral("the %1 writer is missing").arg(QLatin1String(driverName));
    return false;
  }
  // Zero size, zero bands and GDT_Unknown is how a vector-only dataset is created through
  // GDALDriver::Create.
  std::unique_ptr<GDALDataset> dataset(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) {
    cause = QString::fromUtf8(CPLGetLastErrorMsg());
    return false;
  }
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  // Traditional GIS order keeps x as longitude and y as latitude, matching RingOf's addPoint(Lon,
  // Lat).
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  char** options = nullptr;
  // The ENCODING layer option asks the Shapefile driver to store attribute text as UTF-8. It is
  // only passed to that driver. The string list is freed straight after CreateLayer, on either
  // outcome.
  if (format == TBoundaryExportFormat::ZippedShapefile) options = CSLSetNameValue(options, "ENCODING", "UTF-8");
  // The layer takes the file's base name. A Shapefile layer is declared as polygons, while GeoJSON
  // and KML layers accept any geometry type.
  OGRLayer* layer = dataset->CreateLayer(QFileInfo(file).completeBaseName().toUtf8().constData(), &wgs84,
                                         format == TBoundaryExportFormat::ZippedShapefile ? wkbPolygon : wkbUnknown,
                                         options);
  CSLDestroy(options);
  // The fields are created in this order, and the chain stops at the first one the driver refuses.
  if (!layer || !AddField(*layer, "Name", OFTString, 40) || !AddField(*layer, "Size", OFTReal, 0) ||
      !AddField(*layer, "SizeUnits", OFTString, 10) || !AddField(*layer, "LegalDesc", OFTString, 60) ||
      !AddField(*layer, "Crop", OFTString, 30) || !AddField(*layer, "CropYear", OFTInteger, 0) ||
      !AddField(*layer, "AreaHa", OFTReal, 0) || !AddField(*layer, "PerimM", OFTReal, 0)) {
    cause = QString::fromUtf8(CPLGetLastErrorMsg());
    return false;
  }
  exported = 0;
  for (const TFieldBoundary& f : fields) {
    // Fields without a boundary are passed over and not counted in Exported.
    if (f.Geometry.empty()) continue;
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("Name", f.FieldName.toUtf8().constData());
    // An empty Size leaves the attribute unset (null) rather than 0.
    if (!f.Size.isEmpty()) feature.SetField("Size", f.Size.toDouble());
    feature.SetField("SizeUnits", f.SizeUnits.toUtf8().constData());
    feature.SetField("LegalDesc", f.LegalLandDescription.toUtf8().constData());
    // A field with no entry in Crops gets an empty crop name.
    feature.SetField("Crop", crops.value(f.FieldID).toUtf8().constData());
    feature.SetField("CropYear", cropYear);
    feature.SetField("AreaHa", f.AreaHectares);
    feature.SetField("PerimM", f.PerimeterMetres);
    feature.SetGeometryDirectly(GeometryOf(f.Geometry).release());
    if (layer->CreateFeature(&feature) != OGRERR_NONE) {
      cause = QString::fromUtf8(CPLGetLastErrorMsg());
      return false;
    }
    ++exported;
  }
  // The error state is cleared just before closing, so the check below sees only what failed while
  // the dataset was flushed and closed.
  CPLErrorReset();
  GDALClose(GDALDataset::ToHandle(dataset.release()));
  if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
    cause = QString::fromUtf8(CPLGetLastErrorMsg());
    return false;
  }
  return true;
}

}  // namespace

// Only the last suffix counts, compared in lower case. "farm.GeoJSON" gives GeoJson, while
// "farm.zip.bak" is refused.
bool BoundaryExportFormatOf(const QString& path, TBoundaryExportFormat& format) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("geojson") || suffix == QLatin1String("json")) format = TBoundaryExportFormat::GeoJson;
  else if (suffix == QLatin1String("kml")) format = TBoundaryExportFormat::Kml;
  else if (suffix == QLatin1String("zip")) format = TBoundaryExportFormat::ZippedShapefile;
  else return false;
  return true;
}

bool ExportFieldBoundaries(const std::vector<TFieldBoundary>& fields, const QHash<qint64, QString>& crops, int cropYear,
                           const QString& path, TBoundaryExportFormat format, int& exported, QString& error) {
  // Registering drivers and pushing the quiet handler must come before any GDAL call. Each return
  // path pops the handler once, either inside fail or at the end.
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
  const QFileInfo target(path);
  auto fail = [&](const QString& cause) {
    CPLPopErrorHandler();
    // The cause, when there is one, goes on its own line after "\r" under the general message.
    error = QStringLiteral("Error: cannot export the field boundaries to \"%1\".").arg(QDir::toNativeSeparators(path)) +
            (cause.trimmed().isEmpty() ? QString() : QStringLiteral("\r") + cause.trimmed());
    return false;
  };
  // Written beside the target, so that the finished file is moved in by a rename.
  QTemporaryDir scratch(target.absolutePath() + QStringLiteral("/.acr-export-XXXXXX"));
  if (!scratch.isValid()) return fail(QStringLiteral("The folder cannot be written to."));
  const QString base = target.completeBaseName();
  QString cause;
  if (format == TBoundaryExportFormat::ZippedShapefile) {
    const QString folder = scratch.filePath(QStringLiteral("shapefile"));
    // Each Shapefile part is written as its own file, so they are gathered in a subfolder that
    // ZipFolder can archive on its own.
    if (!QDir().mkpath(folder)) return fail(QString());
    if (!WriteLayer(fields, crops, cropYear, QDir(folder).filePath(base + QStringLiteral(".shp")), format, exported, cause))
      return fail(cause);
    // The name already holds ".zip", so ZipFolder uses it unchanged. ZipFolder is false when no
    // file went into the archive.
    const QString archive = scratch.filePath(QStringLiteral("export.zip"));
    if (!ZipFolder(folder, archive, false)) return fail(QStringLiteral("The archive cannot be written."));
    // Both paths are in the target's folder, so the finished file is moved in by a rename that
    // replaces any existing target.
    if (!RenameFile(archive, target.absoluteFilePath())) return fail(QString());
  } else {
    const QString file = scratch.filePath(target.fileName());
    if (!WriteLayer(fields, crops, cropYear, file, format, exported, cause)) return fail(cause);
    if (!RenameFile(file, target.absoluteFilePath())) return fail(QString());
  }
  CPLPopErrorHandler();
  return true;
}

/*
 * Reads every layer of a vector file through GDAL into a TBoundaryFile of polygon features in WGS
 * 84 longitude/latitude. ReadBoundaryFile opens the file, with a ".zip" read through /vsizip/ by
 * GdalPath, and first checks the total feature count. Then, layer by layer, it merges attribute
 * names into one column list, builds a transformation to WGS 84 when the layer's system differs,
 * and converts each geometry with PolygonsOf and AddPart. Features without a usable polygon are
 * listed in Skipped. A ring that crosses itself, a failed conversion or an out-of-range coordinate
 * refuses the whole file. TQuietGdal keeps GDAL's error handler quiet for the whole read, so
 * GdalMessage can quote GDAL's last error.
 */
#include "pBoundaryFile.h"

#include <memory>

#include <QFileInfo>
#include <QLocale>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

namespace {

// GDAL's own messages are kept for ours, not printed.
class TQuietGdal {
public:
  // Drivers are registered on every read. The error state is reset so that GdalMessage reports
  // only what failed after this point.
  TQuietGdal() {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  // Pops exactly the handler the constructor pushed, on every return from the reading function's
  // scope.
  ~TQuietGdal() { CPLPopErrorHandler(); }
  TQuietGdal(const TQuietGdal&) = delete;
  TQuietGdal& operator=(const TQuietGdal&) = delete;
};

// GDAL's last error message, trimmed; empty when nothing failed since the reset.
QString GdalMessage() { return QString::fromUtf8(CPLGetLastErrorMsg()).trimmed(); }

// wkbFlatten drops the Z and M flags, so a 3D line is still described as "a line". Types not
// listed fall back to GDAL's own type name in lower case.
QString GeometryKind(OGRwkbGeometryType type) {
  switch (wkbFlatten(type)) {
    case wkbPoint: return QStringLiteral("a point");
    case wkbMultiPoint: return QStringLiteral("points");
    case wkbLineString: return QStringLiteral("a line");
    case wkbMultiLineString: return QStringLiteral("lines");
    case wkbGeometryCollection: return QStringLiteral("a collection of shapes that are not all polygons");
    default: return QString::fromUtf8(OGRGeometryTypeToName(type)).toLower();
  }
}

// A ring's vertices without the closing repeat and without repeated neighbours.
TRing RingOf(const OGRLinearRing& ring) {
  TRing out;
  out.reserve(size_t(ring.getNumPoints()));
  for (int i = 0; i < ring.getNumPoints(); ++i) {
    const TLonLat p{ring.getX(i), ring.getY(i)};
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
  // The size check keeps a ring that collapsed to one point, so AddPart can reject it for too few
  // corners.
  if (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// The check runs on the ring as read, before RingOf removes any repeats. A ring that only closes
// on its start point still counts as simple.
bool RingCrossesItself(const OGRLinearRing& ring) {
  const OGRLineString line(ring);
  return !line.IsSimple();
}

enum class TPartResult { Ok, TooFewCorners, CrossesItself };

// A missing outer ring, or fewer than three distinct corners, gives TooFewCorners and adds
// nothing. A hole with fewer than three corners is silently dropped, and the part is kept without
// it. A crossing ring, outer or hole, stops the part before it is added.
TPartResult AddPart(const OGRPolygon& polygon, TBoundaryGeometry& geometry) {
  TPolygonPart part;
  const OGRLinearRing* outer = polygon.getExteriorRing();
  if (!outer) return TPartResult::TooFewCorners;
  if (RingCrossesItself(*outer)) return TPartResult::CrossesItself;
  part.Outer = RingOf(*outer);
  if (part.Outer.size() < 3) return TPartResult::TooFewCorners;
  for (int i = 0; i < polygon.getNumInteriorRings(); ++i) {
    const OGRLinearRing* hole = polygon.getInteriorRing(i);
    if (RingCrossesItself(*hole)) return TPartResult::CrossesItself;
    TRing ring = RingOf(*hole);
    if (ring.size() >= 3) part.Holes.push_back(std::move(ring));
  }
  geometry.push_back(std::move(part));
  return TPartResult::Ok;
}

// The polygons of a geometry: false with Reason when it holds something else.
bool PolygonsOf(const OGRGeometry& source, TBoundaryGeometry& geometry, QString& reason, bool& crosses) {
  crosses = false;
  std::unique_ptr<OGRGeometry> linear;
  const OGRGeometry* g = &source;
  if (g->hasCurveGeometry()) {
    linear.reset(g->getLinearGeometry());
    if (!linear) {
      reason = QStringLiteral("a curved shape that cannot be read");
      return false;
    }
    g = linear.get();
  }
  std::vector<const OGRPolygon*> polygons;
  switch (wkbFlatten(g->getGeometryType())) {
    case wkbPolygon: polygons.push_back(g->toPolygon()); break;
    case wkbMultiPolygon:
      for (const OGRPolygon* p : *g->toMultiPolygon()) polygons.push_back(p);
      break;
    // A collection is accepted only when every member is a plain polygon. A multipolygon inside a
    // collection is refused, and the reason then describes the whole collection.
    case wkbGeometryCollection:
      for (const OGRGeometry* member : *g->toGeometryCollection()) {
        if (wkbFlatten(member->getGeometryType()) != wkbPolygon) {
          reason = GeometryKind(g->getGeometryType());
          return false;
        }
        polygons.push_back(member->toPolygon());
      }
      break;
    default: reason = GeometryKind(g->getGeometryType()); return false;
  }
  for (const OGRPolygon* polygon : polygons) {
    switch (AddPart(*polygon, geometry)) {
      case TPartResult::Ok: break;
      case TPartResult::TooFewCorners: break;  // an empty part adds nothing
      // Parts read before the crossing one may already be in Geometry, but the caller refuses the
      // file on Crosses and never uses them.
      case TPartResult::CrossesItself: crosses = true; return false;
    }
  }
  // Reached when every part had too few corners, so the feature is skipped rather than refusing
  // the file.
  if (geometry.empty()) {
    reason = QStringLiteral("a polygon without corners");
    return false;
  }
  return true;
}

// A feature named by an attribute shows that name and its number, for example "\"North 40\"
// (feature 12)". An unnamed one shows only "feature 12".
QString FeatureText(const TBoundaryFile& file, const TBoundaryFeature& feature) {
  const QString label = FeatureLabel(file, feature);
  return label.startsWith(QLatin1String("feature ")) ? label : QStringLiteral("\"%1\" (feature %2)").arg(label).arg(feature.Number);
}

}  // namespace

// The suffix is compared in lower case, so ".ZIP" is read inside the archive too.
// "C:/farm/fields.zip" becomes "/vsizip/C:/farm/fields.zip".
QString GdalPath(const QString& path) {
  const QString lower = path.toLower();
  if (lower.endsWith(QLatin1String(".zip"))) return QStringLiteral("/vsizip/") + path;
  return path;
}

// Attributes are tried in file order. One whose name holds "name" but whose value is blank is
// passed over for the next one that does.
QString FeatureLabel(const TBoundaryFile& file, const TBoundaryFeature& feature) {
  for (int i = 0; i < file.AttributeNames.size(); ++i)
    if (file.AttributeNames[i].contains(QLatin1String("name"), Qt::CaseInsensitive) && i < feature.Values.size() &&
        !feature.Values[i].trimmed().isEmpty())
      return feature.Values[i].trimmed();
  return QStringLiteral("feature %1").arg(feature.Number);
}

bool ReadBoundaryFile(const QString& path, TBoundaryFile& file, QString& error) {
  // The output is cleared first, so a refused file leaves no features from an earlier read.
  file = {};
  file.Path = path;
  error.clear();
  const QString name = QFileInfo(path).fileName();
  const TQuietGdal quiet;
  std::unique_ptr<GDALDataset> dataset(
      GDALDataset::Open(GdalPath(path).toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!dataset || dataset->GetLayerCount() == 0) {
    const QString cause = GdalMessage();
    error = QStringLiteral("Error: cannot read the boundary file \"%1\".\rIt is not a Shapefile, GeoJSON, KML, KMZ or "
                           "GeoPackage file that can be read%2")
                .arg(name, cause.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\r") + cause);
    return false;
  }
  GIntBig total = 0;
  // Forcing the count may read each layer through. A layer that cannot count gives a negative
  // number, which is treated as 0, so the guard in the feature loop below still limits the total.
  for (OGRLayer* layer : dataset->GetLayers()) total += std::max<GIntBig>(0, layer->GetFeatureCount(TRUE));
  auto tooMany = [&](GIntBig count) {
    error = QStringLiteral("The boundary file \"%1\" holds %2 features.\rAt most %3 features can be imported at a time.")
                .arg(name, QLocale::system().toString(qint64(count)), QLocale::system().toString(kMaxBoundaryFeatures));
    return false;
  };
  if (total > kMaxBoundaryFeatures) return tooMany(total);

  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  // With one layer the source is just the file name; with several it names the layer as well.
  const bool severalLayers = dataset->GetLayerCount() > 1;
  int number = 0;
  for (OGRLayer* layer : dataset->GetLayers()) {
    const QString source = severalLayers ? name + QStringLiteral(", layer ") + QString::fromUtf8(layer->GetName()) : name;
    // The layer's attributes, placed among the file's.
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    // Column maps a layer's field index to the file-wide attribute index, reusing names already
    // seen. If layer 1 has Name and Acres and layer 2 has Acres and Crop, layer 2's column is {1,
    // 2}.
    std::vector<int> column;
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
      const QString attribute = QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef());
      int at = int(file.AttributeNames.indexOf(attribute));
      if (at < 0) {
        at = int(file.AttributeNames.size());
        file.AttributeNames << attribute;
      }
      column.push_back(at);
    }
    std::unique_ptr<OGRCoordinateTransformation> transform;
    const OGRSpatialReference* layerSrs = layer->GetSpatialRef();
    if (layerSrs) {
      // The layer owns its spatial reference, so a clone takes the axis-order change. No
      // transformation is made when the system is already WGS 84.
      std::unique_ptr<OGRSpatialReference> from(layerSrs->Clone());
      from->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      if (!from->IsSame(&wgs84)) {
        transform.reset(OGRCreateCoordinateTransformation(from.get(), &wgs84));
        if (!transform) {
          error = QStringLiteral("Error: cannot convert the coordinates of the boundary file \"%1\" to longitude and "
                                 "latitude.\r%2")
                      .arg(name, GdalMessage());
          return false;
        }
      }
    } else {
      // Without a coordinate system the coordinates are kept as they are. The range check further
      // down is then the only test that they are longitudes and latitudes.
      file.TakenAsWgs84 = true;
    }
    layer->ResetReading();
    for (auto& ogrFeature : *layer) {
      // Number counts every feature, skipped ones included, so it follows file order across layers
      // and matches the messages.
      if (++number > kMaxBoundaryFeatures) return tooMany(number);
      TBoundaryFeature feature;
      feature.Number = number;
      feature.Source = source;
      // Values is padded only to the attributes known so far; later layers can add more, which the
      // loop after reading fills in.
      for (qsizetype i = feature.Values.size(); i < file.AttributeNames.size(); ++i) feature.Values << QString();
      // Null or unset values stay as the empty string.
      for (int i = 0; i < int(column.size()); ++i)
        if (ogrFeature->IsFieldSetAndNotNull(i))
          feature.Values[column[size_t(i)]] = QString::fromUtf8(ogrFeature->GetFieldAsString(i));
      const OGRGeometry* original = ogrFeature->GetGeometryRef();
      if (!original || original->IsEmpty()) {
        file.Skipped << QStringLiteral("%1: no shape").arg(FeatureText(file, feature));
        continue;
      }
      // Transform changes a geometry in place, and the original belongs to the OGR feature, so a
      // clone is transformed instead.
      std::unique_ptr<OGRGeometry> shape(original->clone());
      if (transform && shape->transform(transform.get()) != OGRERR_NONE) {
        error = QStringLiteral("The boundary file \"%1\" is refused: the coordinates of %2 cannot be converted to "
                               "longitude and latitude.")
                    .arg(name, FeatureText(file, feature));
        return false;
      }
      QString reason;
      bool crosses = false;
      // On success PolygonsOf has filled feature.Geometry. A skipped feature is dropped, but its
      // number has already been used.
      if (!PolygonsOf(*shape, feature.Geometry, reason, crosses)) {
        if (crosses) {
          error = QStringLiteral("The boundary file \"%1\" is refused: the boundary of %2 crosses itself.\rMend the "
                                 "boundary in the program that made the file and import it again.")
                      .arg(name, FeatureText(file, feature));
          return false;
        }
        file.Skipped << QStringLiteral("%1: %2, not a polygon").arg(FeatureText(file, feature), reason);
        continue;
      }
      // Checked after reprojection. The message blames the missing coordinate system only when the
      // layer had none.
      if (!InLonLatRange(feature.Geometry)) {
        error = layerSrs ? QStringLiteral("The boundary file \"%1\" is refused: %2 has coordinates outside longitude "
                                          "-180 to 180 and latitude -90 to 90.")
                               .arg(name, FeatureText(file, feature))
                         : QStringLiteral("The boundary file \"%1\" has no coordinate system, and the coordinates of %2 "
                                          "are not longitudes and latitudes.\rSave the file with its coordinate system "
                                          "(for a shapefile, the .prj file beside it) and import it again.")
                               .arg(name, FeatureText(file, feature));
        return false;
      }
      feature.Measure = MeasureGeometry(feature.Geometry);
      file.Features.push_back(std::move(feature));
    }
  }
  // After this every feature has exactly one value per file attribute, so Values can be indexed by
  // any attribute index.
  for (TBoundaryFeature& feature : file.Features)
    while (feature.Values.size() < file.AttributeNames.size()) feature.Values << QString();
  // Features that were all skipped still refuse the file, and their Skipped lines are kept in
  // File.
  if (file.Features.empty()) {
    error = QStringLiteral("The boundary file \"%1\" holds no polygon: there is no field boundary to import.").arg(name);
    return false;
  }
  return true;
}

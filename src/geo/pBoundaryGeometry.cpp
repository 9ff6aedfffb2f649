/*
 * Converts field boundaries between the TBoundaryGeometry vectors and GeoJSON text, and measures
 * them on the WGS 84 ellipsoid with GeographicLib. Writing closes every ring, and reading drops
 * the closing repeat and requires three vertices or more, so a geometry written and read back
 * matches. MeasureGeometry adds the parts, subtracts holes from the area and adds every ring's
 * length. HectaresInUnits converts an area by unit name. TLocalProjection caches the centre's
 * trigonometry and earth-centred position once, so that Forward maps each point to metres east and
 * north of it.
 */
#include "pBoundaryGeometry.h"

#include <cmath>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// GeoJSON rings repeat their first position at the end, which TRing leaves out, so it is appended
// here.
QJsonArray RingToJson(const TRing& ring) {
  QJsonArray points;
  for (const TLonLat& p : ring) points.append(QJsonArray{p.Lon, p.Lat});
  if (!ring.empty()) points.append(QJsonArray{ring.front().Lon, ring.front().Lat});
  return points;
}

QJsonArray PartToJson(const TPolygonPart& part) {
  QJsonArray rings{RingToJson(part.Outer)};
  for (const TRing& hole : part.Holes) rings.append(RingToJson(hole));
  return rings;
}

// Each position needs two numbers at least; a third coordinate is ignored. A value that is not an
// array reads as no points and fails. The closing repeat is removed, and fewer than three vertices
// fails.
bool RingFromJson(const QJsonValue& value, TRing& ring) {
  ring.clear();
  for (const QJsonValue& point : value.toArray()) {
    const QJsonArray xy = point.toArray();
    if (xy.size() < 2 || !xy[0].isDouble() || !xy[1].isDouble()) return false;
    ring.push_back({xy[0].toDouble(), xy[1].toDouble()});
  }
  if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  return ring.size() >= 3;
}

// Any hole that cannot be read fails the whole part; holes are not dropped here.
bool PartFromJson(const QJsonValue& value, TPolygonPart& part) {
  const QJsonArray rings = value.toArray();
  if (rings.isEmpty() || !RingFromJson(rings[0], part.Outer)) return false;
  part.Holes.clear();
  for (qsizetype i = 1; i < rings.size(); ++i) {
    TRing hole;
    if (!RingFromJson(rings[i], hole)) return false;
    part.Holes.push_back(std::move(hole));
  }
  return true;
}

// Area (absolute) and length of one ring.
void MeasureRing(const TRing& ring, double& area, double& length) {
  GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84(), false);
  for (const TLonLat& p : ring) polygon.AddPoint(p.Lat, p.Lon);
  double perimeter = 0, signedArea = 0;
  polygon.Compute(false, true, perimeter, signedArea);
  area = std::fabs(signedArea);
  length = perimeter;
}

}  // namespace

// One part gives a Polygon, and any other count a MultiPolygon, including an empty one for no
// parts.
QString GeometryToGeoJson(const TBoundaryGeometry& geometry) {
  QJsonObject object;
  if (geometry.size() == 1) {
    object.insert(QStringLiteral("type"), QStringLiteral("Polygon"));
    object.insert(QStringLiteral("coordinates"), PartToJson(geometry.front()));
  } else {
    QJsonArray parts;
    for (const TPolygonPart& part : geometry) parts.append(PartToJson(part));
    object.insert(QStringLiteral("type"), QStringLiteral("MultiPolygon"));
    object.insert(QStringLiteral("coordinates"), parts);
  }
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not JSON gives an empty object with no type, which returns false. A MultiPolygon
// with no parts also returns false. A part that fails leaves the parts read before it in Geometry.
bool GeometryFromGeoJson(const QString& text, TBoundaryGeometry& geometry) {
  geometry.clear();
  const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString type = object.value(QStringLiteral("type")).toString();
  const QJsonValue coordinates = object.value(QStringLiteral("coordinates"));
  if (type == QLatin1String("Polygon")) {
    TPolygonPart part;
    if (!PartFromJson(coordinates, part)) return false;
    geometry.push_back(std::move(part));
    return true;
  }
  if (type != QLatin1String("MultiPolygon")) return false;
  for (const QJsonValue& value : coordinates.toArray()) {
    TPolygonPart part;
    if (!PartFromJson(value, part)) return false;
    geometry.push_back(std::move(part));
  }
  return !geometry.empty();
}

// Holes are subtracted from the area but their length is added to the perimeter. An outer ring of
// 10 ha with a 1 ha hole gives 9 ha.
TGeodesicMeasure MeasureGeometry(const TBoundaryGeometry& geometry) {
  TGeodesicMeasure measure;
  for (const TPolygonPart& part : geometry) {
    double area = 0, length = 0;
    MeasureRing(part.Outer, area, length);
    measure.SquareMetres += area;
    measure.Metres += length;
    for (const TRing& hole : part.Holes) {
      MeasureRing(hole, area, length);
      measure.SquareMetres -= area;
      measure.Metres += length;
    }
  }
  return measure;
}

// For acres the hectares are divided by the hectares in one acre: 40.468564224 ha gives 100 acres.
std::optional<double> HectaresInUnits(double hectares, const QString& units) {
  const QString name = units.trimmed().toLower();
  if (name == QLatin1String("hectares") || name == QLatin1String("hectare") || name == QLatin1String("ha"))
    return hectares;
  if (name == QLatin1String("acres") || name == QLatin1String("acre") || name == QLatin1String("ac"))
    return hectares / kHectaresPerAcre;
  return std::nullopt;
}

// The comparisons are negated as a whole, so a NaN coordinate also fails the check.
bool InLonLatRange(const TBoundaryGeometry& geometry) {
  auto ringOk = [](const TRing& ring) {
    for (const TLonLat& p : ring)
      if (!(p.Lon >= -180 && p.Lon <= 180 && p.Lat >= -90 && p.Lat <= 90)) return false;
    return true;
  };
  for (const TPolygonPart& part : geometry) {
    if (!ringOk(part.Outer)) return false;
    for (const TRing& hole : part.Holes)
      if (!ringOk(hole)) return false;
  }
  return true;
}

// Local east/north/up coordinates about the centre, from earth-centred ones.
TLocalProjection::TLocalProjection(const TLonLat& centre) {
  const double lat = centre.Lat * M_PI / 180, lon = centre.Lon * M_PI / 180;
  FSinLat = std::sin(lat);
  FCosLat = std::cos(lat);
  FSinLon = std::sin(lon);
  FCosLon = std::cos(lon);
  GeographicLib::Geocentric::WGS84().Forward(centre.Lat, centre.Lon, 0, FX0, FY0, FZ0);
}

// The point's offset from the centre in earth-centred coordinates is rotated into the centre's
// east and north axes, and the up component is not kept. The centre itself maps to 0, 0.
void TLocalProjection::Forward(const TLonLat& point, double& east, double& north) const {
  double x = 0, y = 0, z = 0;
  GeographicLib::Geocentric::WGS84().Forward(point.Lat, point.Lon, 0, x, y, z);
  x -= FX0;
  y -= FY0;
  z -= FZ0;
  east = -FSinLon * x + FCosLon * y;
  north = -FSinLat * FCosLon * x - FSinLat * FSinLon * y + FCosLat * z;
}

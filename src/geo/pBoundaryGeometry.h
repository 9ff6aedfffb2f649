// Field boundaries in WGS 84 longitude/latitude: polygons with holes, one or more parts,
// their GeoJSON text, and their geodesic area and perimeter on the WGS 84 ellipsoid.
#pragma once

#include <optional>
#include <vector>

#include <QString>

struct TLonLat {
  double Lon = 0;
  double Lat = 0;
  bool operator==(const TLonLat&) const = default;
};

// A ring's vertices in order, not repeating the first at the end.
using TRing = std::vector<TLonLat>;

struct TPolygonPart {
  TRing Outer;
  std::vector<TRing> Holes;
  bool operator==(const TPolygonPart&) const = default;
};

// One part: a polygon; more: a multipolygon.
using TBoundaryGeometry = std::vector<TPolygonPart>;

// "Polygon" or "MultiPolygon" GeoJSON geometry, rings closed as GeoJSON wants them.
QString GeometryToGeoJson(const TBoundaryGeometry& geometry);
// False for text that is not a Polygon or MultiPolygon with rings of three vertices or more.
bool GeometryFromGeoJson(const QString& text, TBoundaryGeometry& geometry);

// Geodesic area (holes subtracted, parts added) and perimeter (every ring's length, holes
// included) on the WGS 84 ellipsoid.
struct TGeodesicMeasure {
  double SquareMetres = 0;
  double Metres = 0;
  double Hectares() const { return SquareMetres / 10000.0; }
};
TGeodesicMeasure MeasureGeometry(const TBoundaryGeometry& geometry);

inline constexpr double kHectaresPerAcre = 0.40468564224;

// Hectares in the named units, when they are acres or hectares (by name, letter case
// ignored: "acres", "acre", "ac", "hectares", "hectare", "ha"); none for other units.
std::optional<double> HectaresInUnits(double hectares, const QString& units);

// A local projection centred on a point (east and north in metres), for drawing a farm.
class TLocalProjection {
public:
  explicit TLocalProjection(const TLonLat& centre);
  void Forward(const TLonLat& point, double& east, double& north) const;

private:
  double FSinLat, FCosLat, FSinLon, FCosLon, FX0, FY0, FZ0;
};

// Every vertex within longitude -180..180 and latitude -90..90.
bool InLonLatRange(const TBoundaryGeometry& geometry);

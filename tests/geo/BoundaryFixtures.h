// Boundary files written by the tests with GDAL, and the farm they hold.
#pragma once

#include <vector>

#include <QString>

struct TFixtureFeature {
  QString Name;
  QString Wkt;  // in the coordinate system the features are given in
};

// Writes a layer with the attributes "Name" and "Code" (the feature's number) with the
// driver named (as GDAL names it). The features are given in GivenEpsg and written in
// FileEpsg (0: the layer has no coordinate system and the coordinates are written as given).
void WriteBoundaryLayer(const QString& path, const char* driver, int givenEpsg, int fileEpsg,
                        const std::vector<TFixtureFeature>& features);

// The farm: in UTM zone 14 north (EPSG 32614), near 49.6 degrees north. "North Forty" is a
// square of 800 m; "Home Quarter" a rectangle with a hole (the yard); "River Flat" a
// multipolygon of two parts.
inline constexpr int kUtm14 = 32614;
inline constexpr int kWgs84 = 4326;
std::vector<TFixtureFeature> FixtureFarm();

// The area in square metres and the perimeter in metres of a ring given as (lat lon) lines,
// computed by the Planimeter program of geographiclib-tools. Negative when it fails.
struct TPlanimeterResult {
  double Area = -1;
  double Perimeter = -1;
};
TPlanimeterResult Planimeter(const QStringList& latLonLines);

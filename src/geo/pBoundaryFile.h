// Reading field boundaries from the files farmers hold (Shapefile, also zipped; GeoJSON;
// KML and KMZ; GeoPackage) with GDAL/OGR, reprojected to WGS 84 longitude/latitude and
// measured on the ellipsoid.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "pBoundaryGeometry.h"

inline constexpr int kMaxBoundaryFeatures = 50000;

struct TBoundaryFeature {
  int Number = 0;           // 1, 2, ... over every layer of the file, in file order
  QStringList Values;       // one per attribute of TBoundaryFile::AttributeNames ("" when absent)
  TBoundaryGeometry Geometry;
  TGeodesicMeasure Measure;
  QString Source;           // the file's name, with the layer's when the file has several
};

struct TBoundaryFile {
  QString Path;
  QStringList AttributeNames;   // of every layer, in order of first appearance
  std::vector<TBoundaryFeature> Features;  // the polygons and multipolygons
  QStringList Skipped;          // one line per feature passed over, with the reason
  bool TakenAsWgs84 = false;    // a layer had no coordinate system
};

// Reads every layer of the file. False, with the message to show in Error, when the file
// is refused: it cannot be read, holds no polygon, holds more than kMaxBoundaryFeatures
// features, has coordinates that are not longitudes and latitudes (after reprojection, or
// a layer without a coordinate system whose coordinates are out of range), or a ring that
// crosses itself (named by its feature).
bool ReadBoundaryFile(const QString& path, TBoundaryFile& file, QString& error);

// How a feature is named in messages: its value of the first attribute whose name holds
// "name" (letter case ignored) when it has one, else "feature N".
QString FeatureLabel(const TBoundaryFile& file, const TBoundaryFeature& feature);

// The name GDAL opens Path under: zipped shapefiles are read inside their archive.
QString GdalPath(const QString& path);

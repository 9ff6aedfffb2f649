// Writing the farm's field boundaries for other programs (GDAL): GeoJSON, KML or a zipped
// Shapefile, one feature per field with a boundary.
#pragma once

#include <vector>

#include <QHash>
#include <QString>

#include "pFarmBoundaries.h"

enum class TBoundaryExportFormat { GeoJson, Kml, ZippedShapefile };

// The format a file name asks for by its extension (".geojson" or ".json", ".kml", ".zip");
// false for any other.
bool BoundaryExportFormatOf(const QString& path, TBoundaryExportFormat& format);

// Writes Path (replacing it) with one feature per field that has a boundary: its
// attributes "Name", "Size", "SizeUnits", "LegalDesc", "Crop" (the field's crop of
// CropYear, from Crops), "CropYear", "AreaHa" and "PerimM". The file is written beside
// Path first and moved in complete. False with the message to show in Error.
bool ExportFieldBoundaries(const std::vector<TFieldBoundary>& fields, const QHash<qint64, QString>& crops, int cropYear,
                           const QString& path, TBoundaryExportFormat format, int& exported, QString& error);

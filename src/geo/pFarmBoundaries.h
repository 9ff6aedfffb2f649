// The stored boundaries of a field database with what the map and the export show of
// each field, and the crops of a crop year (the year of the seeding date).
#pragma once

#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "pBoundaryGeometry.h"

class TDatabase;

struct TFieldBoundary {
  qint64 FieldID = 0;
  QString FieldName;
  QString Size;          // as stored, as text ("" when empty)
  QString SizeUnits;
  QString LegalLandDescription;
  TBoundaryGeometry Geometry;  // empty when the field has no boundary (or it cannot be read)
  double AreaHectares = 0;
  double PerimeterMetres = 0;
};

// Every field, by name, with its boundary when it has one.
std::vector<TFieldBoundary> ReadFieldBoundaries(TDatabase& fieldDatabase);

// The years that have crops (by seeding date), latest first.
QList<int> CropYears(TDatabase& fieldDatabase);

// Every crop name of the crops, sorted (letter case ignored): the map colours each by its place.
QStringList CropNames(TDatabase& fieldDatabase);

// Field ID -> the crop of that field seeded last in Year.
QHash<qint64, QString> CropsOfYear(TDatabase& fieldDatabase, int year);

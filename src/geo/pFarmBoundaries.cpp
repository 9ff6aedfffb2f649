/*
 * Reads the fields of a field database together with their stored boundaries, and the crops by
 * seeding date that the map uses for a crop year. ReadFieldBoundaries starts from ReadFarmFields
 * and fills in geometry, area and perimeter from FieldBoundaries.DB. The three crop functions open
 * the same query, CropsBySeeding, and CropsOfYear relies on its ascending date order.
 */
#include "pFarmBoundaries.h"

#include <algorithm>

#include <QHash>
#include <QSet>

#include "eQuery.h"
#include "pBoundaryMatch.h"

std::vector<TFieldBoundary> ReadFieldBoundaries(TDatabase& fieldDatabase) {
  std::vector<TFieldBoundary> fields;
  // Field ID -> position in fields, so each boundary row finds its field without a search.
  QHash<qint64, size_t> index;
  for (const TFarmField& field : ReadFarmFields(fieldDatabase)) {
    TFieldBoundary f;
    f.FieldID = field.ID;
    f.FieldName = field.Name;
    // Fifteen significant digits, so 160.25 is written "160.25" instead of being rounded to the
    // default six digits.
    f.Size = field.Size ? QString::number(*field.Size, 'g', 15) : QString();
    f.SizeUnits = field.SizeUnits;
    f.LegalLandDescription = field.LegalLandDescription;
    index.insert(f.FieldID, fields.size());
    fields.push_back(f);
  }
  TQuery query(fieldDatabase);
  query.Open(TSelectStatement()
                 .From(QStringLiteral("FieldBoundaries.DB"))
                 .Column(QStringLiteral("Field ID"))
                 .Column(QStringLiteral("Geometry"))
                 .Column(QStringLiteral("Area Hectares"))
                 .Column(QStringLiteral("Perimeter Metres")));
  for (; !query.Eof(); query.Next()) {
    const auto at = index.find(query.Value(0).toLongLong());
    // Boundary rows whose Field ID is not among the fields are ignored.
    if (at == index.end()) continue;
    TFieldBoundary& f = fields[*at];
    // A geometry that cannot be read leaves the field without a boundary, and its area and
    // perimeter stay 0.
    if (!GeometryFromGeoJson(query.AsString(QStringLiteral("Geometry")), f.Geometry)) continue;
    f.AreaHectares = query.Value(2).toDouble();
    f.PerimeterMetres = query.Value(3).toDouble();
  }
  return fields;
}

namespace {
// Crops that have a seeding date, in ascending order of the seeding date text; rows without one
// are filtered out.
TSelectStatement CropsBySeeding() {
  TSelectStatement select;
  select.From(QStringLiteral("Crops.DB"))
      .Column(QStringLiteral("Field ID"))
      .Column(QStringLiteral("Crop"))
      .Column(QStringLiteral("SeedingDateString"))
      .Filter(TSqlExpr::Not(TSqlExpr::IsNull(TSqlExpr::Field(QStringLiteral("SeedingDateString")))))
      .Order(TSqlExpr::Field(QStringLiteral("SeedingDateString")));
  return select;
}
}  // namespace

QList<int> CropYears(TDatabase& fieldDatabase) {
  QSet<int> years;
  TQuery query(fieldDatabase);
  query.Open(CropsBySeeding());
  for (; !query.Eof(); query.Next()) {
    bool ok = false;
    // The year is the first four characters of the date text, so a text beginning "2023" gives
    // 2023; a text that does not start with a number is skipped.
    const int year = query.AsString(QStringLiteral("SeedingDateString")).left(4).toInt(&ok);
    if (ok) years.insert(year);
  }
  QList<int> list(years.begin(), years.end());
  std::sort(list.begin(), list.end(), std::greater<int>());
  return list;
}

QHash<qint64, QString> CropsOfYear(TDatabase& fieldDatabase, int year) {
  QHash<qint64, QString> crops;
  // Padded to four digits, so year 987 matches dates that start with "0987".
  const QString prefix = QString::number(year).rightJustified(4, QLatin1Char('0'));
  TQuery query(fieldDatabase);
  query.Open(CropsBySeeding());
  // Because the rows come in ascending seeding order, a later crop of the same field replaces an
  // earlier one in the hash.
  for (; !query.Eof(); query.Next())
    if (query.AsString(QStringLiteral("SeedingDateString")).startsWith(prefix))
      crops.insert(query.Value(0).toLongLong(), query.AsString(QStringLiteral("Crop")));  // seeded last wins
  return crops;
}

QStringList CropNames(TDatabase& fieldDatabase) {
  QStringList names;
  TQuery query(fieldDatabase);
  query.Open(TSelectStatement().From(QStringLiteral("Crops.DB")).Column(QStringLiteral("Crop")));
  for (; !query.Eof(); query.Next()) {
    const QString crop = query.AsString(QStringLiteral("Crop"));
    // Duplicates are dropped by exact spelling, so "Wheat" and "wheat" are both kept; only the
    // sort ignores case.
    if (!crop.isEmpty() && !names.contains(crop)) names << crop;
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

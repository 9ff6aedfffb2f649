/*
 * Matches the features of a boundary file to the farm's fields and builds what is to be imported.
 * ReadFarmFields loads the fields. PreselectNameAttribute picks the attribute most likely to hold
 * field names, ProposeMatches pairs features with fields by that name, and BuildBoundaryImport
 * turns the chosen rows into import items. Names are compared through Key, trimmed and
 * case-folded. Several features matched to one existing field are joined into one multipart
 * boundary, with their areas and perimeters summed.
 */
#include "pBoundaryMatch.h"

#include <map>

#include <QHash>
#include <QSet>

#include "eQuery.h"

namespace {

// Longest field name and source text stored in an import item; longer text is cut with left().
constexpr int kFieldNameSize = 40;
constexpr int kSourceSize = 120;

QString Key(const QString& text) { return text.trimmed().toCaseFolded(); }

const TFarmField* FieldByID(const std::vector<TFarmField>& fields, qint64 id) {
  for (const TFarmField& f : fields)
    if (f.ID == id) return &f;
  return nullptr;
}

}  // namespace

// Ordered by name and then ID, so among fields of the same name the lowest ID comes first. A null
// Size leaves the optional empty, which marks a field without a size.
std::vector<TFarmField> ReadFarmFields(TDatabase& fieldDatabase) {
  std::vector<TFarmField> fields;
  TQuery query(fieldDatabase);
  query.Open(TSelectStatement()
                 .From(QStringLiteral("Fields.DB"))
                 .Column(QStringLiteral("Field ID"))
                 .Column(QStringLiteral("Field Name"))
                 .Column(QStringLiteral("Size"))
                 .Column(QStringLiteral("Size Units"))
                 .Column(QStringLiteral("Legal Land Description"))
                 .Order(TSqlExpr::Field(QStringLiteral("Field Name")))
                 .Order(TSqlExpr::Field(QStringLiteral("Field ID"))));
  for (; !query.Eof(); query.Next()) {
    TFarmField f;
    f.ID = query.Value(0).toLongLong();
    f.Name = query.AsString(QStringLiteral("Field Name"));
    const QVariant size = query.Value(2);
    if (size.isValid() && !size.isNull()) f.Size = size.toDouble();
    f.SizeUnits = query.AsString(QStringLiteral("Size Units"));
    f.LegalLandDescription = query.AsString(QStringLiteral("Legal Land Description"));
    fields.push_back(f);
  }
  return fields;
}

// Counts, for each attribute, the features whose value is the name of an existing field. The
// attribute with the most matches wins, and a tie goes to the earlier attribute. With no match at
// all, the first attribute whose name holds "name" is taken, else the first attribute. Only a file
// without attributes gives -1.
int PreselectNameAttribute(const TBoundaryFile& file, const std::vector<TFarmField>& fields) {
  if (file.AttributeNames.isEmpty()) return -1;
  QSet<QString> names;
  for (const TFarmField& f : fields) names.insert(Key(f.Name));
  int best = -1, bestCount = 0;
  for (int a = 0; a < file.AttributeNames.size(); ++a) {
    int count = 0;
    for (const TBoundaryFeature& feature : file.Features)
      if (!feature.Values[a].trimmed().isEmpty() && names.contains(Key(feature.Values[a]))) ++count;
    if (count > bestCount) {
      best = a;
      bestCount = count;
    }
  }
  if (best >= 0) return best;
  for (int a = 0; a < file.AttributeNames.size(); ++a)
    if (file.AttributeNames[a].contains(QLatin1String("name"), Qt::CaseInsensitive)) return a;
  return 0;
}

// The most common size units among the farm's fields, grouped case-folded and written as first
// spelled. Ties go to the key that comes first in the map's order. With no field units it is
// "acres".
QString DefaultNewFieldUnits(const std::vector<TFarmField>& fields) {
  std::map<QString, std::pair<int, QString>> counts;  // key -> (count, first spelling)
  for (const TFarmField& f : fields) {
    if (f.SizeUnits.trimmed().isEmpty()) continue;
    auto& entry = counts[Key(f.SizeUnits)];
    if (entry.first++ == 0) entry.second = f.SizeUnits.trimmed();
  }
  QString best = QStringLiteral("acres");
  int bestCount = 0;
  for (const auto& [key, entry] : counts)
    if (entry.first > bestCount) {
      bestCount = entry.first;
      best = entry.second;
    }
  return best;
}

// When several fields share a name, the first in the list is matched. A row sets the size when it
// makes a new field or when the matched field has no size.
std::vector<TMatchRow> ProposeMatches(const TBoundaryFile& file, int nameAttribute,
                                      const std::vector<TFarmField>& fields) {
  QHash<QString, const TFarmField*> byName;
  for (const TFarmField& f : fields)
    if (!byName.contains(Key(f.Name))) byName.insert(Key(f.Name), &f);
  std::vector<TMatchRow> rows;
  rows.reserve(file.Features.size());
  for (int i = 0; i < int(file.Features.size()); ++i) {
    const TBoundaryFeature& feature = file.Features[size_t(i)];
    TMatchRow row;
    row.Feature = i;
    // A name attribute out of range, or a blank value, gives no name, and so a new field.
    if (nameAttribute >= 0 && nameAttribute < feature.Values.size()) row.Name = feature.Values[nameAttribute].trimmed();
    const TFarmField* field = row.Name.isEmpty() ? nullptr : byName.value(Key(row.Name));
    row.Target = field ? field->ID : kNewField;
    row.SetSize = !field || !field->Size.has_value();
    rows.push_back(row);
  }
  return rows;
}

std::optional<double> AreaInUnits(const TBoundaryFeature& feature, const QString& units) {
  return HectaresInUnits(feature.Measure.Hectares(), units);
}

// Rows for the same existing field become one item. The stored GeoJSON is read back, the new parts
// are appended and it is written again, while area and perimeter are summed. New fields are never
// merged: two rows with the same new name give two items.
TBoundaryImport BuildBoundaryImport(const TBoundaryFile& file, const std::vector<TMatchRow>& rows,
                                    const std::vector<TFarmField>& fields, const QString& newFieldUnits,
                                    QStringList& skipped) {
  TBoundaryImport import;
  QHash<qint64, size_t> itemOfField;  // features for one existing field become one boundary
  for (const TMatchRow& row : rows) {
    const TBoundaryFeature& feature = file.Features[size_t(row.Feature)];
    const QString label = row.Name.isEmpty() ? QStringLiteral("feature %1").arg(feature.Number) : row.Name;
    if (row.Target == kSkipFeature) {
      skipped << QStringLiteral("%1: skipped as chosen").arg(label);
      continue;
    }
    const TFarmField* field = row.Target == kNewField ? nullptr : FieldByID(fields, row.Target);
    if (row.Target != kNewField && !field) {
      skipped << QStringLiteral("%1: the field it was matched to no longer exists").arg(label);
      continue;
    }
    const QString units = field ? field->SizeUnits : newFieldUnits;
    if (field && itemOfField.contains(field->ID)) {
      TBoundaryImportItem& item = import.Items[itemOfField.value(field->ID)];
      TBoundaryGeometry geometry;
      GeometryFromGeoJson(item.Geometry, geometry);
      geometry.insert(geometry.end(), feature.Geometry.begin(), feature.Geometry.end());
      item.Geometry = GeometryToGeoJson(geometry);
      item.AreaHectares += feature.Measure.Hectares();
      item.PerimeterMetres += feature.Measure.Metres;
      // The size follows the summed area in the field's units. When those units are not acres or
      // hectares, the earlier size is kept.
      if (item.SetSize) item.Size = HectaresInUnits(item.AreaHectares, units).value_or(item.Size);
      continue;
    }
    TBoundaryImportItem item;
    // FieldID 0 stands for a field to be created. Only new fields carry a name and units here.
    item.FieldID = field ? field->ID : 0;
    if (!field) {
      // An unnamed new field is called after its feature number, "Field 12" for feature 12, and
      // any name is cut to kFieldNameSize.
      item.FieldName = (row.Name.isEmpty() ? QStringLiteral("Field %1").arg(feature.Number) : row.Name).left(kFieldNameSize);
      item.SizeUnits = newFieldUnits;
    }
    const std::optional<double> size = HectaresInUnits(feature.Measure.Hectares(), units);
    item.SetSize = row.SetSize && size.has_value();
    item.Size = size.value_or(0);
    item.Geometry = GeometryToGeoJson(feature.Geometry);
    item.Source = feature.Source.left(kSourceSize);
    item.AreaHectares = feature.Measure.Hectares();
    item.PerimeterMetres = feature.Measure.Metres;
    // The index of the item about to be pushed, so later rows for this field merge into it.
    if (field) itemOfField.insert(field->ID, import.Items.size());
    import.Items.push_back(std::move(item));
  }
  return import;
}

// Matching the features of a boundary file to the farm's fields, and turning the user's
// choices into the import the store writes (pBoundaryStore.h).
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "pBoundaryFile.h"
#include "pBoundaryStore.h"

class TDatabase;

// A field of the farm as the matching sees it.
struct TFarmField {
  qint64 ID = 0;
  QString Name;
  std::optional<double> Size;  // none when empty
  QString SizeUnits;
  QString LegalLandDescription;
};

// Every field of the database, by name (then by ID).
std::vector<TFarmField> ReadFarmFields(TDatabase& fieldDatabase);

// The attribute that holds field names: the one whose values match the most field names
// (letter case ignored); with no match anywhere, the first whose name holds "name", else
// the first attribute. -1 when the file has no attribute.
int PreselectNameAttribute(const TBoundaryFile& file, const std::vector<TFarmField>& fields);

// The units most of the fields use (letter case ignored, the first spelling met), else "acres".
QString DefaultNewFieldUnits(const std::vector<TFarmField>& fields);

// Where a feature goes.
inline constexpr qint64 kNewField = 0;
inline constexpr qint64 kSkipFeature = -1;

struct TMatchRow {
  int Feature = 0;        // index into TBoundaryFile::Features
  QString Name;           // the feature's value of the name attribute, trimmed
  qint64 Target = kNewField;  // a field's ID, kNewField or kSkipFeature
  bool SetSize = false;
};

// One row per feature: a feature whose name matches a field (letter case ignored) goes to
// it, else to a new field. "Set Field Size" starts on for new fields and for fields whose
// size is empty.
std::vector<TMatchRow> ProposeMatches(const TBoundaryFile& file, int nameAttribute,
                                      const std::vector<TFarmField>& fields);

// The feature's measured area in Units (acres or hectares), none for other units.
std::optional<double> AreaInUnits(const TBoundaryFeature& feature, const QString& units);

// The import of the rows not skipped. A size is set only where SetSize is on and the
// field's units (NewFieldUnits for new fields) are acres or hectares. Several features for
// one field are one boundary of several parts. Longer texts are cut to what the tables hold
// (a new field's name to 40 characters, the source to 120). Skipped lists the rows left out,
// with the reason.
TBoundaryImport BuildBoundaryImport(const TBoundaryFile& file, const std::vector<TMatchRow>& rows,
                                    const std::vector<TFarmField>& fields, const QString& newFieldUnits,
                                    QStringList& skipped);

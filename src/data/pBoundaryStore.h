// Storing imported field boundaries: new fields, field sizes and boundaries in one
// all-or-nothing step over Fields.DB and FieldBoundaries.DB. The step is recorded
// (BoundaryImportInProgress.json in the database folder, written durably) before the
// first commit; an interrupted store is finished from the record at the next opening
// by the same routine (FinishPendingBoundaryImport), so it is never half done.
#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

class TDatabase;
class TTable;

inline constexpr const char* kPendingBoundaryImportFileName = "BoundaryImportInProgress.json";

struct TBoundaryImportItem {
  qint64 FieldID = 0;       // 0 before the store: a new field, given its ID by the store
  QString FieldName;        // the new field's name
  QString SizeUnits;        // a new field's units
  bool SetSize = false;     // Size (in the field's units) is stored as the field's size
  double Size = 0;
  qint64 BoundaryID = 0;    // given by the store
  QString Geometry;         // GeoJSON, WGS 84 longitude/latitude
  QString Source;           // file and layer
  double AreaHectares = 0;
  double PerimeterMetres = 0;

  bool operator==(const TBoundaryImportItem&) const = default;
};

struct TBoundaryImport {
  QDateTime Imported;
  std::vector<TBoundaryImportItem> Items;

  bool operator==(const TBoundaryImport&) const = default;
};

// Gives the new fields and every boundary their record IDs (one block from the counter
// table IDTable), records the import, stores it and removes the record. A boundary
// replaces the field's earlier one. False when nothing was stored (Error tells why), or
// when a commit failed after the first one (the record stays; the next opening finishes).
bool StoreBoundaryImport(TDatabase& fieldDatabase, TTable& idTable, TBoundaryImport& import, QString& error);

// The record and the finishing of an interrupted store (called at the opening of a
// database folder). True when nothing was recorded or the store is finished; otherwise
// reports, keeps the record for the next opening and returns false.
bool WritePendingBoundaryImport(const QString& databaseFolder, const TBoundaryImport& import);
bool ReadPendingBoundaryImport(const QString& databaseFolder, TBoundaryImport& import);
bool FinishPendingBoundaryImport(const QString& databaseFolder);

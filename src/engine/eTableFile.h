// One open table file: its SQLite handle and its structure. Shared by every table
// object and query of a connection on that file. Also the reading and writing of the
// engine's metadata tables (see docs/storage.md).
#pragma once

#include <memory>

#include <QString>

#include "eFieldDefs.h"
#include "eSqlite.h"

class TTableFile {
public:
  // Opens an existing table file; EDatabaseError naming it when it is missing or not ours.
  explicit TTableFile(const QString& path, bool readOnly = false);
  ~TTableFile();
  TTableFile(const TTableFile&) = delete;
  TTableFile& operator=(const TTableFile&) = delete;

  TSqliteDb& Db() { return *FDb; }
  const QString& Path() const { return FPath; }
  bool ReadOnly() const { return FDb->ReadOnly(); }
  const TFieldDefs& Fields() const { return FFields; }
  const TIndexDefs& Indexes() const { return FIndexes; }
  int FieldIndex(const QString& name) const;  // -1 when absent; case-insensitive
  void ReloadStructure();
  // Raised when the structure changed on disk since it was read (another object restructured it).
  quint64 Generation() const { return FGeneration; }
  void Touch() { ++FGeneration; }

private:
  QString FPath;
  std::unique_ptr<TSqliteDb> FDb;
  TFieldDefs FFields;
  TIndexDefs FIndexes;
  quint64 FGeneration = 0;
};

namespace TableFormat {
// Name of the table that holds the rows, quoted.
QString DataTable();
constexpr const char* kFormatName = "Acreline table";
constexpr int kFormatVersion = 1;

// Sets the handle's journal and sync modes.
void Configure(TSqliteDb& db);
// Raises EDatabaseError (ekNotOurs) unless the file holds this engine's metadata.
void CheckFormat(TSqliteDb& db);
TFieldDefs ReadFields(TSqliteDb& db);
TIndexDefs ReadIndexes(TSqliteDb& db);
// Metadata tables of a new file.
void CreateMetadata(TSqliteDb& db);
// Replaces the field rows of the metadata.
void WriteFields(TSqliteDb& db, const TFieldDefs& fields);
// CREATE TABLE <tableName> with one column per field.
void CreateDataTable(TSqliteDb& db, const QString& quotedTableName, const TFieldDefs& fields);
// Creates the SQLite index and its metadata row.
void CreateIndex(TSqliteDb& db, const TFieldDefs& fields, const TIndexDef& index);
void DropIndex(TSqliteDb& db, const TIndexDef& index);
QString SqliteIndexName(const TIndexDef& index);
// Checks names, types and sizes; EDatabaseError naming the file on the first problem.
void ValidateFields(const QString& file, const TFieldDefs& fields);
void ValidateIndex(const QString& file, const TFieldDefs& fields, const TIndexDef& index);
// Normalized definition as stored (primary: empty name, primary+unique; secondary: case-insensitive).
TIndexDef NormalizeIndex(const TIndexDef& index);
int FindField(const TFieldDefs& fields, const QString& name);
// Raises EDatabaseError (ekLocked) while a table object or query of this process has the file open.
void CheckNotOpen(const QString& path);
}  // namespace TableFormat

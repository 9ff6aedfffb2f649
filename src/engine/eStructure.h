// Reading and changing the structure of a table file: fields, indexes, creation.
#pragma once

#include <QString>

#include "eFieldDefs.h"

// Creates a table file from field and index definitions. Fails (EDatabaseError naming
// the file) when the file exists, a field type is unknown, a name repeats, or an index
// names a field the table lacks. The file is made complete as CreatingTableName(FilePath)
// and renamed into place (never over an existing file); the folder is synced.
void CreateTable(const QString& filePath, const TFieldDefs& fields, const TIndexDefs& indexes = {});
// "<file>.creating": the name a table file has while CreateTable makes it.
QString CreatingTableName(const QString& filePath);

// The structure of one table file, read on construction (EDatabaseError when the file is
// missing or not a table file). Field changes are collected and written by Apply; index
// changes are written at once. Every write takes the file exclusively: it fails with
// EDatabaseError (ekLocked) while a table object or query of this program has the file
// open, or while another process reads or writes it.
class TTableStructure {
public:
  explicit TTableStructure(const QString& filePath);

  QString FilePath() const { return FFilePath; }

  // Fields as stored (after Apply: as changed).
  int FieldCount() const { return FFields.size(); }
  const TFieldDefs& Fields() const { return FFields; }
  // 1-based position of a field (name compared without regard to case); 0 when absent.
  int FieldPosition(const QString& name) const;
  // The description at a 1-based position (EDatabaseError when out of range).
  TFieldDef Field(int position) const;

  // Pending field changes.
  void AppendField(const TFieldDef& def);
  // Replaces the field at a 1-based position; every row keeps its value, converted to
  // the new type where it changes. A value the new type cannot hold (text too long,
  // text that is not a number or date) makes Apply fail and leaves the file unchanged.
  void ReplaceField(int position, const TFieldDef& def);
  bool Pending() const { return FPending; }
  // Writes the pending changes in one exclusive transaction (rebuilding the table and its
  // indexes), then packs the file when pack is true. On failure nothing changes.
  void Apply(bool pack = true);
  // Forgets pending changes and re-reads the file.
  void Reload();

  // Indexes (the primary index has an empty name).
  TIndexDefs Indexes() const;
  QStringList IndexNames() const;  // secondary index names
  // The index covering a field list "A;B": first one whose field list equals it (ignoring
  // case), else one whose field list starts with it. False when none.
  bool FindIndexForFields(const QString& fields, TIndexDef& found) const;
  // Adds an index now. The primary index is unique; secondary indexes are non-unique and
  // compare text without regard to case (ixCaseInsensitive is implied). Fails when rows
  // break a unique index, or when an index of that name exists.
  void AddIndex(const TIndexDef& def);
  // Deletes an index by name now; the empty name deletes the primary index.
  void DeleteIndex(const QString& name);

private:
  QString FFilePath;
  TFieldDefs FStored;
  TFieldDefs FFields;
  bool FPending = false;
};

// The definition tables of a definitions folder (TblDef, TblDefCommon) and the one way a
// table is made from them. The structure update and the build of the shipped tables both
// go through these routines, so a table created here and a table brought up to date by the
// update can never disagree.
//
// A definitions folder holds three tables:
//   Tables.DB            "Table ID" (Long Integer, primary key), "Database" (Alpha 255),
//                        "Table Name" (Alpha 255: the file name with its extension)
//   FieldDefinitions.DB  "Table ID", "Field Number" (Long Integer; primary key on both),
//                        "Field Name" (A30), "Key" (A3), "Data Type" (A30), "Size" (A10),
//                        "Min" (A30), "Max" (A30), "Default" (A255), "Picture" (A255),
//                        "Required" (A3)
//   Indexes.DB           "Table ID" (Long Integer), "Index ID" (Short; primary key on both),
//                        "Index Name" (A30), "Field Name" (A255: fields joined by ";"),
//                        "Unique", "Maintained", "Case Sensitive", "Descending" (A3 each)
// Every cell except the IDs is kept as text, exactly as written. The primary keys make the
// natural order of the two row tables "by Table ID, then by position".
//
// Failures raise EDatabaseError (engine) naming the file and the cause.
#pragma once

#include <QList>
#include <QString>

#include "eFieldDefs.h"

// File names of the three definition tables.
inline constexpr const char* kTablesDefinitionFile = "Tables.DB";
inline constexpr const char* kFieldDefinitionsFile = "FieldDefinitions.DB";
inline constexpr const char* kIndexDefinitionsFile = "Indexes.DB";

// One row of FieldDefinitions.DB (its "Table ID" and "Field Number" are given by the owner).
struct TFieldDefinitionRow {
  QString FieldName;
  QString Key;       // "*" on the primary key fields; informational
  QString DataType;  // a type name, see ParadoxFieldTypeFromName
  QString Size;      // decimal digits; "0" where the type has no length
  QString Min;       // empty: no minimum check
  QString Max;       // empty: no maximum check
  QString Default;   // empty: no default
  QString Picture;   // informational
  QString Required;  // "Yes" (any case) makes the field required

  bool operator==(const TFieldDefinitionRow&) const = default;
};

// One row of Indexes.DB (its "Table ID" and "Index ID" are given by the owner).
struct TIndexDefinitionRow {
  QString IndexName;  // "PRIMARY" (any case) marks the primary key row
  QString FieldName;  // indexed fields joined by ";"
  QString Unique;
  QString Maintained;
  QString CaseSensitive;
  QString Descending;

  bool operator==(const TIndexDefinitionRow&) const = default;
};

// One row of Tables.DB with the field and index rows that carry its "Table ID", in order.
struct TTableDefinition {
  int TableID = 0;
  QString Database;
  QString TableName;
  QList<TFieldDefinitionRow> Fields;
  QList<TIndexDefinitionRow> Indexes;

  bool operator==(const TTableDefinition&) const = default;
};

// Type names. Both compare after upper-casing and accept the same names: "Alpha",
// "Characters", "Number", "Money", "Short", "Short Integer", "LongInteger", "Long Integer",
// "BCD", "Date", "Time", "TimeStamp", "Date Time", "Memo", "FormattedMemo",
// "Formatted Memo", "Graphic", "OLE", "Logical", "AutoIncrement", "Auto Increment",
// "Binary", "Bytes", "Byte". Anything else yields ftUnknown. ParadoxFieldTypeFromName
// serves the field update, FieldTypeFromName the creation of a table; a definition row
// therefore means the same type to both.
TFieldType ParadoxFieldTypeFromName(const QString& name);
TFieldType FieldTypeFromName(const QString& name);

// True when an index row's name marks the primary key ("PRIMARY", any case).
bool IsPrimaryIndexName(const QString& name);
// True for "Yes" in any letter case (the "Required" cell).
bool IsYes(const QString& cell);

// The field description the structure update compares and applies: name, type
// (ParadoxFieldTypeFromName), length ("Size" read as a number in every row), required, and
// the minimum, maximum and default texts (empty = none). The picture stays empty.
// Raises EDatabaseError when "Size" is not a number.
TFieldDef FieldDefForUpdate(const TFieldDefinitionRow& row);

// The field description a table is created with: name, FieldTypeFromName(type), size from
// "Size" for Alpha, Memo and Formatted Memo (else 0), not required, no checks.
// Raises EDatabaseError when such a "Size" is not a number.
TFieldDef FieldDefForCreate(const TFieldDefinitionRow& row);

// The index descriptions a table is created with: the first row gives the primary index
// (no name, primary + unique, on its fields, whatever its name); every row whose name is
// neither empty nor "PRIMARY" gives a case-insensitive secondary index of that name.
TIndexDefs IndexDefsForCreate(const QList<TIndexDefinitionRow>& rows);

// Creates the table file Definition.TableName in DatabaseFolder from its rows
// (FieldDefForCreate for each field row, IndexDefsForCreate). Raises EDatabaseError when
// the file exists, a type is unknown, or the engine refuses the definitions.
void CreateTableFromDefinition(const QString& databaseFolder, const TTableDefinition& definition);

// Reads every table of a definitions folder: Tables.DB rows in "Table ID" order, each with
// its field rows (by "Field Number") and index rows (by "Index ID").
QList<TTableDefinition> ReadTableDefinitions(const QString& definitionsFolder);
// The one table with this "Table ID"; raises EDatabaseError (ekNotFound) when absent.
TTableDefinition ReadTableDefinition(const QString& definitionsFolder, int tableID);

// Creates the three empty definition tables in Folder (created when missing); raises
// EDatabaseError when one of them exists already.
void CreateDefinitionTables(const QString& folder);
// Appends the rows of each definition to the three tables of Folder: one Tables.DB row,
// its field rows numbered 1, 2, ... as "Field Number" and its index rows numbered 1, 2, ...
// as "Index ID". A "Table ID" that is already present raises EDatabaseError.
void WriteTableDefinitions(const QString& folder, const QList<TTableDefinition>& definitions);

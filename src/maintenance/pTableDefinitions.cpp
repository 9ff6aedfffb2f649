/*
 * Keeps table definitions in three definition tables (tables, fields, indexes) and turns a
 * definition into a real table. Reading loads the tables file first, maps each Table ID to its
 * list position, then attaches field and index rows to their owner. CreateDefinitionTables builds
 * the three empty files, and WriteTableDefinitions fills them, numbering fields and indexes from 1
 * per table. CreateTableFromDefinition maps type names and sizes to field definitions; the first
 * index row supplies the primary key.
 */
#include "pTableDefinitions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"

namespace {

// Name is compared with an upper-cased cell, so an entry that is not upper case could never match.
struct TTypeName {
  const char* Name;  // upper case
  TFieldType Type;
};

// Every name a definition row may use; compared after upper-casing.
constexpr TTypeName kTypeNames[] = {
    {"ALPHA", TFieldType::ftAlpha},
    {"CHARACTERS", TFieldType::ftAlpha},
    {"NUMBER", TFieldType::ftNumber},
    {"MONEY", TFieldType::ftMoney},
    {"SHORT", TFieldType::ftShort},
    {"SHORT INTEGER", TFieldType::ftShort},
    {"LONGINTEGER", TFieldType::ftLongInt},
    {"LONG INTEGER", TFieldType::ftLongInt},
    {"BCD", TFieldType::ftBCD},
    {"DATE", TFieldType::ftDate},
    {"TIME", TFieldType::ftTime},
    {"TIMESTAMP", TFieldType::ftTimestamp},
    {"DATE TIME", TFieldType::ftTimestamp},
    {"MEMO", TFieldType::ftMemo},
    {"FORMATTEDMEMO", TFieldType::ftFmtMemo},
    {"FORMATTED MEMO", TFieldType::ftFmtMemo},
    {"GRAPHIC", TFieldType::ftGraphic},
    {"OLE", TFieldType::ftOLE},
    {"LOGICAL", TFieldType::ftLogical},
    {"AUTOINCREMENT", TFieldType::ftAutoInc},
    {"AUTO INCREMENT", TFieldType::ftAutoInc},
    {"BINARY", TFieldType::ftBinary},
    {"BYTES", TFieldType::ftBytes},
    {"BYTE", TFieldType::ftBytes},
};

// Upper-cases the input without trimming, so " Alpha" or an empty name gives ftUnknown; spaces
// count, hence both "LONGINTEGER" and "LONG INTEGER" are listed.
TFieldType TypeFromName(const QString& name) {
  const QString upper = name.toUpper();
  for (const TTypeName& entry : kTypeNames) {
    if (upper == QLatin1String(entry.Name)) return entry.Type;
  }
  return TFieldType::ftUnknown;
}

// Trims, then parses a decimal integer: " 20 " gives 20, while an empty cell, "20a" or "-1" throws
// EDatabaseError naming the field and the raw cell.
int SizeFromCell(const TFieldDefinitionRow& row) {
  bool ok = false;
  const int size = row.Size.trimmed().toInt(&ok);
  if (!ok || size < 0) {
    throw EDatabaseError(QStringLiteral("Field definition \"%1\": the size \"%2\" is not a number")
                             .arg(row.FieldName, row.Size));
  }
  return size;
}

TFieldDef TextField(const char* name, int size) {
  TFieldDef def;
  def.Name = QString::fromLatin1(name);
  def.DataType = TFieldType::ftAlpha;
  def.Size = size;
  return def;
}

// A numeric column with no size, long integer unless another type is given, as for Index ID.
TFieldDef IntegerField(const char* name, TFieldType type = TFieldType::ftLongInt) {
  TFieldDef def;
  def.Name = QString::fromLatin1(name);
  def.DataType = type;
  return def;
}

// An unnamed primary unique index; fields is a semicolon list such as "Table ID;Field Number".
TIndexDef PrimaryIndex(const QString& fields) { return TIndexDef{QString(), fields, ixPrimary | ixUnique}; }

QString Cell(TTable& table, const char* field) { return table.FieldByName(QString::fromLatin1(field)).AsString(); }

void SetCell(TTable& table, const char* field, const QString& value) {
  table.FieldByName(QString::fromLatin1(field)).SetAsString(value);
}

// An open table of the definitions folder, read in primary-key order.
class TDefinitionTable {
public:
  // Opens the file on construction and closes it on destruction, also when a throw leaves the
  // scope.
  TDefinitionTable(TDatabase& database, const char* fileName) : FTable(&database, QString::fromLatin1(fileName)) {
    FTable.Open();
  }
  ~TDefinitionTable() { FTable.Close(); }
  TTable& operator*() { return FTable; }
  TTable* operator->() { return &FTable; }

private:
  TTable FTable;
};

void Connect(TDatabase& database, const QString& folder) {
  database.SetPath(folder);
  database.Connect();
}

}  // namespace

// Both lookups share one name table, so a type name maps alike for update and create.
TFieldType ParadoxFieldTypeFromName(const QString& name) { return TypeFromName(name); }

TFieldType FieldTypeFromName(const QString& name) { return TypeFromName(name); }

bool IsPrimaryIndexName(const QString& name) { return name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0; }

// Only the word itself, ignoring case, counts: "Y", "True" or " Yes" give false.
bool IsYes(const QString& cell) { return cell.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0; }

// Copies every attribute and always parses Size, so even a field whose type takes no size throws
// on an empty Size cell; an unknown type comes back as ftUnknown without error.
TFieldDef FieldDefForUpdate(const TFieldDefinitionRow& row) {
  TFieldDef def;
  def.Name = row.FieldName;
  def.DataType = ParadoxFieldTypeFromName(row.DataType);
  def.Size = SizeFromCell(row);
  def.Required = IsYes(row.Required);
  def.MinValue = row.Min;
  def.MaxValue = row.Max;
  def.DefaultValue = row.Default;
  return def;
}

// Only alpha and memo types read Size, and every other type gets 0 whatever its cell holds.
// Required, Min, Max and Default are not carried, and an unknown type is left for the caller to
// reject.
TFieldDef FieldDefForCreate(const TFieldDefinitionRow& row) {
  TFieldDef def;
  def.Name = row.FieldName;
  def.DataType = FieldTypeFromName(row.DataType);
  const bool sized = def.DataType == TFieldType::ftAlpha || def.DataType == TFieldType::ftMemo ||
                     def.DataType == TFieldType::ftFmtMemo;
  def.Size = sized ? SizeFromCell(row) : 0;
  return def;
}

// The first row's fields become the primary key whatever its name. Every row with a non-empty name
// other than PRIMARY becomes a case-insensitive secondary index, including a first row so named.
// Unique, Case Sensitive and Descending are not read. Example: rows (PRIMARY, "Table ID"),
// ("ByName", "Name"), ("", "X") give a primary key on Table ID plus ByName on Name.
TIndexDefs IndexDefsForCreate(const QList<TIndexDefinitionRow>& rows) {
  TIndexDefs indexes;
  if (rows.isEmpty()) return indexes;
  indexes.append(PrimaryIndex(rows.first().FieldName));
  for (const TIndexDefinitionRow& row : rows) {
    if (row.IndexName.isEmpty() || IsPrimaryIndexName(row.IndexName)) continue;
    indexes.append(TIndexDef{row.IndexName, row.FieldName, ixCaseInsensitive});
  }
  return indexes;
}

// Every field is checked before CreateTable runs, so an unknown type throws with the table's path
// and nothing is created; a bad Size on an alpha or memo field throws from SizeFromCell the same
// way.
void CreateTableFromDefinition(const QString& databaseFolder, const TTableDefinition& definition) {
  const QString path = FindTableFile(databaseFolder, definition.TableName);
  TFieldDefs fields;
  for (const TFieldDefinitionRow& row : definition.Fields) {
    const TFieldDef def = FieldDefForCreate(row);
    if (def.DataType == TFieldType::ftUnknown) {
      throw EDatabaseError(path, QStringLiteral("unknown data type \"%1\" of field \"%2\"")
                                     .arg(row.DataType, row.FieldName),
                           EDatabaseError::ekGeneral);
    }
    fields.append(def);
  }
  CreateTable(path, fields, IndexDefsForCreate(definition.Indexes));
}

// Definitions keep the tables file's order. byID holds each Table ID's list position; a repeated
// ID overwrites it, so later rows go to the last such definition, and rows with no matching ID are
// skipped.
QList<TTableDefinition> ReadTableDefinitions(const QString& definitionsFolder) {
  TDatabase database;
  Connect(database, definitionsFolder);

  QList<TTableDefinition> definitions;
  QHash<int, qsizetype> byID;
  {
    TDefinitionTable tables(database, kTablesDefinitionFile);
    for (tables->First(); !tables->Eof(); tables->Next()) {
      TTableDefinition definition;
      definition.TableID = static_cast<int>(tables->FieldByName(QStringLiteral("Table ID")).AsInteger());
      definition.Database = Cell(*tables, "Database");
      definition.TableName = Cell(*tables, "Table Name");
      byID.insert(definition.TableID, definitions.size());
      definitions.append(definition);
    }
  }
  {
    TDefinitionTable fields(database, kFieldDefinitionsFile);
    for (fields->First(); !fields->Eof(); fields->Next()) {
      const int tableID = static_cast<int>(fields->FieldByName(QStringLiteral("Table ID")).AsInteger());
      const auto owner = byID.constFind(tableID);
      if (owner == byID.constEnd()) continue;
      // Field Number is not kept: only list order survives, and WriteTableDefinitions renumbers
      // from it.
      definitions[*owner].Fields.append(TFieldDefinitionRow{
          Cell(*fields, "Field Name"), Cell(*fields, "Key"), Cell(*fields, "Data Type"), Cell(*fields, "Size"),
          Cell(*fields, "Min"), Cell(*fields, "Max"), Cell(*fields, "Default"), Cell(*fields, "Picture"),
          Cell(*fields, "Required")});
    }
  }
  {
    TDefinitionTable indexes(database, kIndexDefinitionsFile);
    for (indexes->First(); !indexes->Eof(); indexes->Next()) {
      const int tableID = static_cast<int>(indexes->FieldByName(QStringLiteral("Table ID")).AsInteger());
      const auto owner = byID.constFind(tableID);
      if (owner == byID.constEnd()) continue;
      // Index ID is likewise dropped; order alone decides which row IndexDefsForCreate makes
      // primary.
      definitions[*owner].Indexes.append(TIndexDefinitionRow{
          Cell(*indexes, "Index Name"), Cell(*indexes, "Field Name"), Cell(*indexes, "Unique"),
          Cell(*indexes, "Maintained"), Cell(*indexes, "Case Sensitive"), Cell(*indexes, "Descending")});
    }
  }
  database.Disconnect();
  return definitions;
}

// Reads every definition and returns the first with the ID; if none matches, it throws ekNotFound
// naming the tables file.
TTableDefinition ReadTableDefinition(const QString& definitionsFolder, int tableID) {
  for (const TTableDefinition& definition : ReadTableDefinitions(definitionsFolder)) {
    if (definition.TableID == tableID) return definition;
  }
  throw EDatabaseError(QDir(definitionsFolder).filePath(QString::fromLatin1(kTablesDefinitionFile)),
                       QStringLiteral("no table with Table ID %1").arg(tableID), EDatabaseError::ekNotFound);
}

// mkpath also succeeds for an existing folder. The widths set here bound what can be written
// later, such as 30 characters for Field Name and 3 for Required.
void CreateDefinitionTables(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    throw EDatabaseError(folder, QStringLiteral("the folder cannot be created"), EDatabaseError::ekGeneral);
  }
  const QDir dir(folder);
  CreateTable(dir.filePath(QString::fromLatin1(kTablesDefinitionFile)),
              {IntegerField("Table ID"), TextField("Database", 255), TextField("Table Name", 255)},
              {PrimaryIndex(QStringLiteral("Table ID"))});
  CreateTable(dir.filePath(QString::fromLatin1(kFieldDefinitionsFile)),
              {IntegerField("Table ID"), IntegerField("Field Number"), TextField("Field Name", 30), TextField("Key", 3),
               TextField("Data Type", 30), TextField("Size", 10), TextField("Min", 30), TextField("Max", 30),
               TextField("Default", 255), TextField("Picture", 255), TextField("Required", 3)},
              {PrimaryIndex(QStringLiteral("Table ID;Field Number"))});
  CreateTable(dir.filePath(QString::fromLatin1(kIndexDefinitionsFile)),
              {IntegerField("Table ID"), IntegerField("Index ID", TFieldType::ftShort), TextField("Index Name", 30),
               TextField("Field Name", 255), TextField("Unique", 3), TextField("Maintained", 3),
               TextField("Case Sensitive", 3), TextField("Descending", 3)},
              {PrimaryIndex(QStringLiteral("Table ID;Index ID"))});
}

// Appends rows without removing any, so rows already in the files stay.
void WriteTableDefinitions(const QString& folder, const QList<TTableDefinition>& definitions) {
  TDatabase database;
  Connect(database, folder);
  {
    TDefinitionTable tables(database, kTablesDefinitionFile);
    TDefinitionTable fields(database, kFieldDefinitionsFile);
    TDefinitionTable indexes(database, kIndexDefinitionsFile);
    for (const TTableDefinition& definition : definitions) {
      tables->Append();
      tables->FieldByName(QStringLiteral("Table ID")).SetAsInteger(definition.TableID);
      SetCell(*tables, "Database", definition.Database);
      SetCell(*tables, "Table Name", definition.TableName);
      tables->Post();

      // Numbers restart at 1 for each table, so fields A and B get 1 and 2, and the key Table
      // ID;Field Number stays unique.
      int number = 0;
      for (const TFieldDefinitionRow& row : definition.Fields) {
        fields->Append();
        fields->FieldByName(QStringLiteral("Table ID")).SetAsInteger(definition.TableID);
        fields->FieldByName(QStringLiteral("Field Number")).SetAsInteger(++number);
        SetCell(*fields, "Field Name", row.FieldName);
        SetCell(*fields, "Key", row.Key);
        SetCell(*fields, "Data Type", row.DataType);
        SetCell(*fields, "Size", row.Size);
        SetCell(*fields, "Min", row.Min);
        SetCell(*fields, "Max", row.Max);
        SetCell(*fields, "Default", row.Default);
        SetCell(*fields, "Picture", row.Picture);
        SetCell(*fields, "Required", row.Required);
        fields->Post();
      }
      // Reset so index IDs also count from 1 within this table.
      number = 0;
      for (const TIndexDefinitionRow& row : definition.Indexes) {
        indexes->Append();
        indexes->FieldByName(QStringLiteral("Table ID")).SetAsInteger(definition.TableID);
        indexes->FieldByName(QStringLiteral("Index ID")).SetAsInteger(++number);
        SetCell(*indexes, "Index Name", row.IndexName);
        SetCell(*indexes, "Field Name", row.FieldName);
        SetCell(*indexes, "Unique", row.Unique);
        SetCell(*indexes, "Maintained", row.Maintained);
        SetCell(*indexes, "Case Sensitive", row.CaseSensitive);
        SetCell(*indexes, "Descending", row.Descending);
        indexes->Post();
      }
    }
  }
  database.Disconnect();
}

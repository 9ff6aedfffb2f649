// The structure update: a table brought in line with its definition rows, the log it
// writes, and the runs that fail.
#include <ostream>
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MaintenanceFixture.h"
#include "dUpdateDatabases.h"
#include "eDatabase.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pTableDefinitions.h"

namespace {

// One name serves as the file name in Db and as the table named in the definitions.
const QString kTable = QStringLiteral("Sample.db");

// Builds a definition row as the definition tables hold it, every column as text; Required
// defaults to "No".
TFieldDefinitionRow Row(const char* name, const char* type, const char* size, const char* required = "No") {
  TFieldDefinitionRow row;
  row.FieldName = QString::fromLatin1(name);
  row.DataType = QString::fromLatin1(type);
  row.Size = QString::fromLatin1(size);
  row.Required = QString::fromLatin1(required);
  return row;
}

// An index definition row; Fields names the column or columns it covers.
TIndexDefinitionRow IndexRow(const char* name, const char* fields) {
  TIndexDefinitionRow row;
  row.IndexName = QString::fromLatin1(name);
  row.FieldName = QString::fromLatin1(fields);
  return row;
}

// One parameterised case. When TableExists is false, Before and BeforeIndexes are not used and the
// update has to create the table from Fields and Indexes.
struct TStructureCase {
  const char* Name;
  bool TableExists;
  TFieldDefs Before;
  TIndexDefs BeforeIndexes;
  QList<TFieldDefinitionRow> Fields;
  QList<TIndexDefinitionRow> Indexes;
  TFieldDefs Expected;            // name, type, size and required are compared
  QStringList ExpectedIndexes;    // "name=fields", the primary index with an empty name
  QStringList ExpectedLog;        // the lines after "Table: ..."
};
void PrintTo(const TStructureCase& c, std::ostream* os) { *os << c.Name; }

// Size stays 0 here; sizes are compared only for Alpha fields.
const TFieldDef kId = Field(QStringLiteral("Crop ID"), TFieldType::ftLongInt);
const TFieldDef kCrop30 = Field(QStringLiteral("Crop"), TFieldType::ftAlpha, 30);
// The primary index has no name and is primary and unique; IndexTexts shows it as "=Crop ID".
const TIndexDef kPrimary{QString(), QStringLiteral("Crop ID"), ixPrimary | ixUnique};
// Definition rows that describe kId and kCrop30 exactly, so a table built from those two needs no
// field change.
const QList<TFieldDefinitionRow> kRows = {Row("Crop ID", "Long Integer", "0"), Row("Crop", "Alpha", "30")};

// Expected log lines, matched verbatim with their leading spaces.
const QString kUnchangedId = QStringLiteral("      dmodUpdateDatabases.GetFieldStatus, Field: Crop ID, Unchanged");
const QString kUnchangedCrop = QStringLiteral("      dmodUpdateDatabases.GetFieldStatus, Field: Crop, Unchanged");
const QString kUpdate = QStringLiteral("  dmodUpdateDatabases.UpdateTableStructure: Sample.db");
const QString kIndexes = QStringLiteral("    dmodUpdateDatabases.AddIndexesToTable: Sample.db");

// NewTable creates the file with both fields and both indexes. NewFieldIsAppended shows that
// "LongInteger", "Characters" and "ALPHA" are read as the same types as the kRows spellings, and
// that Variety, described between the two, is added after the existing fields. LongerField (Alpha
// 20 to 30) and RequiredChanged ("YES") are each logged as a field change. IndexRenamed leaves
// only the described SI_Crop, IndexOnOtherFields rebuilds SI_Crop on Crop instead of Crop ID,
// TableWithoutIndex adds both indexes, and UndescribedFieldStays keeps the Notes memo in its
// place.
const TStructureCase kCases[] = {
    {"NewTable",
     false,
     {},
     {},
     kRows,
     {IndexRow("PRIMARY", "Crop ID"), IndexRow("SI_Crop", "Crop")},
     {kId, kCrop30},
     {"=Crop ID", "SI_Crop=Crop"},
     {"  dmodUpdateDatabases.CreateNewTable: Sample.db", "    Add Field: Crop ID, Field Type: Long Integer",
      "    Add Field: Crop, Field Type: Alpha", "      Add Primary Index, Field Name = Crop ID",
      "    Add Secondary Index = SI_Crop, Field Name = Crop"}},
    {"NewFieldIsAppended",
     true,
     {kId, kCrop30},
     {kPrimary},
     {Row("Crop ID", "LongInteger", "0"), Row("Variety", "Characters", "20"), Row("Crop", "ALPHA", "30")},
     {IndexRow("PRIMARY", "Crop ID")},
     {kId, kCrop30, Field(QStringLiteral("Variety"), TFieldType::ftAlpha, 20)},
     {"=Crop ID"},
     {kUpdate, kUnchangedId, "      dmodUpdateDatabases.GetFieldStatus, Field: Variety, New",
      "    Add Field, strFieldName = Variety", kUnchangedCrop, kIndexes}},
    {"LongerField",
     true,
     {kId, Field(QStringLiteral("Crop"), TFieldType::ftAlpha, 20)},
     {kPrimary},
     kRows,
     {IndexRow("PRIMARY", "Crop ID")},
     {kId, kCrop30},
     {"=Crop ID"},
     {kUpdate, kUnchangedId, "      dmodUpdateDatabases.GetFieldStatus, Field: Crop, Changed",
      "    Change Field, strFieldName = Crop, FieldByName(strFieldName) = 2", kIndexes}},
    {"RequiredChanged",
     true,
     {kId, kCrop30},
     {kPrimary},
     {Row("Crop ID", "Long Integer", "0"), Row("Crop", "Alpha", "30", "YES")},
     {IndexRow("PRIMARY", "Crop ID")},
     {kId, Field(QStringLiteral("Crop"), TFieldType::ftAlpha, 30, true)},
     {"=Crop ID"},
     {kUpdate, kUnchangedId, "      dmodUpdateDatabases.GetFieldStatus, Field: Crop, Changed",
      "    Change Field, strFieldName = Crop, FieldByName(strFieldName) = 2", kIndexes}},
    {"IndexRenamed",
     true,
     {kId, kCrop30},
     {kPrimary, TIndexDef{QStringLiteral("SI_Old"), QStringLiteral("Crop"), ixCaseInsensitive}},
     kRows,
     {IndexRow("PRIMARY", "Crop ID"), IndexRow("SI_Crop", "Crop")},
     {kId, kCrop30},
     {"=Crop ID", "SI_Crop=Crop"},
     {kUpdate, kUnchangedId, kUnchangedCrop, kIndexes, "      Add Secondary Index = SI_Crop, Field Name = Crop"}},
    {"IndexOnOtherFields",
     true,
     {kId, kCrop30},
     {kPrimary, TIndexDef{QStringLiteral("SI_Crop"), QStringLiteral("Crop ID"), ixCaseInsensitive}},
     kRows,
     {IndexRow("PRIMARY", "Crop ID"), IndexRow("SI_Crop", "Crop")},
     {kId, kCrop30},
     {"=Crop ID", "SI_Crop=Crop"},
     {kUpdate, kUnchangedId, kUnchangedCrop, kIndexes,
      "      Delete and Re-Add Secondary Index = SI_Crop, Field Name = Crop"}},
    {"TableWithoutIndex",
     true,
     {kId, kCrop30},
     {},
     kRows,
     {IndexRow("PRIMARY", "Crop ID"), IndexRow("SI_Crop", "Crop")},
     {kId, kCrop30},
     {"=Crop ID", "SI_Crop=Crop"},
     {kUpdate, kUnchangedId, kUnchangedCrop, kIndexes, "      Add Primary Index, Field Name = Crop ID",
      "      Add Secondary Index = SI_Crop, Field Name = Crop"}},
    {"UndescribedFieldStays",
     true,
     {kId, Field(QStringLiteral("Notes"), TFieldType::ftMemo, 0), kCrop30},
     {kPrimary},
     kRows,
     {IndexRow("PRIMARY", "Crop ID")},
     {kId, Field(QStringLiteral("Notes"), TFieldType::ftMemo, 0), kCrop30},
     {"=Crop ID"},
     {kUpdate, kUnchangedId, kUnchangedCrop, kIndexes}},
};

class TStructureFixture : public TAppFolderTest {
protected:
  // Defs holds the definition tables, Db the database and its log file.
  QString Definitions() const { return App(QStringLiteral("Defs")); }
  QString Database() const { return App(QStringLiteral("Db")); }
  QString LogFile() const { return App(QStringLiteral("Db/UpdateLogFile.txt")); }

  // The definition tables are created first, then the given definitions are written into them.
  void WriteDefinitions(const QList<TTableDefinition>& definitions) {
    CreateDefinitionTables(Definitions());
    WriteTableDefinitions(Definitions(), definitions);
  }
};

class StructureUpdateTest : public TStructureFixture, public ::testing::WithParamInterface<TStructureCase> {};

// Sorted so the order the indexes are stored in does not matter; the unnamed primary index gives
// "=Crop ID", which sorts before any named one because '=' precedes letters.
QStringList IndexTexts(const TIndexDefs& indexes) {
  QStringList out;
  for (const TIndexDef& index : indexes) out << index.Name + QLatin1Char('=') + index.Fields;
  out.sort();
  return out;
}

TEST_P(StructureUpdateTest, BringsTheTableInLine) {
  const TStructureCase& c = GetParam();
  QDir().mkpath(Database());
  const QString file = QDir(Database()).filePath(kTable);
  // An existing table gets the case's old structure and one row, Crop ID 7 and Crop "Wheat", which
  // is read again at the end; every Before has both of these fields.
  if (c.TableExists) {
    CreateTable(file, c.Before, c.BeforeIndexes);
    TDatabase db;
    db.SetPath(Database());
    db.Connect();
    TTable table(&db, kTable);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("Crop ID")).SetAsInteger(7);
    table.FieldByName(QStringLiteral("Crop")).SetAsString(QStringLiteral("Wheat"));
    table.Post();
  }
  // Definition ID 5 is what the log's table line reports as ",  ID: 5".
  WriteDefinitions({TTableDefinition{5, QStringLiteral("Field"), kTable, c.Fields, c.Indexes}});

  ASSERT_TRUE(UpdateDatabaseStructures(Definitions(), Database(), LogFile())) << FUI.Texts().join("|").toStdString();
  // A successful run shows no message.
  EXPECT_TRUE(FUI.Messages.empty());

  TTableStructure after(file);
  ASSERT_EQ(after.FieldCount(), c.Expected.size());
  for (int i = 0; i < after.FieldCount(); ++i) {
    const TFieldDef& got = after.Fields()[i];
    const TFieldDef& want = c.Expected[i];
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.DataType, want.DataType) << want.Name.toStdString();
    // Size is compared only for Alpha fields; the expected sizes of other types are not checked.
    if (want.DataType == TFieldType::ftAlpha) {
      EXPECT_EQ(got.Size, want.Size);
    }
    EXPECT_EQ(got.Required, want.Required) << want.Name.toStdString();
  }
  EXPECT_EQ(IndexTexts(after.Indexes()), c.ExpectedIndexes);

  // The table's header line, e.g. "Table: <temp>/Db/Sample.db,  ID: 5" with two spaces before ID,
  // followed by the case's lines.
  const QStringList expectedLog =
      QStringList{QStringLiteral("Table: ") + AddTrailingBackslash(Database()) + kTable + QStringLiteral(",  ID: 5")} +
      c.ExpectedLog;
  const QStringList lines = ReadText(LogFile()).split(QStringLiteral("\r\n"));
  // indexOf gives -1 when "Update Log:" is missing, so start becomes 0 and the comparison begins
  // at the first line.
  const qsizetype start = lines.indexOf(QStringLiteral("Update Log:")) + 1;
  EXPECT_EQ(lines.mid(start, expectedLog.size()), expectedLog);
  // The line right after the expected block must be empty, so no further action was logged;
  // value() also yields an empty string past the end of the list.
  EXPECT_EQ(lines.value(start + expectedLog.size()), QString());

  if (c.TableExists) {  // the row survives every change
    TDatabase db;
    db.SetPath(Database());
    db.Connect();
    TTable table(&db, kTable);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    // Crop is the field the changing cases touch, so its value is the one read back.
    EXPECT_EQ(table.FieldByName(QStringLiteral("Crop")).AsString(), QStringLiteral("Wheat"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StructureUpdateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class StructureUpdateRunTest : public TStructureFixture {};

TEST_F(StructureUpdateRunTest, LogHasHeaderAndClosingLineAndIsReplacedByEachRun) {
  QDir().mkpath(Database());
  WriteDefinitions({TTableDefinition{1, QString(), kTable, kRows, {IndexRow("PRIMARY", "Crop ID")}}});
  // Leftover content: the single "[Properties]" counted below shows that each run replaces the
  // file rather than adding to it.
  WriteText(LogFile(), "old content\r\n");

  // The first run creates Sample.db; the second finds it as described.
  ASSERT_TRUE(UpdateDatabaseStructures(Definitions(), Database(), LogFile()));
  ASSERT_TRUE(UpdateDatabaseStructures(Definitions(), Database(), LogFile()));

  const QString log = ReadText(LogFile());
  EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n")));
  const QStringList lines = log.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 10);
  // The header: the Properties section, date and time, program name and version, both paths, a
  // blank line, then "Update Log:".
  EXPECT_EQ(lines[0], QStringLiteral("[Properties]"));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Date Time=")));
  EXPECT_EQ(lines[2], QStringLiteral("Application=") + GetApplicationFileName());
  EXPECT_EQ(lines[3], QStringLiteral("Version=") + GetApplicationVersionText());
  EXPECT_EQ(lines[4], QStringLiteral("Table Definitions Path=") + Definitions());
  EXPECT_EQ(lines[5], QStringLiteral("Database Path=") + Database());
  EXPECT_EQ(lines[6], QString());
  EXPECT_EQ(lines[7], QStringLiteral("Update Log:"));
  // The second run found the table as the first made it: nothing but unchanged fields.
  EXPECT_EQ(lines.mid(9, 4), (QStringList{kUpdate, kUnchangedId, kUnchangedCrop, kIndexes}));
  // Splitting on the final "\r\n" leaves an empty last element, so the completion line is second
  // from the end and the blank line before it third.
  EXPECT_EQ(lines[lines.size() - 3], QString());
  EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Successfully completed updating the table structures.  ")));
  EXPECT_EQ(log.count(QStringLiteral("[Properties]")), 1);

  // Two-bar progress: one table, its two fields, then closed.
  EXPECT_TRUE(FUI.Calls.contains(QStringLiteral("ShowProgressEx(Updating table: \"Sample.db\",Entire process,2,1)")));
  EXPECT_EQ(FUI.Calls.last(), QStringLiteral("HideProgress"));
  EXPECT_EQ(FUI.CursorDepth, 0);
}

// Message is compared with the first UI text up to its first "\r\r".
struct TFailureCase {
  const char* Name;
  QList<TTableDefinition> Definitions;
  bool FirstTableExists;
  const char* Message;
};
void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.Name; }

// Every case has a second table, Later.db, that must never be created, showing that the run stops
// at the first failing table. Error 92 comes from updating an existing table and names the table
// and field, 93 from creating one with an unknown type, and 91 from a table name that reaches
// outside the folder.
const TFailureCase kFailures[] = {
    {"SizeNotANumber",
     {TTableDefinition{1, QString(), kTable, {Row("Crop ID", "Long Integer", "0"), Row("Crop", "Alpha", "abc")}, {}},
      TTableDefinition{2, QString(), QStringLiteral("Later.db"), kRows, {}}},
     true,
     "Error 92: cannot update the database structures.\r\nTable: Sample.db, Field: Crop"},
    {"UnknownTypeOnUpdate",
     {TTableDefinition{1, QString(), kTable, {Row("Crop ID", "Long Integer", "0"), Row("Crop", "Text", "30")}, {}},
      TTableDefinition{2, QString(), QStringLiteral("Later.db"), kRows, {}}},
     true,
     "Error 92: cannot update the database structures.\r\nTable: Sample.db, Field: Crop"},
    {"UnknownTypeOnCreate",
     {TTableDefinition{1, QString(), kTable, {Row("Crop ID", "Long Integer", "0"), Row("Crop", "Text", "30")}, {}},
      TTableDefinition{2, QString(), QStringLiteral("Later.db"), kRows, {}}},
     false,
     "Error 93: cannot update the database structures."},
    {"TableNameLeavesTheFolder",
     {TTableDefinition{1, QString(), QStringLiteral("../Escaped.db"), kRows, {}},
      TTableDefinition{2, QString(), QStringLiteral("Later.db"), kRows, {}}},
     false,
     "Error 91: cannot update the database structures."},
};

class StructureUpdateFailureTest : public TStructureFixture {};
// Derives from TAppFolderTest directly and builds the Defs and Db paths itself, unlike the fixture
// just above, which the missing-definitions case uses.
class StructureUpdateFailureCases : public TAppFolderTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(StructureUpdateFailureCases, ReportsStopsAndKeepsTheLog) {
  const TFailureCase& c = GetParam();
  const QString definitions = App(QStringLiteral("Defs"));
  const QString database = App(QStringLiteral("Db"));
  const QString logFile = QDir(database).filePath(QStringLiteral("UpdateLogFile.txt"));
  QDir().mkpath(database);
  // The existing table holds Crop as Alpha 30, and the check at the end shows the failed run left
  // it so.
  if (c.FirstTableExists) CreateTable(QDir(database).filePath(kTable), {kId, kCrop30}, {kPrimary});
  CreateDefinitionTables(definitions);
  WriteTableDefinitions(definitions, c.Definitions);
  // The log is written beforehand; reading it back unchanged shows that a failed run leaves the
  // previous log in place.
  WriteText(logFile, "previous run\r\n");

  EXPECT_FALSE(UpdateDatabaseStructures(definitions, database, logFile));

  // value(0) gives an empty string when nothing was shown, which then does not match; section
  // keeps the text before the first "\r\r", so detail after it is not compared.
  EXPECT_EQ(FUI.Texts().value(0).section(QStringLiteral("\r\r"), 0, 0), QString::fromLatin1(c.Message));
  EXPECT_EQ(ReadText(logFile), QStringLiteral("previous run\r\n"));
  EXPECT_FALSE(QFileInfo::exists(QDir(database).filePath(QStringLiteral("Later.db"))));
  // "../Escaped.db" would land in the temporary folder's root, one level above Db.
  EXPECT_FALSE(QFileInfo::exists(App(QStringLiteral("Escaped.db"))));
  // No progress bar is left showing after the failure.
  EXPECT_FALSE(FUI.ProgressVisible);
  if (c.FirstTableExists) {  // the table keeps its fields
    TTableStructure after(QDir(database).filePath(kTable));
    // Field is numbered from 1, so Field(2) is Crop, still Alpha 30.
    EXPECT_EQ(after.Field(2).Size, 30);
    EXPECT_EQ(after.Field(2).DataType, TFieldType::ftAlpha);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StructureUpdateFailureCases, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.Name); });

// Error 91 also covers a definitions folder that does not exist, and then no log file is written
// at all.
TEST_F(StructureUpdateFailureTest, MissingDefinitionsFolderIsError91) {
  QDir().mkpath(Database());
  EXPECT_FALSE(UpdateDatabaseStructures(App(QStringLiteral("NoSuchDefs")), Database(), LogFile()));
  EXPECT_EQ(FUI.Texts().value(0).section(QStringLiteral("\r\r"), 0, 0),
            QStringLiteral("Error 91: cannot update the database structures."));
  EXPECT_FALSE(QFileInfo::exists(LogFile()));
}

}  // namespace

// Reading and writing definition tables, the type names, and creating a table from its rows.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "eDatabase.h"
#include "eErrors.h"
#include "eStructure.h"
#include "pTableDefinitions.h"

namespace {

// PrintTo shows a type case by the name being mapped.
struct TTypeCase {
  friend void PrintTo(const TTypeCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  TFieldType Type;
};

class TypeName : public testing::TestWithParam<TTypeCase> {};

// Both name-to-type mappings must agree on every spelling below, including the ones that map to
// ftUnknown.
TEST_P(TypeName, BothMappingsYieldTheSameType) {
  const QString name = QString::fromUtf8(GetParam().Name);
  EXPECT_EQ(ParadoxFieldTypeFromName(name), GetParam().Type);
  EXPECT_EQ(FieldTypeFromName(name), GetParam().Type);
}

// Matching ignores letter case ("characters", "NUMBER", "memo"), and several types accept both a
// joined and a single-spaced spelling.
INSTANTIATE_TEST_SUITE_P(
    Names, TypeName,
    testing::Values(TTypeCase{"Alpha", TFieldType::ftAlpha}, TTypeCase{"characters", TFieldType::ftAlpha},
                    TTypeCase{"NUMBER", TFieldType::ftNumber}, TTypeCase{"Money", TFieldType::ftMoney},
                    TTypeCase{"Short", TFieldType::ftShort}, TTypeCase{"Short Integer", TFieldType::ftShort},
                    TTypeCase{"LongInteger", TFieldType::ftLongInt}, TTypeCase{"Long Integer", TFieldType::ftLongInt},
                    TTypeCase{"BCD", TFieldType::ftBCD}, TTypeCase{"Date", TFieldType::ftDate},
                    TTypeCase{"Time", TFieldType::ftTime}, TTypeCase{"TimeStamp", TFieldType::ftTimestamp},
                    TTypeCase{"Date Time", TFieldType::ftTimestamp}, TTypeCase{"memo", TFieldType::ftMemo},
                    TTypeCase{"FormattedMemo", TFieldType::ftFmtMemo},
                    TTypeCase{"Formatted Memo", TFieldType::ftFmtMemo}, TTypeCase{"Graphic", TFieldType::ftGraphic},
                    TTypeCase{"OLE", TFieldType::ftOLE}, TTypeCase{"Logical", TFieldType::ftLogical},
                    TTypeCase{"AutoIncrement", TFieldType::ftAutoInc},
                    TTypeCase{"Auto Increment", TFieldType::ftAutoInc}, TTypeCase{"Binary", TFieldType::ftBinary},
                    TTypeCase{"Bytes", TFieldType::ftBytes}, TTypeCase{"Byte", TFieldType::ftBytes},
                    // Unknown: other spellings, blanks around, empty.
                    TTypeCase{"Integer", TFieldType::ftUnknown}, TTypeCase{"Long  Integer", TFieldType::ftUnknown},
                    TTypeCase{" Alpha", TFieldType::ftUnknown}, TTypeCase{"Text", TFieldType::ftUnknown},
                    TTypeCase{"", TFieldType::ftUnknown}));

// Sets only the name, type and size, so everything else keeps its default. This is the shape
// FieldDefForCreate is expected to produce.
TFieldDef Def(const char* name, TFieldType type, int size = 0) {
  TFieldDef def;
  def.Name = QString::fromLatin1(name);
  def.DataType = type;
  def.Size = size;
  return def;
}

// Unique defaults to an empty string, which is the value a row gets when that column is left
// blank.
TIndexDefinitionRow IndexRow(const char* name, const char* fields, const char* unique = "") {
  TIndexDefinitionRow row;
  row.IndexName = QString::fromLatin1(name);
  row.FieldName = QString::fromLatin1(fields);
  row.Unique = QString::fromLatin1(unique);
  return row;
}

TFieldDefinitionRow Row(const char* name, const char* type, const char* size) {
  TFieldDefinitionRow row;
  row.FieldName = QString::fromLatin1(name);
  row.DataType = QString::fromLatin1(type);
  row.Size = QString::fromLatin1(size);
  return row;
}

// The update keeps the min, max, default and required values but not the picture. Creation keeps
// only the name and type, and its size is 0 for a Number. Required is read as true for "yEs" and
// false for "Y", so a bare initial is not taken as yes.
TEST(FieldDefinition, UpdateTakesEveryCheckAndCreationNone) {
  TFieldDefinitionRow row = Row("Seeding Rate", "Number", "0");
  row.Min = QStringLiteral("0");
  row.Max = QStringLiteral("500");
  row.Default = QStringLiteral("90");
  row.Picture = QStringLiteral("#[#][.##]");
  row.Required = QStringLiteral("yEs");

  const TFieldDef update = FieldDefForUpdate(row);
  EXPECT_EQ(update.DataType, TFieldType::ftNumber);
  EXPECT_TRUE(update.Required);
  EXPECT_EQ(update.MinValue, QStringLiteral("0"));
  EXPECT_EQ(update.MaxValue, QStringLiteral("500"));
  EXPECT_EQ(update.DefaultValue, QStringLiteral("90"));
  EXPECT_TRUE(update.Picture.isEmpty());

  const TFieldDef create = FieldDefForCreate(row);
  EXPECT_EQ(create, Def("Seeding Rate", TFieldType::ftNumber));

  row.Required = QStringLiteral("Y");
  EXPECT_FALSE(FieldDefForUpdate(row).Required);
}

// The update parses the size of every row and rejects an empty or non-numeric size, even for a
// Date. Creation reads the size only for Alpha, Memo and Formatted Memo and gives 0 for other
// types. It still rejects "3O" (letter O) and "-1" when the type is a text type.
TEST(FieldDefinition, SizeIsReadForEveryRowByTheUpdateButOnlyForTextAtCreation) {
  struct {
    const char* Type;
    const char* Size;
    int Update;  // -1: the update refuses the row
    int Create;  // -1: creation refuses the row
  } cases[] = {
      {"Alpha", "30", 30, 30},   {"Memo", "240", 240, 240}, {"Formatted Memo", "100", 100, 100},
      {"Number", "8", 8, 0},     {"Long Integer", "", -1, 0}, {"Date", "abc", -1, 0},
      {"Alpha", "3O", -1, -1},   {"Alpha", "-1", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " size " + c.Size);
    const TFieldDefinitionRow row = Row("F", c.Type, c.Size);
    if (c.Update < 0) {
      EXPECT_THROW(FieldDefForUpdate(row), EDatabaseError);
    } else {
      EXPECT_EQ(FieldDefForUpdate(row).Size, c.Update);
    }
    if (c.Create < 0) {
      EXPECT_THROW(FieldDefForCreate(row), EDatabaseError);
    } else {
      EXPECT_EQ(FieldDefForCreate(row).Size, c.Create);
    }
  }
}

// The first row always gives the primary index: unnamed, unique, on its fields. Because that row
// also has a name, it adds a case-insensitive secondary index as well. The rows named "primary" or
// left unnamed add nothing, and an empty list gives no indexes.
TEST(IndexDefinition, FirstRowIsThePrimaryIndexAndNamedRowsAreSecondary) {
  const QList<TIndexDefinitionRow> rows = {
      IndexRow("ByName", "Crop ID"),  // first row: primary whatever its name
      IndexRow("primary", "Field ID"),
      IndexRow("", "Crop"),
      IndexRow("SI_Seeding_Date", "SeedingDateString"),
  };
  const TIndexDefs expected = {
      {QString(), QStringLiteral("Crop ID"), ixPrimary | ixUnique},
      {QStringLiteral("ByName"), QStringLiteral("Crop ID"), ixCaseInsensitive},
      {QStringLiteral("SI_Seeding_Date"), QStringLiteral("SeedingDateString"), ixCaseInsensitive},
  };
  EXPECT_EQ(IndexDefsForCreate(rows), expected);
  EXPECT_TRUE(IndexDefsForCreate({}).isEmpty());
}

class DefinitionFolder : public testing::Test {
protected:
  // A fresh temporary folder per test, removed when the fixture is destroyed.
  QTemporaryDir Dir;
  QString Path() const { return Dir.path(); }

  // Exercises every column kind: a key mark on the first field, a default on Crop, both spellings
  // of Long Integer, and a primary plus a secondary index row.
  static TTableDefinition Crops() {
    TTableDefinition d;
    d.TableID = 7;
    d.Database = QStringLiteral("ACR_Field_Data");
    d.TableName = QStringLiteral("Crops.DB");
    d.Fields = {Row("Crop ID", "Long Integer", "0"), Row("Field ID", "LongInteger", "0"), Row("Crop", "Alpha", "30"),
                Row("Seeding Date", "Date", "0"), Row("Comments", "Memo", "240")};
    d.Fields[0].Key = QStringLiteral("*");
    d.Fields[2].Default = QStringLiteral("Wheat");
    d.Indexes = {IndexRow("PRIMARY", "Crop ID", "Yes"), IndexRow("SI_FieldID", "Field ID", "No")};
    return d;
  }
  // A table with no database name and no index rows, written with a lower Table ID than Crops.
  static TTableDefinition Counter() {
    TTableDefinition d;
    d.TableID = 2;
    d.TableName = QStringLiteral("IDTable.db");
    d.Fields = {Row("ID", "Long Integer", "0")};
    return d;
  }
};

// The definitions are written as 7 then 2 but read back as 2 then 7, so reads come back ordered by
// Table ID. A missing ID throws ekNotFound. Writing ID 2 again and creating the definition tables
// again both throw.
TEST_F(DefinitionFolder, RowsReadBackAsWrittenInTableIDOrder) {
  CreateDefinitionTables(Path());
  WriteTableDefinitions(Path(), {Crops(), Counter()});
  const QList<TTableDefinition> read = ReadTableDefinitions(Path());
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[0], Counter());
  EXPECT_EQ(read[1], Crops());
  EXPECT_EQ(ReadTableDefinition(Path(), 7), Crops());

  try {
    ReadTableDefinition(Path(), 99);
    FAIL() << "no error for a missing Table ID";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Kind(), EDatabaseError::ekNotFound);
  }
  // A Table ID is written once.
  EXPECT_THROW(WriteTableDefinitions(Path(), {Counter()}), EDatabaseError);
  EXPECT_THROW(CreateDefinitionTables(Path()), EDatabaseError);
}

// Field positions start at 1. Crop ID comes out with only its name and type, Crop keeps size 30
// but loses its "Wheat" default, and the Memo keeps its type. The "PRIMARY" row becomes the
// primary index on Crop ID, so only SI_FieldID is listed by name.
TEST_F(DefinitionFolder, TableIsCreatedFromItsRowsWithoutChecks) {
  CreateTableFromDefinition(Path(), Crops());
  const TTableStructure structure(QDir(Path()).filePath(QStringLiteral("Crops.DB")));
  ASSERT_EQ(structure.FieldCount(), 5);
  EXPECT_EQ(structure.Field(1), Def("Crop ID", TFieldType::ftLongInt));
  EXPECT_EQ(structure.Field(3).Size, 30);
  EXPECT_TRUE(structure.Field(3).DefaultValue.isEmpty());
  EXPECT_EQ(structure.Field(5).DataType, TFieldType::ftMemo);
  EXPECT_EQ(structure.IndexNames(), QStringList{QStringLiteral("SI_FieldID")});
  TIndexDef primary;
  ASSERT_TRUE(structure.FindIndexForFields(QStringLiteral("Crop ID"), primary));
  EXPECT_TRUE(primary.IsPrimary());

  // An existing file is never replaced.
  EXPECT_THROW(CreateTableFromDefinition(Path(), Crops()), EDatabaseError);
}

// An unknown type ("Currency") must stop creation before any file for the table exists.
TEST_F(DefinitionFolder, UnknownTypeCreatesNoTable) {
  TTableDefinition d = Counter();
  d.Fields.append(Row("Amount", "Currency", "0"));
  EXPECT_THROW(CreateTableFromDefinition(Path(), d), EDatabaseError);
  EXPECT_FALSE(QFile::exists(QDir(Path()).filePath(QStringLiteral("IDTable.db"))));
}

}  // namespace

// Copying rows between tables: matching, replacing, nulls and read-only fields.
#include <ostream>
#include <QDir>

#include "MaintenanceFixture.h"
#include "eDatabase.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"
#include "pCopyTableData.h"

namespace {

// One row to load into a table; a null Name or Note leaves that field unset, so Rows reads it back
// as an empty string.
struct TRow {
  int Id;
  const char* Name;  // nullptr for an empty value
  const char* Note;
};

// One parameterized case: the switches passed to CopyTableData, the rows written to the source,
// and the return value and target rows expected afterwards.
struct TCopyCase {
  const char* Name;
  // How many fields take part in matching a source row to a target row: 0 appends every row, 1
  // matches on ID alone, 2 on ID and Name.
  int MatchFields;
  bool CopyNulls;
  bool Replace;
  QList<TRow> Source;
  bool Result;
  QStringList Target;  // "id|name|note" in "ID" order; the target starts as 1|Wheat|keep, 2|Oats|
};
// Lets gtest print a failing case by its Name rather than as raw bytes.
void PrintTo(const TCopyCase& c, std::ostream* os) { *os << c.Name; }

const QList<TRow> kTarget = {{1, "Wheat", "keep"}, {2, "Oats", nullptr}};

class CopyTableDataTest : public TAppFolderTest, public ::testing::WithParamInterface<TCopyCase> {
protected:
  // Both tables get the same three fields and a primary, unique index on ID, so appending a row
  // whose ID is already present fails; the AnUnmatchedRowWithATakenKeyFails case depends on that.
  void SetUp() override {
    TAppFolderTest::SetUp();
    const TFieldDefs fields = {Field(QStringLiteral("ID"), TFieldType::ftLongInt),
                               Field(QStringLiteral("Name"), TFieldType::ftAlpha, 20),
                               Field(QStringLiteral("Note"), TFieldType::ftAlpha, 20)};
    const TIndexDefs primary = {TIndexDef{QString(), QStringLiteral("ID"), ixPrimary | ixUnique}};
    CreateTable(App(QStringLiteral("Source.db")), fields, primary);
    CreateTable(App(QStringLiteral("Target.db")), fields, primary);
    FDatabase.SetPath(AppFolder());
    FDatabase.Connect();
    Source.SetDatabase(&FDatabase);
    Source.SetTableName(QStringLiteral("Source.db"));
    Target.SetDatabase(&FDatabase);
    Target.SetTableName(QStringLiteral("Target.db"));
    Fill(Target, kTarget);
    // The target is closed after loading kTarget, so the test body starts with it closed.
    Target.Close();
  }

  // Opens the table and leaves it open; each row is appended and posted on its own.
  static void Fill(TTable& table, const QList<TRow>& rows) {
    table.Open();
    for (const TRow& row : rows) {
      table.Append();
      table.FieldByName(QStringLiteral("ID")).SetAsInteger(row.Id);
      if (row.Name) table.FieldByName(QStringLiteral("Name")).SetAsString(QString::fromLatin1(row.Name));
      if (row.Note) table.FieldByName(QStringLiteral("Note")).SetAsString(QString::fromLatin1(row.Note));
      table.Post();
    }
  }

  // Refresh first so rows posted by CopyTableData or through another table object are seen; each
  // row joins the first three fields with '|'.
  QStringList Rows(TTable& table) {
    table.Refresh();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
      rows << QStringList{table.Fields(0).AsString(), table.Fields(1).AsString(), table.Fields(2).AsString()}.join('|');
    return rows;
  }

  TDatabase FDatabase;
  TTable Source;
  TTable Target;
};

TEST_P(CopyTableDataTest, CopiesByTheSwitches) {
  const TCopyCase& c = GetParam();
  Fill(Source, c.Source);
  // The fourth argument is false in every case.
  EXPECT_EQ(CopyTableData(Source, Target, c.MatchFields, false, c.CopyNulls, c.Replace), c.Result);
  EXPECT_EQ(Rows(Target), c.Target);
  EXPECT_TRUE(FUI.Messages.empty());  // a refused row is not reported
}

// In SkipMatchedRows, ID 1 matches but Replace is false, so 1|Wheat|keep stays and only ID 3 is
// added. In the last case, row 1 does not match on ID and Name, so it is appended and hits the
// taken key; row 3 is missing from the result too, so a failure leaves the target as it started.
const TCopyCase kCopies[] = {
    {"AppendEverything", 0, false, false, {{3, "Rye", "n"}, {4, "Flax", nullptr}}, true,
     {"1|Wheat|keep", "2|Oats|", "3|Rye|n", "4|Flax|"}},
    {"ReplaceByFirstField", 1, false, true, {{1, "Barley", nullptr}, {3, "Rye", "n"}}, true,
     {"1|Barley|", "2|Oats|", "3|Rye|n"}},
    {"SkipMatchedRows", 1, false, false, {{1, "Barley", nullptr}, {3, "Rye", "n"}}, true,
     {"1|Wheat|keep", "2|Oats|", "3|Rye|n"}},
    {"TwoFieldsMatchWithoutRegardToCase", 2, false, true, {{1, "WHEAT", "new"}}, true, {"1|WHEAT|new", "2|Oats|"}},
    {"AnUnmatchedRowWithATakenKeyFails", 2, false, true, {{1, "Barley", "x"}, {3, "Rye", "n"}}, false,
     {"1|Wheat|keep", "2|Oats|"}},
};
// Each case's Name becomes the test name, so names must stay unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, CopyTableDataTest, ::testing::ValuesIn(kCopies),
                         [](const auto& info) { return std::string(info.param.Name); });

// Reuses the tables and setup of the parameterized fixture for a plain TEST_F that never calls
// GetParam.
class CopyRecordFieldsTest : public CopyTableDataTest {};

TEST_F(CopyRecordFieldsTest, OverwriteNullsAndReadOnlyFields) {
  Fill(Source, {{1, "Barley", nullptr}, {5, "Rye", "fresh"}});
  Target.Open();

  // Without overwrite only the empty field receives a value.
  ASSERT_TRUE(Source.Locate(QStringLiteral("ID"), 5));
  ASSERT_TRUE(Target.Locate(QStringLiteral("ID"), 2));  // 2|Oats|(empty)
  // Source row 5 is Rye|fresh and target row 2 is Oats with no note, so with overwrite off only
  // the note is filled and Oats stays.
  ASSERT_TRUE(CopyRecordFields(Source, Target, false, false, false));
  // The test posts the target itself after each call.
  ASSERT_TRUE(Target.Post());
  EXPECT_EQ(Rows(Target).value(1), QStringLiteral("2|Oats|fresh"));

  // Overwrite with nulls copied: the note is cleared, read-only fields keep their values.
  ASSERT_TRUE(Source.Locate(QStringLiteral("ID"), 1));
  ASSERT_TRUE(Target.Locate(QStringLiteral("ID"), 1));
  // ID is made read-only as well, so the matched key cannot be written over.
  Target.FieldByName(QStringLiteral("ID")).SetReadOnly(true);
  Target.FieldByName(QStringLiteral("Name")).SetReadOnly(true);
  ASSERT_TRUE(CopyRecordFields(Source, Target, true, false, true));
  ASSERT_TRUE(Target.Post());
  EXPECT_EQ(Rows(Target).value(0), QStringLiteral("1|Wheat|"));  // the read-only name stays

  ASSERT_TRUE(Target.Locate(QStringLiteral("ID"), 1));
  // With the fourth flag set, the read-only Name is written as well.
  ASSERT_TRUE(CopyRecordFields(Source, Target, true, true, true));
  ASSERT_TRUE(Target.Post());
  EXPECT_EQ(Rows(Target).value(0), QStringLiteral("1|Barley|"));
  EXPECT_TRUE(Target.FieldByName(QStringLiteral("Name")).ReadOnly());  // the flag comes back
}

}  // namespace

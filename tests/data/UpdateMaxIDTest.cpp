// The repair of the record-ID counter from the IDs found in a folder's tables.
#include "DataFixture.h"
#include "eStructure.h"

namespace {

class UpdateMaxIDTest : public TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    if (HasFatalFailure()) return;
    Scan = AppFolder + QStringLiteral("/Scan");
    QDir().mkdir(Scan);
  }
  // A table whose first field is Type, holding Values.
  void MakeTable(const QString& name, TFieldType type, const QStringList& values) {
    // Text keys get a width of 15 and numeric keys a size of 0; the key carries a primary unique
    // index, so a duplicate in values would fail its insert.
    const QString file = Scan + QLatin1Char('/') + name;
    TFieldDef key, other;
    key.Name = QStringLiteral("Key");
    key.DataType = type;
    key.Size = type == TFieldType::ftAlpha ? 15 : 0;
    other.Name = QStringLiteral("Other");
    other.DataType = TFieldType::ftAlpha;
    other.Size = 10;
    CreateTable(file, {key, other}, {{QString(), QStringLiteral("Key"), ixPrimary | ixUnique}});
    // Each value is spliced into the SQL exactly as written, so text values must bring their own
    // quotes, as the callers' "'ACR_…'" strings do; only the Key column is filled and Other stays
    // empty.
    for (const QString& v : values) RawSql(file, QStringLiteral("INSERT INTO data(\"Key\") VALUES (%1)").arg(v));
  }
  // Stores sqlValue as a raw SQL literal in every row of the counter table, which lets a case
  // store NULL or a quoted string as well as a number.
  void SetCounter(const QString& sqlValue) {
    RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("UPDATE data SET \"ID\" = %1").arg(sqlValue));
  }
  // The counter comes back as text, so a non-numeric value such as "twelve" can still be checked.
  QString CounterText() {
    return RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("SELECT \"ID\" FROM data"));
  }
  // The scan path ends in a slash, and the error texts asserted below include that slash.
  bool Run() {
    return UpdateMaxID(Scan + QLatin1Char('/'), GetCommonFolder(), QStringLiteral("IDTable.db"), QStringLiteral("ID"));
  }
  QString Scan;
};

struct TMaxCase {
  const char* Name;
  const char* Counter;    // SQL literal stored as the counter
  const char* Expected;   // the counter afterwards
};

// Names the case alone in gtest's failure output.
void PrintTo(const TMaxCase& c, std::ostream* os) { *os << c.Name; }

// The scan folder holds integer keys up to 50000 and text keys whose tails reach
// 0000000777; the list IDs of the common folder stay below 50000.
const TMaxCase kMaxCases[] = {
    {"RaisedToTheLargestIntegerKey", "12", "50000"},
    {"NeverLowered", "900000", "900000"},
    {"LegacyFormLosesItsPrefix", "'ACR_00009000000'", "9000000"},
    {"LegacyFormStillRaised", "'ACR_00000000042'", "50000"},
    {"EmptyCounterReadsAsZero", "NULL", "50000"},
    {"OtherLengthsAreKept", "' 60000 '", "60000"},
};

class UpdateMaxIDCaseTest : public UpdateMaxIDTest, public ::testing::WithParamInterface<TMaxCase> {};

TEST_P(UpdateMaxIDCaseTest, CounterEndsAtTheLargestIdOrStays) {
  // Integer keys 17, 50000 and 4, so 50000 is the largest integer ID in the scan folder.
  MakeTable(QStringLiteral("Fields.DB"), TFieldType::ftLongInt, {"17", "50000", "4"});
  // From the fifth character these keys read 0000000777 and 000000012, both below 50000, so the
  // integer table decides each case in kMaxCases.
  MakeTable(QStringLiteral("Legacy.db"), TFieldType::ftAlpha, {"'ACR_0000000777'", "'ZZZZ000000012'"});
  // For example, "'ACR_00009000000'" stores a prefixed text counter, and the case expects 9000000
  // after the run.
  SetCounter(QLatin1String(GetParam().Counter));
  // On failure, every text the UI received is shown, joined by " | ".
  ASSERT_TRUE(Run()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
  // Both sides are parsed as integers, so a counter stored as text and one stored as a number
  // compare alike.
  EXPECT_EQ(CounterText().toLongLong(), QByteArray(GetParam().Expected).toLongLong());
  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_EQ(Ui.Calls.filter(QStringLiteral("ShowProgress(Updating internal ID numbers...,")).size(), 1);
  EXPECT_FALSE(Ui.ProgressVisible);
}

INSTANTIATE_TEST_SUITE_P(Counters, UpdateMaxIDCaseTest, ::testing::ValuesIn(kMaxCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UpdateMaxIDTest, TextKeysCountFromTheirFifthCharacterComparedAsText) {
  // "900000" sorts after "1000000" as text, so that tail wins.
  MakeTable(QStringLiteral("Texts.db"), TFieldType::ftAlpha, {"'ABCD1000000'", "'ABCD900000'"});
  // A counter of 1 starts below both tails, so the larger tail decides the result.
  SetCounter(QStringLiteral("1"));
  ASSERT_TRUE(Run());
  // The counter is the winning tail as it stands, so the textually larger "900000" replaces a
  // numerically larger candidate.
  EXPECT_EQ(CounterText(), QStringLiteral("900000"));
}

TEST_F(UpdateMaxIDTest, ListIdsOfTheCommonFolderCount) {
  MakeTable(QStringLiteral("Fields.DB"), TFieldType::ftLongInt, {"3"});
  // Row 1 of the common folder's crop list gets 777000, above the scan folder's only key of 3, so
  // the counter must take that list ID.
  RawSql(CommonFile(QStringLiteral("CropList.db")), QStringLiteral("UPDATE data SET \"Crop List ID\" = 777000 WHERE rowid = 1"));
  SetCounter(QStringLiteral("5"));
  ASSERT_TRUE(Run());
  EXPECT_EQ(CounterText(), QStringLiteral("777000"));
}

TEST_F(UpdateMaxIDTest, FailuresReportAndLeaveTheCounter) {
  SetCounter(QStringLiteral("12"));
  const QString scan = Scan + QLatin1Char('/');
  // No tables at all.
  EXPECT_FALSE(Run());
  EXPECT_EQ(Ui.Texts(), QStringList{QStringLiteral("Error: tables are missing from the folder: ") + scan +
                                    QStringLiteral("\r\nPlease contact Norvale for support.")});
  // A folder that cannot be listed.
  Ui.Clear();
  // A folder under the application folder that was never created, so listing its tables fails.
  EXPECT_FALSE(UpdateMaxID(AppFolder + QStringLiteral("/Nowhere/"), GetCommonFolder(), QStringLiteral("IDTable.db"),
                           QStringLiteral("ID")));
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot get a list of tables in the folder: ") + AppFolder +
                                             QStringLiteral("/Nowhere/\r\nPlease contact Norvale for support.")));
  // A table file that is not one.
  Ui.Clear();
  MakeTable(QStringLiteral("Fields.DB"), TFieldType::ftLongInt, {"999"});
  QFile bad(Scan + QStringLiteral("/Broken.db"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' are not a table file, so the run stops on this file even though Fields.DB
  // beside it is valid.
  bad.write(QByteArray(4096, 'x'));
  bad.close();
  EXPECT_FALSE(Run());
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot update the Max ID for the database: ") + scan +
                                             QStringLiteral(".\r\nPlease contact Norvale for support.")));
  // The progress display is hidden on the failure path too.
  EXPECT_FALSE(Ui.ProgressVisible);
  // A counter that is not a number.
  QFile::remove(Scan + QStringLiteral("/Broken.db"));
  SetCounter(QStringLiteral("'twelve'"));
  Ui.Clear();
  EXPECT_FALSE(Run());
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot update the Max ID for the database: ")));
  EXPECT_EQ(CounterText(), QStringLiteral("twelve"));
}

// ---- deletion by condition

TEST_F(UpdateMaxIDTest, DeleteRecordsBindsItsConditionAndEmptyMeansAll) {
  MakeTable(QStringLiteral("Rows.db"), TFieldType::ftLongInt, {"1", "2", "3"});
  TDatabase db;
  ASSERT_TRUE(SetDatabasePath(db, Scan));
  // Only the row whose Key is 2 goes, leaving 1 and 3.
  EXPECT_TRUE(DeleteRecords(db, QStringLiteral("Rows.db"), ParentCondition(QStringLiteral("Key"), 2)));
  EXPECT_EQ(RawSql(Scan + QStringLiteral("/Rows.db"), QStringLiteral("SELECT group_concat(\"Key\") FROM data")), QStringLiteral("1,3"));
  // A condition value is a value, never SQL.
  EXPECT_TRUE(DeleteRecords(db, QStringLiteral("Rows.db"), TSqlExpr::FieldEquals(QStringLiteral("Other"), QStringLiteral("x' OR '1'='1"))));
  EXPECT_EQ(RawSql(Scan + QStringLiteral("/Rows.db"), QStringLiteral("SELECT count(*) FROM data")), QStringLiteral("2"));
  EXPECT_FALSE(DeleteRecords(db, QStringLiteral("Missing.db"), TSqlExpr()));
  // The table is found despite different case, and an empty condition deletes every row.
  EXPECT_TRUE(DeleteRecords(db, QStringLiteral("rows.DB"), TSqlExpr()));
  EXPECT_EQ(RawSql(Scan + QStringLiteral("/Rows.db"), QStringLiteral("SELECT count(*) FROM data")), QStringLiteral("0"));
  EXPECT_TRUE(Ui.Messages.empty());
}

}  // namespace

// Local queries and the all-or-nothing change over several files.
#include <sqlite3.h>

#include "EngineTestUtil.h"
#include "eQuery.h"
#include "eTransaction.h"

namespace {

// Each case starts from a crops table with three rows, a pests table with one pest per crop and an
// empty options table. Crop 12's name holds a double quote and SQL words, so the statements below
// can show that such text is only compared or stored as a value.
class QueryRows : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    MakeCrops();
    MakePests();
    // Options.db is never written. It is a real file that no transaction below is given, so
    // Execute on it must be refused.
    CreateTable(Path(QStringLiteral("Options.db")), {FD("Key", TFieldType::ftAlpha, 20)}, {Primary(QStringLiteral("Key"))});
    TTable c(&Db, QStringLiteral("Crops.DB"));
    c.Open();
    AddRow(c, {{"Crop ID", 10}, {"Field ID", 1}, {"Crop", "ACR-0009"}});
    AddRow(c, {{"Crop ID", 11}, {"Field ID", 1}, {"Crop", "ACR-0120"}});
    AddRow(c, {{"Crop ID", 12}, {"Field ID", 2}, {"Crop", "ACR-0001\"; DELETE FROM data--"}});
    TTable p(&Db, QStringLiteral("Pests.DB"));
    p.Open();
    AddRow(p, {{"Pest ID", 1}, {"Crop ID", 10}});
    AddRow(p, {{"Pest ID", 2}, {"Crop ID", 11}});
    AddRow(p, {{"Pest ID", 3}, {"Crop ID", 12}});
  }

  // Counts rows through a COUNT column aliased N and reads the single result row. It is used after
  // refused statements to show that nothing changed.
  int Count(const QString& table) {
    TQuery q(Db);
    q.Open(TSelectStatement().From(table).Column(TSqlExpr::Count(), QStringLiteral("N")));
    return int(q.Value(QStringLiteral("N")).toLongLong());
  }
};

TEST_F(QueryRows, MaxOfSubStringWithAliases) {
  TQuery q(Db);
  q.SetReadOnly(true);
  TSelectStatement s;
  // The table is named in lower case and given the alias tbl. SubString from position 5 drops the
  // four-character prefix, so the rows give "0009", "0120" and "0001\"; DELETE FROM data--". MAX
  // compares these as text, and "0120" wins because its second character '1' is greater than '0'.
  s.From(QStringLiteral("crops.db"), QStringLiteral("tbl"))
      .Column(TSqlExpr::Max(TSqlExpr::SubString(TSqlExpr::Field(QStringLiteral("tbl"), QStringLiteral("Crop")), 5)),
              QStringLiteral("MaxID"));
  q.Open(s);
  ASSERT_FALSE(q.Eof());
  // The column is looked up as "maxid" yet listed as "MaxID", so lookup ignores case while
  // ColumnNames keeps the alias as written.
  EXPECT_EQ(q.AsString(QStringLiteral("maxid")), QStringLiteral("0120"));
  EXPECT_EQ(q.ColumnNames(), QStringList{"MaxID"});
}

TEST_F(QueryRows, SelectWithWhereOnQuotedFieldReturnsNativeValues) {
  TQuery q(Db);
  // The filter compares the integer Field ID with the text "1" and still matches crops 10 and 11.
  // The true flag on Order sorts descending, so 11 (ACR-0120) comes before 10.
  q.Open(TSelectStatement()
             .From(QStringLiteral("Crops.DB"))
             .Column(QStringLiteral("Crop ID"))
             .Column(QStringLiteral("Crop"))
             .Filter(TSqlExpr::FieldEquals(QStringLiteral("Field ID"), QStringLiteral("1")))
             .Order(TSqlExpr::Field(QStringLiteral("Crop ID")), true));
  QStringList crops;
  for (; !q.Eof(); q.Next()) {
    // Values come back in the field's own type, here a 64-bit integer, not as text.
    EXPECT_EQ(q.Value(QStringLiteral("Crop ID")).typeId(), QMetaType::LongLong);
    crops << q.AsString(QStringLiteral("Crop"));
  }
  EXPECT_EQ(crops, (QStringList{"ACR-0120", "ACR-0009"}));
  EXPECT_EQ(q.RecordCount(), 2);
  // An unknown column name throws rather than giving an empty value.
  EXPECT_THROW(q.Value(QStringLiteral("Nope")), EDatabaseError);
}

TEST_F(QueryRows, DeleteWithAndWithoutConditionAndReadOnlyRefusal) {
  TQuery q(Db);
  const TDeleteStatement one = TDeleteStatement().From(QStringLiteral("PESTS.db")).Filter(
      TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), QStringLiteral("ACR-0001\"; DELETE FROM data--")));
  // The filter compares the pests' Crop ID with crop 12's whole name. That matches no row, so zero
  // rows are deleted and no table is affected.
  EXPECT_EQ(q.ExecSQL(one), 0) << "the text is a value, not SQL";
  EXPECT_EQ(q.ExecSQL(TDeleteStatement().From(QStringLiteral("Pests.DB")).Filter(TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), 10))), 1);
  // With read-only set, even an unconditioned delete throws before touching a row, leaving 3 - 1 =
  // 2 pests.
  q.SetReadOnly(true);
  EXPECT_THROW(q.ExecSQL(TDeleteStatement().From(QStringLiteral("Pests.DB"))), EDatabaseError);
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 2);
  q.SetReadOnly(false);
  // The same delete after clearing read-only removes the last 2 pests. The crops table keeps all 3
  // rows because deleting pests does not reach it.
  EXPECT_EQ(q.ExecSQL(TDeleteStatement().From(QStringLiteral("Pests.DB"))), 2);
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 0);
  EXPECT_EQ(Count(QStringLiteral("Crops.DB")), 3);
}

TEST_F(QueryRows, IdentifiersAreQuotedWhateverTheyHold) {
  TQuery q(Db);
  const QString evil = QStringLiteral("Crop\" FROM data; DELETE FROM data; --");
  // A column name holding a double quote is quoted as a whole, so it names a field that does not
  // exist and throws. The same holds for a field in a condition, and a table name with a path part
  // is refused too.
  EXPECT_THROW(q.Open(TSelectStatement().From(QStringLiteral("Crops.DB")).Column(evil)), EDatabaseError);
  EXPECT_THROW(q.ExecSQL(TDeleteStatement().From(QStringLiteral("Crops.DB")).Filter(TSqlExpr::FieldEquals(evil, 1))),
               EDatabaseError);
  EXPECT_THROW(q.ExecSQL(TDeleteStatement().From(QStringLiteral("../Crops.DB"))), EDatabaseError);
  EXPECT_EQ(Count(QStringLiteral("Crops.DB")), 3);
  // Quoting doubles each embedded quote: a"b becomes "a""b".
  EXPECT_EQ(TSqlExpr::Field(QStringLiteral("a\"b")).Sql(), QStringLiteral("\"a\"\"b\""));
}

TEST_F(QueryRows, TransactionDeletesFromEveryFileOrFromNone) {
  {
    // The file list is matched without regard to case ("pests.db" against Pests.DB). The two
    // deletes succeed, then a statement on Options.db, which is outside the list, throws and rolls
    // both back, so all 3 + 3 rows return.
    TMultiFileTransaction tx(Db, {QStringLiteral("Crops.DB"), QStringLiteral("pests.db")});
    tx.Begin();
    EXPECT_EQ(tx.Execute(TDeleteStatement().From(QStringLiteral("Pests.DB")).Filter(TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), 10))), 1);
    EXPECT_EQ(tx.Execute(TDeleteStatement().From(QStringLiteral("Crops.DB")).Filter(TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), 10))), 1);
    EXPECT_THROW(tx.Execute(TDeleteStatement().From(QStringLiteral("Options.db"))), EDatabaseError) << "not one of its files";
    EXPECT_FALSE(tx.InTransaction()) << "a failure rolls every file back";
  }
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 3);
  EXPECT_EQ(Count(QStringLiteral("Crops.DB")), 3);
  {
    // The same two deletes, committed this time, remove crop 10 and its pest for good, leaving 3 -
    // 1 = 2 rows in each file.
    TMultiFileTransaction tx(Db, {QStringLiteral("Crops.DB"), QStringLiteral("Pests.DB")});
    tx.Begin();
    tx.Execute(TDeleteStatement().From(QStringLiteral("Pests.DB")).Filter(TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), 10)));
    tx.Execute(TDeleteStatement().From(QStringLiteral("Crops.DB")).Filter(TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), 10)));
    tx.Commit();
  }
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 2);
  EXPECT_EQ(Count(QStringLiteral("Crops.DB")), 2);
}

TEST_F(QueryRows, TableObjectPostsInsideATransactionGoWithIt) {
  // The table is opened before the transaction begins, yet its posts still join the transaction
  // that is open when they happen.
  TTable pests(&Db, QStringLiteral("Pests.DB"));
  pests.Open();
  {
    TMultiFileTransaction tx(Db, {QStringLiteral("Pests.DB")});
    tx.Begin();
    AddRow(pests, {{"Pest ID", 9}, {"Crop ID", 10}});
  }  // not committed
  // Leaving the scope without Commit rolled the post back, so the count stays 3. The committed
  // post in the next block brings it to 4.
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 3);
  {
    TMultiFileTransaction tx(Db, {QStringLiteral("Pests.DB")});
    tx.Begin();
    AddRow(pests, {{"Pest ID", 9}, {"Crop ID", 10}});
    tx.Commit();
  }
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 4);
}

TEST_F(QueryRows, TransactionFailsBeforeDeletingWhenAFileIsMissingOrLocked) {
  // Disposals.db does not exist, so Begin throws and the message names it.
  TMultiFileTransaction missing(Db, {QStringLiteral("Pests.DB"), QStringLiteral("Disposals.db")});
  try {
    missing.Begin();
    ADD_FAILURE() << "began";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Disposals.db"))) << e.what();
  }
  sqlite3* other = nullptr;
  // A second, raw SQLite connection takes the write lock on Crops.DB with BEGIN IMMEDIATE. Begin
  // therefore reports ekLocked, even though Pests.DB, listed first, was free.
  ASSERT_EQ(sqlite3_open(Path(QStringLiteral("Crops.DB")).toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  TMultiFileTransaction locked(Db, {QStringLiteral("Pests.DB"), QStringLiteral("Crops.DB")});
  try {
    locked.Begin();
    ADD_FAILURE() << "began";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekLocked) << e.what();
  }
  // Once the other connection lets go, Pests.DB still holds 3 rows and an ordinary delete of all
  // of them succeeds. This shows the failed Begin left no lock on Pests.DB.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Count(QStringLiteral("Pests.DB")), 3);
  TQuery q(Db);
  EXPECT_EQ(q.ExecSQL(TDeleteStatement().From(QStringLiteral("Pests.DB"))), 3) << "no lock left behind";
}

}  // namespace

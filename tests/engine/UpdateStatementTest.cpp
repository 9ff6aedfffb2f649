// The bulk UPDATE of a local query: values, engine-made expressions, conditions, and the
// store rules that refuse the whole statement.
#include <functional>

#include "EngineTestUtil.h"
#include "eQuery.h"
#include "eTransaction.h"

namespace {

using E = TSqlExpr;

// Each case starts from three plots: row 1 fills every field, row 2 has no Seeded date, and row 3
// has no Code and a year-999 date. Rate allows 0 to 100, Name is required with up to 12
// characters, and Code holds up to 8.
class UpdateRows : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    TFieldDef rate = FD("Rate", TFieldType::ftNumber);
    rate.MinValue = QStringLiteral("0");
    rate.MaxValue = QStringLiteral("100");
    TFieldDef name = FD("Name", TFieldType::ftAlpha, 12);
    name.Required = true;
    CreateTable(Path(QStringLiteral("Plots.DB")),
                {FD("Plot ID", TFieldType::ftLongInt), FD("Seeded", TFieldType::ftDate), FD("Code", TFieldType::ftAlpha, 8),
                 rate, name},
                {Primary(QStringLiteral("Plot ID"))});
    TTable t(&Db, QStringLiteral("Plots.DB"));
    t.Open();
    AddRow(t, {{"Plot ID", 1}, {"Seeded", QDate(2004, 3, 5)}, {"Code", "old"}, {"Rate", 1.5}, {"Name", "North"}});
    AddRow(t, {{"Plot ID", 2}, {"Code", "x"}, {"Rate", 2}, {"Name", "South"}});
    // "Easterly end" is exactly 12 characters, so it fits Name but not Code. The one-row refusal
    // below relies on this.
    AddRow(t, {{"Plot ID", 3}, {"Seeded", QDate(999, 1, 2)}, {"Rate", 3}, {"Name", "Easterly end"}});
  }

  // One field of every row, by "Plot ID"; a null reads as "<null>".
  QStringList Values(const QString& field) {
    TQuery q(Db);
    q.Open(TSelectStatement().From(QStringLiteral("Plots.DB")).Column(field).Order(E::Field(QStringLiteral("Plot ID"))));
    QStringList out;
    // Each query has only the one column, so Value(0) is that field, and its null test picks
    // "<null>" before AsString is called.
    for (; !q.Eof(); q.Next()) out << (q.Value(0).isNull() ? QStringLiteral("<null>") : q.AsString(field));
    return out;
  }

  // A fresh UPDATE on Plots.DB that each case completes with its own Set and Filter parts.
  TUpdateStatement Plots() const { return TUpdateStatement().Table(QStringLiteral("Plots.DB")); }
};

// One accepted UPDATE. Make completes the statement, and Changed is the row count that ExecSQL
// must return.
struct TUpdateCase {
  const char* Name;
  std::function<TUpdateStatement(TUpdateStatement)> Make;
  int Changed;
  QStringList Codes;  // "Code" of the rows afterwards
  QStringList Rates;  // "Rate" of the rows afterwards
};

void PrintTo(const TUpdateCase& c, std::ostream* os) { *os << c.Name; }

// Rates as they read back when a case leaves them alone: 1.5 keeps its fraction while 2 and 3
// print without one.
const QStringList kRates{"1.5", "2", "3"};

// In the date case, 2004-03-05 becomes "20040305", a missing date gives null, and year 999 is
// padded to "09990102"; all three rows count as changed, the null one too. The text "50" is
// converted into the number Rate, and empty text reaches Code as null.
const TUpdateCase kUpdates[] = {
    {"plain value", [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("new"))); }, 3,
     {"new", "new", "new"}, kRates},
    {"date expression",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::DateDigits(E::Field(QStringLiteral("Seeded")))); }, 3,
     {"20040305", "<null>", "09990102"}, kRates},
    {"text value converted as a store converts it",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Rate"), E::Value(QStringLiteral("50"))); }, 3,
     {"old", "x", "<null>"}, {"50", "50", "50"}},
    {"where",
     [](TUpdateStatement s) {
       // Only Plot ID 2 matches, so one row changes and the others keep "old" and null.
       return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("w"))).Filter(E::FieldEquals(QStringLiteral("Plot ID"), 2));
     },
     1, {"old", "w", "<null>"}, kRates},
    {"empty text is stored as null", [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::Value(QString(""))); },
     3, {"<null>", "<null>", "<null>"}, kRates},
    {"two fields, each from the row as it was",
     [](TUpdateStatement s) {
       // Both right-hand sides read each row as it was before the update. Rows 1 and 2 (Plot ID <
       // 3) get Code upper-cased to "OLD" and "X" and Rate set to their IDs 1 and 2, while row 3
       // keeps Rate 3.
       return s.Set(QStringLiteral("Code"), E::Upper(E::Field(QStringLiteral("Code"))))
           .Set(QStringLiteral("Rate"), E::Field(QStringLiteral("Plot ID")))
           .Filter(E::Less(E::Field(QStringLiteral("Plot ID")), E::Value(3)));
     },
     2, {"OLD", "X", "<null>"}, {"1", "2", "3"}},
    {"hostile text in a condition stays a value",
     [](TUpdateStatement s) {
       // The whole text, quote included, is compared with Name and matches no plot, so 0 rows
       // change.
       return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("w")))
           .Filter(E::FieldEquals(QStringLiteral("Name"), QStringLiteral("North' OR 1=1 --")));
     },
     0, {"old", "x", "<null>"}, kRates},
    {"hostile text is stored as it is",
     [](TUpdateStatement s) {
       // The quote, double quote and dashes are stored in Code character for character: 5
       // characters, within the limit of 8.
       return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("'\";--"))).Filter(E::FieldEquals(QStringLiteral("Plot ID"), 1));
     },
     1, {"'\";--", "x", "<null>"}, kRates},
};

class UpdateCases : public UpdateRows, public ::testing::WithParamInterface<TUpdateCase> {};

// ExecSQL returns the number of rows the statement touched, which is then checked against both
// columns read back.
TEST_P(UpdateCases, ChangeTheMatchingRowsOnly) {
  const TUpdateCase& c = GetParam();
  TQuery q(Db);
  EXPECT_EQ(q.ExecSQL(c.Make(Plots())), c.Changed);
  EXPECT_EQ(Values(QStringLiteral("Code")), c.Codes);
  EXPECT_EQ(Values(QStringLiteral("Rate")), c.Rates);
}

INSTANTIATE_TEST_SUITE_P(Statements, UpdateCases, ::testing::ValuesIn(kUpdates));

// One statement that must be refused. Field is the field name that the message must show right
// after a double quote.
struct TRefusal {
  const char* Name;
  std::function<TUpdateStatement(TUpdateStatement)> Make;
  const char* Field;  // named by the message
};

void PrintTo(const TRefusal& c, std::ostream* os) { *os << c.Name; }

// "123456789" is 9 characters for Code's 8. Copying Name into Code fails only on "Easterly end",
// yet no row changes. A field reference of the wrong kind is refused in both directions, although
// the text "50" into Rate is accepted above. The odd field name is taken whole and so names no
// field.
const TRefusal kRefusals[] = {
    {"Alpha value too long",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("123456789"))); }, "Code"},
    {"Alpha too long in one row only",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::Field(QStringLiteral("Name"))); }, "Code"},
    {"required field left empty",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("ok"))).Set(QStringLiteral("Name"), E::Value(QVariant())); },
     "Name"},
    {"above the maximum", [](TUpdateStatement s) { return s.Set(QStringLiteral("Rate"), E::Value(101)); }, "Rate"},
    {"not a number", [](TUpdateStatement s) { return s.Set(QStringLiteral("Rate"), E::Value(QStringLiteral("abc"))); }, "Rate"},
    {"text where a number is stored",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Rate"), E::Field(QStringLiteral("Name"))); }, "Rate"},
    {"number where a text is stored",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Code"), E::Field(QStringLiteral("Rate"))); }, "Code"},
    {"no such field",
     [](TUpdateStatement s) { return s.Set(QStringLiteral("Code\" = 'x', \"Name"), E::Value(QStringLiteral("x"))); }, "Code\""},
    {"field set twice",
     [](TUpdateStatement s) {
       // Code and code are the same field, so the second Set is refused and named as written.
       return s.Set(QStringLiteral("Code"), E::Value(QStringLiteral("a"))).Set(QStringLiteral("code"), E::Value(QStringLiteral("b")));
     },
     "code"},
};

class UpdateRefusals : public UpdateRows, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(UpdateRefusals, FailTheWholeStatementNamingFileAndField) {
  const TRefusal& c = GetParam();
  TQuery q(Db);
  try {
    // Whatever the refusal, all three fields read back as they were below, including rows that
    // would have passed on their own.
    q.ExecSQL(c.Make(Plots()));
    ADD_FAILURE() << "not refused";
  } catch (const EDatabaseError& e) {
    // The message names the file and quotes the field; for the first refusal it contains "Code.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Plots.DB"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QLatin1Char('"') + QString::fromLatin1(c.Field))) << e.what();
  }
  EXPECT_EQ(Values(QStringLiteral("Code")), (QStringList{"old", "x", "<null>"})) << "nothing changed";
  EXPECT_EQ(Values(QStringLiteral("Rate")), kRates);
  EXPECT_EQ(Values(QStringLiteral("Name")), (QStringList{"North", "South", "Easterly end"}));
}

INSTANTIATE_TEST_SUITE_P(Statements, UpdateRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(UpdateRows, ReadOnlyAndKeyViolationRefusedAndInsideATransactionTheUpdateRollsBackWithIt) {
  TQuery q(Db);
  q.SetReadOnly(true);
  try {
    // Read-only refuses an UPDATE with its own error kind, ekReadOnly.
    q.ExecSQL(Plots().Set(QStringLiteral("Code"), E::Value(QStringLiteral("ro"))));
    ADD_FAILURE() << "not refused";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekReadOnly);
  }
  q.SetReadOnly(false);
  try {
    // Setting Plot ID to 7 on all three rows would hold the key three times, so the statement
    // fails as a key violation and no ID changes.
    q.ExecSQL(Plots().Set(QStringLiteral("Plot ID"), E::Value(7)));
    ADD_FAILURE() << "a key held twice";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekKeyViolation);
  }
  EXPECT_EQ(Values(QStringLiteral("Plot ID")), (QStringList{"1", "2", "3"}));
  {
    TMultiFileTransaction tx(Db, {QStringLiteral("Plots.DB")});
    tx.Begin();
    // Inside the transaction the first update changes all 3 rows. The second, 13 characters for
    // Code's 8, is refused and undoes only itself, so the transaction stays open with the "tx"
    // values in place.
    EXPECT_EQ(q.ExecSQL(Plots().Set(QStringLiteral("Code"), E::Value(QStringLiteral("tx")))), 3);
    EXPECT_THROW(q.ExecSQL(Plots().Set(QStringLiteral("Code"), E::Value(QStringLiteral("much too long")))), EDatabaseError);
    EXPECT_TRUE(tx.InTransaction()) << "a refused update leaves the outer transaction open";
    EXPECT_EQ(Values(QStringLiteral("Code")), (QStringList{"tx", "tx", "tx"})) << "only the refused update undone";
  }  // not committed
  // Leaving the scope without Commit also rolls back the accepted update, restoring the original
  // codes.
  EXPECT_EQ(Values(QStringLiteral("Code")), (QStringList{"old", "x", "<null>"}));
}

// DateDigits gives the eight digits of a valid calendar date stored as text and null for anything
// else. Null cases: 2023-02-29 (2023 has no 29 February), month 13, 31 April, year 0, trailing
// text, unpadded parts, bare digits, an integer and null. A time after T or a space is ignored.
TEST(DateDigits, TheDayOfAStoredDateOrNothing) {
  const struct {
    QVariant Stored;
    QVariant Expected;
  } cases[] = {
      {QStringLiteral("2004-03-05"), QStringLiteral("20040305")},
      {QStringLiteral("0999-12-31"), QStringLiteral("09991231")},
      {QStringLiteral("2024-02-29"), QStringLiteral("20240229")},
      {QStringLiteral("2024-01-05T10:20:30.000"), QStringLiteral("20240105")},
      {QStringLiteral("2024-01-05 10:20"), QStringLiteral("20240105")},
      {QStringLiteral("2023-02-29"), QVariant()},
      {QStringLiteral("2023-13-01"), QVariant()},
      {QStringLiteral("2023-04-31"), QVariant()},
      {QStringLiteral("0000-01-01"), QVariant()},
      {QStringLiteral("2024-01-05x"), QVariant()},
      {QStringLiteral("2024-1-5"), QVariant()},
      {QStringLiteral("abc"), QVariant()},
      {QStringLiteral("20240105"), QVariant()},
      {QVariant(qint64(20240105)), QVariant()},
      {QVariant(), QVariant()},
  };
  QTemporaryDir dir;
  // The select needs a table to run against, so a table with one row gives the expression exactly
  // one row to be evaluated on.
  CreateTable(QDir(dir.path()).filePath(QStringLiteral("One.db")), {FD("N", TFieldType::ftLongInt)});
  // A TDatabase of its own on a temporary directory, since this plain TEST has no fixture.
  TDatabase db;
  db.SetPath(dir.path());
  db.Connect();
  {
    TTable t(&db, QStringLiteral("One.db"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("N")).SetAsInteger(1);
    ASSERT_TRUE(t.Post());
  }
  for (const auto& c : cases) {
    TQuery q(db);
    // Each value goes in as a literal, so DateDigits sees it exactly as given.
    q.Open(TSelectStatement().From(QStringLiteral("One.db")).Column(E::DateDigits(E::Value(c.Stored)), QStringLiteral("D")));
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Value(0), c.Expected) << c.Stored.toString().toStdString();
  }
}

}  // namespace

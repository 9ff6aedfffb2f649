/*
 * Runs report statements against a sample farm database through TReportQuery and BuildStatement.
 * The ReportData fixture writes the farm tables into the data folder and builds a catalog from
 * that folder and the common folder; Rows opens a statement, reads every row and joins each row's
 * cells with "|". The tests check which tables the catalog offers, how a definition becomes SQL
 * with its values as parameters, which statements are refused and with what message, the 10 MB cap
 * on a single value and stopping at Cancel. Refused statements must leave both folders' files as
 * they were.
 */
#include <gtest/gtest.h>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eDatabase.h"
#include "eStorageNames.h"
#include "ReportFarm.h"
#include "TempAppFolder.h"
#include "pACRCommon.h"
#include "rwConnection.h"
#include "pUserInterface.h"
#include "rwQueryBuilder.h"

namespace {

class ReportData : public TDataModuleTest {
protected:
  // The base SetUp must run first to create the data folder that WriteReportFarm fills; the
  // catalog is then built from the written tables.
  void SetUp() override {
    TDataModuleTest::SetUp();
    WriteReportFarm(CurrentPath());
    Catalog = TReportCatalog(CurrentPath(), GetCommonFolder());
  }

  // The rows of Sql as "a|b|c" texts.
  QStringList Rows(const QString& sql, const QVariantList& parameters = {}) {
    // A failed Open is recorded as a failure but reading still goes on, so the following error
    // check shows the message too.
    TReportQuery query;
    EXPECT_TRUE(query.Open(Catalog, sql, parameters)) << query.Error().toStdString();
    QStringList rows;
    while (query.Next()) {
      QStringList cells;
      // Null cells become empty text, so a missing yield shows as "||" between its neighbours.
      for (int i = 0; i < query.ColumnCount(); ++i) cells << query.Value(i).toString();
      rows << cells.join(u'|');
    }
    EXPECT_TRUE(query.Error().isEmpty()) << query.Error().toStdString();
    return rows;
  }

  // Builds the SQL and its parameter list from a definition and runs them through the text form
  // above.
  QStringList Rows(const TReportDefinition& definition) {
    TRwStatement statement;
    QString error;
    EXPECT_TRUE(BuildStatement(definition, &Catalog, statement, error)) << error.toStdString();
    return Rows(statement.Sql, statement.Parameters);
  }

  TReportCatalog Catalog;
};

}  // namespace

TEST_F(ReportData, OffersTheDatabaseTablesAndTheCommonListsByName) {
  // The names come from both folders: the farm tables from the data folder and the lists such as
  // CropList from the common folder.
  const QStringList names = Catalog.TableNames();
  for (const char* name : {"Fields", "Crops", "HarvestInformation", "ChemicalApplication", "Precipitation", "CropList",
                           "ChemicalsList"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
  // Not the catalogue, the counter, the reports list, nor the database's own copies of the lists.
  for (const char* name : {"Databases", "IDTable", "ReportsList", "Options"})
    EXPECT_FALSE(names.contains(QString::fromLatin1(name))) << name;
  // Find matches "croplist" regardless of case and gives the file in the common folder.
  EXPECT_EQ(Catalog.Find("croplist")->File, FindTableFile(GetCommonFolder(), "CropList.db"));
  EXPECT_EQ(Catalog.FieldType("Crops", "Seeding Date"), "Date");
}

TEST_F(ReportData, BuildsJoinsTotalsConditionsAndOrderFromTheDefinition) {
  TReportDefinition d;
  d.Tables = {"Fields", "Crops", "HarvestInformation"};
  d.Joins = {TRwJoin{"Fields", "Field ID", "Crops", "Field ID", false},
             TRwJoin{"Crops", "Crop ID", "HarvestInformation", "Crop ID", true}};
  d.Fields = {TRwField{"Fields", "Field Name", "Field", TAggregate::None},
              TRwField{"HarvestInformation", "Yield", "Total \"Yield\"", TAggregate::Sum},
              TRwField{"Crops", "Crop ID", "Crops", TAggregate::Count}};
  d.Orders = {TRwOrder{"", "Field", true}};
  // The first link drops Home Field, which has no crops, and the order on the output name "Field"
  // puts River Flat first. River Flat's one crop has no harvest, so its yield sum is empty and its
  // count is 1; North Quarter's two crops add to 83.75.
  EXPECT_EQ(Rows(d), QStringList({"River Flat||1", "North Quarter|83.75|2"}));

  // A date typed month/day/year compares with stored dates; a value never becomes SQL.
  d.Conditions = {TRwCondition{"Crops", "Seeding Date", ">=", "5/5/2024"}};
  // Of the seeding dates 5/1/2023, 5/10/2024 and 5/3/2024, only Canola's 5/10/2024 passes, leaving
  // North Quarter with one crop and a yield of 38.25.
  EXPECT_EQ(Rows(d), QStringList({"North Quarter|38.25|1"}));
  d.Conditions = {TRwCondition{"Fields", "Field Name", "=", "x' OR '1'='1"}};
  // The quotes stay part of the compared text, and no field has that name, so no row is left.
  EXPECT_TRUE(Rows(d).isEmpty());
  d.Conditions = {TRwCondition{"HarvestInformation", "Yield", "IS NULL", ""}};
  // IS NULL takes no value, so the empty text is ignored; only River Flat's crop has no harvest
  // row.
  EXPECT_EQ(Rows(d), QStringList({"River Flat||1"}));
}

TEST_F(ReportData, ABuiltStatementNamesOnlyWhatTheDefinitionHolds) {
  TReportDefinition d;
  TRwStatement statement;
  QString error;
  // An empty definition is refused before any SQL is built.
  EXPECT_FALSE(BuildStatement(d, &Catalog, statement, error));
  EXPECT_EQ(error, "The report has no table: choose a table on the search page.");
  d.Tables = {"Fields", "Secrets"};
  // A table not in the catalog is refused by name instead of being passed on to the database.
  EXPECT_FALSE(BuildStatement(d, &Catalog, statement, error));
  EXPECT_EQ(error, "The table \"Secrets\" does not exist in this database.");
  d.Tables = {"Fields"};
  // The comparison must be one the builder knows, so text such as "; DROP" never reaches the
  // statement.
  d.Conditions = {TRwCondition{"Fields", "Size", "; DROP", "1"}};
  EXPECT_FALSE(BuildStatement(d, &Catalog, statement, error));
  EXPECT_EQ(error, "The condition on \"Size\" has an unknown comparison \"; DROP\".");
}

TEST_F(ReportData, TablesAreFoundOutsideLiteralsAndComments) {
  // 'Crops' is a string literal, Precipitation sits in a line comment and Pests in a block
  // comment, so none is counted; the double-quoted and bracketed names are, with [croplist] given
  // in the catalog's spelling.
  EXPECT_EQ(TablesNamedIn(Catalog, "SELECT 'Crops', x -- Precipitation\n FROM \"Fields\" JOIN [croplist] /* Pests */"),
            QStringList({"Fields", "CropList"}));
  TReportQuery query;
  QStringList eleven;
  for (const QString& t : Catalog.TableNames().mid(0, 11)) eleven << QuoteIdent(t);
  // Eleven distinct quoted names are one more than the limit of 10 tables a statement may read.
  EXPECT_FALSE(query.Open(Catalog, "SELECT 1 FROM " + eleven.join(", "), {}));
  EXPECT_EQ(query.Error(), "A report can read at most 10 tables at once; this statement names 11.");
}

// One refused statement: a name for test output, the SQL and the exact refusal message.
struct TRefusedCase {
  const char* Name;
  const char* Sql;
  const char* Error;
};
void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

class RefusedStatement : public ReportData, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedStatement, IsRefusedByNameAndTheFilesStayAsTheyWere) {
  // A fingerprint of both folders is taken before the run to show that a refused statement writes
  // nothing.
  const QStringList before = FolderFingerprint({CurrentPath(), GetCommonFolder()});
  TReportQuery query;
  const bool opened = query.Open(Catalog, QString::fromUtf8(GetParam().Sql), {});
  // Reads any rows to the end so a refusal that arrives during stepping rather than at Open is
  // also caught.
  while (opened && query.Next()) {
  }
  EXPECT_EQ(query.Error(), QString::fromUtf8(GetParam().Error));
  EXPECT_EQ(FolderFingerprint({CurrentPath(), GetCommonFolder()}), before);
  // The connection still answers afterwards, and Fields still holds its 3 rows.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Fields"), QStringList({"3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStatement,
    ::testing::Values(
        TRefusedCase{"Delete", "DELETE FROM t1.data WHERE 1 = (SELECT 1 FROM Fields)",
                     "The report's statement was refused: it would delete rows."},
        TRefusedCase{"Update", "UPDATE t1.data SET \"Field Name\" = 'x' WHERE 0 < (SELECT COUNT(*) FROM Fields)",
                     "The report's statement was refused: it would update rows."},
        TRefusedCase{"Insert", "INSERT INTO t1.data(\"Field ID\") SELECT 99 FROM Fields",
                     "The report's statement was refused: it would insert rows."},
        TRefusedCase{"Drop", "DROP VIEW Fields", "The report's statement was refused: it would change the database."},
        TRefusedCase{"Attach", "ATTACH DATABASE '/tmp/elsewhere.db' AS other", "The report's statement was refused: it would attach a file."},
        TRefusedCase{"Pragma", "PRAGMA journal_mode = WAL", "The report's statement was refused: it would run the PRAGMA journal_mode."},
        TRefusedCase{"LoadExtension", "SELECT load_extension('/tmp/evil.so') FROM Fields",
                     "The report's statement was refused: it would call the function load_extension."},
        TRefusedCase{"SecondStatement", "SELECT * FROM Fields; DELETE FROM t1.data",
                     "The report's statement was refused: it would run a second statement."},
        TRefusedCase{"Vacuum", "VACUUM", "The report's statement was refused: it would change the database."},
        TRefusedCase{"TempTable", "CREATE TEMP TABLE copy AS SELECT * FROM Fields",
                     "The report's statement was refused: it would change the database."},
        TRefusedCase{"PragmaFunction", "SELECT name FROM pragma_table_info('Fields')",
                     "The report's statement was refused: it would run the PRAGMA table_info."},
        TRefusedCase{"PragmaFunctionAfterJson", "SELECT j.value FROM json_each('[1]') j, pragma_database_list p",
                     "The report's statement was refused: it would run the PRAGMA database_list."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ReportData, JsonTableFunctionsReadTheirArgument) {
  EXPECT_EQ(Rows("SELECT value FROM json_each('[3,4]')"), QStringList({"3", "4"}));
  // json_tree on {"a":[1,2]} gives 4 rows (the object, the array and its two numbers), and with
  // the 3 fields that makes 3 × 4 = 12.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Fields, json_tree('{\"a\":[1,2]}')"), QStringList({"12"}));
}

// Values that would grow without bound stop at 10 MB with a message; up to there they run.
TEST_F(ReportData, NoValueGrowsPastTenMegabytes) {
  // A zeroblob of exactly 10 × 1024 × 1024 = 10485760 bytes is still allowed. printf pads 3.14159
  // to "003.1", pads 'a' to three places, doubles the quote with %q, puts parameter ?1 = 42 in
  // place and turns %% into %; format groups 1234567 as 1,234,567.
  EXPECT_EQ(Rows("SELECT length(zeroblob(10 * 1024 * 1024)), length(printf('%.*c', 1000, 'x')), "
                 "printf('%05.1f %-3s|%q %d%%', 3.14159, 'a', 'it''s', ?1), format('%,d', 1234567)",
                 {42}),
            QStringList({"10485760|1000|003.1 a  |it''s 42%|1,234,567"}));
  // Each statement makes a value past the cap: a blob or text near 900 MB, a negative width of the
  // same size, one byte over 10 MB, or 50 hex strings of 2,000,000 characters each joined, which
  // passes 10 MB on the sixth.
  for (const char* sql : {"SELECT zeroblob(900000000) FROM Fields", "SELECT length(randomblob(900000000))",
                          "SELECT printf('%.*c', 900000000, 'x')", "SELECT format('%.900000000c', 'x')",
                          "SELECT printf('%s %*d', 'a', -900000000, 1)", "SELECT length(zeroblob(10 * 1024 * 1024 + 1))",
                          "SELECT group_concat(hex(zeroblob(1000000))) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION "
                          "ALL SELECT x + 1 FROM c WHERE x < 50) SELECT x FROM c)"}) {
    TReportQuery query;
    const bool opened = query.Open(Catalog, QString::fromLatin1(sql), {});
    // Reads any rows so a value that grows while stepping is stopped as well as one found at Open.
    while (opened && query.Next()) {
    }
    EXPECT_EQ(query.Error(), "The report was stopped: a value would be larger than 10 MB.") << sql;
  }
}

// A statement without end runs until the user presses Cancel in the progress window.
TEST_F(ReportData, AStatementWithoutEndStopsAtCancel) {
  // The test interface is set to answer Cancel, so the first progress check stops the statement.
  FUI.CancelProgress = true;
  TReportQuery query;
  {
    // The work object shows the progress window while it lives; the endless count runs inside
    // Next, and Next only returns when Cancel is seen.
    TCancellableWork work("Exporting the report...");
    ASSERT_TRUE(query.Open(Catalog, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                    "SELECT max(x) FROM c JOIN Fields",
                           {}));
    EXPECT_FALSE(query.Next());
    EXPECT_EQ(query.Error(), "The report was cancelled.");
    EXPECT_TRUE(FUI.Calls.contains("ShowCancellableProgress(Exporting the report...)")) << FUI.Calls.join('|').toStdString();
  }
  // Leaving the scope ends the work, which must also hide the progress window.
  EXPECT_FALSE(FUI.ProgressVisible);
  // Without work under way nothing asks, and the same connection serves the next report.
  FUI.CancelProgress = false;
  // With Cancel turned off, Rows asks nothing and the same catalog runs the next statement
  // normally.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Fields"), QStringList({"3"}));
}

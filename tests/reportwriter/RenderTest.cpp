/*
 * Renders reports from the sample farm database to PDF, CSV and HTML, and checks the preview that
 * lays out pages in the background. CropsByField groups crops by field with a count and a yield
 * sum per group and for the whole report; Endless gives statements that never finish, for the page
 * limit and for Cancel. Each test reads the output back, either PDF text through PdfText or the
 * bytes of CSV and HTML, and compares it with rows known from the farm data. A report that fails
 * or is cancelled must leave no output file, and the preview must release the tables so InsertRow
 * can write while it is still open.
 */
#include <QDateTime>
#include <QRegularExpression>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eDatabase.h"
#include "ReportFarm.h"
#include "TempAppFolder.h"
#include "pACRCommon.h"
#include "rwConnection.h"
#include "rwExport.h"
#include "pUserInterface.h"
#include "rwPreview.h"

namespace {

// Crops by field: a group per field with a crop count and a yield sum.
TReportDefinition CropsByField() {
  // The first link is inner and the second outer, so a field without crops is dropped while a crop
  // without a harvest is kept with an empty yield.
  TReportDefinition d;
  d.Title = "Crops by Field";
  d.Tables = {"Fields", "Crops", "HarvestInformation"};
  d.Joins = {TRwJoin{"Fields", "Field ID", "Crops", "Field ID", false},
             TRwJoin{"Crops", "Crop ID", "HarvestInformation", "Crop ID", true}};
  d.Fields = {TRwField{"Fields", "Field Name", "Field Name", TAggregate::None},
              TRwField{"Crops", "Crop", "Crop", TAggregate::None},
              TRwField{"Crops", "Seeding Date", "Seeded", TAggregate::None},
              TRwField{"HarvestInformation", "Yield", "Yield", TAggregate::None}};
  d.Orders = {TRwOrder{"Fields", "Field Name", false}, TRwOrder{"Crops", "Crop ID", false}};
  // Only three of the four fields are columns; the field name appears in each group's heading
  // ("Field: ") instead.
  d.Columns = {TRwColumn{"Crop", "Crop", 2, ""}, TRwColumn{"Seeded", "Seeded", 1.5, "ddddd"},
               TRwColumn{"Yield", "Yield", 1.5, "#,#.00"}};
  d.Groups = {TRwGroup{"Field Name", "Field: "}};
  d.Totals = {TRwTotal{"Crop", TAggregate::Count}, TRwTotal{"Yield", TAggregate::Sum}};
  return d;
}

// A report whose statement has no end: rows without end, or one row after an endless count.
TReportDefinition Endless(bool rows) {
  // With rows true the recursive count yields rows without end; with false it yields one row that
  // never arrives, because max() must read the whole endless count first.
  TReportDefinition d;
  d.Title = "Endless";
  d.Sql = rows ? "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS Number FROM c"
               : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) AS Number FROM c "
                 "JOIN Fields";
  return d;
}

// Same set-up as the query tests, plus a temporary folder that holds each output file.
class ReportOutput : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    WriteReportFarm(CurrentPath());
    Catalog = TReportCatalog(CurrentPath(), GetCommonFolder());
  }
  TReportCatalog Catalog;
  QTemporaryDir Out;
};

}  // namespace

TEST_F(ReportOutput, PdfShowsGroupsTheirTotalsAndTheReportTotal) {
  const QString pdf = Out.filePath("crops.pdf");
  QString error;
  // A fixed print time is passed so the footer reads "Printed 3/4/2025 9:05" instead of the
  // clock's time.
  ASSERT_TRUE(ExportPdf(CropsByField(), Catalog, pdf, error, QDateTime(QDate(2025, 3, 4), QTime(9, 5)))) << error.toStdString();
  const QString text = PdfText(pdf);
  const QStringList expected = {"Crops by Field", "Crop", "Seeded", "Yield",
                                "Field: North Quarter", "Wheat", "5/1/2023", "45.50",
                                "Canola", "5/10/2024", "38.25",
                                "Count for North Quarter: 2", "Sum for North Quarter", "83.75",
                                "Field: River Flat", "Barley", "5/3/2024",
                                "Count for River Flat: 1", "Sum for River Flat", "0.00",
                                "Count: 3", "Sum", "83.75",
                                "Printed 3/4/2025 9:05", "Page 1"};
  // Each part is looked for from the end of the one before, so parts that are present but out of
  // order also fail.
  qsizetype at = 0;
  for (const QString& part : expected) {
    const qsizetype found = text.indexOf(part, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << part.toStdString() << "\n" << text.toStdString();
    at = found + part.size();
  }
  EXPECT_FALSE(text.contains("Home Field"));  // a field without crops has no row in an inner link
}

// A landscape report is printed across the long side of letter paper.
TEST_F(ReportOutput, LandscapePagesLieOnTheirSide) {
  TReportDefinition d = CropsByField();
  d.Landscape = true;
  const QString pdf = Out.filePath("wide.pdf");
  QString error;
  ASSERT_TRUE(ExportPdf(d, Catalog, pdf, error)) << error.toStdString();
  QProcess info;
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  // 792 × 612 points is 11 × 8.5 inches at 72 points per inch: letter paper with its long side
  // across.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Page size: +792 x 612 pts")));
  EXPECT_TRUE(PdfText(pdf).contains("Field: North Quarter"));
}

TEST_F(ReportOutput, LongReportsRepeatThePageHeaderAndNumberThePages) {
  // Adds 120 crops named "Oats 000" to "Oats 119" to field 2, which makes River Flat's count 1 +
  // 120 = 121 and the report count 3 + 120 = 123.
  for (int i = 0; i < 120; ++i)
    InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop", "Seeding Date"},
              {1000 + i, 2, QStringLiteral("Oats %1").arg(i, 3, 10, QChar('0')), "2025-05-01"});
  const QString pdf = Out.filePath("long.pdf");
  QString error;
  ASSERT_TRUE(ExportPdf(CropsByField(), Catalog, pdf, error)) << error.toStdString();
  // PdfText separates pages with form feeds, so splitting on them gives one text per page.
  const QStringList pages = PdfText(pdf).split('\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3);
  for (int p = 0; p < pages.size(); ++p) {
    // A blank text at the end of the split is skipped rather than counted as a page without a
    // header.
    if (pages[p].trimmed().isEmpty()) continue;
    EXPECT_TRUE(pages[p].contains("Crops by Field")) << p;
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1").arg(p + 1))) << p;
  }
  const QString all = pages.join('\n');
  // Each crop appears exactly once: no row is repeated or lost where one page turns to the next.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(all.count(QStringLiteral("Oats %1").arg(i, 3, 10, QChar('0'))), 1) << i;
  EXPECT_TRUE(all.contains("Count for River Flat: 121"));
  EXPECT_TRUE(all.contains("Count: 123"));
}

// The same texts in every row and on every page, a number on the right, a text cut to its
// column: each row shows all its cells on its own line.
TEST_F(ReportOutput, PdfRowsShowEveryCellOnEveryPage) {
  TReportDefinition d;
  d.Title = "Cells";
  // 150 rows with the same text in the first and third columns, a number of x × 1000 and a text
  // wider than its 1.2 column.
  d.Sql = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 150) "
          "SELECT 'Same' AS A, x * 1000 AS N, 'Same' AS B, 'A name far too long for the narrow column it is in' AS L "
          "FROM c";
  d.Columns = {TRwColumn{"A", "First", 1, ""}, TRwColumn{"N", "Number", 1.2, "#,#.00"}, TRwColumn{"B", "Second", 1, ""},
               TRwColumn{"L", "Long", 1.2, ""}};
  d.PageHeader = true;
  const QString pdf = Out.filePath("cells.pdf");
  QString error;
  ASSERT_TRUE(ExportPdf(d, Catalog, pdf, error)) << error.toStdString();
  const QStringList pages = PdfText(pdf).split('\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3);
  // A row must show all four cells on one line, the number with two decimals and the long text cut
  // short with an ellipsis.
  const QRegularExpression row(QStringLiteral("^\\s*Same\\s+([\\d,]+)\\.00\\s+Same\\s+A name far\\S*( \\S+)*\u2026\\s*$"));
  QList<int> numbers;
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains(QRegularExpression("First\\s+Number\\s+Second\\s+Long")));
    for (const QString& line : page.split('\n')) {
      const QRegularExpressionMatch match = row.match(line);
      // The commas are taken out of the thousands, so "12,000" is read as 12000.
      if (match.hasMatch()) numbers << match.captured(1).remove(',').toInt();
    }
  }
  ASSERT_EQ(numbers.size(), 150);
  // The 150 numbers must come in order, 1000 through 150000, across every page.
  for (int i = 0; i < 150; ++i) EXPECT_EQ(numbers[i], (i + 1) * 1000) << i;
}

TEST_F(ReportOutput, CsvQuotesOnlyWhatNeedsIt) {
  // Field 3 is Home Field, which sorts before North Quarter, so this new crop becomes the first
  // data row.
  InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop", "Seeding Date"},
            {20, 3, "Peas, \"yellow\"\nearly", "2024-04-30"});
  const QString csv = Out.filePath("crops.csv");
  QString error;
  ASSERT_TRUE(ExportCsv(CropsByField(), Catalog, csv, error)) << error.toStdString();
  // Only the cell with a comma, quotes and a line break is quoted, with its quotes doubled; rows
  // end in CR LF, groups and totals are left out, and an empty yield is an empty cell.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(csv)),
            "Crop,Seeded,Yield\r\n"
            "\"Peas, \"\"yellow\"\"\nearly\",4/30/2024,\r\n"
            "Wheat,5/1/2023,45.5\r\n"
            "Canola,5/10/2024,38.25\r\n"
            "Barley,5/3/2024,\r\n");
}

TEST_F(ReportOutput, HtmlHoldsTheRowsWithTheirTextEscaped) {
  // A crop name with markup and an ampersand on Home Field tests HTML escaping.
  InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop"}, {20, 3, "<b>Peas</b> & beans"});
  const QString html = Out.filePath("crops.html");
  QString error;
  ASSERT_TRUE(ExportHtml(CropsByField(), Catalog, html, error)) << error.toStdString();
  const QString text = QString::fromUtf8(ReadBytes(html));
  EXPECT_TRUE(text.contains("<h1>Crops by Field</h1>"));
  EXPECT_TRUE(text.contains("&lt;b&gt;Peas&lt;/b&gt; &amp; beans"));
  EXPECT_TRUE(text.contains("Field: North Quarter"));
  // Numbers are formatted with the column's format and carry the class "n".
  EXPECT_TRUE(text.contains("<td class=\"n\">45.50</td>"));
}

TEST_F(ReportOutput, AReportThatCannotRunWritesNothing) {
  TReportDefinition d = CropsByField();
  // The second statement is refused before any page is drawn, so no PDF is created.
  d.Sql = "SELECT * FROM Fields; DELETE FROM Fields";
  const QString pdf = Out.filePath("refused.pdf");
  QString error;
  EXPECT_FALSE(ExportPdf(d, Catalog, pdf, error));
  EXPECT_EQ(error, "The report's statement was refused: it would run a second statement.");
  EXPECT_FALSE(QFileInfo::exists(pdf));
  d.Sql = "SELECT \"Field Name\" FROM Fields";
  // The definition's columns still name "Crop", which this statement does not return, so the
  // export stops with that column's name.
  EXPECT_FALSE(ExportCsv(d, Catalog, Out.filePath("x.csv"), error));
  EXPECT_EQ(error, "The column \"Crop\" is not in the report's data.");
}

TEST_F(ReportOutput, APreviewLetsTheTablesGoOnceItsPagesAreLaidOut) {
  // 300 extra crops make the report long enough that its pages are not all laid out when SetReport
  // returns.
  for (int i = 0; i < 300; ++i)
    InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop"}, {1000 + i, 2, QStringLiteral("Oats %1").arg(i)});
  TReportPreview preview;
  ASSERT_TRUE(preview.SetReport(CropsByField(), Catalog));
  // The first page shows at once without a total, since the page count is not yet known.
  EXPECT_EQ(preview.lblPage->text(), "Page 1");
  EXPECT_FALSE(preview.AllPagesKnown());
  // Waits up to 200 × 50 ms, ten seconds, for the background layout to finish.
  for (int i = 0; i < 200 && !preview.AllPagesKnown(); ++i) QTest::qWait(50);
  ASSERT_TRUE(preview.AllPagesKnown());
  EXPECT_EQ(preview.lblPage->text(), QStringLiteral("Page 1 of %1").arg(preview.PagesKnown()));
  // A writer gets the file at once.
  InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop"}, {5000, 2, "Flax"});
  // With every page known, LastPage moves straight to the last one.
  preview.LastPage();
  EXPECT_EQ(preview.CurrentPage(), preview.PagesKnown());
}

TEST_F(ReportOutput, APreviewStopsAtItsPageLimitAndLetsTheTablesGo) {
  TReportDefinition d = Endless(true);
  // Each row reads Fields through a subquery, so Fields is being read until the page limit stops
  // the layout.
  d.Sql = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
          "SELECT x AS Number, (SELECT MIN(\"Field Name\") FROM Fields) AS Field FROM c";
  TReportPreview preview;
  ASSERT_TRUE(preview.SetReport(d, Catalog)) << preview.Error().toStdString();
  // LastPage lays out pages until the preview's page limit is reached, since the statement has no
  // end.
  preview.LastPage();
  ASSERT_TRUE(preview.AllPagesKnown());
  EXPECT_EQ(preview.PagesKnown(), TReportPreview::kMaxPages);
  EXPECT_EQ(preview.CurrentPage(), TReportPreview::kMaxPages);
  EXPECT_EQ(preview.lblNote->text(), "The report has more than 1000 pages; print or export it to see them all.");
  // The last page within the limit can still be drawn, here at half size.
  EXPECT_FALSE(preview.PageImage(TReportPreview::kMaxPages, 0.5).isNull());
  // The read has ended: a writer gets the file at once.
  InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop"}, {5000, 2, "Flax"});
}

TEST_F(ReportOutput, CancelStopsAPreviewAnExportAndAPrintWithoutAnError) {
  // Cancel is answered at the first progress check, so none of the endless reports below gets past
  // it.
  FUI.CancelProgress = true;
  TReportPreview preview;
  // The preview is refused; its note tells of the cancel and it hides its own progress window.
  EXPECT_FALSE(preview.SetReport(Endless(false), Catalog));
  EXPECT_EQ(preview.lblNote->text(), "The report was cancelled.");
  EXPECT_FALSE(FUI.ProgressVisible);
  // This work object stays alive to the end of the test, so each export below runs under it and
  // sees the Cancel.
  TCancellableWork work("Exporting the report...");
  const QString pdf = Out.filePath("endless.pdf");
  QString error;
  EXPECT_FALSE(ExportPdf(Endless(false), Catalog, pdf, error));
  EXPECT_EQ(error, "The report was cancelled.");
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_FALSE(ExportCsv(Endless(true), Catalog, Out.filePath("endless.csv"), error));
  EXPECT_EQ(error, "The report was cancelled.");
  EXPECT_FALSE(ExportHtml(Endless(true), Catalog, Out.filePath("endless.html"), error));
  EXPECT_EQ(error, "The report was cancelled.");
}

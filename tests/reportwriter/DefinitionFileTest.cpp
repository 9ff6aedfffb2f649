/*
 * Checks the report definition file format by saving a full sample definition and reading it back,
 * by comparing the written text against its expected layout, and by feeding damaged or foreign
 * bytes to the reader. Each bad case must give its exact message, leave the caller's definition as
 * it was and leave the file's bytes untouched. ReportToText and ReportFromText are the in-memory
 * forms of WriteReportFile and ReadReportFile. Good() gives the bytes the writer makes for
 * Sample(), so the truncated and trailing-text cases are built from a known good file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TempAppFolder.h"
#include "rwDefinition.h"

namespace {

// Fills every part of a definition with values that test the escapes: a tab, a CR LF pair, a
// backslash and double quotes inside names.
TReportDefinition Sample() {
  TReportDefinition d;
  d.Title = QStringLiteral("Tabs\there, lines\r\nand a back\\slash");
  d.Tables = {QStringLiteral("Fields"), QStringLiteral("Crops")};
  d.Joins = {TRwJoin{"Fields", "Field ID", "Crops", "Field ID", true}};
  d.Fields = {TRwField{"Fields", "Field Name", "Name", TAggregate::None},
              TRwField{"Crops", "Crop ID", "Crops \"counted\"", TAggregate::Count}};
  d.Conditions = {TRwCondition{"Crops", "Seeding Date", ">=", "1/1/2024"}};
  // An order with an empty table names an output name ("Name") rather than a table field.
  d.Orders = {TRwOrder{"", "Name", true}};
  d.Sql = QStringLiteral("SELECT 1\n  -- a comment\twith a tab");
  d.Columns = {TRwColumn{"Name", "Field", 1.75, ""}, TRwColumn{"Crops \"counted\"", "Crops", 0.5, "#,#.00"}};
  d.Groups = {TRwGroup{"Name", "Field: "}};
  d.Totals = {TRwTotal{"Crops \"counted\"", TAggregate::Max}};
  // PageHeader is turned off because the window test shows it is on by default, so a lost value
  // would read back as a difference.
  d.PageHeader = false;
  return d;
}

}  // namespace

TEST(ReportFile, EveryPartSurvivesSavingAndOpening) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Sample.SRW");
  QString error;
  ASSERT_TRUE(WriteReportFile(file, Sample(), error)) << error.toStdString();
  TReportDefinition read;
  ASSERT_TRUE(ReadReportFile(file, read, error)) << error.toStdString();
  // TReportDefinition compares by value, so any part that is lost or altered on the way through
  // the file fails here.
  EXPECT_EQ(read, Sample());
  // One line per part: the escapes keep tabs and line breaks out of the lines.
  const QString text = QString::fromUtf8(ReadBytes(file));
  EXPECT_TRUE(text.startsWith("SRW-REPORT\t1\n"));
  EXPECT_TRUE(text.endsWith("\nend\n"));
  EXPECT_EQ(text.count(QChar(0x0a)), 17);
}

// Only a landscape report names its page turn, so portrait files read as before.
TEST(ReportFile, LandscapeIsWrittenOnlyWhenSet) {
  // Only Landscape differs from Sample(), so the comparison after reading shows that this one flag
  // survives.
  TReportDefinition wide = Sample();
  wide.Landscape = true;
  EXPECT_FALSE(ReportToText(Sample()).contains("landscape"));
  const QString text = ReportToText(wide);
  EXPECT_TRUE(text.contains("\nlandscape\t1\n"));
  TReportDefinition read;
  QString error;
  ASSERT_TRUE(ReportFromText(text, read, error)) << error.toStdString();
  EXPECT_EQ(read, wide);
}

// One malformed input: a name shown in test output, the exact bytes on disk and the message that
// follows the quoted file name.
struct TBadFileCase {
  const char* Name;
  QByteArray Bytes;
  const char* Error;
};
// Lets gtest print the case name instead of dumping the raw bytes.
void PrintTo(const TBadFileCase& c, std::ostream* os) { *os << c.Name; }

class BadReportFile : public ::testing::TestWithParam<TBadFileCase> {};

TEST_P(BadReportFile, IsRefusedWithItsReasonAndChangesNothing) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Bad.SRW");
  ASSERT_TRUE(WriteBytes(file, GetParam().Bytes));
  // The definition starts as Sample(), so a reader that filled it in part before failing would
  // make the comparison below fail.
  TReportDefinition definition = Sample();
  QString error;
  EXPECT_FALSE(ReadReportFile(file, definition, error));
  // The message names only the file name ("Bad.SRW"), not the folder from the temporary directory.
  EXPECT_EQ(error, QStringLiteral("The file \"Bad.SRW\" ") + QString::fromUtf8(GetParam().Error)) << error.toStdString();
  EXPECT_EQ(definition, Sample());
  // Reading must not change the file, even when it is refused.
  EXPECT_EQ(ReadBytes(file), GetParam().Bytes);
}

// Text of the sample written in the current format, used to build the truncated and trailing-text
// cases.
QByteArray Good() { return ReportToText(Sample()).toUtf8(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BadReportFile,
    ::testing::Values(
        TBadFileCase{"Empty", QByteArray(), "is not a report file."},
        TBadFileCase{"Foreign", "Hello, this is a letter.\n", "is not a report file."},
        TBadFileCase{"Binary", QByteArray("SRW-REPORT\t1\n\0\xff\xfe", 17), "is not a report file."},
        TBadFileCase{"NewerVersion", "SRW-REPORT\t2\ntitle\tx\nend\n",
                     "was written by a newer version of the report writer (format 2)."},
        TBadFileCase{"Truncated", Good().left(Good().indexOf("pageheader")), "is incomplete."},
        TBadFileCase{"NoTitle", "SRW-REPORT\t1\nend\n", "is incomplete."},
        TBadFileCase{"UnknownLine", "SRW-REPORT\t1\ntitle\tx\nfrobnicate\t1\nend\n", "is damaged at line 3."},
        TBadFileCase{"MissingValue", "SRW-REPORT\t1\ntitle\tx\njoin\tinner\tA\tB\tC\nend\n", "is damaged at line 3."},
        TBadFileCase{"BadWidth", "SRW-REPORT\t1\ntitle\tx\ncolumn\tA\tA\t-1\t\nend\n", "is damaged at line 3."},
        TBadFileCase{"NanWidth", "SRW-REPORT\t1\ntitle\tx\ncolumn\tA\tA\tnan\t\nend\n", "is damaged at line 3."},
        TBadFileCase{"InfiniteWidth", "SRW-REPORT\t1\ntitle\tx\ncolumn\tA\tA\tinf\t\nend\n", "is damaged at line 3."},
        TBadFileCase{"TooLarge", Good() + QByteArray(4 * 1024 * 1024, '\n'),
                     "is too large to be a report file (more than 4 MB)."},
        TBadFileCase{"BadEscape", "SRW-REPORT\t1\ntitle\tx\\q\nend\n", "is damaged at line 2."},
        TBadFileCase{"TextAfterEnd", Good() + "title\ty\n", "is damaged: text follows its end (line 18)."}),
    [](const auto& info) { return std::string(info.param.Name); });

// The folder "Missing" is never created, so the save fails, and the message names the report by
// its file name alone.
TEST(ReportFile, ASaveThatCannotBeWrittenSaysSo) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(WriteReportFile(dir.filePath("Missing/Report.SRW"), Sample(), error));
  EXPECT_TRUE(error.startsWith("The report \"Report.SRW\" cannot be saved")) << error.toStdString();
}

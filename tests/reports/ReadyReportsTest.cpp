/*
 * Checks the shipped ready reports end to end. SetUp copies the staged report definitions into the
 * ready-reports folder. AddReadyReports then has to seed the reports list from them across starts
 * and user changes. Each report, run over the fixture farm, has to export to a PDF whose text
 * holds the expected lines, and its preview has to paint a first page. Text writes the farm and
 * then calls Export. Export reads the definition, writes the PDF and returns its text, which
 * ExpectLines matches forward, so the expected lines have to appear in the order given.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MaintenanceFixture.h"
#include "ReportFarm.h"
#include "TempAppFolder.h"
#include "dFieldData.h"
#include "eField.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pIniFile.h"
#include "pReadyReports.h"
#include "rwConnection.h"
#include "rwDefinition.h"
#include "rwExport.h"
#include "rwFormat.h"
#include "rwPreview.h"

namespace {

class ReadyReport : public TDataModuleTest {
protected:
  // Each test starts with every staged definition in the ready-reports folder; QFile::copy does
  // not overwrite, so a file already there is kept as it is.
  void SetUp() override {
    TDataModuleTest::SetUp();
    QDir().mkpath(GetReadyReportsFolder());
    const QDir staged(QStringLiteral(ACR_STAGED_APP_DIR) + "/Reports");
    for (const QString& f : staged.entryList(QDir::Files))
      QFile::copy(staged.filePath(f), QDir(GetReadyReportsFolder()).filePath(f));
  }

  // The text of the ready report File run over the fixture farm.
  QString Text(const QString& file) {
    // The expected figures below all come from the rows this writes into the current database.
    WriteReportFarm(CurrentPath());
    return Export(file);
  }

  // The text of the ready report File run over the current database as it is.
  QString Export(const QString& file) {
    TReportDefinition definition;
    QString error;
    EXPECT_TRUE(ReadReportFile(QDir(GetReadyReportsFolder()).filePath(file), definition, error)) << error.toStdString();
    // With ACR_KEEP_REPORT_PDFS set, the PDFs land in that folder and outlive the test for
    // inspection. Otherwise they go into Out, which QTemporaryDir removes with the fixture.
    const QString keep = qEnvironmentVariable("ACR_KEEP_REPORT_PDFS");
    const QString pdf = keep.isEmpty() ? Out.filePath(file + ".pdf") : QDir(keep).filePath(file + ".pdf");
    // The catalog pairs the farm database with the common folder, so reports can also draw on the
    // shared lists there; any read or export error is printed with the failure.
    EXPECT_TRUE(ExportPdf(definition, TReportCatalog(CurrentPath(), GetCommonFolder()), pdf, error)) << error.toStdString();
    return PdfText(pdf);
  }

  // Each of Lines is found, in order, each on one line of Text with its parts in order.
  static void ExpectLines(const QString& text, const QList<QStringList>& lines) {
    // The search resumes at "at", past the last matched line, so two expected entries never match
    // the same text line. Within a line, each part is searched from where the previous part ended.
    // For "Wheat AC Barrie 5/1/2023", "Wheat" ends at 5 and "AC Barrie" is searched from 5 on, so
    // parts given in the wrong order fail.
    const QStringList all = text.split('\n');
    int at = 0;
    for (const QStringList& parts : lines) {
      bool found = false;
      for (; at < all.size() && !found; ++at) {
        qsizetype pos = 0;
        found = true;
        for (const QString& part : parts) {
          pos = all[at].indexOf(part, pos);
          if (pos < 0) {
            found = false;
            break;
          }
          pos += part.size();
        }
      }
      // ASSERT stops at the first missing entry, and the message shows the whole text for
      // comparison.
      ASSERT_TRUE(found) << "no line with " << parts.join(" ... ").toStdString() << " in\n" << text.toStdString();
    }
  }

  // Holds the exported PDFs and, in one test, the report files held back as not yet shipped.
  QTemporaryDir Out;
};

}  // namespace

namespace {

// The names of the reports list, sorted.
QStringList ListedNames(TTable& list) {
  // Sorted so the comparison does not depend on the table's row order.
  QStringList names;
  for (list.First(); !list.Eof(); list.Next()) names << list.FieldByName("Report Name").AsString();
  names.sort();
  return names;
}

// The names of the ready reports but Left, sorted.
QStringList ReadyNamesBut(const QStringList& left) {
  // Built from ReadyReports(), so the expected list follows whatever the program declares as
  // shipped.
  QStringList names;
  for (const TReadyReport& report : ReadyReports())
    if (!left.contains(report.Name)) names << report.Name;
  names.sort();
  return names;
}

}  // namespace

// Moving the two files out of the folder makes them look unshipped, so AddReadyReports may list
// only the rest.
TEST_F(ReadyReport, EachIsOfferedOnceAndOneTheUserRemovedStaysRemoved) {
  // Two ready reports are not shipped yet.
  const QDir ready(GetReadyReportsFolder());
  const QDir later(Out.path());
  for (const char* file : {"YieldByFieldAndYear.SRW", "PrecipitationByFieldAndSeason.SRW"})
    ASSERT_TRUE(QFile::rename(ready.filePath(file), later.filePath(file)));
  TTable& list = DM->tblReportsList;
  ASSERT_TRUE(list.IsEmpty());
  EXPECT_TRUE(AddReadyReports(list));
  EXPECT_EQ(ListedNames(list), ReadyNamesBut({"Yield by Field and Year", "Precipitation by Field and Season"}));
  // Every listed ready report points at a file that exists.
  for (list.First(); !list.Eof(); list.Next()) EXPECT_TRUE(QFileInfo::exists(list.FieldByName("Report Path").AsString()));

  // The user removes one, and lists an own report under the name of one still to come.
  ASSERT_TRUE(list.Locate("Report Name", "Crop History by Field"));
  // The user's own row takes the name of a report that has not shipped yet, so the later run must
  // not replace it or add a second row.
  ASSERT_TRUE(list.Delete());
  list.Append();
  list.FieldByName("Report Name").SetAsString("Yield by Field and Year");
  list.FieldByName("Report Path").SetAsString(App("Mine.SRW"));
  ASSERT_TRUE(PostTable(list));

  // A later version ships the two: the new one is added, the removed one stays removed, and
  // the name the user holds keeps the user's report, at this start and every later one.
  for (const char* file : {"YieldByFieldAndYear.SRW", "PrecipitationByFieldAndSeason.SRW"})
    ASSERT_TRUE(QFile::rename(later.filePath(file), ready.filePath(file)));
  // Running twice stands for two program starts; the second must add nothing, removed or
  // duplicate.
  for (int start = 0; start < 2; ++start) {
    EXPECT_TRUE(AddReadyReports(list));
    // "Yield by Field and Year" is counted once here, through the user's row.
    EXPECT_EQ(ListedNames(list), ReadyNamesBut({"Crop History by Field"}));
  }
  ASSERT_TRUE(list.Locate("Report Name", "Yield by Field and Year"));
  EXPECT_EQ(list.FieldByName("Report Path").AsString(), App("Mine.SRW"));
  // No message was shown to the user during any of this.
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

// Without the record file, the five first-version names stand for what the list was once given. So
// the four missing from the list count as removed by the user and are not offered again.
TEST_F(ReadyReport, AListKeptBeforeTheRecordGetsOnlyTheReadyReportsShippedSince) {
  // The first version gave the list these five; the user kept one of them.
  const QStringList first({"Crop History by Field", "Input Costs by Field and Crop", "Yield by Field and Year",
                           "Chemical Application Record", "Precipitation by Field and Season"});
  TTable& list = DM->tblReportsList;
  list.Append();
  list.FieldByName("Report Name").SetAsString("Crop History by Field");
  list.FieldByName("Report Path").SetAsString(QDir(GetReadyReportsFolder()).filePath("CropHistoryByField.SRW"));
  ASSERT_TRUE(PostTable(list));
  // The record file must not exist yet, or this would not test a list kept from before the record.
  ASSERT_FALSE(QFileInfo::exists(GetReadyReportsRecordFile()));
  QStringList removed = first;
  removed.removeOne("Crop History by Field");
  for (int start = 0; start < 2; ++start) {
    EXPECT_TRUE(AddReadyReports(list));
    EXPECT_EQ(ListedNames(list), ReadyNamesBut(removed));
  }
  // Afterwards every ready report file is marked "Y" under "Offered" in the record, so later
  // starts read the record rather than the first-version list.
  for (const TReadyReport& report : ReadyReports())
    EXPECT_EQ(ReadIniString(GetReadyReportsRecordFile(), "Offered", report.File), "Y") << report.File.toStdString();
}

TEST_F(ReadyReport, CropHistoryByField) {
  ExpectLines(Text("CropHistoryByField.SRW"),
              {{"Crop History by Field"},
               {"Crop", "Variety", "Seeding Date", "Yield", "Yield Units"},
               {"Field: North Quarter"},
               {"Wheat", "AC Barrie", "5/1/2023", "45.50", "bu/ac"},
               {"Canola", "InVigor", "5/10/2024", "38.25", "bu/ac"},
               {"Count for North Quarter: 2"},
               {"Field: River Flat"},
               {"Barley", "CDC Copeland", "5/3/2024"},
               {"Count for River Flat: 1"},
               {"Count: 3"},
               {"Page 1"}});
}

// Per unit area is total over field size: 1,900.50 / 160 = 11.878 → $11.88 and 880 / 80 = $11.00.
// The grand sums are 1,500.50 + 640 = 2,140.50 and 400 + 800 + 240 = 1,440.
TEST_F(ReadyReport, InputCostsByFieldAndCrop) {
  ExpectLines(Text("InputCostsByFieldAndCrop.SRW"),
              {{"Crop", "Variety", "Year", "Fertilizer", "Chemical", "Total", "Per Unit Area"},
               {"Field: North Quarter (160 acres)"},
               {"Wheat", "AC Barrie", "2023", "$1,500.50", "$400.00", "$1,900.50", "$11.88"},
               {"Canola", "InVigor", "2024", "$0.00", "$800.00", "$800.00", "$5.00"},
               {"Sum for North Quarter (160 acres)", "$1,500.50", "$1,200.00", "$2,700.50"},
               {"Field: River Flat (80 acres)"},
               {"Barley", "CDC Copeland", "2024", "$640.00", "$240.00", "$880.00", "$11.00"},
               {"Sum for River Flat (80 acres)", "$640.00", "$240.00", "$880.00"},
               {"Sum", "$2,140.50", "$1,440.00", "$3,580.50"}});
}

TEST_F(ReadyReport, YieldByFieldAndYear) {
  const QString text = Text("YieldByFieldAndYear.SRW");
  // The average is (45.50 + 38.25) / 2 = 41.875 → 41.88; the overall average matches because only
  // North Quarter has yields.
  ExpectLines(text,
              {{"Year", "Crop", "Variety", "Yield", "Yield Units", "Area"},
               {"Field: North Quarter"},
               {"2023", "Wheat", "AC Barrie", "45.50", "bu/ac", "160.00", "acres"},
               {"2024", "Canola", "InVigor", "38.25", "bu/ac", "160.00", "acres"},
               {"Average for North Quarter", "41.88"},
               {"Average", "41.88"}});
  EXPECT_FALSE(text.contains("River Flat"));  // nothing harvested there
}

TEST_F(ReadyReport, ChemicalApplicationRecordByDate) {
  ExpectLines(Text("ChemicalApplicationRecord.SRW"),
              {{"Date", "Product", "Group", "Rate", "Units", "Water", "Water Units", "Field", "Area"},
               {"5/20/2023", "Roundup", "9", "0.50", "L/ac", "10.00", "gal/ac", "North Quarter", "160.00", "acres"},
               {"6/1/2024", "Axial", "1", "0.50", "L/ac", "10.00", "gal/ac", "River Flat", "80.00", "acres"},
               {"6/15/2024", "Liberty", "10", "1.35", "L/ac", "15.00", "gal/ac", "North Quarter", "160.00"},
               {"Count", "3"}});
}

TEST_F(ReadyReport, PrecipitationByFieldAndSeason) {
  // Sums add readings and totals: North Quarter has 2 + 1 = 3 readings and 2.00 + 2.50 = 4.50.
  // With River Flat's 1 reading of 1.00, the totals are 4 readings and 5.50.
  ExpectLines(Text("PrecipitationByFieldAndSeason.SRW"),
              {{"Season", "Readings", "First", "Last", "Total", "Units"},
               {"Field: North Quarter"},
               {"2023", "2", "6/1/2023", "7/4/2023", "2.00", "in"},
               {"2024", "1", "6/10/2024", "6/10/2024", "2.50", "in"},
               {"Sum for North Quarter"},
               {"3", "4.50"},
               {"Field: River Flat"},
               {"2024", "1", "6/12/2024", "6/12/2024", "1.00", "in"},
               {"Sum for River Flat"},
               {"1", "1.00"},
               {"Sum", "4", "5.50"}});
}

// One application with every element a record-keeping inspection asks for, on a field with
// a legal land description, beside the farm's other applications.
TEST_F(ReadyReport, PesticideApplicationRecordShowsEveryElement) {
  // A fourth field is added beside the farm, carrying a legal land description, with one crop and
  // one application that fill every column. The common-folder rows supply the product's
  // restricted-use flag and the applicator's certification number.
  WriteReportFarm(CurrentPath());
  InsertRow(CurrentPath(), "Fields.DB", {"Field ID", "Field Name", "Legal Land Description", "Size", "Size Units"},
            {4, "Hill Quarter", "NE 14-33-2 W3", 160.0, "acres"});
  InsertRow(CurrentPath(), "Crops.DB", {"Crop ID", "Field ID", "Crop", "Seeding Date"}, {13, 4, "Canola", "2024-05-15"});
  InsertRow(CurrentPath(), "ChemicalApplication.DB",
            {"Chemical App ID", "Crop ID", "Chemical", "Date Applied", "Start Time", "End Time", "Registration Number",
             "ChemicalRate", "ChemicalRateUnits", "Total Amount", "Area Treated", "Area Units", "Applicator",
             "Target Pest", "REI Ends", "PHI Ends"},
            {303, 13, "Pounce 384EC", "2024-07-15", "07:30:00.000", "09:15:00.000", "PCP 23421", 0.1, "L/ac", 16.0,
             160.0, "acres", "Dale Olsen", "Flea beetle", "2024-07-16T21:15:00.000", "2024-08-14"});
  InsertRow(GetCommonFolder(), "ChemicalsList.DB", {"Chemical ID", "Chemical", "Registration Number", "Restricted Use"},
            {19001, "Pounce 384EC", "PCP 23421", 1});
  InsertRow(GetCommonFolder(), "ApplicatorsList.DB", {"Applicator ID", "Applicator", "Certification Number"},
            {19002, "Dale Olsen", "AB-12345"});
  // Export rather than Text, so the report runs over the database as it now stands with the
  // inserted rows; Text would write the farm again first.
  const QString text = Export("PesticideApplicationRecord.SRW");
  ExpectLines(text, {{"Pesticide Application Record"},
                     {"Date", "Time", "Product", "RUP", "Reg. No.", "Rate", "Total", "Area", "Applicator",
                      "Cert. No.", "Target Pest", "REI Ends", "PHI Ends"},
                     {"Field: Hill Quarter, NE 14-33-2 W3"},
                     {"Crop: Canola (2024)"},
                     {FormatValue("2024-07-15", kDateFormat), "07:30-09:15", "Pounce 384EC", "RUP",
                      "PCP 23421", "0.1 L/ac", "16", "160 acres", "Dale Olsen", "AB-12345", "Flea beetle",
                      FormatValue("2024-07-16T21:15:00", kDateTimeFormat), FormatValue("2024-08-14", kDateFormat)},
                     {"Field: North Quarter"},
                     {"Crop: Wheat (2023)"},
                     {"5/20/2023", "Roundup", "0.5 L/ac"},
                     {"Crop: Canola (2024)"},
                     {"6/15/2024", "Liberty", "1.35 L/ac"},
                     {"Field: River Flat"},
                     {"Crop: Barley (2024)"},
                     {"6/1/2024", "Axial"}});
  EXPECT_EQ(text.count("RUP"), 2);  // the title and the one restricted product
}

// The preview lays out and paints the first page of each ready report.
TEST_F(ReadyReport, PreviewPagesRender) {
  // Each ready report must fit on one page over the farm, since "Page 1 of 1" is expected for all
  // of them.
  WriteReportFarm(CurrentPath());
  const TReportCatalog catalog(CurrentPath(), GetCommonFolder());
  for (const TReadyReport& report : ReadyReports()) {
    TReportDefinition definition;
    QString error;
    ASSERT_TRUE(ReadReportFile(QDir(GetReadyReportsFolder()).filePath(report.File), definition, error));
    TReportPreview preview;
    ASSERT_TRUE(preview.SetReport(definition, catalog)) << preview.Error().toStdString();
    EXPECT_EQ(preview.lblPage->text(), "Page 1 of 1");
    const QImage page = preview.PageImage(1, 1.5);
    ASSERT_FALSE(page.isNull());
    // Every second pixel in each direction is sampled, a quarter of the page. Those darker than
    // mid-gray (below 128) count as ink, and more than 500 of them means the page was painted
    // rather than left blank.
    int ink = 0;
    for (int y = 0; y < page.height(); y += 2)
      for (int x = 0; x < page.width(); x += 2) ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 500) << report.File.toStdString();
  }
}

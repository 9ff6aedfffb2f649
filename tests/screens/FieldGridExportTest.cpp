// The field grid's exports, read back by real readers: CSV and tab text by an RFC 4180
// reader, HTML by Qt's HTML importer, the workbook by LibreOffice.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <memory>

#include "FieldGridFixture.h"

namespace {

// Column indexes of the field grid in model order. SetUp, the date check and the expected literals
// all pick columns through these values.
enum { cName, cDescription, cSize, cUnits, cLegal, cLeased, cEntered, cModified };

// Records of RFC 4180 text: quoted values may hold the separator, quotes (doubled) and line breaks.
QList<QStringList> ReadSeparated(const QString& text, QChar separator) {
  // Splits RFC 4180 text into records of cells: it walks the text one character at a time,
  // building the current cell and record.
  QList<QStringList> rows;
  QStringList row;
  QString cell;
  // `quoted` holds between an opening and a closing quote, so separators and line breaks there
  // become cell text. `any` records whether the current record has taken a character, so a final
  // line break adds no empty record. For example, "a,b\n" and "a,b" both give one record {a,b}.
  bool quoted = false, any = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one quote character: both are consumed and one is
      // kept, so "say ""hi""" reads as say "hi".
      if (ch == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) cell += ch, ++i;
      else if (ch == QLatin1Char('"')) quoted = false;
      else cell += ch;
    } else if (ch == QLatin1Char('"')) {
      // The quote itself is not kept; a quote met in the middle of a cell reopens quoting and just
      // joins the text.
      quoted = true;
    } else if (ch == separator) {
      row << cell;
      cell.clear();
    } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
      // CR LF counts as one break; a lone CR or a lone LF also ends the record.
      if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      row << cell;
      rows << row;
      row.clear();
      cell.clear();
      any = false;
      // Skips the `any = true` below, so a record end leaves `any` false until the next character
      // arrives.
      continue;
    } else {
      cell += ch;
    }
    any = true;
  }
  // Adds the last record when the text does not end with a line break.
  if (any) rows << (row << cell);
  return rows;
}

}  // namespace

class FieldGridExportTest : public FieldGridTest {
protected:
  void SetUp() override {
    FieldGridTest::SetUp();
    // The fields are added before the grid is made, so the grid holds all seven rows when it is
    // created.
    AddFields();
    Grid.reset(Create());
    // A shown layout unlike the table: grouped and collapsed, sorted by size, one column moved.
    Grid->GroupBy(cUnits);
    Grid->SortBy(cSize, Qt::DescendingOrder);
    Grid->MoveColumn(cLegal, 1);
    // Collapsing every group proves that exports still write the rows hidden inside closed groups.
    Grid->FullCollapse();
  }
  void TearDown() override {
    Grid.reset();
    FieldGridTest::TearDown();
  }

  // What the grid shows: header titles, then each shown row's texts.
  QList<QStringList> Expected() const {
    QList<QStringList> rows;
    QStringList titles;
    // The header record is the titles of the shown columns in their shown order, so the moved
    // Legal column comes second.
    for (int c : Grid->ShownColumns()) titles << Grid->Model()->Columns()[c].Title;
    rows << titles;
    // One record per shown row in the model's order, giving a header plus seven records, eight in
    // all.
    for (int r : Grid->Model()->ShownRows()) {
      QStringList cells;
      for (int c : Grid->ShownColumns()) cells << Grid->Model()->Text(r, c);
      rows << cells;
    }
    return rows;
  }

  QString Export(TFieldGridExport kind, const QString& name) {
    // Queues the path that the fake save chooser answers with, so ExportFieldGrid writes there
    // without a dialog; the same path is returned.
    FUI.Files.push_back(App(name));
    ExportFieldGrid(Grid.get(), kind);
    return App(name);
  }

  std::unique_ptr<TFieldGrid> Grid;
};

TEST_F(FieldGridExportTest, CsvAndTabTextReadBackWithSeparatorsQuotesAndLineBreaks) {
  // The literals below expect Name then Legal; this guards the MoveColumn in SetUp.
  ASSERT_EQ(Grid->ShownColumns().mid(0, 2), (QList<int>{cName, cLegal}));
  // Both kinds leave their files in place, and the checks after the loop read them again.
  for (const auto& [kind, separator, name] : {std::tuple{TFieldGridExport::Csv, QChar(','), "fields.csv"},
                                               std::tuple{TFieldGridExport::Tab, QChar('\t'), "fields.txt"}}) {
    // Cleared so that the message check sees only this export's message.
    FUI.Clear();
    const QString file = Export(kind, name);
    EXPECT_EQ(FUI.Texts(), QStringList{"Successfully saved the file: " + file});
    const QString text = QString::fromUtf8(ReadText(file).toUtf8());
    EXPECT_EQ(ReadSeparated(text, separator), Expected()) << name;
    // Eight records: the header plus seven fields, although every group is collapsed.
    EXPECT_EQ(ReadSeparated(text, separator).size(), 8) << "every row, also in collapsed groups";
    // Plain values are written as they are.
    EXPECT_TRUE(text.contains(QString("Bay,,80,acres,N").replace(QLatin1Char(','), separator))) << text.toStdString();
  }
  const QString csv = ReadText(App("fields.csv"));
  // Values holding a comma are quoted in CSV; here Name and Legal of the same row come first and
  // second.
  EXPECT_TRUE(csv.contains("\"east, quarter\",\"NE, 1-2-3\",80,"));
  // Quotes inside a value are doubled and the line break stays inside the quoted value, while the
  // number 40 is written bare.
  EXPECT_TRUE(csv.contains("\"say \"\"hi\"\"\",\"line one\nline two\",40,hectares"));
  // In tab text a comma needs no quoting, because only the tab separates cells.
  EXPECT_TRUE(ReadText(App("fields.txt")).contains("east, quarter\tNE, 1-2-3\t80\t"));
}

TEST_F(FieldGridExportTest, HtmlTableReadBackWithEscapedValues) {
  const QString file = Export(TFieldGridExport::Html, "fields.htm");
  const QString html = ReadText(file);
  // The charset declaration lets a reader decode the UTF-8 file correctly.
  EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
  // The angle brackets and the ampersand in the legal descriptions must come out as entities, so
  // they are not read as markup.
  EXPECT_TRUE(html.contains("NW 12-34-5 &lt;W4&gt;"));
  EXPECT_TRUE(html.contains("Lot 7 &amp; 8"));
  QTextDocument doc;
  doc.setHtml(html);
  QTextTable* table = nullptr;
  // Takes the first child frame that is a table; the document's other frames are skipped.
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(f))) break;
  ASSERT_NE(table, nullptr);
  QList<QStringList> rows;
  for (int r = 0; r < table->rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      QTextCursor cursor = cell.firstCursorPosition();
      // Selects the cell's whole text from its first to its last cursor position.
      cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      // selectedText gives a break within a paragraph as QChar::LineSeparator. Turning it back
      // into \n lets "line one\nline two" compare equal to the model text.
      cells << cursor.selectedText().replace(QChar::LineSeparator, QLatin1Char('\n'));
    }
    rows << cells;
  }
  EXPECT_EQ(rows, Expected());
}

TEST_F(FieldGridExportTest, WorkbookOpenedByLibreOfficeMatchesCellByCell) {
  const QString office = QStandardPaths::findExecutable("soffice");
  // The test is skipped rather than failed when soffice is not on the PATH.
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; it reads the workbook back";
  const QString file = Export(TFieldGridExport::Excel, "fields.xlsx");
  ASSERT_EQ(FUI.Texts(), QStringList{"Successfully saved the file: " + file});

  // Numbers and dates are stored as numbers (no string type), text as shared strings.
  QProcess unzip;
  // unzip -p writes the sheet's XML from the workbook archive to standard output.
  unzip.start("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
  // C7 is Size (columns A Name, B Legal, C Size) on the sixth field row. The groups run no units
  // (Home, row 2), acres (rows 3–6) and hectares by descending size, so row 7 is North's 252.5,
  // stored as a plain number value.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="C7"( s="\d+")?><v>252.5</v></c>)"))) << sheet.toStdString();
  // G2 is Date Last Modified of Home. It needs a style (the date format) and a numeric value, so
  // the date is not stored as text.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<c r="G2" s="\d+"><v>\d+(\.\d+)?</v></c>)")));

  QTemporaryDir profile;
  QProcess convert;
  // A throwaway profile folder keeps the headless LibreOffice run apart from any user profile.
  convert.start(office, {"-env:UserInstallation=file://" + profile.path(), "--headless", "--convert-to",
                         "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", App("lo"), file});
  ASSERT_TRUE(convert.waitForFinished(180000));
  ASSERT_TRUE(QFile::exists(App("lo/fields.csv"))) << convert.readAllStandardError().toStdString();
  // LibreOffice's CSV output is read back with the same reader, so any quoting it adds is undone
  // before comparing.
  const QList<QStringList> read = ReadSeparated(ReadText(App("lo/fields.csv")), QLatin1Char(','));
  const QList<QStringList> expected = Expected();
  ASSERT_EQ(read.size(), expected.size());
  const QList<int> shown = Grid->ShownColumns();
  for (int r = 0; r < expected.size(); ++r)
    for (int i = 0; i < shown.size(); ++i) {
      const QString got = read[r].value(i);
      // Row 0 is the header. Date columns are compared against the stored value, formatted to the
      // minute as the workbook shows it, not against the grid's text.
      if (r > 0 && (shown[i] == cEntered || shown[i] == cModified)) {
        // Date and time to the minute, as the workbook's format shows it.
        const QDateTime stored = Grid->Model()->Value(Grid->Model()->ShownRows()[size_t(r - 1)], shown[i]).toDateTime();
        EXPECT_EQ(got, stored.toString("MM/dd/yyyy hh:mm")) << r << "," << i;
      } else {
        EXPECT_EQ(got, expected[r][i]) << r << "," << i;
      }
    }
}

TEST_F(FieldGridExportTest, ExistingFileIsReplacedOnlyAfterYes) {
  const QString file = App("old.csv");
  WriteText(file, "old");
  // The queued answer is given to the replace question: No must leave the old contents untouched.
  FUI.Answers = {TMsgAnswer::No};
  Export(TFieldGridExport::Csv, "old.csv");
  // The fake UI records the question text, including its \r line break.
  EXPECT_EQ(FUI.Texts(), QStringList{"The file: " + file + " already exists.\rDo you want to replace it?"});
  EXPECT_EQ(ReadText(file), "old");
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  Export(TFieldGridExport::Csv, "old.csv");
  // After Yes, the first text is the replace question and the second is the success message.
  EXPECT_EQ(FUI.Texts().value(1), "Successfully saved the file: " + file);
  EXPECT_NE(ReadText(file), "old");
}

TEST_F(FieldGridExportTest, NothingWithoutAGridOrAChosenFile) {
  // With no grid the export returns before asking for a file.
  ExportFieldGrid(nullptr, TFieldGridExport::Csv);
  EXPECT_FALSE(FUI.Calls.contains("ChooseSaveFile(To Text (csv))"));
  // No file is queued here, so the chooser returns nothing and nothing is written or reported.
  ExportFieldGrid(Grid.get(), TFieldGridExport::Csv);  // the chooser is cancelled
  EXPECT_TRUE(FUI.Calls.contains("ChooseSaveFile(To Text (csv))"));
  EXPECT_TRUE(FUI.Messages.empty());
}

// Each case gives an export kind, the extension it appends by default and the start of its error
// message.
struct TExportCase {
  TFieldGridExport Kind;
  const char* Extension;
  const char* Error;
};
// Makes gtest name each parameterized case by its extension.
void PrintTo(const TExportCase& c, std::ostream* os) { *os << c.Extension; }

class FieldGridExportKindTest : public FieldGridExportTest, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(FieldGridExportKindTest, DefaultExtensionSuccessAndFailureTexts) {
  const TExportCase& c = GetParam();
  // "out" has no extension, so the success text shows the default one appended.
  const QString file = Export(c.Kind, "out");
  EXPECT_EQ(FUI.Texts(), QStringList{"Successfully saved the file: " + file + "." + c.Extension});
  FUI.Clear();
  // The folder "missing" does not exist, so the write fails and the kind's error is reported.
  Export(c.Kind, "missing/out");
  ASSERT_EQ(FUI.Messages.size(), 1u);
  EXPECT_EQ(FUI.Messages[0].Kind, TMsgKind::Error);
  // Only the start is checked, so text the message carries after its fixed part does not matter.
  EXPECT_TRUE(FUI.Messages[0].Text.startsWith(QLatin1String(c.Error))) << FUI.Messages[0].Text.toStdString();
  // A failed export leaves no file behind.
  EXPECT_FALSE(QFile::exists(App("missing/out.") + c.Extension));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldGridExportKindTest,
    ::testing::Values(TExportCase{TFieldGridExport::Excel, "xlsx", "Error: cannot export the Field data to Excel."},
                      TExportCase{TFieldGridExport::Csv, "csv", "Error: cannot export the Field data to a csv text file."},
                      TExportCase{TFieldGridExport::Tab, "txt",
                                  "Error: cannot export the Field data to a tab-delimited text file."},
                      TExportCase{TFieldGridExport::Html, "htm", "Error: cannot export the Field data to an HTML."}));

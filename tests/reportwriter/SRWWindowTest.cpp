/*
 * Drives the report writer window through its pages, menus and dialogs against the sample farm
 * database. The fixture makes a new window for each test and points it at the data and common
 * folders; ChooseField adds a field the way a user does, by selecting it in the tree and running
 * the add action. The test interface stands in for message boxes, save dialogs and the progress
 * window: its Answers, Files and CancelProgress give the user's replies, and Messages and Texts
 * record what was shown. The tests cover opening and closing, designing, previewing, saving and
 * reopening a report, refused statements, damaged files, printing and cancelling.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eDatabase.h"
#include "ReportFarm.h"
#include "TempAppFolder.h"
#include "fSRW.h"
#include "pACRCommon.h"
#include "rwPreview.h"

namespace {

class ReportWriterWindow : public TDataModuleTest {
protected:
  // The farm tables must be written before SetDatabase, so the window finds them when it reads the
  // catalog.
  void SetUp() override {
    TDataModuleTest::SetUp();
    WriteReportFarm(CurrentPath());
    Writer = std::make_unique<TSRW>();
    Writer->SetDatabase(CurrentPath(), GetCommonFolder());
  }
  // The window is destroyed before the base TearDown, while the data folder and database it uses
  // still exist.
  void TearDown() override {
    Writer.reset();
    TDataModuleTest::TearDown();
  }

  // The ASSERTs return only from this helper, so a missing table or field fails the test without
  // running the add action.
  void ChooseField(const QString& table, const QString& field) {
    const auto tables = Writer->tvAvailable->findItems(table, Qt::MatchExactly);
    ASSERT_EQ(tables.size(), 1);
    for (int i = 0; i < tables[0]->childCount(); ++i)
      if (tables[0]->child(i)->text(0) == field) Writer->tvAvailable->setCurrentItem(tables[0]->child(i));
    ASSERT_EQ(Writer->tvAvailable->currentItem()->text(0), field);
    Writer->findChild<QAction*>("mnuiAddField")->trigger();
  }

  std::unique_ptr<TSRW> Writer;
  QTemporaryDir Out;
};

// The menu bar's top-level titles in order, with their accelerator marks.
QStringList MenuTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  return titles;
}

}  // namespace

TEST_F(ReportWriterWindow, HasItsCaptionPagesMenusAndSettings) {
  EXPECT_EQ(Writer->windowTitle(), "Shazam Report Wizard");
  QStringList tabs;
  for (int i = 0; i < Writer->pgctlPages->count(); ++i) tabs << Writer->pgctlPages->tabText(i);
  // The page captions keep their accelerator marks, so each tab's shortcut letter is checked too.
  EXPECT_EQ(tabs, QStringList({"Define Sea&rch", "&Layout Page", "&Preview Report", "View S&QL"}));
  EXPECT_EQ(MenuTitles(Writer->menuBar()), QStringList({"&File", "&Edit", "&View", "&Help"}));
  EXPECT_EQ(Writer->mnuiHelp->text(), "&Creating Reports");
  EXPECT_EQ(TSRW::FileExtension, "SRW");
  EXPECT_EQ(Writer->Definition().Title, "Untitled");
  // A new report is "Untitled" and has both its page header and footer on.
  EXPECT_TRUE(Writer->Definition().PageHeader && Writer->Definition().PageFooter);
  // The link grid sits on the search page.
  EXPECT_TRUE(Writer->tsSearch->isAncestorOf(Writer->gridLinks));
}

TEST_F(ReportWriterWindow, ActivateAnswersWhetherItOpenedNowAndClosingAsksNothing) {
  // The first call opens the window maximized and without modality; the second answers false since
  // it is already open.
  EXPECT_TRUE(Writer->Activate());
  EXPECT_TRUE(Writer->IsOpen());
  EXPECT_TRUE(Writer->windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(Writer->isModal());
  EXPECT_FALSE(Writer->Activate());
  Writer->edtTitle->setText("Changed");
  // Closing this way asks nothing, although the title was changed.
  Writer->CloseWithoutSaving();
  EXPECT_FALSE(Writer->IsOpen());
  EXPECT_TRUE(FUI.Messages.empty());
  // Once closed, Activate opens the window again and answers true.
  EXPECT_TRUE(Writer->Activate());
}

TEST_F(ReportWriterWindow, ClosingWithChangesAsksAndCancelKeepsItOpen) {
  Writer->Activate();
  Writer->edtTitle->setText("Changed");
  // The queued Cancel answers the save question, and the window stays open.
  FUI.Answers = {TMsgAnswer::Cancel};
  Writer->close();
  EXPECT_TRUE(Writer->IsOpen());
  EXPECT_EQ(FUI.Texts(), QStringList({"Save the changes to the report?"}));
  // No discards the change, so the second close goes through.
  FUI.Answers = {TMsgAnswer::No};
  Writer->close();
  EXPECT_FALSE(Writer->IsOpen());
}

TEST_F(ReportWriterWindow, ADesignedReportPreviewsSavesAndOpensAgain) {
  Writer->Activate();
  ChooseField("Crops", "Crop");
  ChooseField("Fields", "Field Name");
  // Adding a field from Crops and one from Fields adds both tables and links them on their shared
  // "Field ID".
  EXPECT_EQ(Writer->lstTables->count(), 2);
  ASSERT_EQ(Writer->gridLinks->rowCount(), 1);  // Fields linked to Crops on their shared key
  EXPECT_EQ(Writer->gridLinks->item(0, 1)->text(), "Field ID");
  // Makes one layout column for each chosen field.
  Writer->findChild<QAction*>("mnuiColumnsFromSearch")->trigger();
  EXPECT_EQ(Writer->gridColumns->rowCount(), 2);
  Writer->edtTitle->setText("Crop List");

  Writer->pgctlPages->setCurrentWidget(Writer->tsSql);
  // The SQL page shows the statement built from the design, with the link as a JOIN on the quoted
  // names.
  EXPECT_TRUE(Writer->memSql->toPlainText().contains("JOIN \"Fields\" ON \"Crops\".\"Field ID\" = \"Fields\".\"Field ID\""))
      << Writer->memSql->toPlainText().toStdString();
  // Previewing switches to the preview page; the two chosen fields fit on one page.
  Writer->ShowPreview();
  EXPECT_EQ(Writer->pgctlPages->currentWidget(), Writer->tsPreview);
  EXPECT_EQ(Writer->rwPreview->lblPage->text(), "Page 1 of 1");
  EXPECT_TRUE(Writer->rwPreview->Error().isEmpty()) << Writer->rwPreview->Error().toStdString();

  const QString file = Out.filePath("Crop List.SRW");
  ASSERT_TRUE(Writer->SaveToFile(file));
  const TReportDefinition saved = Writer->Definition();
  // NewReport clears the design back to "Untitled", so the definition read back below comes from
  // the file alone.
  ASSERT_TRUE(Writer->NewReport());
  EXPECT_EQ(Writer->Definition().Title, "Untitled");
  ASSERT_TRUE(Writer->OpenFile(file));
  EXPECT_EQ(Writer->Definition(), saved);
  EXPECT_EQ(Writer->FileName(), file);
}

TEST_F(ReportWriterWindow, AnEditedStatementIsKeptAndItsRefusalShown) {
  Writer->Activate();
  Writer->pgctlPages->setCurrentWidget(Writer->tsSql);
  Writer->memSql->setPlainText("SELECT \"Field Name\" FROM Fields; DELETE FROM Fields");
  // Text typed on the SQL page becomes the definition's statement as it stands.
  EXPECT_EQ(Writer->Definition().Sql, "SELECT \"Field Name\" FROM Fields; DELETE FROM Fields");
  Writer->ShowPreview();
  // The refusal is shown in the preview's picture label instead of a page.
  EXPECT_EQ(Writer->rwPreview->lblPicture->text(), "The report's statement was refused: it would run a second statement.");
}

TEST_F(ReportWriterWindow, ADamagedFileIsRefusedAndTheReportStays) {
  Writer->edtTitle->setText("Kept");
  const QString file = Out.filePath("Bad.SRW");
  // The file stops in its title line with no "end", so it reads as incomplete.
  WriteBytes(file, "SRW-REPORT\t1\ntitle\tHalf");
  EXPECT_FALSE(Writer->OpenFile(file));
  // The reader's message is shown with "Error: " before it, and the current report is kept.
  EXPECT_EQ(FUI.Texts(), QStringList({"Error: The file \"Bad.SRW\" is incomplete."}));
  EXPECT_EQ(Writer->Definition().Title, "Kept");
}

TEST_F(ReportWriterWindow, PrintsThroughTheChosenPrinter) {
  Writer->edtTitle->setText("Fields");
  ChooseField("Fields", "Field Name");
  const QString pdf = Out.filePath("printed.pdf");
  // The chooser sends the print to a PDF file, so the printed text can be read back.
  Writer->ChoosePrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  ASSERT_TRUE(Writer->Print()) << FUI.Texts().join('|').toStdString();
  const QString text = PdfText(pdf);
  // Only Fields is used, so Home Field, which has no crops, is printed too.
  EXPECT_TRUE(text.contains("North Quarter") && text.contains("River Flat") && text.contains("Home Field")) << text.toStdString();
  // A chooser that answers false stands for the user closing the printer dialog, and Print then
  // reports false.
  Writer->ChoosePrinter = [](QPrinter&) { return false; };
  EXPECT_FALSE(Writer->Print());
}

TEST_F(ReportWriterWindow, ACancelledPrintIsToldAndAnOversizedValueIsAnError) {
  Writer->Activate();
  Writer->pgctlPages->setCurrentWidget(Writer->tsSql);
  Writer->memSql->setPlainText("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c");
  const QString pdf = Out.filePath("printed.pdf");
  Writer->ChoosePrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  // The endless count is stopped by Cancel during the print.
  FUI.CancelProgress = true;
  EXPECT_FALSE(Writer->Print());
  ASSERT_EQ(FUI.Messages.size(), 1u);
  // The cancel is shown as information rather than an error, and nothing is written to the error
  // log.
  EXPECT_EQ(FUI.Messages[0].Kind, TMsgKind::Information);
  EXPECT_EQ(FUI.Messages[0].Text, "The report was cancelled.");
  EXPECT_FALSE(QFileInfo::exists(App("ErrorLog.txt"))) << "a cancel is not logged";
  EXPECT_FALSE(FUI.ProgressVisible);

  FUI.Clear();
  Writer->memSql->setPlainText("SELECT zeroblob(900000000) AS Blob FROM Fields");
  // The queued file name answers the save dialog of the CSV export.
  FUI.Files = {Out.filePath("big.csv")};
  Writer->mnuiExportCsvClick();
  EXPECT_EQ(FUI.Texts(), QStringList({"Error: The report was stopped: a value would be larger than 10 MB."}));
  // The oversized blob stops the export with an error, and no CSV is left behind.
  EXPECT_FALSE(QFileInfo::exists(Out.filePath("big.csv")));
}

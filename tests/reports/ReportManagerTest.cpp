/*
 * Drives the Report Manager dialog through its click handlers. Scripted answers in FUI stand for
 * the file chooser, input prompts and message boxes. Each test checks the reports-list rows, the
 * messages shown and the calls made on the report writer. The ReportManager fixture installs a
 * recording fake writer before building the dialog and destroys the dialog before uninstalling it.
 * The second fixture swaps in the program's own writer window. It clicks through the window system
 * to check which windows take input while the manager is modal, and how unsaved reports are
 * handled on Create and on exit.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "MaintenanceFixture.h"
#include "TempAppFolder.h"
#include "dFieldData.h"
#include "eField.h"
#include "fACRMain.h"
#include "fReportManager.h"
#include "fSRW.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "rwDefinition.h"
#include "rwReportWriter.h"
#include "wDBControls.h"
#include "wDBGrid.h"
#include "wDBNavigator.h"

namespace {

// A writer that records what the manager asks of it.
class TFakeWriter final : public IReportWriter {
public:
  // Every call the manager makes, in order; the file arguments are reduced to file names so
  // expectations do not depend on the temporary folders.
  QStringList Calls;
  // Stands for the writer window being open: Activate refuses while it is set, which lets tests
  // check that the manager does nothing while a report is already open.
  bool Open = false;
  // Cleared to make OpenFile fail, as a damaged report would.
  bool OpenSucceeds = true;
  void SetDatabase(const QString& field, const QString&) override { Calls << "SetDatabase(" + QFileInfo(field).fileName() + ")"; }
  bool Activate() override {
    Calls << "Activate";
    if (Open) return false;
    Open = true;
    return true;
  }
  bool IsOpen() const override { return Open; }
  bool NewReport() override {
    Calls << "NewReport";
    return true;
  }
  bool QuerySaveChanges() override { return true; }
  // Writes a real blank definition titled "Untitled", so a created report's file can be read back
  // afterwards.
  bool SaveToFile(const QString& file) override {
    Calls << "SaveToFile(" + QFileInfo(file).fileName() + ")";
    TReportDefinition blank;
    blank.Title = "Untitled";
    QString error;
    return WriteReportFile(file, blank, error);
  }
  bool OpenFile(const QString& file) override {
    Calls << "OpenFile(" + QFileInfo(file).fileName() + ")";
    return OpenSucceeds;
  }
  void ShowPreview() override { Calls << "ShowPreview"; }
  bool Print() override {
    Calls << "Print";
    return true;
  }
  // Clears Open, so a later Activate succeeds again.
  void CloseWithoutSaving() override {
    Calls << "CloseWithoutSaving";
    Open = false;
  }
};

class ReportManager : public TDataModuleTest {
protected:
  // The Reports folder has to exist and the fake writer has to be installed before the dialog is
  // built from Params.
  void SetUp() override {
    TDataModuleTest::SetUp();
    QDir().mkpath(Reports());
    SetReportWriter(&Writer);
    Params.DatabasePath = CurrentPath();
    Params.DatabaseDescription = DM->DatabaseDescription;
    Params.ReportsPath = Reports();
    Params.ReportsTable = &DM->tblReportsList;
    Dialog = std::make_unique<TfrmReportManager>(Params);
  }
  void TearDown() override {
    // The dialog goes first, while the writer it used is still installed, and only then is the
    // writer cleared.
    Dialog.reset();
    SetReportWriter(nullptr);
    TDataModuleTest::TearDown();
  }

  QString Reports() const { return App("Reports"); }
  QString ReportFile(const QString& name) {
    const QString file = QDir(Reports()).filePath(name);
    // Each call writes a small readable report file into the Reports folder and returns its full
    // path.
    WriteBytes(file, "SRW-REPORT\t1\ntitle\tx\nend\n");
    return file;
  }
  void AddRow(const QString& name, const QString& path) {
    TTable& t = DM->tblReportsList;
    t.Append();
    t.FieldByName("Report Name").SetAsString(name);
    t.FieldByName("Report Path").SetAsString(path);
    ASSERT_TRUE(PostTable(t));
  }
  // "name=path" of every row, in the list's order.
  QStringList Rows() {
    QStringList rows;
    TTable& t = DM->tblReportsList;
    for (t.First(); !t.Eof(); t.Next())
      rows << t.FieldByName("Report Name").AsString() + "=" + QFileInfo(t.FieldByName("Report Path").AsString()).fileName();
    return rows;
  }
  // Makes the named row current, so the buttons act on it.
  void Select(const QString& name) { ASSERT_TRUE(DM->tblReportsList.Locate("Report Name", name)); }

  TFakeWriter Writer;
  recReportParams Params;
  std::unique_ptr<TfrmReportManager> Dialog;
};

}  // namespace

TEST_F(ReportManager, ShowsEveryButtonWithItsCaptionAndHint) {
  const std::pair<QPushButton*, QStringList> buttons[] = {
      {Dialog->bitbtnAdd, {"Add", "Add an existing report to the Report Manager"}},
      {Dialog->bitbtnRemove, {"Remove", "Remove the highlighted report from the Report Manager"}},
      {Dialog->bitbtnCreate, {"Create", "Create a new report"}},
      {Dialog->bitbtnEditReport, {"Edit", "Edit the existing report"}},
      {Dialog->bitbtnEditName, {"Edit Name", "Edit the Report Name"}},
      {Dialog->bitbtnPreview, {"Preview", "Preview the highlighted report before printing"}},
      {Dialog->bitbtnPrint, {"Print", "Print the highlighted report without previewing"}}};
  // texts[0] is the caption and texts[1] the tooltip of each button.
  for (const auto& [button, texts] : buttons) {
    EXPECT_EQ(button->text(), texts[0]);
    EXPECT_EQ(button->toolTip(), texts[1]);
  }
  EXPECT_EQ(Dialog->bitbtnClose->toolTip(), "Close the Report Manager");
  EXPECT_EQ(Dialog->wwDBComboDlg1->accessibleName(), "Report Path:");
  EXPECT_TRUE(Dialog->wwDBGrid1->ReadOnly());
  // The navigator must provide each of these ten buttons.
  for (TNavButton b : {TNavButton::nbFirst, TNavButton::nbBack10, TNavButton::nbPrior, TNavButton::nbNext,
                       TNavButton::nbForward10, TNavButton::nbLast, TNavButton::nbSetBookmark,
                       TNavButton::nbGotoBookmark, TNavButton::nbLocate, TNavButton::nbSearch})
    EXPECT_NE(Dialog->dbnReports->Button(b), nullptr);
}

TEST_F(ReportManager, AddTakesTheFileAndAName) {
  const QString file = ReportFile("Seeding.SRW");
  // FUI.Files answers the file chooser, and each FUI.Inputs entry is (accepted, text) for one
  // input prompt.
  FUI.Files = {file};
  FUI.Inputs = {{true, "Seeding Plan"}};
  Dialog->bitbtnAddClick();
  EXPECT_EQ(Rows(), QStringList({"Seeding Plan=Seeding.SRW"}));
  // A prompt is recorded as "caption|prompt text".
  EXPECT_EQ(FUI.InputPrompts, QStringList({"Report Name|Please enter a brief description of the report:"}));

  // The name prompt starts with the file's name; cancelling it leaves no new row, as does
  // cancelling the file chooser.
  FUI.Files = {ReportFile("Other.SRW")};
  FUI.Inputs = {{false, ""}};
  Dialog->bitbtnAddClick();
  // An empty file name is how a cancelled file chooser is scripted.
  FUI.Files = {QString()};
  Dialog->bitbtnAddClick();
  EXPECT_EQ(Rows(), QStringList({"Seeding Plan=Seeding.SRW"}));
  // The cancelled Adds leave no half-made row behind: the table is back in browse state.
  EXPECT_EQ(DM->tblReportsList.State(), TTableState::dsBrowse);

  // A blank name is refused with its notice.
  FUI.Files = {ReportFile("Blank.SRW")};
  FUI.Inputs = {{true, ""}};
  FUI.Messages.clear();
  Dialog->bitbtnAddClick();
  EXPECT_EQ(FUI.Texts(), QStringList({"The report name cannot be blank."}));
  EXPECT_EQ(Rows(), QStringList({"Seeding Plan=Seeding.SRW"}));
}

TEST_F(ReportManager, EditNameRenamesTheRowAndThePathButtonRepointsIt) {
  AddRow("Old", ReportFile("Old.SRW"));
  FUI.Inputs = {{true, "New"}};
  Dialog->bitbtnEditNameClick();
  EXPECT_EQ(Rows(), QStringList({"New=Old.SRW"}));
  FUI.Files = {ReportFile("Moved.SRW")};
  // The path button takes its new file from FUI.Files and posts it, which leaves the table in
  // browse state.
  QTest::mouseClick(Dialog->btnReportPath, Qt::LeftButton);
  EXPECT_EQ(Rows(), QStringList({"New=Moved.SRW"}));
  EXPECT_EQ(DM->tblReportsList.State(), TTableState::dsBrowse);
}

TEST_F(ReportManager, RemoveAsksAndKeepsTheFile) {
  const QString file = ReportFile("Gone.SRW");
  AddRow("Gone", file);
  // Answering No keeps the row; Yes removes only the row, never the file on disk.
  FUI.Answers = {TMsgAnswer::No};
  Dialog->bitbtnRemoveClick();
  EXPECT_EQ(Rows(), QStringList({"Gone=Gone.SRW"}));
  FUI.Answers = {TMsgAnswer::Yes};
  Dialog->bitbtnRemoveClick();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(FUI.Texts().last(), "Are you sure you want to remove the current report from the Report Manager?");
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(ReportManager, CreateSavesANewReportAndListsIt) {
  FUI.Inputs = {{true, "Field Costs"}};
  Dialog->bitbtnCreateClick();
  // Create sets the database, activates the writer, starts a new report and saves it at once under
  // the entered name plus ".SRW", in that order.
  EXPECT_EQ(Writer.Calls, QStringList({"SetDatabase(" + QFileInfo(CurrentPath()).fileName() + ")", "Activate", "NewReport",
                                       "SaveToFile(Field Costs.SRW)"}));
  EXPECT_EQ(Rows(), QStringList({"Field Costs=Field Costs.SRW"}));
  TReportDefinition saved;
  QString error;
  // The saved file reads back as a report because the fake writes a blank definition.
  EXPECT_TRUE(ReadReportFile(QDir(Reports()).filePath("Field Costs.SRW"), saved, error));
}

TEST_F(ReportManager, CreateOverAnExistingReportAsksFirst) {
  const QString file = ReportFile("Existing.SRW");
  const QByteArray before = ReadBytes(file);
  FUI.Inputs = {{true, "Existing"}};
  FUI.Answers = {TMsgAnswer::No};
  // Answering No leaves the file's bytes, the list and the writer untouched, so the question comes
  // before the writer is used at all.
  Dialog->bitbtnCreateClick();
  EXPECT_EQ(FUI.Texts(), QStringList({"The report \"Existing\" already exists.\r\nDo you want to overwrite this report?"}));
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(Writer.Calls.isEmpty());

  FUI.Inputs = {{true, "Existing"}};
  FUI.Answers = {TMsgAnswer::Yes};
  Dialog->bitbtnCreateClick();
  // Yes lets SaveToFile replace the file written by ReportFile, so the bytes differ.
  EXPECT_NE(ReadBytes(file), before);
  EXPECT_EQ(Rows(), QStringList({"Existing=Existing.SRW"}));
}

// One way the Create name prompt can end without a report. Name becomes the test name, Inputs and
// Answers are queued into FUI, and Texts are the messages expected in order.
struct TCreateNameCase {
  const char* Name;
  std::deque<std::pair<bool, QString>> Inputs;
  std::deque<TMsgAnswer> Answers;
  QStringList Texts;
};
// Makes gtest print a case by its Name instead of its bytes.
void PrintTo(const TCreateNameCase& c, std::ostream* os) { *os << c.Name; }

class CreateName : public ReportManager, public ::testing::WithParamInterface<TCreateNameCase> {};

TEST_P(CreateName, EndsWithoutAReport) {
  FUI.Inputs = GetParam().Inputs;
  FUI.Answers = GetParam().Answers;
  Dialog->bitbtnCreateClick();
  EXPECT_EQ(FUI.Texts(), GetParam().Texts);
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(Writer.Calls.isEmpty());
  EXPECT_TRUE(QDir(Reports()).entryList(QDir::Files).isEmpty());
  // Reports lies inside the app folder, so a name that climbed out of Reports would leave a .SRW
  // file there; none may exist.
  EXPECT_TRUE(QDir(App(".")).entryList({"*.SRW"}).isEmpty());
}

// The program separates the two sentences with a lone carriage return.
const QString kBlankQuestion = "The report file name cannot be blank.\rDo you want to enter a report file name?";

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateName,
    ::testing::Values(
        TCreateNameCase{"Cancelled", {{false, ""}}, {}, {}},
        TCreateNameCase{"BlankThenNo", {{true, ""}}, {TMsgAnswer::No}, {kBlankQuestion}},
        TCreateNameCase{"BlankThenCancelled", {{true, ""}, {false, ""}}, {TMsgAnswer::Yes}, {kBlankQuestion}},
        TCreateNameCase{"BlankTwice", {{true, ""}, {true, ""}}, {TMsgAnswer::Yes},
                        {kBlankQuestion, "The report file name cannot be blank."}},
        TCreateNameCase{"LeavesTheFolder", {{true, "../Escaped"}}, {},
                        {"The report file name cannot contain \"/\" or \"\\\" or begin with \".\"."}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ReportManager, PreviewAndPrintOpenTheReportInTheWriter) {
  AddRow("Costs", ReportFile("Costs.SRW"));
  Dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
  // The first row is pressed and released before the double-click, so the row is selected when the
  // double-click previews it.
  const QPoint cell = Dialog->wwDBGrid1->visualRect(Dialog->wwDBGrid1->model()->index(0, 0)).center();
  QTest::mousePress(Dialog->wwDBGrid1->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(Dialog->wwDBGrid1->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(Dialog->wwDBGrid1->viewport(), Qt::LeftButton, {}, cell);
  // mid(1) drops the first recorded call, so only the calls from Activate on are compared.
  EXPECT_EQ(Writer.Calls.mid(1), QStringList({"Activate", "OpenFile(Costs.SRW)", "ShowPreview"}));
  // While the writer is open, Edit, Preview and Print do nothing.
  Writer.Calls.clear();
  Dialog->bitbtnEditReportClick();
  Dialog->bitbtnPreviewClick();
  Dialog->bitbtnPrintClick();
  EXPECT_TRUE(Writer.Calls.isEmpty());

  // Stands for the user closing the writer window, so the next Activate succeeds.
  Writer.Open = false;
  Dialog->bitbtnPrintClick();
  // Print previews, prints and then closes without saving, so the writer is closed again
  // afterwards; Edit below opens the report and leaves it open.
  EXPECT_EQ(Writer.Calls.mid(1), QStringList({"Activate", "OpenFile(Costs.SRW)", "ShowPreview", "Print", "CloseWithoutSaving"}));
  Writer.Calls.clear();
  Dialog->bitbtnEditReportClick();
  EXPECT_EQ(Writer.Calls.mid(1), QStringList({"Activate", "OpenFile(Costs.SRW)"}));
}

TEST_F(ReportManager, OtherPathsAreListedButNotOpened) {
  // A path without the .SRW ending stays listed but is skipped silently by Edit, Preview and
  // Print. A blank path instead shows its notice on each Preview and Print.
  AddRow("Old Style", ReportFile("Old.rpt"));
  AddRow("Blank", "");
  Select("Old Style");
  Dialog->bitbtnEditReportClick();
  Dialog->bitbtnPreviewClick();
  Dialog->bitbtnPrintClick();
  EXPECT_TRUE(Writer.Calls.isEmpty());
  EXPECT_TRUE(FUI.Messages.empty());
  Select("Blank");
  Dialog->bitbtnPreviewClick();
  Dialog->bitbtnPrintClick();
  const QString notice = "The path to the current report cannot be blank.\rPlease enter a proper path for the current report.";
  EXPECT_EQ(FUI.Texts(), QStringList({notice, notice}));
  EXPECT_TRUE(Writer.Calls.isEmpty());
}

TEST_F(ReportManager, AReportThatCannotBeOpenedClosesTheWriterAgain) {
  AddRow("Broken", ReportFile("Broken.SRW"));
  // A failed open must not leave the writer open.
  Writer.OpenSucceeds = false;
  Dialog->bitbtnPrintClick();
  EXPECT_EQ(Writer.Calls.mid(1), QStringList({"Activate", "OpenFile(Broken.SRW)", "CloseWithoutSaving"}));
  EXPECT_FALSE(Writer.IsOpen());
}

TEST_F(ReportManager, ClosingStoresAPendingRowChange) {
  AddRow("Pending", ReportFile("Pending.SRW"));
  // The row is left in edit state, and closing the dialog has to post it.
  DM->tblReportsList.Edit();
  DM->tblReportsList.FieldByName("Report Name").SetAsString("Stored");
  Dialog->close();
  EXPECT_EQ(Rows(), QStringList({"Stored=Pending.SRW"}));
}

TEST_F(ReportManager, WithoutATableTheManagerReportsItCannotStart) {
  recReportParams none;
  // Default params carry no reports table, so the manager refuses to start and says so.
  EXPECT_FALSE(ShowReportManager(none, nullptr));
  EXPECT_EQ(FUI.Texts(), QStringList({"Error: cannot initialize the Report Manager."}));
}

TEST_F(ReportManager, TheRealWriterShowsADamagedReportsErrorAndClosesAgain) {
  // With the fake cleared, the manager uses the program's own writer, which reports the damaged
  // file itself. The window ReportWriterWindow returns is deleted at the end.
  SetReportWriter(nullptr);
  const QString file = QDir(Reports()).filePath("Damaged.SRW");
  WriteBytes(file, "not a report");
  AddRow("Damaged", file);
  Dialog->bitbtnPreviewClick();
  EXPECT_EQ(FUI.Texts(), QStringList({"Error: The file \"Damaged.SRW\" is not a report file."}));
  EXPECT_FALSE(ReportWriterWindow()->IsOpen());
  delete ReportWriterWindow();
}

namespace {

// The manager with the program's own report writer window.
class ReportManagerWithTheRealWriter : public ReportManager {
protected:
  // The base SetUp has already built the dialog with the fake; this then clears the fake and keeps
  // the real window. This Writer hides the base fixture's fake of the same name.
  void SetUp() override {
    ReportManager::SetUp();
    SetReportWriter(nullptr);
    Writer = ReportWriterWindow();
  }
  void TearDown() override {
    // The window is deleted before the base TearDown destroys the dialog and clears the writer.
    delete Writer;
    ReportManager::TearDown();
  }

  // A report file the writer opens.
  QString SavedReport(const QString& name) {
    TReportDefinition definition;
    definition.Title = name;
    QString error;
    const QString file = QDir(Reports()).filePath(name + ".SRW");
    EXPECT_TRUE(WriteReportFile(file, definition, error)) << error.toStdString();
    return file;
  }
  static QString TitleIn(const QString& file) {
    TReportDefinition definition;
    QString error;
    EXPECT_TRUE(ReadReportFile(file, definition, error)) << error.toStdString();
    return definition.Title;
  }
  void Retitle(const QString& title) {
    Writer->edtTitle->clear();
    QTest::keyClicks(Writer->edtTitle, title);
  }
  // A click as the user makes it: through the window system into Widget's window, where a
  // window blocked by a modal one does not take it.
  static void UserClick(QWidget* widget, QPoint at = {}) {
    // Without a point, the widget's centre is clicked. The point is mapped through global
    // coordinates into the top-level window, so the click is delivered to that window, which
    // applies modal blocking like a real user click.
    if (at.isNull()) at = widget->rect().center();
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(widget->mapToGlobal(at)));
  }
  // Clicks the writer's page tab Index.
  void ClickPage(int index) {
    // The tab bar is the tab widget's child; clicking its tab rectangle switches pages as a user
    // would.
    QTabBar* tabs = Writer->pgctlPages->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    UserClick(tabs, tabs->tabRect(index).center());
  }

  TSRW* Writer = nullptr;
};

}  // namespace

TEST_F(ReportManagerWithTheRealWriter, TheWriterTakesClicksWhileTheManagerIsOpenAndAfterItCloses) {
  // Without the fixture's dialog, ShowReportManager builds its own manager as a modal window over
  // owner.
  Dialog.reset();
  AddRow("Costs", SavedReport("Costs"));
  QWidget owner;  // the main window
  auto* ownerButton = new QPushButton("Field Data", &owner);
  QSignalSpy ownerClicks(ownerButton, &QPushButton::clicked);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

  bool ran = false;
  // ShowReportManager blocks in the modal dialog's event loop, so these checks run from a
  // zero-delay timer once that loop starts.
  QTimer::singleShot(0, [&] {
    ran = true;
    auto* manager = qobject_cast<TfrmReportManager*>(QApplication::activeModalWidget());
    if (manager && QTest::qWaitForWindowExposed(manager)) {
      // The writer opens on the Search page and takes a click on its Layout tab while the manager
      // is still modal.
      UserClick(manager->bitbtnEditReport);
      EXPECT_TRUE(Writer->IsOpen());
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Writer));
      EXPECT_EQ(Writer->pgctlPages->currentWidget(), Writer->tsSearch);
      ClickPage(1);
      EXPECT_EQ(Writer->pgctlPages->currentWidget(), Writer->tsLayout);
      // The manager still holds its owner.
      UserClick(ownerButton);
      // The owner window is blocked while the manager is up, so the click does not reach its
      // button.
      EXPECT_EQ(ownerClicks.count(), 0);
      UserClick(manager->bitbtnClose);
    } else {
      ADD_FAILURE() << "the Report Manager is not the modal window";
    }
    // Closes whatever modal window remains, so ShowReportManager returns even when a check above
    // failed.
    if (QWidget* still = QApplication::activeModalWidget()) still->close();
  });
  EXPECT_TRUE(ShowReportManager(Params, &owner));
  EXPECT_TRUE(ran);

  // Once the manager has closed, both the writer and the owner take clicks again.
  ASSERT_TRUE(Writer->IsOpen());
  ClickPage(0);
  EXPECT_EQ(Writer->pgctlPages->currentWidget(), Writer->tsSearch);
  UserClick(ownerButton);
  EXPECT_EQ(ownerClicks.count(), 1);
}

TEST_F(ReportManagerWithTheRealWriter, CreateAsksToSaveAnUnsavedReportFirst) {
  const QString first = QDir(Reports()).filePath("First.SRW");
  const QString second = QDir(Reports()).filePath("Second.SRW");
  FUI.Inputs = {{true, "First"}};
  Dialog->bitbtnCreateClick();
  ASSERT_TRUE(Writer->IsOpen());
  EXPECT_EQ(Writer->FileName(), first);
  // A freshly created report raises no save question.
  EXPECT_TRUE(FUI.Texts().isEmpty());  // nothing unsaved yet

  // Cancel ends the Create before its name is asked, the report kept as it is.
  Retitle("Seeding Costs");
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Cancel};
  Dialog->bitbtnCreateClick();
  // Cancel stops Create before the name prompt, with the open file, its title and the list
  // unchanged.
  EXPECT_EQ(FUI.Texts(), QStringList({"Save the changes to the report?"}));
  EXPECT_TRUE(FUI.InputPrompts.isEmpty());
  EXPECT_EQ(Writer->FileName(), first);
  EXPECT_EQ(Writer->edtTitle->text(), "Seeding Costs");
  EXPECT_EQ(Rows(), QStringList({"First=First.SRW"}));

  // Yes saves it into its file, then the new report starts.
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  FUI.Inputs = {{true, "Second"}};
  Dialog->bitbtnCreateClick();
  EXPECT_EQ(FUI.Texts(), QStringList({"Save the changes to the report?"}));
  // Yes wrote the new title into First.SRW before Second was started.
  EXPECT_EQ(TitleIn(first), "Seeding Costs");
  EXPECT_EQ(Writer->FileName(), second);

  // No drops the changes.
  Retitle("Dropped");
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::No};
  FUI.Inputs = {{true, "Third"}};
  Dialog->bitbtnCreateClick();
  EXPECT_EQ(FUI.Texts(), QStringList({"Save the changes to the report?"}));
  // No discards "Dropped", so Second.SRW keeps the "Untitled" title it was created with, and Third
  // is still created and listed.
  EXPECT_EQ(TitleIn(second), "Untitled");
  EXPECT_EQ(Rows(), QStringList({"First=First.SRW", "Second=Second.SRW", "Third=Third.SRW"}));
}

TEST_F(ReportManagerWithTheRealWriter, ExitAsksToSaveAnUnsavedReportAndCancelKeepsTheProgramRunning) {
  TfrmACRMain main;
  main.SetDataModule(DM.get());
  // The main window's exit asks the report writer to close through this hook, so the save question
  // comes from the real writer.
  main.Screens.CloseReportWriter = [] { return CloseReportWriter(true); };
  QSignalSpy closed(&main, &TfrmACRMain::Closed);
  main.show();
  FUI.Inputs = {{true, "Plan"}};
  Dialog->bitbtnCreateClick();
  // Only the writer stays open, holding an unsaved title change.
  Dialog.reset();
  ASSERT_TRUE(Writer->IsOpen());
  Retitle("Spring Plan");

  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Cancel};
  main.mnuiExit->trigger();
  // Cancel keeps the program running: no Closed signal, the main window visible and the writer
  // open with its edit.
  EXPECT_EQ(FUI.Texts(), QStringList({"Save the changes to the report?"}));
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(Writer->IsOpen());
  EXPECT_EQ(Writer->edtTitle->text(), "Spring Plan");

  FUI.Answers = {TMsgAnswer::Yes};
  main.mnuiExit->trigger();
  // Yes saves the retitle into Plan.SRW, closes the writer and lets the main window close exactly
  // once.
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(Writer->IsOpen());
  EXPECT_EQ(TitleIn(QDir(Reports()).filePath("Plan.SRW")), "Spring Plan");
}

/*
 * Tests the main window built over a data module fixture that catalogues three extra databases. It
 * covers creation settings, menus, closing, each command's route to its work, the database box's
 * switching rules, backup and restore, and the screen resolution notice. Commands are observed two
 * ways: through the window's Screens hooks, which tests replace with recording lambdas, and
 * through the scripted user interface FUI. FUI's queued Answers, Files and Databases feed the
 * prompts in turn, while its Texts, Calls and Messages record what was shown. SetUp clears FUI
 * after creating the window, so assertions see only what the test itself triggers.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include "MaintenanceFixture.h"
#include "ScriptedUserInterface.h"
#include "ShellTestUtil.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "fACRMain.h"
#include "fAbout.h"
#include "pACRCommon.h"
#include "pZip.h"

namespace {

// A main window over a running data module with three more catalogued databases.
class MainWindowTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    // A failed base setup leaves the data module unusable, so the window is never built over it.
    if (HasFatalFailure()) return;
    // The names mix case on purpose: the box must order them as Alpha, barley trials, Main
    // Database, North Farm, which shows that sorting ignores case.
    for (const char* name : {"North Farm", "barley trials", "Alpha"}) AddDatabase(QString::fromLatin1(name));
    W = std::make_unique<TfrmACRMain>();
    W->SetDataModule(DM.get());
    // The window receives the open database's description, so the box starts on that row; creation
    // also shows the splash that the first test checks is gone.
    W->FormCreate(DM->DatabaseDescription);
    // Drops whatever creation recorded, so each test's expectations on Texts and Calls start from
    // nothing.
    FUI.Clear();
  }
  void TearDown() override {
    // The window is destroyed while the data module it was given still exists; only then are
    // deferred deletions flushed and the module torn down.
    W.reset();
    FlushDeferredDeletes();
    TDataModuleTest::TearDown();
  }

  // Lists the box's rows in display order, so tests can compare both the content and the sorting.
  QStringList BoxItems() const {
    QStringList items;
    for (int i = 0; i < W->cboDatabase->count(); ++i) items << W->cboDatabase->itemText(i);
    return items;
  }

  // Drops the box's list down and chooses Text with the keyboard, as a user does.
  void ChooseInBox(const QString& text) {
    // The window must be visible for the popup to open and for the key click to reach its list.
    W->show();
    W->cboDatabase->showPopup();
    QAbstractItemView* list = W->cboDatabase->view();
    // The match is exact and case-sensitive. ASSERT only returns from this helper, so a missing
    // row fails the test without stopping the caller.
    const int row = W->cboDatabase->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(row, 0) << text.toStdString();
    list->setCurrentIndex(list->model()->index(row, 0));
    // Return on the highlighted row commits the choice as a user would; merely moving the current
    // index does not switch databases.
    QTest::keyClick(list, Qt::Key_Return);
  }

  // Owned by the fixture and reset first in TearDown.
  std::unique_ptr<TfrmACRMain> W;
};

// Creation leaves the window hidden but maximized, with a 640 by 450 normal geometry restored when
// it is unmaximized.
TEST_F(MainWindowTest, CreationStepsGeometryBoxAndSplash) {
  EXPECT_FALSE(W->isVisible());
  EXPECT_EQ(W->windowTitle(), "Acreline (ACR)");
  EXPECT_TRUE(W->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(W->normalGeometry(), QRect(0, 0, 640, 450));

  EXPECT_EQ(BoxItems(), QStringList({"Alpha", "barley trials", "Main Database", "North Farm"}));
  EXPECT_EQ(W->cboDatabase->currentText(), "Main Database");
  EXPECT_FALSE(W->cboDatabase->isEditable());
  EXPECT_EQ(W->cboDatabase->width(), 314);
  EXPECT_EQ(W->cboDatabase->maxVisibleItems(), 8);
  EXPECT_EQ(W->cboDatabase->accessibleName(), "Database:");

  // Each of the three toolbar buttons is 25 pixels high; the tooltip names the failing button.
  for (QAction* a : {W->sbExit, W->sbReports, W->sbCalculator})
    EXPECT_EQ(W->tbMain->widgetForAction(a)->height(), 25) << a->toolTip().toStdString();
  EXPECT_EQ(W->sbExit->toolTip(), "Exit the Acreline");
  EXPECT_EQ(W->sbReports->toolTip(), "Open the Report Manager");
  EXPECT_EQ(W->sbCalculator->toolTip(), "Open the Windows Calculator");
  EXPECT_EQ(W->sbCalculator->text(), "");
  EXPECT_FALSE(W->windowIcon().isNull());

  // The short tooltip wake-up delay comes from the application style, while the box's tooltip
  // duration is checked only once the window is shown.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 10);
  W->show();
  EXPECT_EQ(W->cboDatabase->toolTipDuration(), 5000);

  // The splash shown during creation is gone.
  FlushDeferredDeletes();
  EXPECT_EQ(TfrmAbout::Current(), nullptr);
}

// Menu titles must appear in this order, because the Utilities check below reaches that menu by
// its index of 5.
TEST_F(MainWindowTest, MenusAndShortcuts) {
  QStringList menus;
  for (QAction* a : W->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Search", "&View", "&Options", "&Utilities", "&Reports", "&Help"}));
  EXPECT_EQ(W->mnuiFindFirst->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(W->mnuiFindNext->shortcut(), QKeySequence(Qt::Key_F3));
  // There is one Lists item per list identifier.
  EXPECT_EQ(W->mnuiLists.size(), kListCount);
  EXPECT_EQ(W->mnuiLists[int(TListID::Applicators)]->text(), "Applicators...");
  EXPECT_EQ(W->mnuiLists[int(TListID::Chemicals)]->text(), "&Chemicals...");
  EXPECT_EQ(W->mnuiLists[int(TListID::WaterSource)]->text(), "&Water Source");
  QStringList utilities;
  for (QAction* a : W->menuBar()->actions()[5]->menu()->actions()) utilities << a->text();
  // The empty texts are separators between the backup, boundary and optimize groups.
  EXPECT_EQ(utilities, QStringList({"&Backup Current Database", "Restore Database", "Import Paradox Database...", "",
                                    "Import Field Boundaries...", "Export Field Boundaries...", "",
                                    "&Optimize Databases"}));
}

// An appended row is left in insert state; closing must post it so the table is back in browse
// state and the row is on disk.
TEST_F(MainWindowTest, ClosingStoresPendingEditsAndEndsTheLoop) {
  TTable& fields = DM->tblFields;
  fields.Append();
  fields.FieldByName("Field Name").SetAsString("Home Quarter");
  QSignalSpy closed(W.get(), &TfrmACRMain::Closed);
  W->show();
  W->mnuiExit->trigger();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(W->isVisible());
  EXPECT_EQ(fields.State(), TTableState::dsBrowse);
  EXPECT_EQ(FieldNames(CurrentPath()), QStringList({"Home Quarter"}));
  // Closing with a pending edit asks nothing.
  EXPECT_TRUE(FUI.Texts().isEmpty());

  // The window can be shown and closed again, and the toolbar Exit emits Closed a second time.
  W->show();
  W->sbExit->trigger();
  EXPECT_EQ(closed.count(), 2);
}

// Every command reaches its work: the first thing the user sees, or the join it calls.
struct TCommandCase {
  const char* Name;
  // Pointer to member, so each case names an action that is looked up on the window the fixture
  // creates for that case.
  QAction* TfrmACRMain::*Action;
  const char* Seen;  // the first box text, "join:<name>" for a joined command, or "call:<seam call>"
  // Lets gtest print the case by its Name in failure output instead of dumping raw bytes.
  friend void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }
};

class MainWindowCommand : public MainWindowTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(MainWindowCommand, ReachesItsWork) {
  const TCommandCase& c = GetParam();
  QStringList joins;
  TScreenCommands& s = W->Screens;
  // Claiming that the field data screen exists lets find, export and reset reach their joins
  // rather than the "not active" message.
  s.FieldDataScreenExists = [] { return true; };
  s.ShowFieldDataScreen = [&joins] {
    joins << "join:FieldData";
    return true;
  };
  // The export kind is recorded as its integer: the cases expect Excel 0, CSV 1, tab 2 and HTML 3.
  s.ExportFieldGrid = [&joins](TFieldGridExport kind) { joins << "join:Export" + QString::number(int(kind)); };
  s.ResetFieldGrid = [&joins] { joins << "join:ResetGrid"; };
  // Records fromFirst as 1 or 0 and the field name handed in, so FindFirst gives
  // "join:Locate1:Field Name".
  s.LocateField = [&joins](bool fromFirst, QString& field, QString&) {
    joins << QStringLiteral("join:Locate%1:%2").arg(fromFirst).arg(field);
  };
  s.ShowReportManager = [&joins](const recReportParams& p) {
    // Records 1 when the parameters carry a reports table, so both report commands must supply
    // one.
    joins << "join:Reports:" + QString::number(p.ReportsTable != nullptr);
    return true;
  };
  s.ShowListEditor = [&joins](TListID list) {
    joins << "join:List" + QString::number(int(list));
    return true;
  };
  s.ShowCalculator = [&joins] { joins << "join:Calculator"; };
  // Declining every confirmation stops a prompting command at its first text, before it does any
  // work.
  FUI.Answers = {TMsgAnswer::No};  // every confirmation answered No

  (W.get()->*c.Action)->trigger();

  // The prefix of Seen picks what to check: a single recorded join, a recorded seam call, or the
  // start of the first text shown.
  const QString seen = QString::fromLatin1(c.Seen);
  if (seen.startsWith("join:")) {
    EXPECT_EQ(joins, QStringList({seen})) << FUI.Texts().join("|").toStdString();
  } else if (seen.startsWith("call:")) {
    // mid(5) strips "call:", so the case "call:ChooseFolder(...)" looks for "ChooseFolder(...)" in
    // Calls.
    EXPECT_TRUE(FUI.Calls.contains(seen.mid(5))) << FUI.Calls.join("|").toStdString();
  } else {
    // ASSERT guards first(), which must not be called on an empty list.
    ASSERT_FALSE(FUI.Texts().isEmpty()) << FUI.Calls.join("|").toStdString();
    EXPECT_TRUE(FUI.Texts().first().startsWith(seen)) << FUI.Texts().first().toStdString();
    // A command that prompts must not also have reached a join.
    EXPECT_TRUE(joins.isEmpty());
  }
}

// The lambda makes each Name the test's suffix, so Names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowCommand,
    ::testing::Values(
        TCommandCase{"NewDatabase", &TfrmACRMain::mnuiNewDatabase, "A new database will be created.\r\nAre you sure?"},
        TCommandCase{"ExportExcel", &TfrmACRMain::mnuiExportExcel, "join:Export0"},
        TCommandCase{"ExportCsv", &TfrmACRMain::mnuiExportCsv, "join:Export1"},
        TCommandCase{"ExportTab", &TfrmACRMain::mnuiExportTab, "join:Export2"},
        TCommandCase{"ExportHtml", &TfrmACRMain::mnuiExportHtml, "join:Export3"},
        TCommandCase{"FieldData", &TfrmACRMain::mnuiFieldData, "join:FieldData"},
        TCommandCase{"FindFirst", &TfrmACRMain::mnuiFindFirst, "join:Locate1:Field Name"},
        TCommandCase{"FindNext", &TfrmACRMain::mnuiFindNext, "join:Locate0:Field Name"},
        TCommandCase{"ReadMe", &TfrmACRMain::mnuiReadMe, "The ReadMe file: "},
        TCommandCase{"ResetGrid", &TfrmACRMain::mnuiResetGrid,
                     "Are you sure you want to reset the Grid settings to the default?"},
        TCommandCase{"Restore", &TfrmACRMain::mnuiRestore,
                     "Are you sure you want to OVERWRITE an existing database with a previous one?"},
        TCommandCase{"ImportParadox", &TfrmACRMain::mnuiImportParadox,
                     "call:ChooseFolder(Select the folder of the Paradox database)"},
        TCommandCase{"Optimize", &TfrmACRMain::mnuiOptimize, "Optimizing the current database could take several minutes."},
        TCommandCase{"ReportManager", &TfrmACRMain::mnuiReportManager, "join:Reports:1"},
        TCommandCase{"ReportsButton", &TfrmACRMain::sbReports, "join:Reports:1"},
        TCommandCase{"Calculator", &TfrmACRMain::sbCalculator, "join:Calculator"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Triggering the items in menu order must open the lists in identifier order, 0 up to kListCount
// minus 1.
TEST_F(MainWindowTest, ListsSubmenuOpensEachListInMenuOrder) {
  QList<TListID> opened;
  W->Screens.ShowListEditor = [&opened](TListID list) {
    opened << list;
    return true;
  };
  for (QAction* item : W->mnuiLists) item->trigger();
  QList<TListID> expected;
  for (int i = 0; i < kListCount; ++i) expected << TListID(i);
  EXPECT_EQ(opened, expected);
}

// With the Screens hooks as created, the two find commands report that the screen is not active,
// while export shows nothing.
TEST_F(MainWindowTest, WithoutTheFieldDataScreenFindTellsAndExportAndResetDoNoHarm) {
  const QString gridFile = GetGridSettingsFile();
  QDir().mkpath(QFileInfo(gridFile).path());
  // A grid settings file holding only its section header exists, so its removal can be observed.
  WriteText(gridFile, "[ACRFieldGrid]\n");
  W->mnuiFindFirst->trigger();
  W->mnuiFindNext->trigger();
  W->mnuiExportCsv->trigger();
  // The first reset is answered No and keeps the file; the second, answered Yes, deletes it.
  FUI.Answers = {TMsgAnswer::No, TMsgAnswer::Yes};
  W->mnuiResetGrid->trigger();
  EXPECT_TRUE(QFile::exists(gridFile));
  W->mnuiResetGrid->trigger();
  EXPECT_FALSE(QFile::exists(gridFile));
  W->mnuiResetGrid->trigger();  // a missing file is no error (answered No by default)
  // Only the two find commands and the three reset confirmations produce text; the CSV export adds
  // none.
  const QString notActive = "The Field data entry screen is not active please close the program and try again.";
  EXPECT_EQ(FUI.Texts(), QStringList({notActive, notActive,
                                      "Are you sure you want to reset the Grid settings to the default?",
                                      "Are you sure you want to reset the Grid settings to the default?",
                                      "Are you sure you want to reset the Grid settings to the default?"}));
}

// With no hooks joined, each window's opener reports its own initialization error, in trigger
// order.
TEST_F(MainWindowTest, UnjoinedWindowsReportTheirFailure) {
  W->mnuiFieldData->trigger();
  W->mnuiReportManager->trigger();
  W->mnuiLists[0]->trigger();
  EXPECT_EQ(FUI.Texts(), QStringList({"Error: cannot initialize the \"Field Data\" screen.",
                                      "Error: cannot initialize the Report Manager.",
                                      "Error: cannot initialize the List Editor."}));
}

// Locate receives the field and value by reference; what it writes back is handed to the next
// find. The first find starts from "Field Name" with an empty value.
TEST_F(MainWindowTest, FindRemembersTheFieldAndValueTheUserChose) {
  W->Screens.FieldDataScreenExists = [] { return true; };
  QStringList asked;
  W->Screens.LocateField = [&asked](bool, QString& field, QString& value) {
    asked << field + "=" + value;
    field = "Legal Land Description";
    value = "NW";
  };
  W->mnuiFindFirst->trigger();
  W->mnuiFindNext->trigger();
  EXPECT_EQ(asked, QStringList({"Field Name=", "Legal Land Description=NW"}));
}

TEST_F(MainWindowTest, BoxSwitchOpensTheChosenDatabase) {
  ChooseInBox("North Farm");
  EXPECT_EQ(DM->DatabaseDescription, "North Farm");
  // The chosen description opens the folder App("Farm North Farm").
  EXPECT_EQ(QDir(DM->DatabasePath), QDir(App("Farm North Farm")));
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(W->cboDatabase->currentText(), "North Farm");
  // The description that was open before the switch is kept.
  EXPECT_EQ(W->PreviousDatabaseDescription, "Main Database");
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();

  // The same text again does nothing.
  const QString path = DM->DatabasePath;
  // Closing the table shows whether choosing the same text again reopens anything.
  DM->tblFields.Close();
  ChooseInBox("North Farm");
  EXPECT_FALSE(DM->tblFields.Active());
  EXPECT_EQ(DM->DatabasePath, path);
}

TEST_F(MainWindowTest, BoxSwitchToARemovedRowAsksAndACancelKeepsThePrevious) {
  // The catalogue row is deleted while the box still lists it, so choosing it must fall back to
  // asking.
  TTable& catalogue = DM->tblDatabases;
  ASSERT_TRUE(catalogue.Locate("Description", "Alpha", {TLocateMatch::lmExact, true}));
  catalogue.Delete();
  ChooseInBox("Alpha");  // the box still lists it
  // FUI has no database queued, so SelectDatabase returns as a cancel and both the box and the
  // module keep Main Database.
  EXPECT_TRUE(FUI.Calls.contains("SelectDatabase"));
  EXPECT_EQ(W->cboDatabase->currentText(), "Main Database");
  EXPECT_EQ(DM->DatabaseDescription, "Main Database");

  // Queuing an answer makes SelectDatabase return barley trials, which is then opened and shown in
  // the box.
  FUI.Databases.push_back({"barley trials", App("Farm barley trials")});
  ChooseInBox("Alpha");
  EXPECT_EQ(DM->DatabaseDescription, "barley trials");
  EXPECT_EQ(W->cboDatabase->currentText(), "barley trials");
}

// The wheel and the stepping keys over the closed box never open a database; a letter or an
// arrow opens the list, and only Enter on the row highlighted there switches.
TEST_F(MainWindowTest, BoxSwitchesOnlyOnAChoiceInItsList) {
  W->show();
  W->cboDatabase->setFocus();
  QComboBox* box = W->cboDatabase;
  // Each delta is one wheel notch, two down and one up; none may change the row.
  for (const int delta : {-120, -120, 120}) {
    QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
  }
  // Each stepping key opens the list instead of moving the current row; hidePopup closes it again
  // before the next key.
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Home, Qt::Key_PageDown}) {
    QTest::keyClick(box, key);
    EXPECT_TRUE(box->view()->isVisible()) << key;
    box->hidePopup();
  }
  // The letter also opens the list, highlighting the first row that starts with N, so nothing is
  // opened yet.
  QTest::keyClick(box, Qt::Key_N);
  EXPECT_EQ(DM->DatabaseDescription, "Main Database");
  EXPECT_EQ(box->currentText(), "Main Database");
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();

  // The letter highlighted "North Farm" in the open list; Enter chooses it.
  ASSERT_TRUE(box->view()->isVisible());
  EXPECT_EQ(box->view()->currentIndex().data().toString(), "North Farm");
  QTest::keyClick(box->view(), Qt::Key_Return);
  EXPECT_EQ(DM->DatabaseDescription, "North Farm");
  EXPECT_EQ(box->currentText(), "North Farm");
}

TEST_F(MainWindowTest, BoxShowsTheOpenDatabaseAfterAFailedSwitch) {
  // Removing the folder makes the open fail: one message is shown and the box returns to the
  // database that stays open.
  ASSERT_TRUE(QDir(App("Farm North Farm")).removeRecursively());
  ChooseInBox("North Farm");
  EXPECT_EQ(FUI.Messages.size(), 1u);
  EXPECT_EQ(DM->DatabaseDescription, "Main Database");
  EXPECT_EQ(W->cboDatabase->currentText(), "Main Database");
}

// A description the catalogue does not list takes its sorted place in the box.
TEST_F(MainWindowTest, BoxInsertsAnUncataloguedDescriptionSorted) {
  // "Delta" is not catalogued, so ShowCurrentDatabase inserts it between "barley trials" and "Main
  // Database".
  DM->DatabaseDescription = "Delta";
  W->ShowCurrentDatabase();
  EXPECT_EQ(BoxItems(), QStringList({"Alpha", "barley trials", "Delta", "Main Database", "North Farm"}));
  EXPECT_EQ(W->cboDatabase->currentText(), "Delta");
}

// The box is not editable, so Delete and Backspace leave the current text alone.
TEST_F(MainWindowTest, BoxIgnoresDelete) {
  W->show();
  W->cboDatabase->setFocus();
  QTest::keyClick(W->cboDatabase, Qt::Key_Delete);
  QTest::keyClick(W->cboDatabase, Qt::Key_Backspace);
  EXPECT_EQ(W->cboDatabase->currentText(), "Main Database");
}

TEST_F(MainWindowTest, BackupFromTheMenuAddsTheExtensionAndAnOverwriteAnsweredNoKeepsTheFile) {
  const QString folder = GetBackupFolder();  // with its trailing separator
  // The chosen name has no extension, so the backup writes spring.zip.
  FUI.Files = {folder + "spring"};
  W->mnuiBackup->trigger();
  ASSERT_TRUE(QFile::exists(folder + "spring.zip")) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(FUI.Texts(),
            QStringList({"The current database was successfully backed up to the following file: \r\n" + folder +
                         "spring.zip"}));
  // The archive's bytes are kept to prove that the declined overwrite leaves the file unchanged.
  const QByteArray first = ReadBytes(folder + "spring.zip");

  FUI.Clear();
  FUI.Files = {folder + "spring.zip"};
  FUI.Answers = {TMsgAnswer::No};
  W->mnuiBackup->trigger();
  EXPECT_EQ(FUI.Texts(), QStringList({"The file: " + folder + "spring.zip already exits.\r\n\r\nDo you want to "
                                      "overwrite this file?",
                                      "Backup was cancelled as requested."}));
  EXPECT_EQ(ReadBytes(folder + "spring.zip"), first);
  // The data tables are still open after the backup.
  EXPECT_TRUE(DM->tblFields.Active());
}

TEST_F(MainWindowTest, RestoreCancelledAndDoneRefreshTheBox) {
  // An archive of a database that is not catalogued: the restore adds it.
  const QString source = AddDatabase("Old Farm");
  AddField(source, 900, "Back Forty");
  const QString archive = App("old.zip");
  ASSERT_TRUE(ZipFolder(source, archive, false));
  ASSERT_TRUE(DM->tblDatabases.Locate("Description", "Old Farm", {TLocateMatch::lmExact, true}));
  DM->tblDatabases.Delete();
  ASSERT_TRUE(QDir(source).removeRecursively());
  // Refreshing the box drops Old Farm, so its return can only come from the restore.
  W->RefreshDatabaseBox();
  W->ShowCurrentDatabase();

  // Yes answers the overwrite confirmation; the empty file name acts as a cancelled chooser, so
  // only that confirmation is shown.
  FUI.Answers = {TMsgAnswer::Yes};
  FUI.Files = {QString()};  // the chooser cancelled
  W->mnuiRestore->trigger();
  EXPECT_TRUE(FUI.Texts().size() == 1) << FUI.Texts().join("|").toStdString();
  EXPECT_FALSE(BoxItems().contains("Old Farm"));

  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  FUI.Files = {archive};
  // This time the restore catalogues Old Farm, adds it to the box, opens it and brings back its
  // field.
  W->mnuiRestore->trigger();
  EXPECT_EQ(FUI.Texts().last(), "Database was successfully restored.") << FUI.Texts().join("|").toStdString();
  EXPECT_TRUE(BoxItems().contains("Old Farm"));
  EXPECT_EQ(W->cboDatabase->currentText(), "Old Farm");
  EXPECT_EQ(FieldNames(DM->DatabasePath), QStringList({"Back Forty"}));
}

// A bare window with a temporary application folder; each viewer names the full path of its
// missing file, as an information message.
TEST(MainWindowAlone, ViewingAMissingTextFileNamesIt) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  TfrmACRMain w;
  w.mnuiErrorLog->trigger();
  w.mnuiLicence->trigger();
  w.mnuiReadMe->trigger();
  EXPECT_EQ(ui.Texts(), QStringList({"The Error Log file: " + app.File("ErrorLog.txt") + " does not exist.",
                                     "The Software License file: " + app.File("License.txt") + " does not exist.",
                                     "The ReadMe file: " + app.File("Readme.txt") + " does not exist."}));
  EXPECT_EQ(ui.Messages[0].Kind, TMsgKind::Information);
}

// The notice is needed only when both width and height are below 800 by 600: 799x599 needs it,
// while 800x480 and 640x600 do not.
TEST(ScreenResNotice, OnlySmallScreensInBothDirections) {
  const std::pair<QSize, bool> cases[] = {{{640, 480}, true},  {{799, 599}, true},  {{800, 480}, false},
                                          {{640, 600}, false}, {{800, 600}, false}, {{1920, 1080}, false}};
  for (const auto& [size, notice] : cases)
    EXPECT_EQ(TScreenResNotice::ScreenNeedsNotice(size), notice) << size.width() << "x" << size.height();
}

TEST(ScreenResNotice, ShowsUntilTickedAndRemembersPerUser) {
  // Stored answers are cleared before and after the test, so runs cannot see each other's choice.
  QSettings(QSettings::UserScope, "Norvale", "ACR").clear();
  int shown = 0;
  // Registers a handler for the next modal box: it checks the box, sets the tick and presses OK.
  auto answer = [&shown](bool tick) {
    WhenModalShows([&shown, tick](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      ++shown;
      EXPECT_EQ(box->windowTitle(), "Information");
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      EXPECT_EQ(box->text(), TScreenResNotice::Text());
      ASSERT_NE(box->checkBox(), nullptr);
      EXPECT_EQ(box->checkBox()->text(), "Do not show this message again.");
      box->checkBox()->setChecked(tick);
      box->button(QMessageBox::Ok)->click();
    });
  };
  {
    TScreenResNotice notice;
    notice.LoadSettings();
    // Unticked: the notice is shown and will be shown again.
    answer(false);
    notice.Execute();
    EXPECT_EQ(shown, 1);
  }
  {
    TScreenResNotice notice;
    notice.LoadSettings();
    // Ticked: the notice is shown once more and the choice is stored as a check flag with result
    // 1.
    answer(true);
    notice.Execute();
    EXPECT_EQ(shown, 2);
  }
  QSettings store(QSettings::UserScope, "Norvale", "ACR");
  EXPECT_EQ(store.value("Options/mbACRMainFormScreenResCheck").toBool(), true);
  EXPECT_EQ(store.value("Options/mbACRMainFormScreenResResult").toInt(), 1);
  {
    TScreenResNotice notice;
    notice.LoadSettings();
    notice.Execute();  // would wait for an answer if it showed
    EXPECT_EQ(shown, 2);
  }
  EXPECT_TRUE(TScreenResNotice::Text().startsWith(
      "This program is best viewed with a screen resolution of 800 by 600 pixels.\n\n"
      "To change your display settings do the following:\n\n1. close all your programs\n"
      "2. press the Windows Start button \n"));
  QSettings(QSettings::UserScope, "Norvale", "ACR").clear();
}

}  // namespace

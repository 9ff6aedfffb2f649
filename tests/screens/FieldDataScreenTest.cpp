// The Field Data screen: window, pages, crop moves, the Enter rule, the splitter and the
// focus calls of the data module.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include "FieldDataFixture.h"
#include "pACRCommon.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"
#include "wFilterDialog.h"
#include "wLocateDialog.h"
#include "wFieldList.h"

namespace {

using TFieldDataScreenTest = TFieldDataTest;

TEST_F(TFieldDataScreenTest, OpensOnceAsAMaximizedChildWithoutCaptionButtons) {
  TfrmFieldData& screen = Open();
  auto* window = qobject_cast<QMdiSubWindow*>(screen.parentWidget());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isMaximized());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowCloseButtonHint));
  EXPECT_EQ(screen.windowTitle(), "Field Data");
  EXPECT_EQ(screen.font().pointSize(), 8);
  EXPECT_EQ(Control<QWidget>(screen, "pnlToolStrip")->height(), 36);
  EXPECT_EQ(screen.FieldListWidth(), 210);
  EXPECT_EQ(DM->FieldDataScreen(), &screen);
  EXPECT_FALSE(DM->FieldScreenLoading);
  EXPECT_TRUE(QFileInfo(GetSettingsFolder()).isDir());

  EXPECT_EQ(Tabs(MainPages(screen)),
            QStringList({"Field Details", "Crop Records", "Summer Fallow", "Precipitation", "Pictures", "Map"}));
  EXPECT_EQ(Tabs(CropPages(screen)), QStringList({"Crop Details", "Seeding", "Crop Insurance", "Fertilizer",
                                                        "Chemical Application", "Crop Checking", "Pests", "Harvest"}));
  EXPECT_EQ(MainPages(screen)->currentWidget(), Control(screen, "tsFieldDetails"));
  EXPECT_EQ(CropPages(screen)->currentWidget(), Control(screen, "tsCropDetails"));

  // Opening again shows the same screen.
  Open();
  EXPECT_EQ(frmFieldData(), &screen);
  EXPECT_EQ(Area->subWindowList().size(), 1);
}

// Typing into the name box puts tblFields into edit. The close request is refused (close() returns
// false), yet the typed name is expected to be posted and the screen to remain the open Field Data
// screen.
TEST_F(TFieldDataScreenTest, ACloseRequestStoresPendingEditsAndTheScreenStays) {
  Field("North");
  TfrmFieldData& screen = Open();
  auto* fieldName = Control<TDBEdit>(screen, "dbeFieldName");
  fieldName->setFocus();
  fieldName->selectAll();
  QTest::keyClicks(fieldName, "North Quarter");
  // Asserted because if typing never started an edit, the dsBrowse check below would pass without
  // any post having happened.
  ASSERT_EQ(DM->tblFields.State(), TTableState::dsEdit);
  EXPECT_FALSE(screen.parentWidget()->close());
  EXPECT_EQ(DM->tblFields.State(), TTableState::dsBrowse);
  EXPECT_TRUE(screen.isVisible());
  EXPECT_EQ(frmFieldData(), &screen);
  // Refresh runs before reading, so the name checked is the one the table holds after the close
  // request posted it.
  DM->tblFields.Refresh();
  EXPECT_EQ(Text(DM->tblFields, "Field Name"), "North Quarter");
}

// With no field rows, the crops are expected to be filtered on Field ID 0. Every listed grid must
// then show zero rows, and both crop move buttons must be off.
TEST_F(TFieldDataScreenTest, WithoutFieldsEveryPageIsEmptyAndTheCropsMatchNoField) {
  TfrmFieldData& screen = Open();
  EXPECT_EQ(DM->tblCrops.Filter(), "[Field ID] = 0");
  EXPECT_TRUE(DM->tblCrops.IsEmpty());
  EXPECT_EQ(Control<TDBEdit>(screen, "dbeFieldName")->text(), QString());
  EXPECT_EQ(Control<TDBText>(screen, "dbtCrop")->text(), QString());
  for (const char* name : {"dbgFertilizer", "dbgPests", "dbgSummerFallow", "dbgPrecipitation"}) {
    TDBGrid* grid = Control<TDBGrid>(screen, name);
    EXPECT_EQ(grid->Model()->rowCount(), 0) << grid->objectName().toStdString();
  }
  EXPECT_FALSE(Control<QAbstractButton>(screen, "sbPriorCrop")->isEnabled());
  EXPECT_FALSE(Control<QAbstractButton>(screen, "sbNextCrop")->isEnabled());
}

// Crops run in seeding-date order; the latest is current after every opening.
TEST_F(TFieldDataScreenTest, PriorAndNextCropFollowTheMarksAndReopeningShowsTheLatest) {
  // Crops are added out of date order (2022, 2024, 2023), so the expected order on screen can only
  // come from the seeding dates.
  Field("East");
  Crop("Barley", QDate(2022, 5, 1));
  Crop("Wheat", QDate(2024, 5, 3));
  Crop("Canola", QDate(2023, 5, 2));
  TfrmFieldData& screen = Open();
  auto* crop = Control<TDBText>(screen, "dbtCrop");
  auto* prior = Control<QAbstractButton>(screen, "sbPriorCrop");
  auto* next = Control<QAbstractButton>(screen, "sbNextCrop");
  // Wheat, seeded 2024, is the latest, so it is current on opening. Next is off at that end and
  // Prior is on.
  EXPECT_EQ(crop->text(), "Wheat");
  EXPECT_TRUE(prior->isEnabled());
  EXPECT_FALSE(next->isEnabled());

  QStringList seen;
  // Three Prior clicks from Wheat give Canola (2023), then Barley (2022). The third click starts
  // at the first crop and cannot move, so Barley repeats and Prior is expected off afterwards.
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(prior, Qt::LeftButton);
    seen << crop->text();
  }
  EXPECT_EQ(seen, QStringList({"Canola", "Barley", "Barley"}));
  EXPECT_FALSE(prior->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(crop->text(), "Canola");

  // The second Open reuses the same screen, so the crop and next pointers stay valid. The current
  // crop is expected back on the latest, Wheat.
  Open();
  EXPECT_EQ(crop->text(), "Wheat");
  EXPECT_FALSE(next->isEnabled());
}

// Bare gets no crops; Oats goes to Single because Single was appended last and is the current
// field when Crop runs.
TEST_F(TFieldDataScreenTest, SingleCropAndNoCropButtonStates) {
  Field("Bare");
  Field("Single");
  Crop("Oats", QDate(2024, 5, 1));
  TfrmFieldData& screen = Open();
  auto* crop = Control<TDBText>(screen, "dbtCrop");
  auto* prior = Control<QAbstractButton>(screen, "sbPriorCrop");
  auto* next = Control<QAbstractButton>(screen, "sbNextCrop");
  EXPECT_EQ(crop->text(), "Oats");
  // With one crop, Prior still starts enabled. Clicking it keeps Oats and swaps the button states,
  // so the buttons follow an end mark rather than the crop count.
  EXPECT_TRUE(prior->isEnabled());
  EXPECT_FALSE(next->isEnabled());
  QTest::mouseClick(prior, Qt::LeftButton);
  EXPECT_EQ(crop->text(), "Oats");
  EXPECT_FALSE(prior->isEnabled());
  EXPECT_TRUE(next->isEnabled());

  // The field list's move buttons change the field; the crops follow.
  QTest::mouseClick(Control<QToolButton>(screen, "sbFirstField"), Qt::LeftButton);
  // The first stored field is Bare, which has no crops, so the crop text is empty and both crop
  // buttons are off.
  EXPECT_EQ(Text(DM->tblFields, "Field Name"), "Bare");
  EXPECT_EQ(crop->text(), QString());
  EXPECT_FALSE(prior->isEnabled());
  EXPECT_FALSE(next->isEnabled());
  QTest::mouseClick(Control<QToolButton>(screen, "sbNextField"), Qt::LeftButton);
  EXPECT_EQ(Text(DM->tblFields, "Field Name"), "Single");
  EXPECT_EQ(crop->text(), "Oats");
}

TEST_F(TFieldDataScreenTest, EnterMovesOnInBoxesAndStaysInMemosAndGrids) {
  Field("West");
  TfrmFieldData& screen = Open();
  auto* fieldName = Control<TDBEdit>(screen, "dbeFieldName");
  auto* comments = Control<TDBMemo>(screen, "dbmFieldComments");
  fieldName->setFocus();
  // Return in a single-line box is expected to move focus to the next box, the field description.
  QTest::keyClick(fieldName, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Control<TDBEdit>(screen, "dbeFieldDescription"));

  // A field-comment row is inserted first, so the memo is bound to a new record while typing.
  ASSERT_TRUE(DM->tblFieldComments.Insert());
  comments->setFocus();
  QTest::keyClicks(comments, "dry");
  // In a memo, Return is expected to insert a line break and keep focus, giving "dry\nspring".
  QTest::keyClick(comments, Qt::Key_Return);
  QTest::keyClicks(comments, "spring");
  EXPECT_EQ(QApplication::focusWidget(), comments);
  EXPECT_EQ(comments->toPlainText(), "dry\nspring");

  // The Precipitation page is brought forward first, so its grid is on a shown page before it
  // takes focus.
  MainPages(screen)->setCurrentWidget(Control(screen, "tsPrecipitation"));
  ASSERT_TRUE(DM->tblPrecipitation.Insert());
  TDBGrid* grid = Control<TDBGrid>(screen, "dbgPrecipitation");
  grid->setFocus();
  // Column 1 of the inserted row is selected. Return there should step to column 2. Focus may sit
  // in a cell editor that is a child of the grid, hence the either-or check.
  grid->setCurrentIndex(grid->Model()->index(grid->Model()->CurrentRow(), 1));
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentIndex().column(), 2);
  EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
}

// DragTo is the list width the drag aims at; Width is the list width expected after release.
struct TSplitterCase {
  int DragTo;
  int Width;
};
// PrintTo lets gtest label each case as, for example, "20->50" in test names and failures.
void PrintTo(const TSplitterCase& c, std::ostream* os) { *os << c.DragTo << "->" << c.Width; }

class TSplitterTest : public TFieldDataTest, public ::testing::WithParamInterface<TSplitterCase> {};

// The 1800-wide area leaves room for the 900 target. Expected results: 20 is raised to 50, 900 is
// cut to 730, and 300 is kept as dragged.
TEST_P(TSplitterTest, ReleasingTheSplitterKeepsTheListWithinLimits) {
  TfrmFieldData& screen = Open(1800);
  // QSplitter never shows handle 0, so handle 1 is the grip between the field list and the pages.
  QWidget* handle = Control<QSplitter>(screen, "splFieldList")->handle(1);
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  // The move is relative to the press point. For DragTo 900 with the opening width of 210, it goes
  // 690 px right.
  QTest::mouseMove(handle, grip + QPoint(GetParam().DragTo - screen.FieldListWidth(), 0));
  // The release offset is taken from the opening width 210, the same offset the move used while
  // the list still had that width.
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(GetParam().DragTo - 210, 0));
  EXPECT_EQ(screen.FieldListWidth(), GetParam().Width);
}

INSTANTIATE_TEST_SUITE_P(Widths, TSplitterTest,
                         ::testing::Values(TSplitterCase{20, 50}, TSplitterCase{900, 730}, TSplitterCase{300, 300}));

// Each Focus call is expected to switch to the page holding its control. The date edit is checked
// with isAncestorOf because focus lands in a child editor.
TEST_F(TFieldDataScreenTest, FocusCallsBringTheirPageForward) {
  Field("South");
  TfrmFieldData& screen = Open();
  MainPages(screen)->setCurrentWidget(Control(screen, "tsPrecipitation"));
  screen.FocusCrop();
  EXPECT_EQ(MainPages(screen)->currentWidget(), Control(screen, "tsCropRecords"));
  EXPECT_EQ(CropPages(screen)->currentWidget(), Control(screen, "tsCropDetails"));
  EXPECT_EQ(QApplication::focusWidget(), Control<TDBLookupCombo>(screen, "dblcCrop"));
  screen.FocusFieldCommentsDate();
  EXPECT_EQ(MainPages(screen)->currentWidget(), Control(screen, "tsFieldDetails"));
  EXPECT_TRUE(Control<TDBDateEdit>(screen, "dbdtFieldCommentsDate")->isAncestorOf(QApplication::focusWidget()));
  screen.FocusFieldName();
  EXPECT_EQ(QApplication::focusWidget(), Control<TDBEdit>(screen, "dbeFieldName"));
}

TEST_F(TFieldDataScreenTest, ThePicturesPageLoadsTheCurrentPictureWhenItComesForward) {
  Field("Pictured");
  TTable& pictures = DM->tblPictures;
  ASSERT_TRUE(pictures.Append());
  pictures.FieldByName(QStringLiteral("Path")).SetAsString(App(QStringLiteral("Pictures/Pictured.jpg")));
  ASSERT_TRUE(pictures.Post());
  TfrmFieldData& screen = Open();
  // Before the Pictures page comes forward, no picture path is set even though a picture row is
  // stored.
  EXPECT_FALSE(screen.PicturesPageActive());
  EXPECT_EQ(screen.PicturePath(), QString());
  MainPages(screen)->setCurrentWidget(Control(screen, "tsPictures"));
  EXPECT_TRUE(screen.PicturesPageActive());
  EXPECT_EQ(screen.PicturePath(), App(QStringLiteral("Pictures/Pictured.jpg")));
}

// Labels name their controls; hints are tool tips; calendars open on entry only in the
// grids that ask for it.
TEST_F(TFieldDataScreenTest, LabelsHintsAndCalendarsOnEntry) {
  TfrmFieldData& screen = Open();
  EXPECT_EQ(Control<TDBEdit>(screen, "dbeFieldName")->accessibleName(), "Field Name:");
  EXPECT_EQ(Control<TDBLookupCombo>(screen, "dblcFieldSizeUnits")->accessibleName(), "Size Units:");
  EXPECT_EQ(Control<TDBMemo>(screen, "dbmCropCheckingComments")->accessibleName(), "Comments about the selected crop checking record:");
  EXPECT_EQ(Control<TDBCheckBox>(screen, "dbcbLeased")->toolTip(), "Check this box if this field is leased");
  EXPECT_EQ(Control<TDBText>(screen, "dbtSeedingDate")->toolTip(), "Seeding date for the selected crop in the current field");
  EXPECT_EQ(Control<QAbstractButton>(screen, "sbPriorCrop")->toolTip(), "Move to last year's crop");
  EXPECT_EQ(Control<QToolButton>(screen, "sbPriorField")->toolTip(), "Move to the prior field");
  // Holding Prior Field repeats the move every 75 ms.
  EXPECT_TRUE(Control<QToolButton>(screen, "sbPriorField")->autoRepeat());
  EXPECT_EQ(Control<QToolButton>(screen, "sbPriorField")->autoRepeatInterval(), 75);
  EXPECT_EQ(Control<QToolButton>(screen, "sbBestFit")->toolTip(), "Resize the columns for best fit");
  // The expected hint ends with a space, and the comparison is exact.
  EXPECT_EQ(screen.CommandButton(TRecordKind::SummerFallow, TRecordCommand::Save)->toolTip(),
            "Save the changes to the current summer fallow record ");
  EXPECT_EQ(screen.findChild<QAbstractButton*>("sbEditYieldUnits")->toolTip(),
            "Edit the Yield Units (and Rate Units) list");
  EXPECT_EQ(Control<TDBNavigator>(screen, "dbnFields")->Button(TNavButton::nbSearch)->toolTip(), "Search the table");
  // Button returns nullptr for a navigator button that is not present. The seeding navigator has
  // no Filter and the crops navigator has no First.
  EXPECT_EQ(Control<TDBNavigator>(screen, "dbnSeedingMachineOp")->Button(TNavButton::nbFilter), nullptr);
  EXPECT_EQ(Control<TDBNavigator>(screen, "dbnCrops")->Button(TNavButton::nbFirst), nullptr);
  EXPECT_EQ(Control<TDBLookupCombo>(screen, "dblcChemAppRateUnits")->accessibleName(), "Chemical Rate Units");
  QStringList groups;
  for (const QGroupBox* group : screen.findChildren<QGroupBox*>()) groups << group->title();
  EXPECT_TRUE(groups.contains("Seed Specifications")) << groups.join("|").toStdString();
  EXPECT_EQ(Control<TDBGrid>(screen, "dbgPrecipitation")->ColumnEditor("Precipitation Date")->accessibleName(), "Date");

  // Returns -1 when the column editor is not a TDBDateEdit, otherwise 1 or 0 for whether focusing
  // it showed the calendar. Escape closes any calendar and hide puts the editor back, so each grid
  // is checked from the same state.
  const auto calendarOnEntry = [](TDBGrid* grid, const char* field) {
    auto* box = qobject_cast<TDBDateEdit*>(grid->ColumnEditor(QString::fromLatin1(field)));
    if (!box) return -1;
    box->show();
    box->setFocus();
    const bool shown = box->CalendarShown();
    QTest::keyClick(box->Calendar(), Qt::Key_Escape);
    box->hide();
    return int(shown);
  };
  // Only the Fertilizer and Precipitation date columns are expected to open the calendar on entry;
  // the seeding and insurance ones are not.
  EXPECT_EQ(calendarOnEntry(Control<TDBGrid>(screen, "dbgFertilizer"), "Date Applied"), 1);
  EXPECT_EQ(calendarOnEntry(Control<TDBGrid>(screen, "dbgPrecipitation"), "Precipitation Date"), 1);
  EXPECT_EQ(calendarOnEntry(Control<TDBGrid>(screen, "dbgSeedingMachineOp"), "Date"), 0);
  EXPECT_EQ(calendarOnEntry(Control<TDBGrid>(screen, "dbgCropInsurance"), "Start Date of Coverage"), 0);
}

TEST_F(TFieldDataScreenTest, RowsWithCommentsAreBlueUntilTheCommentIsBlanked) {
  Field("Pesty");
  Crop("Wheat", QDate(2024, 5, 1));
  TTable& pests = DM->tblPests;
  ASSERT_TRUE(pests.Append());
  pests.FieldByName(QStringLiteral("Pest Species")).SetAsString(QStringLiteral("Aphids"));
  pests.FieldByName(QStringLiteral("Comments")).SetAsString(QStringLiteral("heavy on the east side"));
  ASSERT_TRUE(pests.Post());
  ASSERT_TRUE(pests.Append());
  pests.FieldByName(QStringLiteral("Pest Species")).SetAsString(QStringLiteral("Flea Beetles"));
  ASSERT_TRUE(pests.Post());
  TfrmFieldData& screen = Open();
  auto* grid = Control<TDBGrid>(screen, "dbgPests");
  auto* comments = Control<TDBMemo>(screen, "dbmPestComments");
  // Reads the text colour of column 0 in a row through the model's ForegroundRole.
  const auto colour = [&](int row) {
    return grid->model()->data(grid->model()->index(row, 0), Qt::ForegroundRole).value<QColor>();
  };
  // Aphids has a comment and is expected blue; Flea Beetles has none and is expected black.
  EXPECT_EQ(colour(0), QColor(Qt::blue));
  EXPECT_EQ(colour(1), QColor(Qt::black));

  // First makes Aphids current, so blanking the memo empties that row's comment before the post.
  pests.First();
  comments->setFocus();
  comments->selectAll();
  QTest::keyClick(comments, Qt::Key_Delete);
  ASSERT_TRUE(pests.Post());
  EXPECT_EQ(colour(0), QColor(Qt::black));
}

}  // namespace

namespace {

// With ACR_SCREENSHOT_DIR set, every page of a small farm is grabbed there as a PNG.
TEST_F(TFieldDataScreenTest, ScreenshotsOfEveryPage) {
  // Without the variable set, the test is skipped, so ordinary runs write no files.
  const QString folder = qEnvironmentVariable("ACR_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "ACR_SCREENSHOT_DIR not set";
  Field("North Quarter");
  Crop("Barley", QDate(2023, 5, 2));
  Crop("Canola", QDate(2024, 5, 14));
  for (const char* pest : {"Aphids", "Flea Beetles"}) {
    ASSERT_TRUE(DM->tblPests.Append());
    DM->tblPests.FieldByName(QStringLiteral("Pest Species")).SetAsString(QString::fromLatin1(pest));
    // Only Aphids starts with 'A', so only it gets a comment. The Pests page then shows one blue
    // row and one black row.
    if (pest[0] == 'A') DM->tblPests.FieldByName(QStringLiteral("Comments")).SetAsString(QStringLiteral("east side"));
    ASSERT_TRUE(DM->tblPests.Post());
  }
  TfrmFieldData& screen = Open();
  QDir().mkpath(folder);
  int shot = 0;
  const auto grab = [&](const QString& name) {
    QApplication::processEvents();
    // The counter is padded to two digits so files sort in page order, for example
    // "01-FieldDetails.png". The tab text has its spaces removed to form the name.
    const QString file = folder + QStringLiteral("/%1-%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(name);
    EXPECT_TRUE(Area->grab().save(file)) << file.toStdString();
  };
  for (int page = 0; page < MainPages(screen)->count(); ++page) {
    MainPages(screen)->setCurrentIndex(page);
    // Crop Records is not grabbed itself; its eight sub-pages are grabbed instead. That gives 5 +
    // 8 = 13 files.
    if (MainPages(screen)->currentWidget() != Control(screen, "tsCropRecords")) {
      grab(MainPages(screen)->tabText(page).remove(QLatin1Char(' ')));
      continue;
    }
    for (int crop = 0; crop < CropPages(screen)->count(); ++crop) {
      CropPages(screen)->setCurrentIndex(crop);
      grab(CropPages(screen)->tabText(crop).remove(QLatin1Char(' ')));
    }
  }
  EXPECT_EQ(shot, 13);  // five main pages and the eight crop pages
}

}  // namespace

namespace {

// Each navigator's Locate preselects the field its page is searched by.
TEST_F(TFieldDataScreenTest, LocateButtonsPreselectTheirPagesSearchField) {
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  TfrmFieldData& screen = Open();
  const std::pair<const char*, const char*> navigators[] = {
      {"dbnFields", "Field Name"},
      {"dbnFieldComments", "Comments"},
      {"dbnCrops", "Crop"},
      {"dbnSeedingMachineOp", "Machine Operation"},
      {"dbnCropInsurance", "Type of Coverage"},
      {"dbnFertilizer", "Fertilizer Type"},
      {"dbnChemicalApp", "Chemical"},
      {"dbnCropChecking", "Crop Stage"},
      {"dbnPests", "Pest Species"},
      {"dbnHarvest", "Machine Operation"},
      {"dbnSummerFallow", "Machine Operation"},
      {"dbnPrecipitation", "Precipitation Date"}};
  for (const auto& [name, field] : navigators) {
    auto* navigator = screen.findChild<TDBNavigator*>(QString::fromLatin1(name));
    ASSERT_NE(navigator, nullptr) << name;
    QString preselected;
    // The zero-delay timer is queued before Click. It runs inside the modal dialog's own event
    // loop, reads the preselected field and rejects the dialog so Click returns. If no locate
    // dialog is active, preselected stays empty and the check fails.
    QTimer::singleShot(0, [&preselected] {
      if (auto* dialog = qobject_cast<TLocateDialog*>(QApplication::activeModalWidget())) {
        preselected = dialog->SearchField();
        dialog->reject();
      }
    });
    navigator->Click(TNavButton::nbLocate);
    EXPECT_EQ(preselected, QString::fromLatin1(field)) << name;
  }
}

// The crop header's Filter narrows the current field's crops and Clear returns to them: the
// crops, Prior and Next Crop and new detail records never reach another field's crops.
TEST_F(TFieldDataScreenTest, CropFilterStaysWithinTheCurrentField) {
  // West's Wheat is a same-named crop in another field. Field("East") leaves East current, so both
  // later crops belong to East.
  Field("West");
  Crop("Wheat", QDate(2024, 5, 1));
  const qint64 east = Field("East");
  const qint64 eastWheat = Crop("Wheat", QDate(2022, 5, 1));
  Crop("Barley", QDate(2023, 5, 1));
  TfrmFieldData& screen = Open();
  auto* navigator = Control<TDBNavigator>(screen, "dbnCrops");
  // Queues the answers to the filter dialog (Crop = Wheat), then opens it. With clear set, the
  // "C&lear" button is clicked in place of OK; the & marks the key mnemonic in the button text.
  const auto filter = [navigator](bool clear) {
    QTimer::singleShot(0, [clear] {
      auto* dialog = qobject_cast<TFilterDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->SetField("Crop");
      dialog->SetComparison("=");
      dialog->SetValue("Wheat");
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QAbstractButton* button = buttons->button(QDialogButtonBox::Ok);
      for (QAbstractButton* b : buttons->buttons())
        if (clear && b->text() == "C&lear") button = b;
      QTest::mouseClick(button, Qt::LeftButton);
    });
    navigator->Click(TNavButton::nbFilter);
  };
  // Walks the whole crop table and labels each row "Crop@FieldID", so a crop from another field
  // would show a different suffix.
  const auto cropsShown = [this] {
    QStringList crops;
    TTable& t = DM->tblCrops;
    for (t.First(); !t.Eof(); t.Next()) crops << Text(t, "Crop") + "@" + Text(t, "Field ID");
    return crops;
  };
  const QString inEast = "@" + QString::number(east);

  filter(false);
  EXPECT_EQ(cropsShown(), QStringList({"Wheat" + inEast}));
  // Only East's Wheat passes the filter, so after Next it must still be the current crop, not
  // West's Wheat.
  QTest::mouseClick(Control<QAbstractButton>(screen, "sbNextCrop"), Qt::LeftButton);
  EXPECT_EQ(Text(DM->tblCrops, "Crop ID"), QString::number(eastWheat));
  // A new fertilizer row is expected to take the current crop's ID. Cancel then drops it, so it is
  // never stored.
  QTest::mouseClick(screen.CommandButton(TRecordKind::Fertilizer, TRecordCommand::Insert), Qt::LeftButton);
  ASSERT_EQ(DM->tblFertilization.State(), TTableState::dsInsert) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(Text(DM->tblFertilization, "Crop ID"), QString::number(eastWheat));
  DM->tblFertilization.Cancel();

  filter(true);
  // Clear is expected to bring back both of East's crops in seeding order (2022, then 2023) while
  // West's Wheat stays out.
  EXPECT_EQ(cropsShown(), QStringList({"Wheat" + inEast, "Barley" + inEast}));
}

}  // namespace

namespace {

// A null area cannot host the screen. Exactly one error message is expected, no screen is set, and
// FieldScreenLoading stays true, unlike after a successful Open.
TEST_F(TFieldDataScreenTest, AScreenThatCannotBeShownIsReported) {
  EXPECT_FALSE(ShowFieldDataScreen(nullptr, *DM));
  ASSERT_EQ(FUI.Messages.size(), 1u);
  EXPECT_EQ(FUI.Messages[0].Kind, TMsgKind::Error);
  EXPECT_TRUE(FUI.Messages[0].Text.startsWith("Error: cannot initialize the \"Field Data\" screen."));
  EXPECT_EQ(frmFieldData(), nullptr);
  EXPECT_EQ(DM->FieldDataScreen(), nullptr);
  EXPECT_TRUE(DM->FieldScreenLoading);
}

}  // namespace

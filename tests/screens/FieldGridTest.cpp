// The field grid through its real widgets: order, groups, sums, filter, layout file, reset,
// the screen's move buttons, incremental search and print.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

#include "FieldGridFixture.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"

namespace {

// Column indexes of the field grid.
enum { cName, cDescription, cSize, cUnits, cLegal, cLeased, cEntered, cModified };

// Returns a point in the header viewport's coordinates, 10 pixels left of the section's middle.
// This keeps it away from the right end, where the filter test clicks to open the drop-down.
QPoint SectionCenter(QTreeView* view, int column) {
  QHeaderView* h = view->header();
  return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2 - 10, h->height() / 2);
}

void ClickHeader(QTreeView* view, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The click goes to the header's viewport, which is the widget that receives QHeaderView's mouse
  // events.
  QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, modifiers, SectionCenter(view, column));
}

// Drags a header onto the group panel as a user does: press, move out, release over the panel.
void DragHeaderToGroupPanel(TBandedGrid& grid, int column) {
  QWidget* vp = grid.View()->header()->viewport();
  const QPoint from = SectionCenter(grid.View(), column);
  // The drop point is the group panel's centre plus 150 pixels, mapped from grid coordinates into
  // the header viewport's.
  const QPoint to = vp->mapFrom(&grid, grid.GroupPanel()->geometry().center() + QPoint(150, 0));
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
  // The move is sent with the left button marked as held, which the header needs in order to treat
  // it as a drag.
  QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

TEST_F(FieldGridTest, DesignColumnsFooterAndDefaultOrder) {
  // First a grid over an empty table, to check the design state.
  std::unique_ptr<TFieldGrid> empty(Create());
  const TBandedGridModel& m = *empty->Model();
  QStringList titles, shown;
  for (const TBandedColumn& c : m.Columns()) titles << c.Title;
  for (int c : empty->ShownColumns()) shown << m.Columns()[c].Name;
  EXPECT_EQ(titles, QStringList({"Field Name", "Field Description", "Size", "Size Units", "Legal Land Description", "Leased",
                                 "Date Entered", "Date Last Modified"}));
  // Field Description is hidden by design, which leaves 7 of the 8 columns shown.
  EXPECT_FALSE(shown.contains("dxDBACRGridFieldDescription"));
  EXPECT_EQ(shown.size(), 7);
  EXPECT_EQ(empty->ColumnWidth(cName), 144);
  EXPECT_EQ(empty->ColumnWidth(cSize), 69);
  // With no rows the Name footer counts 0, and the Size footer is empty.
  EXPECT_EQ(m.SummaryText(cName), "Count is 0");
  EXPECT_EQ(m.SummaryText(cSize), "");
  // Destroyed before the second grid is made, so the layout written on destroy is the unchanged
  // design one.
  empty.reset();

  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cName, Qt::AscendingOrder}}));
  // The order ignores letter case: "north field" comes before "North Hill" because f sorts before
  // h.
  EXPECT_EQ(Shown(*grid, cName), QStringList({"Bay", "east, quarter", "Home", "North", "north field", "North Hill", "say \"hi\""}));
  EXPECT_EQ(grid->Model()->SummaryText(cName), "Count is 7");
  // 252.5 + 80 + 160 + 80 + 80 + 40 = 692.5; Home, which has no size, adds nothing.
  EXPECT_EQ(grid->Model()->SummaryText(cSize), "692.5");
  EXPECT_EQ(grid->objectName(), "dxDBACRGrid");
}

TEST_F(FieldGridTest, HeaderClicksSortAndShiftAddsASecondKey) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->resize(900, 400);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  ClickHeader(grid->View(), cSize);
  // A first click sorts ascending, with Home's empty size first.
  EXPECT_EQ(Shown(*grid, cSize), QStringList({"", "40", "80", "80", "80", "160", "252.5"}));
  ClickHeader(grid->View(), cSize);
  EXPECT_EQ(Shown(*grid, cSize).first(), "252.5");
  ClickHeader(grid->View(), cUnits);
  // Shift adds Name as a second key instead of replacing Units.
  ClickHeader(grid->View(), cName, Qt::ShiftModifier);
  EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cUnits, Qt::AscendingOrder}, {cName, Qt::AscendingOrder}}));
  // Size Units in any letter case, then names; equal names keep the table's order.
  EXPECT_EQ(Shown(*grid, cName), QStringList({"Home", "Bay", "east, quarter", "north field", "North Hill", "North", "say \"hi\""}));
  // Control removes Units from the keys and leaves Name.
  ClickHeader(grid->View(), cUnits, Qt::ControlModifier);
  EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cName, Qt::AscendingOrder}}));
}

TEST_F(FieldGridTest, DraggedHeaderGroupsWithRowFootersAndCollapse) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->resize(900, 400);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  DragHeaderToGroupPanel(*grid, cUnits);
  ASSERT_EQ(grid->Model()->GroupKeys(), (QList<TSortKey>{{cUnits, Qt::AscendingOrder}}));
  // Grouping by dragging keeps the Units header in place: the shown order is Name, Size, Units.
  EXPECT_EQ(grid->ShownColumns().indexOf(cUnits), 2) << "the header stays where it was";

  const TBandedGridModel& m = *grid->Model();
  ASSERT_EQ(m.rowCount(), 3);  // no units, acres (any case), hectares
  const QModelIndex acres = m.index(1, cName);
  // The group row names the column and the value, in lower case although one field says "Acres".
  EXPECT_EQ(m.data(acres).toString(), "Size Units : acres");
  ASSERT_EQ(m.rowCount(acres), 5);  // four fields and the row footer
  const QModelIndex footer = m.index(4, cName, acres);
  EXPECT_EQ(m.Kind(footer), TBandedGridModel::ikFooter);
  EXPECT_EQ(m.data(footer).toString(), "Count is 4");
  // 80 + 160 + 80 + 80 = 400 for the acres group's row footer.
  EXPECT_EQ(m.data(m.index(4, cSize, acres)).toString(), "400");
  // The grid footer still counts every field while grouped.
  EXPECT_EQ(m.SummaryText(cName), "Count is 7");

  grid->FullCollapse();
  EXPECT_FALSE(grid->View()->isExpanded(acres));
  grid->FullExpand();
  EXPECT_TRUE(grid->View()->isExpanded(acres));

  // A second group level, then the group button dragged back onto the headers.
  grid->GroupBy(cLeased);
  // Under acres (group 1), the first subgroup is Leased N, which sorts before Y.
  EXPECT_EQ(m.data(m.index(0, cName, m.index(1, 0))).toString(), "Leased : N");
  grid->Ungroup(cLeased);
  QWidget* panel = grid->GroupPanel();
  // The group panel's first button is dragged back over the view, which ungroups and leaves seven
  // plain rows.
  const QPoint button = static_cast<TGroupPanel*>(panel)->ButtonRect(0).center();
  QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, button);
  QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, panel->mapFrom(grid.get(), grid->View()->geometry().center()));
  EXPECT_TRUE(m.GroupKeys().isEmpty());
  EXPECT_EQ(m.rowCount(), 7);
}

TEST_F(FieldGridTest, FilterDropDownMatchesAnyCaseAndClears) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->resize(900, 400);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  QHeaderView* h = grid->View()->header();
  // A click 5 pixels from the right end of the Units section opens its filter drop-down.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(h->sectionViewportPosition(cUnits) + h->sectionSize(cUnits) - 5, h->height() / 2));
  auto* list = grid->findChild<QListWidget*>("FilterDropDown");
  ASSERT_NE(list, nullptr);
  QStringList values;
  for (int i = 0; i < list->count(); ++i) values << list->item(i)->text();
  EXPECT_EQ(values.first(), "(All)");
  EXPECT_EQ(values.size(), 4);  // (All), empty, one of acres / Acres, hectares
  // The list is no taller than 25 rows plus its frame.
  EXPECT_LE(list->height(), 25 * list->sizeHintForRow(0) + 2 * list->frameWidth());
  // MatchFixedString ignores case, so it finds whichever of acres or Acres is listed.
  QListWidgetItem* acres = list->findItems("acres", Qt::MatchFixedString).value(0);
  ASSERT_NE(acres, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(acres).center());
  // The filter matches any case, so North Hill ("Acres") is kept next to the "acres" fields.
  EXPECT_EQ(Shown(*grid, cName), QStringList({"Bay", "east, quarter", "north field", "North Hill"}));
  // The footer sums only the filtered rows: 80 + 80 + 160 + 80 = 400.
  EXPECT_EQ(grid->Model()->SummaryText(cSize), "400");
  ASSERT_TRUE(grid->FilterClearButton()->isVisible());
  QTest::mouseClick(grid->FilterClearButton(), Qt::LeftButton);
  EXPECT_EQ(grid->Model()->ShownRows().size(), 7u);
  EXPECT_FALSE(grid->FilterClearButton()->isVisible());
}

TEST_F(FieldGridTest, ChosenRowIsTheCurrentFieldAndMovesFollowGroupedFilteredOrder) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->resize(900, 400);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  IFieldList* list = grid.get();

  // A click on a row makes its field current; a move of the table moves the grid.
  const QModelIndex home = grid->Model()->IndexOfSourceRow(Row("Home"), cName);
  QTest::mouseClick(grid->View()->viewport(), Qt::LeftButton, Qt::NoModifier, grid->View()->visualRect(home).center());
  EXPECT_EQ(Current(), "Home");
  DM->tblFields.First();
  // After the table moves to its first record, the grid's focus follows to source row 0.
  EXPECT_EQ(grid->FocusedSourceRow(), 0);

  grid->GroupBy(cUnits);
  grid->SortBy(cSize, Qt::DescendingOrder);
  // Filter "n" on Leased, which keeps only the fields leased N in any case.
  grid->SetColumnFilter(cLeased, "n");
  grid->FullCollapse();
  QStringList visited;
  list->MoveFocusedRow(TFieldListMove::First);
  visited << Current();
  // Six moves over five rows: the last two stay on the final row instead of wrapping.
  for (int i = 0; i < 6; ++i) {
    list->MoveFocusedRow(TFieldListMove::Next);
    visited << Current();
  }
  // Groups: no units (Home), acres by size descending (Leased N only), hectares.
  EXPECT_EQ(visited, QStringList({"Home", "North Hill", "Bay", "north field", "say \"hi\"", "say \"hi\"", "say \"hi\""}));
  // Prior crosses back from the hectares group into acres.
  list->MoveFocusedRow(TFieldListMove::Prior);
  EXPECT_EQ(Current(), "north field");
  // Last and First reach rows inside collapsed groups too.
  list->MoveFocusedRow(TFieldListMove::Last);
  EXPECT_EQ(Current(), "say \"hi\"");
}

TEST_F(FieldGridTest, TypingSearchesTheFocusedColumnAndEnterMovesOn) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->resize(900, 400);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  grid->View()->setFocus();
  // The search starts from Bay's row in the focused Name column.
  grid->FocusSourceRow(Row("Bay"));
  QTest::keyClicks(grid->View(), "nor");
  EXPECT_EQ(Current(), "North");
  // The typed text grows to "north", which North still matches, so the current row stays put.
  QTest::keyClicks(grid->View(), "th");
  EXPECT_EQ(Current(), "North");
  // Waiting past the keyboard input interval makes the next key start a new search.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClicks(grid->View(), "e");
  // "e" finds "east, quarter", which lies above North in the shown order.
  EXPECT_EQ(Current(), "east, quarter");
  const int column = grid->View()->currentIndex().column();
  QTest::keyClick(grid->View(), Qt::Key_Return);
  // Enter moves to the next shown column, not the next row.
  EXPECT_EQ(grid->ShownColumns().indexOf(grid->View()->currentIndex().column()), grid->ShownColumns().indexOf(column) + 1);
}

TEST_F(FieldGridTest, LayoutIsWrittenOnDestroyAndReadBack) {
  AddFields();
  {
    // The grid is destroyed at the end of this block, which writes the layout file.
    std::unique_ptr<TFieldGrid> grid(Create());
    grid->SetColumnVisible(cDescription, true);
    grid->SetColumnVisible(cLegal, false);
    grid->SetColumnWidth(cUnits, 111);
    grid->MoveColumn(cSize, 0);
    grid->GroupBy(cLeased);
    grid->SortBy(cUnits, Qt::DescendingOrder);
    grid->SortBy(cName, Qt::AscendingOrder, true);
    grid->Model()->SetSummary(cSize, TSummaryKind::Max);
    // Given a filter so that its absence after reading proves it is cleared, not saved.
    grid->SetColumnFilter(cUnits, "acres");
  }
  ASSERT_TRUE(QFile::exists(GetGridSettingsFile()));
  EXPECT_TRUE(ReadText(GetGridSettingsFile()).contains("[ACRFieldGrid]"));
  std::unique_ptr<TFieldGrid> grid(Create());
  EXPECT_EQ(grid->ShownColumns().first(), cSize);
  EXPECT_TRUE(grid->ShownColumns().contains(cDescription));
  EXPECT_FALSE(grid->ShownColumns().contains(cLegal));
  EXPECT_EQ(grid->ColumnWidth(cUnits), 111);
  EXPECT_EQ(grid->Model()->GroupKeys(), (QList<TSortKey>{{cLeased, Qt::AscendingOrder}}));
  EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cUnits, Qt::DescendingOrder}, {cName, Qt::AscendingOrder}}));
  // With the filter cleared, the saved Max summary covers all seven fields and gives North's
  // 252.5; under the acres filter it would be 160.
  EXPECT_EQ(grid->Model()->SummaryText(cSize), "252.5");
  EXPECT_TRUE(grid->Model()->Filter().isEmpty()) << "the filter is cleared when the grid is made";
}

TEST_F(FieldGridTest, UnreadableLayoutFileGivesTheDesignLayoutSilently) {
  for (const QByteArray& bytes : {QByteArray("\xff\xfe garbage"), QByteArray("[ACRFieldGrid]\r\nBand0.Width=2074\r\n"),
                                  QByteArray("[ACRFieldGrid]\r\nBand0.Width=x\r\n")}) {
    // Each of the three contents must give the design layout: Description hidden, Name ascending
    // and no message.
    WriteText(GetGridSettingsFile(), bytes);
    std::unique_ptr<TFieldGrid> grid(Create());
    EXPECT_FALSE(grid->ShownColumns().contains(cDescription)) << bytes.constData();
    EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cName, Qt::AscendingOrder}}));
    EXPECT_TRUE(FUI.Messages.empty());
  }
}

// A layout written before a column existed keeps what it holds; the new column takes its
// design place, width and visibility.
TEST_F(FieldGridTest, LayoutWithoutANewColumnKeepsTheRestAndPlacesTheColumnByDesign) {
  QString legal;
  int designWidth = 0;
  bool designShown = false;
  {
    std::unique_ptr<TFieldGrid> grid(Create());
    // The column's Name is the prefix of its keys in the layout file, as "Name.".
    legal = grid->Model()->Columns()[cLegal].Name;
    designWidth = grid->ColumnWidth(cLegal);
    designShown = grid->ShownColumns().contains(cLegal);
    grid->SetColumnWidth(cUnits, 111);
    grid->MoveColumn(cSize, 0);
    grid->SortBy(cUnits, Qt::DescendingOrder);
    // Legal's width and visibility are moved off the design, so the checks later show the design
    // values returning, not the saved ones.
    grid->SetColumnWidth(cLegal, designWidth + 50);
    grid->SetColumnVisible(cLegal, !designShown);
  }
  QStringList lines = ReadText(GetGridSettingsFile()).split("\r\n");
  const qsizetype before = lines.size();
  // Drops every line of the Legal column, as in a file written before that column existed.
  lines.removeIf([&](const QString& line) { return line.startsWith(legal + "."); });
  // Proves that lines were dropped, so the file does key columns by their Name.
  ASSERT_LT(lines.size(), before);
  WriteText(GetGridSettingsFile(), lines.join("\r\n").toUtf8());

  std::unique_ptr<TFieldGrid> grid(Create());
  EXPECT_EQ(grid->ShownColumns().first(), cSize);
  EXPECT_EQ(grid->ColumnWidth(cUnits), 111);
  EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cUnits, Qt::DescendingOrder}}));
  // Legal takes its design index.
  EXPECT_EQ(grid->Layout().Columns[cLegal].Index, int(cLegal));
  EXPECT_EQ(grid->ColumnWidth(cLegal), designWidth);
  EXPECT_EQ(grid->ShownColumns().contains(cLegal), designShown);
}

TEST_F(FieldGridTest, ResetLiveAndWithoutTheScreen) {
  {
    std::unique_ptr<TFieldGrid> grid(Create());
    grid->SetColumnVisible(cDescription, true);
    grid->SortBy(cSize, Qt::DescendingOrder);
    grid->GroupBy(cUnits);
    // The live grid is reset at once to the design columns, no groups and Name ascending.
    ResetFieldGridLayout(ActiveFieldGrid());
    EXPECT_FALSE(grid->ShownColumns().contains(cDescription));
    EXPECT_TRUE(grid->Model()->GroupKeys().isEmpty());
    EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cName, Qt::AscendingOrder}}));
    // Changed again so that destroying the grid writes a layout file for the next steps.
    grid->SortBy(cSize, Qt::DescendingOrder);
  }
  EXPECT_EQ(ActiveFieldGrid(), nullptr);
  ASSERT_TRUE(QFile::exists(GetGridSettingsFile()));
  // With no grid, reset deletes the saved layout file.
  ResetFieldGridLayout(ActiveFieldGrid());
  EXPECT_FALSE(QFile::exists(GetGridSettingsFile()));
  ResetFieldGridLayout(nullptr);  // a missing file is no error
  std::unique_ptr<TFieldGrid> grid(Create());
  // A new grid then starts from the design layout.
  EXPECT_EQ(grid->Model()->SortKeys(), (QList<TSortKey>{{cName, Qt::AscendingOrder}}));
}

TEST_F(FieldGridTest, CustomizationBoxListsHiddenColumnsAndShowsThem) {
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->show();
  static_cast<IFieldList*>(grid.get())->Customize();
  auto* box = grid->findChild<QDialog*>("CustomizationBox");
  ASSERT_NE(box, nullptr);
  // The box is a tool window that stays on top of the grid.
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  auto* list = box->findChild<QListWidget*>("CustomizationList");
  // At design only Field Description is hidden, so it is the only entry.
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "Field Description");
  grid->SetColumnVisible(cLeased, false);
  // Hiding Leased adds it to the open box at once.
  EXPECT_EQ(list->count(), 2);
  // Activating an entry shows its column and removes it from the list.
  emit list->itemActivated(list->item(0));
  EXPECT_TRUE(grid->ShownColumns().contains(cDescription));
  EXPECT_EQ(list->count(), 1);
}

TEST_F(FieldGridTest, RightReleaseWithoutModifiersOpensHeaderAndFooterMenus) {
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->resize(900, 300);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  QWidget* header = grid->View()->header()->viewport();
  // A right click held with Shift opens no menu.
  QTest::mouseClick(header, Qt::RightButton, Qt::ShiftModifier, SectionCenter(grid->View(), cSize));
  EXPECT_EQ(grid->findChild<QMenu*>("HeaderMenu"), nullptr);
  QTest::mouseClick(header, Qt::RightButton, Qt::NoModifier, SectionCenter(grid->View(), cSize));
  QMenu* menu = grid->findChild<QMenu*>("HeaderMenu");
  ASSERT_NE(menu, nullptr);
  menu->close();
  QApplication::processEvents();

  auto* footer = static_cast<TBandedFooter*>(grid->Footer());
  // A right click on the Size footer cell opens the summary kinds menu.
  QTest::mouseClick(footer, Qt::RightButton, Qt::NoModifier, footer->CellRect(cSize).center());
  QMenu* kinds = grid->findChild<QMenu*>("FooterMenu");
  ASSERT_NE(kinds, nullptr);
  for (QAction* a : kinds->actions())
    if (a->text() == "&Count") a->trigger();
  // The table is empty, so the count is 0.
  EXPECT_EQ(grid->Model()->SummaryText(cSize), "0");
  QApplication::processEvents();

  // The menu key gives the focused column's header menu.
  grid->View()->setCurrentIndex(grid->Model()->index(0, cSize));
  // A keyboard context menu event on the view stands for the menu key.
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), grid->View()->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(grid->View(), &key);
  EXPECT_NE(grid->findChild<QMenu*>("HeaderMenu"), nullptr);
}

TEST_F(FieldGridTest, PrintsToPdfWithTitleAndLandscapeLetter) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->GroupBy(cUnits);
  // Collapsed groups still print their rows: North Hill appears in the checks below.
  grid->FullCollapse();
  const QString pdf = App("grid.pdf");
  QPrinter printer(QPrinter::HighResolution);
  SetUpFieldGridPrinter(printer);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  // A return of 1 goes with the single "Page 1" checked below.
  EXPECT_EQ(PrintFieldGrid(*grid, printer), 1);
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* expected : {"Acreline Records", "Size Units : hectares", "North Hill", "Count is 4", "692.5", "Page 1"})
    EXPECT_TRUE(out.contains(QLatin1String(expected))) << expected << "\n" << out.toStdString();
  QProcess info;
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  // 792 by 612 points is US Letter, 8.5 by 11 inches at 72 points per inch, turned landscape.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("792 x 612"));
}

TEST_F(FieldGridTest, StoredEditShowsInItsNewPlaceAndPreviewOpensOnThePrintLink) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  TTable& t = DM->tblFields;
  ASSERT_TRUE(t.Locate("Field Name", "Bay"));
  ASSERT_TRUE(t.Edit());
  t.FieldByName("Field Name").SetAsString("Zebra");
  t.FieldByName("Size").SetAsFloat(1000);
  // An edit that is not yet posted leaves the grid showing the old row.
  EXPECT_EQ(Shown(*grid, cName).first(), "Bay") << "an edit shows once stored";
  ASSERT_TRUE(t.Post());
  EXPECT_EQ(Shown(*grid, cName).last(), "Zebra");
  // 692.5 - 80 + 1000 = 1612.5 once Bay's 80 becomes 1000.
  EXPECT_EQ(grid->Model()->SummaryText(cSize), "1612.5");
  // The current index follows the edited record to its new place.
  EXPECT_EQ(grid->Model()->SourceRowOf(grid->View()->currentIndex()), t.RecNo() - 1);

  // A group the user closed stays closed when a stored edit re-reads the rows.
  grid->GroupBy(cUnits);
  // Group 2 is hectares, after no units and acres.
  const QModelIndex hectares = grid->Model()->index(2, 0);
  ASSERT_EQ(grid->Model()->data(hectares).toString(), "Size Units : hectares");
  grid->View()->collapse(hectares);
  ASSERT_TRUE(t.Locate("Field Name", "Home"));
  ASSERT_TRUE(t.Edit());
  t.FieldByName("Size").SetAsFloat(1);
  ASSERT_TRUE(t.Post());
  // Home, which had no size, now adds 1: 1612.5 + 1 = 1613.5.
  EXPECT_EQ(grid->Model()->SummaryText(cSize), "1613.5");
  EXPECT_FALSE(grid->View()->isExpanded(grid->Model()->index(2, 0)));
  // The acres group keeps its expanded state through the re-read.
  EXPECT_TRUE(grid->View()->isExpanded(grid->Model()->index(1, 0)));

  QString title;
  // Queued to run once Preview's modal loop starts: it records the title and closes the window so
  // Preview returns.
  QTimer::singleShot(0, [&] {
    QWidget* preview = QApplication::activeModalWidget();
    ASSERT_NE(preview, nullptr);
    title = preview->windowTitle();
    EXPECT_EQ(preview->objectName(), "dxComponentPrinter_ACRGridLink");
    preview->close();
  });
  static_cast<IFieldList*>(grid.get())->Preview();
  EXPECT_EQ(title, "Acreline Records");
}

TEST_F(FieldGridTest, FieldListCommandsActOnTheGrid) {
  AddFields();
  std::unique_ptr<TFieldGrid> grid(Create());
  grid->GroupBy(cUnits);
  IFieldList& list = *grid;
  const QModelIndex group = grid->Model()->index(1, 0);
  list.FullCollapse();
  EXPECT_FALSE(grid->View()->isExpanded(group));
  list.FullExpand();
  EXPECT_TRUE(grid->View()->isExpanded(group));
  grid->SetColumnWidth(cLegal, 20);
  // BestFit widens Legal from 20 to at least its widest text.
  list.BestFit();
  EXPECT_GE(grid->ColumnWidth(cLegal), grid->fontMetrics().horizontalAdvance("NW 12-34-5 <W4>"));
  list.Customize();
  EXPECT_NE(grid->findChild<QDialog*>("CustomizationBox"), nullptr);
}

// The record grid over a table: rows read from the view, the current row tied to the
// table's record, in-place editing through bound cell editors, Enter, Insert and Delete.
#include <QHeaderView>
#include <QLineEdit>

#include "WidgetFixture.h"
#include "pExceptions.h"
#include "wDBControls.h"
#include "wDBGrid.h"

// Each test starts with a shown grid bound to the fixture's table through Source.
class GridTest : public TWidgetTest {
protected:
  void SetUp() override {
    TWidgetTest::SetUp();
    Grid = Add(new TDBGrid);
    Grid->SetDataSource(&Source);
    // Each column is given a field name, a width in characters and a title.
    Grid->SetColumns({{QStringLiteral("Field Name"), 20, QStringLiteral("Field~Name")},
                      {QStringLiteral("Size"), 8, QString()},
                      {QStringLiteral("Units"), 6, QString()}});
    Show();
  }
  // Reads the model's display text, i.e. what the grid shows and not the table's stored value.
  QString Cell(int row, int column) const { return Grid->Model()->index(row, column).data().toString(); }
  // The cell's rectangle in viewport coordinates, used as the target for mouse clicks.
  QRect CellRect(int row, int column) const { return Grid->visualRect(Grid->Model()->index(row, column)); }

  TDBGrid* Grid = nullptr;
};

TEST_F(GridTest, ShowsTheViewWithTitlesAndFollowsTheTable) {
  // The fixture's table holds three records, so there are three rows.
  ASSERT_EQ(Grid->Model()->rowCount(), 3);
  EXPECT_EQ(Cell(2, 0), QStringLiteral("Field 3"));
  // The tilde in "Field~Name" becomes a line break in the header.
  EXPECT_EQ(Grid->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Field\nName"));
  EXPECT_EQ(Grid->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
  // 20 characters against 8, so the first column must come out wider in pixels.
  EXPECT_GT(Grid->columnWidth(0), Grid->columnWidth(1));

  // Moving the table moves the grid's current row, and clicking a row moves the table.
  Fields.Last();
  EXPECT_EQ(Grid->currentIndex().row(), 2);
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, CellRect(1, 0).center());
  // Grid rows count from 0 and RecNo counts from 1, so row 1 is record 2.
  EXPECT_EQ(Fields.RecNo(), 2);
  EXPECT_EQ(Value(QStringLiteral("Field Name")), QStringLiteral("Field 2"));
}

TEST_F(GridTest, TypingInACellWritesTheRecordAndEnterMovesToTheNextCell) {
  Grid->setFocus();
  Grid->setCurrentIndex(Grid->Model()->index(0, 0));
  // F2 opens a bound TDBEdit as the in-place editor; it writes into the record as keys are typed,
  // which is why Field Name reads South before Return is pressed.
  QTest::keyClick(Grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<TDBEdit*>(editor), nullptr);
  qobject_cast<QLineEdit*>(editor)->selectAll();
  QTest::keyClicks(editor, QStringLiteral("South"));
  EXPECT_EQ(Fields.State(), TTableState::dsEdit);
  EXPECT_EQ(Value(QStringLiteral("Field Name")), QStringLiteral("South"));
  // Return in the editor closes it and moves the current cell one column to the right, from 0 to
  // 1.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Grid->currentIndex().column(), 1);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("South"));

  // Enter outside a cell editor moves on too, wrapping to the next row, which stores the record.
  QTest::keyClick(Grid, Qt::Key_Return);
  // The first Return goes from column 1 to column 2; the second, from the last column, wraps to
  // column 0 of row 1.
  QTest::keyClick(Grid, Qt::Key_Return);
  EXPECT_EQ(Grid->currentIndex().row(), 1);
  EXPECT_EQ(Grid->currentIndex().column(), 0);
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);
  // Stored reads what the table holds for the record with Field ID 1, proving the post reached
  // storage.
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), QStringLiteral("South"));
}

TEST_F(GridTest, ARefusedStoreIsToldOnceAndTheGridStaysOnTheRecord) {
  Grid->setFocus();
  Grid->setCurrentIndex(Grid->Model()->index(0, 1));
  QTest::keyClick(Grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  QTest::keyClicks(editor, QStringLiteral("5000"));  // above the field's maximum of 1000
  // Clicking another row tries to store the record; the Size rule refuses it.
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, CellRect(2, 1).center());
  // On failure, all reported texts are joined into the message so the extra ones can be seen.
  ASSERT_EQ(Ui.Messages.size(), 1u) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Fields.State(), TTableState::dsEdit);
  // The refusal keeps the table on record 1 in edit mode and the grid on row 0.
  EXPECT_EQ(Fields.RecNo(), 1);
  EXPECT_EQ(Grid->currentIndex().row(), 0);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("5000"));  // the typed value is kept
  // The stored Size of record 1 is still empty, as nothing was posted.
  EXPECT_EQ(Stored(1, QStringLiteral("Size")), QString());
}

TEST_F(GridTest, InsertAndDeleteKeysGoThroughTheTableAndItsRules) {
  int guards = 0;
  // BeforeInsert counts how often it runs; AfterInsert gives the new record Field ID 99, so it can
  // be found with Stored(99, ...).
  Fields.BeforeInsert = [&](TTable&) { ++guards; };
  Fields.AfterInsert = [](TTable& t) { t.FieldByName(QStringLiteral("Field ID")).SetAsInteger(99); };
  Grid->setFocus();
  QTest::keyClick(Grid, Qt::Key_Insert);
  EXPECT_EQ(guards, 1);
  ASSERT_EQ(Fields.State(), TTableState::dsInsert);
  // The new record appears as a fourth row at the end, marked with a star in its row header.
  ASSERT_EQ(Grid->Model()->rowCount(), 4);
  EXPECT_EQ(Grid->currentIndex().row(), 3);
  EXPECT_EQ(Grid->Model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
  QTest::keyClick(Grid, Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("East"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Clicking row 0 leaves the new row, which posts it; the row count stays at 4.
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, CellRect(0, 0).center());
  EXPECT_EQ(Stored(99, QStringLiteral("Field Name")), QStringLiteral("East"));
  EXPECT_EQ(Grid->Model()->rowCount(), 4);

  // Delete asks first; No keeps the row, Yes deletes the current one.
  Ui.Answers = {TMsgAnswer::No, TMsgAnswer::Yes};
  // Answers are used in order, one per prompt: the first Delete gets No and keeps the record, the
  // second gets Yes and deletes the current one, Field ID 1.
  QTest::keyClick(Grid, Qt::Key_Delete);
  EXPECT_EQ(Fields.RecordCount(), 4);
  QTest::keyClick(Grid, Qt::Key_Delete);
  EXPECT_EQ(Fields.RecordCount(), 3);
  EXPECT_EQ(Ui.Texts(), QStringList({QStringLiteral("Delete the current record?"), QStringLiteral("Delete the current record?")}));
  // Once record 1 is gone, Stored reports "<no row>" for its ID, and the first grid row shows
  // Field 2.
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), QStringLiteral("<no row>"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Field 2"));

  // A guard that refuses (and has told the user) leaves the grid as it was.
  Fields.BeforeInsert = [](TTable&) { throw EAbort(); };
  // Drops the two delete prompts, so the check below sees only what the refused insert produced.
  Ui.Clear();
  QTest::keyClick(Grid, Qt::Key_Insert);
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);
  EXPECT_EQ(Grid->Model()->rowCount(), 3);
  // EAbort ends the insert without adding any message of its own.
  EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(GridTest, ColumnEditorIsShownOverTheCellAndRowColoursFollowTheHook) {
  auto* units = new TDBComboBox;
  units->SetItems({QStringLiteral("in"), QStringLiteral("mm")});
  // The combo box replaces the default cell editor for the Units column and stays hidden until
  // editing starts.
  Grid->SetColumnEditor(QStringLiteral("Units"), units);
  EXPECT_FALSE(units->isVisible());
  Grid->setFocus();
  Grid->setCurrentIndex(Grid->Model()->index(1, 2));
  QTest::keyClick(Grid, Qt::Key_F2);
  EXPECT_TRUE(units->isVisible());
  // The editor is placed exactly over the cell being edited.
  EXPECT_EQ(units->geometry(), CellRect(1, 2));
  // Choosing index 1 writes "mm" into the record at once, before Return.
  units->setCurrentIndex(1);
  EXPECT_EQ(Value(QStringLiteral("Units")), QStringLiteral("mm"));
  // Return in the last column wraps to the next row, which hides the editor and posts record 2.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(units->isVisible());  // hidden again, not destroyed
  EXPECT_EQ(Grid->currentIndex().row(), 2);
  EXPECT_EQ(Stored(2, QStringLiteral("Units")), QStringLiteral("mm"));

  // The Comments index is looked up once; the hook is called with a record number and reads that
  // record through the table's view, so it can use a field that is not a grid column.
  const int comments = Fields.FieldByName(QStringLiteral("Comments")).Index();
  Grid->Model()->RowTextColor = [&](int recNo) {
    // An invalid QColor leaves the row's foreground unset, as row 1 shows below.
    return Fields.ViewValue(recNo, comments).toString().isEmpty() ? QColor() : QColor(Qt::blue);
  };
  Fields.First();
  Fields.Edit();
  Fields.FieldByName(QStringLiteral("Comments")).SetAsString(QStringLiteral("weeds"));
  ASSERT_TRUE(Fields.Post());
  EXPECT_EQ(Grid->Model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_FALSE(Grid->Model()->index(1, 0).data(Qt::ForegroundRole).isValid());
}

// A read-only grid moves the table on a click but ignores typing, Insert and Delete, and raises no
// message.
TEST_F(GridTest, ReadOnlyGridSelectsWholeRowsAndRefusesEditing) {
  Grid->SetReadOnly(true);
  Grid->setFocus();
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, CellRect(2, 1).center());
  EXPECT_EQ(Fields.RecNo(), 3);
  // One whole row of three columns is selected, so there are three selected indexes.
  EXPECT_EQ(Grid->selectionModel()->selectedIndexes().size(), 3);
  QTest::keyClicks(Grid, QStringLiteral("x"));
  QTest::keyClick(Grid, Qt::Key_Insert);
  QTest::keyClick(Grid, Qt::Key_Delete);
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);
  EXPECT_EQ(Fields.RecordCount(), 3);
  EXPECT_TRUE(Ui.Messages.empty());
}

// A date or a number shows whole in a column as many characters wide as its text: digits are
// wider than the average character.
TEST_F(GridTest, DateAndNumberColumnsFitTheirDigits) {
  // Record 1 gets a date of 10 characters and a number of 6 characters, "888.88", matching the
  // column widths 10 and 6 given below.
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field ID"), 1));
  Fields.Edit();
  Fields.FieldByName(QStringLiteral("Seeded")).SetAsDateTime(QDateTime(QDate(2020, 9, 28), QTime()));
  Fields.FieldByName(QStringLiteral("Size")).SetAsFloat(888.88);
  ASSERT_TRUE(Fields.Post());
  Grid->SetColumns({{QStringLiteral("Seeded"), 10, QString()}, {QStringLiteral("Size"), 6, QString()}});
  // Locating again puts the grid's current row on record 1 before its cells are read.
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field ID"), 1));
  const int row = Grid->currentIndex().row();
  // Room for the focus frame's horizontal margin plus one pixel, on each side of the text.
  const int margins = 2 * (Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1);
  for (int column : {0, 1}) {
    const QString text = Cell(row, column);
    EXPECT_EQ(text.size(), Grid->Model()->ColumnWidth(column)) << text.toStdString();
    EXPECT_GE(Grid->columnWidth(column), Grid->fontMetrics().horizontalAdvance(text) + margins) << text.toStdString();
  }
}

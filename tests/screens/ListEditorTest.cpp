/*
 * Tests the list editor window by opening it on a TListID through ShowListEditor, with a
 * zero-delay timer acting on the window once its modal loop runs and then closing it. They check
 * which caption and table go with each list, the column titles, and the lookup combo used for
 * priced lists. They also check that an entry typed into a new row is stored however the window is
 * left, and the size rules on resizing. Row heights for wrapped text and the delete confirmation
 * are covered as well. FUI supplies queued answers and records each message text, which the tests
 * compare afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "fListEditor.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"

namespace {

class ListEditorTest : public TDataModuleTest {
protected:
  // Opens the editor on List and runs Steps once it shows; Steps must leave it closed.
  bool Edit(TListID list, std::function<void(TfrmListEditor&)> steps) {
    // Runs after ShowListEditor has entered the editor's modal loop; frmListEditor() returns the
    // open editor, and is null once it closes (see the check at the end of the units test).
    QTimer::singleShot(0, [steps] {
      TfrmListEditor* editor = frmListEditor();
      ASSERT_NE(editor, nullptr);
      steps(*editor);
      // Closing any editor that Steps left open lets ShowListEditor return.
      if (editor->isVisible()) editor->close();
    });
    return ShowListEditor(*DM, list);
  }

  // Reads each column's horizontal header text from the grid's model, in column order.
  static QStringList Titles(const TfrmListEditor& editor) {
    QStringList titles;
    const auto* model = editor.dbgList->model();
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    return titles;
  }

  QStringList Crops() {
    TTable& t = DM->tblCropList;
    QStringList names;
    // Walks the crop table from its first row to Eof, so the table's cursor ends past the last
    // row.
    for (t.First(); !t.Eof(); t.Next()) names << t.FieldByName("Crop").AsString();
    return names;
  }
};

TEST_F(ListEditorTest, MenuOrderCaptionsAndTables) {
  // Seventeen lists; TListID(kListCount) is one past the last and is used for the refusal test.
  ASSERT_EQ(kListCount, 17);
  EXPECT_EQ(ListCaption(TListID::Applicators), "Applicators List");
  EXPECT_EQ(&ListTable(*DM, TListID::Applicators), &DM->tblApplicatorsList);
  EXPECT_EQ(ListCaption(TListID::Chemicals), "Chemicals List");
  EXPECT_EQ(&ListTable(*DM, TListID::Chemicals), &DM->tblChemicalsList);
  EXPECT_EQ(ListCaption(TListID::TypesOfCoverage), "Types of Coverage List");
  EXPECT_EQ(&ListTable(*DM, TListID::WeightUnits), &DM->tblWeightUnitsList);
}

// The applicators are kept like every list: typed in the grid, stored on close with an ID
// from the one counter.
TEST_F(ListEditorTest, ApplicatorsAreKeptWithTheirCertification) {
  // The shared ID counter is read before editing; the new applicator's ID must come out above it.
  const QVariant counter = DM->tblIDTable.FieldByName("ID").Value();
  EXPECT_TRUE(Edit(TListID::Applicators, [](TfrmListEditor& e) {
    EXPECT_EQ(e.gbList->title(), "Applicators List");
    EXPECT_EQ(Titles(e), QStringList({"Applicator", "Certification Number", "Certification Expires"}));
    // Insert starts a new row, F2 opens the cell editor, Tab moves to the next column and a second
    // F2 opens the editor for the certification number.
    QTest::mouseClick(e.bitbtnInsert, Qt::LeftButton);
    QTest::keyClick(e.dbgList, Qt::Key_F2);
    QWidget* box = e.dbgList->ActiveEditor();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "Dale Olsen");
    QTest::keyClick(box, Qt::Key_Tab);
    QTest::keyClick(e.dbgList, Qt::Key_F2);
    ASSERT_NE(e.dbgList->ActiveEditor(), nullptr);
    QTest::keyClicks(e.dbgList->ActiveEditor(), "AB-12345");
    // Closing with the row still unposted must store it; nothing else posts it.
    e.close();
  }));
  TTable& t = DM->tblApplicatorsList;
  ASSERT_EQ(t.RecordCount(), 1);
  t.First();
  EXPECT_EQ(t.FieldByName("Applicator").AsString(), "Dale Olsen");
  EXPECT_EQ(t.FieldByName("Certification Number").AsString(), "AB-12345");
  EXPECT_GT(t.FieldByName("Applicator ID").AsInteger(), counter.toLongLong());
  // An empty Texts list means no message box was raised while editing.
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

TEST_F(ListEditorTest, PlainListsShowTheirNameAndPricedListsPickUnitsFromRateUnits) {
  QStringList seen;
  EXPECT_TRUE(Edit(TListID::RateUnits, [&seen](TfrmListEditor& e) {
    seen << e.windowTitle() << e.gbList->title() << Titles(e).join(",");
    // A plain list gives the DefaultUnits column no special editor, and the rate-units combo stays
    // hidden.
    EXPECT_EQ(e.dbgList->ColumnEditor("DefaultUnits"), nullptr);
    EXPECT_FALSE(e.dblcRateUnits->isVisible());
    EXPECT_TRUE(e.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(e.dbnList->Button(TNavButton::nbCancel)->toolTip(), "Cancel changes made to current record");
    EXPECT_EQ(e.bitbtnClose->toolTip(), "Close the List Editor dialog box");
  }));
  EXPECT_TRUE(Edit(TListID::Chemicals, [this, &seen](TfrmListEditor& e) {
    seen << e.gbList->title() << Titles(e).join(",");
    // A priced list edits its Default Units column through the combo, which looks up rows in the
    // rate-units table.
    EXPECT_EQ(e.dbgList->ColumnEditor("DefaultUnits"), e.dblcRateUnits);
    EXPECT_EQ(e.dblcRateUnits->LookupTable(), &DM->tblRateUnitsList);
  }));
  // Only the first entry is the window title; after it each visit adds the group box title and the
  // comma-joined column titles.
  EXPECT_EQ(seen, QStringList({"List Editor", "Rate Units List", "Rate Units", "Chemicals List",
                               "Chemical,Chemical Group,Cost Per Unit,Default Units,Registration No.,"
                               "Active Ingredients,Restricted Use,REI (hours),PHI (days)"}));
  // Null after both visits shows the editor is not kept once closed.
  EXPECT_EQ(frmListEditor(), nullptr);
}

TEST_F(ListEditorTest, ResizingSnapsBackAndKeepsTheLayoutRule) {
  EXPECT_TRUE(Edit(TListID::Crops, [](TfrmListEditor& e) {
    // 200 x 200 is below the minimum, so the window snaps back to 317 x 350.
    e.resize(200, 200);
    EXPECT_EQ(e.size(), QSize(317, 350));
    e.resize(500, 400);
    // At 500 x 400 the group box is 22 px narrower and 80 px shorter than the window, the grid 20
    // px narrower and 100 px shorter than the box, and the Close button is centred on x = 250,
    // half the width.
    EXPECT_EQ(e.gbList->size(), QSize(478, 320));
    EXPECT_EQ(e.dbgList->size(), QSize(458, 220));
    EXPECT_EQ(e.bitbtnClose->x(), 250 - e.bitbtnClose->width() / 2);
  }));
}

// Every way of leaving the editor stores the entry typed into a new row.
TEST_F(ListEditorTest, ATypedEntryIsStoredHoweverTheEditorCloses) {
  // Three ways out: close(), a click on Close, and Escape pressed with the Insert button focused.
  const std::pair<const char*, std::function<void(TfrmListEditor&)>> ways[] = {
      {"Quinoa", [](TfrmListEditor& e) { e.close(); }},
      {"Spelt", [](TfrmListEditor& e) { QTest::mouseClick(e.bitbtnClose, Qt::LeftButton); }},
      {"Millet", [](TfrmListEditor& e) { QTest::keyClick(e.bitbtnInsert, Qt::Key_Escape); }},
  };
  for (const auto& [crop, leave] : ways) {
    // The init-captures copy each structured binding into the lambda.
    EXPECT_TRUE(Edit(TListID::Crops, [crop = crop, leave = leave](TfrmListEditor& e) {  // Crops
      QTest::mouseClick(e.bitbtnInsert, Qt::LeftButton);
      EXPECT_EQ(e.dbgList->Model()->Table()->State(), TTableState::dsInsert);
      QTest::keyClick(e.dbgList, Qt::Key_F2);
      QWidget* box = e.dbgList->ActiveEditor();
      ASSERT_NE(box, nullptr);
      QTest::keyClicks(box, crop);
      e.bitbtnInsert->setFocus();  // out of the cell, the row still unsaved
      leave(e);
      EXPECT_FALSE(e.isVisible());
    }));
    // Browse state after the window has gone shows the insert was posted, not cancelled.
    EXPECT_EQ(DM->tblCropList.State(), TTableState::dsBrowse) << crop;  // stored when the editor closed
    EXPECT_TRUE(Crops().contains(crop)) << crop;
  }
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

// A row whose text wraps in its column is as high as its lines.
TEST_F(ListEditorTest, RowsGrowToFitWrappedText) {
  TTable& crops = DM->tblCropList;
  if (!crops.Active()) crops.Open();
  ASSERT_TRUE(crops.Append());
  // Ten two-letter words, so a narrow column has to wrap the text over several lines.
  crops.FieldByName("Crop").SetAsString("Aa Bb Cc Dd Ee Ff Gg Hh Ii Jj");
  ASSERT_TRUE(crops.Post());
  EXPECT_TRUE(Edit(TListID::Crops, [](TfrmListEditor& e) {
    e.show();
    // A 60 px column forces the wrap; processEvents lets the grid recompute row heights before
    // they are measured.
    e.dbgList->setColumnWidth(0, 60);
    QApplication::processEvents();
    const QAbstractItemModel* model = e.dbgList->model();
    int tall = -1, plain = -1;  // the long entry, and the shortest
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString text = model->index(r, 0).data().toString();
      if (text.startsWith("Aa Bb")) tall = r;
      else if (plain < 0 || text.size() < model->index(plain, 0).data().toString().size()) plain = r;
    }
    ASSERT_GE(tall, 0);
    ASSERT_GE(plain, 0);
    const int line = e.dbgList->fontMetrics().height();
    // The wrapped row must be at least three lines high and the shortest entry less than two
    // lines.
    EXPECT_GE(e.dbgList->rowHeight(tall), 3 * line);
    EXPECT_LT(e.dbgList->rowHeight(plain), 2 * line);
  }));
}

TEST_F(ListEditorTest, DeleteAsksAndAbandonsANewEntryOrDeletesTheRow) {
  const QStringList before = Crops();
  ASSERT_FALSE(before.isEmpty());
  // The three queued answers are used up in order by the three Delete clicks below.
  FUI.Answers = {TMsgAnswer::Yes, TMsgAnswer::No, TMsgAnswer::Yes};
  EXPECT_TRUE(Edit(TListID::Crops, [](TfrmListEditor& e) {
    QTest::mouseClick(e.bitbtnInsert, Qt::LeftButton);
    QTest::mouseClick(e.bitbtnDelete, Qt::LeftButton);  // Yes: the new entry is abandoned
    EXPECT_EQ(e.dbgList->Model()->Table()->State(), TTableState::dsBrowse);
    e.dbgList->Model()->Table()->First();
    QTest::mouseClick(e.bitbtnDelete, Qt::LeftButton);  // No
    QTest::mouseClick(e.bitbtnDelete, Qt::LeftButton);  // Yes: the first row goes
  }));
  // The same question is asked for all three clicks, the abandoned new entry included.
  EXPECT_EQ(FUI.Texts(), QStringList(3, "Are you sure you want to delete the current record?"));
  QStringList expected = before;
  // Only the first crop is gone, and the rest keep their order.
  expected.removeFirst();
  EXPECT_EQ(Crops(), expected);
}

TEST_F(ListEditorTest, DeleteOnAnEmptyListAsksThenFailsWithTheDataError) {
  TTable& units = DM->tblWeightUnitsList;
  if (!units.Active()) units.Open();
  // Deletes row by row until the list is empty, so Delete in the editor has no row to act on.
  while (!units.IsEmpty()) {
    units.First();
    units.Delete();
  }
  FUI.Answers = {TMsgAnswer::Yes};
  EXPECT_TRUE(Edit(TListID::WeightUnits, [](TfrmListEditor& e) { QTest::mouseClick(e.bitbtnDelete, Qt::LeftButton); }));
  ASSERT_EQ(FUI.Texts().size(), 2) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(FUI.Texts()[0], "Are you sure you want to delete the current record?");
  // After Yes, the data layer's empty-dataset error is shown as a second message, and the list
  // stays empty.
  EXPECT_TRUE(FUI.Texts()[1].contains("Cannot perform this operation on an empty dataset")) << FUI.Texts()[1].toStdString();
  EXPECT_TRUE(units.IsEmpty());
}

// One past the last list ID is refused with false, without showing a window.
TEST_F(ListEditorTest, UnknownListIsRefused) { EXPECT_FALSE(ShowListEditor(*DM, TListID(kListCount))); }

}  // namespace

/*
 * Exercises the Database List Editor and Open Database dialogs, run modally against a real data
 * module. Each test registers a handler with WhenModalShows and then opens the dialog, and the
 * handler does the clicks and keys inside the modal loop. The checks afterwards look at
 * tblDatabases, the table states and the database folders on disk. FUI answers confirmations in
 * order and records every message shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "MaintenanceFixture.h"
#include "ShellTestUtil.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "fDatabaseListEditor.h"
#include "fSelectDatabase.h"
#include "wDBGrid.h"
#include "wDBNavigator.h"

namespace {

class DatabaseListEditorTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    // Adds North Farm beside Main Database and keeps its folder for the checks on disk. The
    // messages this setup produces are cleared.
    NorthPath = AddDatabase("North Farm");
    FUI.Clear();
  }

  // Shows the editor (on a new entry with ForNew) and runs Steps once it is up; the
  // editor is closed afterwards when Steps left it open.
  bool Run(bool forNew, std::function<void(TfrmDatabaseListEditor&)> steps) {
    // The Show functions wait in the modal loop, so the steps must run inside it. Closing the
    // dialog afterwards ends the loop and lets Run return the Show function's result.
    WhenModalShows([steps](QWidget* modal) {
      auto* editor = qobject_cast<TfrmDatabaseListEditor*>(modal);
      ASSERT_NE(editor, nullptr);
      steps(*editor);
      if (editor->isVisible()) editor->close();
    });
    return forNew ? ShowDatabaseListEditorForNew(*DM) : ShowDatabaseListEditor(*DM);
  }

  bool Locate(const QString& description) {
    // The row found becomes current, and the editor opens on it.
    return DM->tblDatabases.Locate("Description", description, {TLocateMatch::lmExact, true});
  }
  QStringList Descriptions() {
    QStringList list;
    TTable& t = DM->tblDatabases;
    for (t.First(); !t.Eof(); t.Next()) list << t.FieldByName("Description").AsString();
    // Sorted so no check depends on row order. The walk leaves the cursor past the last row.
    list.sort();
    return list;
  }

  QString NorthPath;
};

TEST_F(DatabaseListEditorTest, ListPageButtonsHintsAndTheReadOnlyGrid) {
  EXPECT_TRUE(Run(false, [this](TfrmDatabaseListEditor& e) {
    EXPECT_EQ(e.windowTitle(), "Database List Editor");
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgList);
    EXPECT_EQ(e.bitbtnCreate->toolTip(), "Create a new database");
    EXPECT_EQ(e.bitbtnOpen->toolTip(), "Close this dialog box and open the selected database");
    EXPECT_EQ(e.dbnDatabases->Button(TNavButton::nbGotoBookmark)->toolTip(), "Go back to saved bookmark");
    EXPECT_EQ(e.dbnDatabases->Button(TNavButton::nbInsert), nullptr);
    EXPECT_TRUE(e.dbgDatabases->ReadOnly());
    EXPECT_EQ(e.dbgDatabases->model()->headerData(1, Qt::Horizontal).toString(), "Database Path");
    e.dbgDatabases->setFocus();
    // The grid is read-only, so a typed key only brings up the hint, and the table never enters
    // edit state.
    QTest::keyClicks(e.dbgDatabases, "x");
    EXPECT_EQ(FUI.Texts(), QStringList({"To edit this list, press the Edit button."}));
    EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsBrowse);
  }));
}

TEST_F(DatabaseListEditorTest, EditRenamesAndABlankDescriptionStaysOnTheEditPage) {
  ASSERT_TRUE(Locate("North Farm"));
  EXPECT_TRUE(Run(false, [this](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnEdit, Qt::LeftButton);
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgEdit);
    EXPECT_EQ(e.edtDescription->text(), "North Farm");
    EXPECT_EQ(e.edtPath->text(), NorthPath);
    EXPECT_TRUE(e.edtPath->isReadOnly());
    EXPECT_EQ(e.edtPath->width(), 436);
    e.edtDescription->clear();
    QTest::mouseClick(e.bitbtnSave, Qt::LeftButton);
    // A blank description is refused with a message, and the dialog stays on the edit page.
    EXPECT_EQ(FUI.Texts(), QStringList({"The Database Description cannot be blank."}));
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgEdit);
    QTest::keyClicks(e.edtDescription, "North Quarter");
    QTest::mouseClick(e.bitbtnSave, Qt::LeftButton);
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgList);
  }));
  EXPECT_EQ(Descriptions(), QStringList({"Main Database", "North Quarter"}));
}

TEST_F(DatabaseListEditorTest, EscapeOnTheEditPageCancelsTheChange) {
  ASSERT_TRUE(Locate("North Farm"));
  EXPECT_TRUE(Run(false, [](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnEdit, Qt::LeftButton);
    QTest::keyClicks(e.edtDescription, " changed");
    // Escape cancels the change and returns to the list without closing the dialog.
    QTest::keyClick(e.edtDescription, Qt::Key_Escape);
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgList);
    EXPECT_TRUE(e.isVisible());
  }));
  EXPECT_EQ(Descriptions(), QStringList({"Main Database", "North Farm"}));
}

TEST_F(DatabaseListEditorTest, ForNewStartsOnAnEmptyEntryAndSaveCreatesTheDatabase) {
  EXPECT_TRUE(Run(true, [](TfrmDatabaseListEditor& e) {
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgEdit);
    EXPECT_TRUE(e.edtDescription->text().isEmpty());
    EXPECT_TRUE(e.edtPath->text().isEmpty());
    EXPECT_EQ(e.focusWidget(), e.edtDescription);
    QTest::keyClicks(e.edtDescription, "Rented Land");
    QTest::mouseClick(e.bitbtnSave, Qt::LeftButton);
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgList);
  }));
  EXPECT_EQ(Descriptions(), QStringList({"Main Database", "North Farm", "Rented Land"}));
  ASSERT_TRUE(Locate("Rented Land"));
  // Saving the new entry also creates its database folder with Fields.DB in it.
  EXPECT_TRUE(QFileInfo::exists(DM->tblDatabases.FieldByName("Database Path").AsString() + "/Fields.DB"));
}

TEST_F(DatabaseListEditorTest, CreateAsksWithALoneCarriageReturn) {
  FUI.Answers = {TMsgAnswer::No};
  EXPECT_TRUE(Run(false, [this](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnCreate, Qt::LeftButton);
    // Answering No leaves the list page in place.
    EXPECT_EQ(FUI.Texts(), QStringList({"A new database will be created.\rAre you sure?"}));
    EXPECT_EQ(e.nbPages->currentIndex(), TfrmDatabaseListEditor::pgList);
  }));
}

TEST_F(DatabaseListEditorTest, RemoveDisablesCloseAndOpeningAnotherRowReopensTables) {
  ASSERT_TRUE(Locate("North Farm"));
  FUI.Answers = {TMsgAnswer::Yes};
  EXPECT_TRUE(Run(false, [this](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnRemove, Qt::LeftButton);
    // With the open database removed, Close is disabled and its tables are shut. Opening another
    // row is the way out; it reopens the tables and closes the dialog.
    EXPECT_FALSE(e.bitbtnClose->isEnabled());
    EXPECT_EQ(e.focusWidget(), e.dbgDatabases);
    EXPECT_FALSE(DM->tblFields.Active());
    ASSERT_TRUE(Locate("Main Database"));
    QTest::mouseClick(e.bitbtnOpen, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
  }));
  // The removed database's folder is deleted from disk.
  EXPECT_FALSE(QFileInfo::exists(NorthPath));
  EXPECT_EQ(Descriptions(), QStringList({"Main Database"}));
  EXPECT_TRUE(DM->tblFields.Active());
}

TEST_F(DatabaseListEditorTest, RemoveAnsweredNoThenEscapeKeepsTheCurrentDatabaseOpen) {
  ASSERT_TRUE(Locate("North Farm"));
  FUI.Answers = {TMsgAnswer::No};
  EXPECT_TRUE(Run(false, [](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnRemove, Qt::LeftButton);
    EXPECT_TRUE(e.bitbtnClose->isEnabled());
    // After a No, the database stays open and Close stays enabled, so Escape on the grid closes
    // the dialog.
    QTest::keyClick(e.dbgDatabases, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
  }));
  ASSERT_EQ(FUI.Messages.size(), 1u);
  EXPECT_EQ(FUI.Messages[0].Kind, TMsgKind::Confirmation);
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_TRUE(DM->tblCrops.Active());
  EXPECT_TRUE(QFileInfo::exists(NorthPath + "/Fields.DB"));
  EXPECT_EQ(Descriptions(), QStringList({"Main Database", "North Farm"}));
}

TEST_F(DatabaseListEditorTest, OpeningARowWhoseFolderIsGoneWarnsAndStays) {
  ASSERT_TRUE(QDir(NorthPath).removeRecursively());
  ASSERT_TRUE(Locate("North Farm"));
  EXPECT_TRUE(Run(false, [](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnOpen, Qt::LeftButton);
    EXPECT_TRUE(e.isVisible());
  }));
  ASSERT_EQ(FUI.Messages.size(), 1u);
  EXPECT_EQ(FUI.Messages[0].Kind, TMsgKind::Warning);
  // The dialog stays open, and the current database is unchanged.
  EXPECT_EQ(FUI.Texts()[0], "The following database does not exist:\r\rDescription: North Farm\rDatabase Path: " +
                                NorthPath + "\r\rPlease select a different database to open.");
  EXPECT_EQ(DM->DatabaseDescription, "Main Database");
}

TEST_F(DatabaseListEditorTest, ClosingStoresAPendingRowOrReportsAndCancels) {
  // A second row with a description that exists already is refused by the catalogue.
  ASSERT_TRUE(Locate("North Farm"));
  EXPECT_TRUE(Run(false, [](TfrmDatabaseListEditor& e) {
    QTest::mouseClick(e.bitbtnEdit, Qt::LeftButton);
    e.edtDescription->setText("Main Database");
    // The duplicate is refused when the row is stored. The change is cancelled, leaving browse
    // state and both descriptions as they were.
    QTest::mouseClick(e.bitbtnSave, Qt::LeftButton);
  }));
  EXPECT_TRUE(FUI.Texts().contains(
      "Error: cannot save changes to the database list.\r\nThe latest change will be cancelled."))
      << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsBrowse);
  EXPECT_EQ(Descriptions(), QStringList({"Main Database", "North Farm"}));
}

TEST_F(DatabaseListEditorTest, SelectDatabaseAnswersTheRowLastChosenAfterOKAndCancel) {
  std::unique_ptr<TfrmSelectDatabase> dialog;
  auto choose = [](const QString& text, bool ok) {
    WhenModalShows([text, ok](QWidget* modal) {
      auto* d = qobject_cast<TfrmSelectDatabase*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), "Open Database");
      // Each showing starts on the current database, even after North Farm was picked before.
      EXPECT_EQ(d->cboDatabases->currentText(), "Main Database");
      d->cboDatabases->setCurrentIndex(d->cboDatabases->findText(text));
      // setCurrentIndex does not emit activated, so the test emits it as a user's pick would.
      emit d->cboDatabases->activated(d->cboDatabases->currentIndex());
      QTest::mouseClick(d->btnsOKCancel->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
  };
  QString description, path;
  choose("North Farm", false);
  // Cancel returns false, yet description and path still report the row last picked.
  EXPECT_FALSE(SelectDatabase(*DM, dialog, description, path));
  EXPECT_EQ(description, "North Farm");
  EXPECT_EQ(path, NorthPath);
  TfrmSelectDatabase* first = dialog.get();

  choose("North Farm", true);
  EXPECT_TRUE(SelectDatabase(*DM, dialog, description, path));
  EXPECT_EQ(description, "North Farm");
  EXPECT_EQ(dialog.get(), first);  // made once and kept
  EXPECT_EQ(FUI.CursorDepth, 0);
}

}  // namespace

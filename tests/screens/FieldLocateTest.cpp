// Find First / Find Next on the fields, and the navigators' Locate and Search set-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "FieldGridFixture.h"
#include "fFieldLocate.h"
#include "wDBNavigator.h"
#include "wLocateDialog.h"
#include "wSearchDialog.h"

namespace {

// Runs Act on the locate dialog once it shows; Act must close it.
void WhenLocateShows(std::function<void(TLocateDialog&)> act) {
  // A zero delay makes the lambda run only once the caller's Find has opened the dialog and
  // entered its modal loop, so activeModalWidget is the locate dialog.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<TLocateDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    // Rejecting a dialog that Act left open lets the modal loop return, so a failed expectation
    // ends the test instead of hanging it.
    if (dialog->isVisible()) dialog->reject();
  });
}

// Returns the first push button whose text matches exactly, mnemonic ampersand included, or null
// when none does; Type then calls click on it without a check.
QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Types Value into the dialog and presses Button ("&First", "&Next", "Cancel" or "Enter").
std::function<void(TLocateDialog&)> Type(const QString& value, const QString& button,
                                         TLocateMatch match = TLocateMatch::lmExact) {
  // Captured by value so the returned step can be stored and run later from the timer.
  return [=](TLocateDialog& d) {
    d.SetMatchType(match);
    // selectAll first, so the typed keys replace any value the dialog opened with instead of
    // appending to it.
    QLineEdit* edit = d.findChildren<QLineEdit*>().value(0);
    edit->selectAll();
    QTest::keyClicks(edit, value);
    if (button == "Enter") QTest::keyClick(edit, Qt::Key_Return);
    else if (button == "Cancel") QTest::keyClick(edit, Qt::Key_Escape);
    else Button(&d, button)->click();
  };
}

}  // namespace

class FieldLocateTest : public FieldGridTest {
protected:
  void SetUp() override {
    FieldGridTest::SetUp();
    // Six names chosen to test matching: "North" and "NORTH" both equal "north" ignoring case, and
    // "No", "Nob", "North" and "North Hill" all begin with "No".
    for (const char* name : {"Bay", "North", "Nob", "North Hill", "NORTH", "No"}) AddField(name, 10, "acres", "N");
    // Every search starts from "Bay", the first row added.
    DM->tblFields.First();
  }
  // Find First or Find Next as the main window runs it.
  bool Find(bool first) { return LocateRecord(&DM->datFields, first, FieldName, Value); }
  int Id() const { return int(DM->tblFields.FieldByName("Field ID").AsInteger()); }

  QString FieldName = "Field Name";
  QString Value;
};

TEST_F(FieldLocateTest, FindFirstOpensOnFieldNameWithFirstAsDefault) {
  WhenLocateShows([](TLocateDialog& d) {
    EXPECT_EQ(d.SearchField(), "Field Name");
    EXPECT_EQ(d.SearchValue(), "");
    EXPECT_EQ(d.DefaultButton(), TLocateDialog::dbFirst);
    EXPECT_EQ(d.MatchType(), TLocateMatch::lmExact);
    EXPECT_FALSE(d.CaseSensitive());
    EXPECT_TRUE(d.OfferedFields().contains("Field Description"));
    Type("north", "Enter")(d);
  });
  EXPECT_TRUE(Find(true));
  EXPECT_EQ(Current().toLower(), "north");
  const int first = Id();
  EXPECT_EQ(Value, "north");

  // Next: the other field of that name in any letter case, then none: it stays, silently.
  EXPECT_TRUE(Find(false));
  EXPECT_EQ(Current().toLower(), "north");
  const int second = Id();
  EXPECT_NE(second, first);
  // Neither "North Hill" nor any later row is an exact match, so the cursor stays on the second
  // "north" and no message is added.
  EXPECT_FALSE(Find(false));
  EXPECT_EQ(Id(), second);
  EXPECT_TRUE(FUI.Messages.empty());
}

TEST_F(FieldLocateTest, PartialFirstThenNextLooksForTheExactValue) {
  WhenLocateShows(Type("No", "&First", TLocateMatch::lmFromBeginning));
  EXPECT_TRUE(Find(true));
  EXPECT_TRUE(Current().startsWith("no", Qt::CaseInsensitive)) << Current().toStdString();
  DM->tblFields.First();
  // Starting again from "Bay", Next looks for exactly "No": "Nob", "North" and "North Hill" are
  // passed over.
  EXPECT_TRUE(Find(false));
  EXPECT_EQ(Current(), "No");
  EXPECT_FALSE(Find(false));
  EXPECT_EQ(Current(), "No");
}

TEST_F(FieldLocateTest, CancelMovesNothingButNextSearchesTheTypedValue) {
  WhenLocateShows(Type("North Hill", "Cancel"));
  // Cancel returns false and leaves the cursor on "Bay", yet the typed text is still kept in
  // Value.
  EXPECT_FALSE(Find(true));
  EXPECT_EQ(Current(), "Bay");
  EXPECT_EQ(Value, "North Hill");
  // No dialog is scheduled here: with a remembered value Next searches straight away.
  EXPECT_TRUE(Find(false));
  EXPECT_EQ(Current(), "North Hill");
}

TEST_F(FieldLocateTest, NextWithNothingRememberedAsksAndRemembersAFind) {
  WhenLocateShows([](TLocateDialog& d) {
    EXPECT_EQ(d.DefaultButton(), TLocateDialog::dbFirst);
    Type("nob", "Enter")(d);
  });
  // With Value empty, Next opens the dialog with First as default, and Enter runs that First
  // search.
  EXPECT_TRUE(Find(false));
  EXPECT_EQ(Current(), "Nob");
  EXPECT_EQ(Value, "nob");
  WhenLocateShows(Type("nowhere", "&First"));
  // Clearing Value makes the next Next ask again; "nowhere" matches no row, so the cursor stays on
  // "Nob" while the text is still kept.
  Value.clear();
  EXPECT_FALSE(Find(false));
  EXPECT_EQ(Current(), "Nob");
  EXPECT_EQ(Value, "nowhere");
}


/*
 * Exercises the Qt user interface: line breaks turned into real ones, what each message box shows
 * and how its answer comes back, the box shown for a logged error, the wait-cursor stack, the
 * input box, and the silent answers after StopAsking. A modal box runs its own event loop and
 * blocks the call that opened it, so each test queues its answer with WhenModalShows before making
 * that call. The queued callback copies what it read off the box into a TShownBox, and the test
 * checks those values once the call has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "ShellTestUtil.h"
#include "TQtUserInterface.h"
#include "pErrorLog.h"

namespace {

// What the answering callback read off a box. Buttons holds the button texts with the mnemonic
// ampersands removed, sorted so the check does not depend on the order Qt lays them out.
struct TShownBox {
  QString Text, Title;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;
};

// Records the next message box and presses Button on it.
void AnswerBox(TShownBox& shown, QMessageBox::StandardButton button) {
  // The callback runs from a timer once the box is the active modal widget. An ASSERT inside it
  // returns only from the lambda, not from the test.
  WhenModalShows([&shown, button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    // Reset first, so that values from an earlier box cannot pass a check for this one.
    shown = TShownBox{};
    shown.Text = box->text();
    shown.Title = box->windowTitle();
    shown.Icon = box->icon();
    for (QAbstractButton* b : box->buttons()) shown.Buttons << b->text().remove('&');
    shown.Buttons.sort();
    // Clicking the given standard button ends the box's modal loop, which lets the call under test
    // return.
    box->button(button)->click();
  });
}

TEST(QtUserInterface, LineBreaksBecomeRealOnes) {
  // A lone "\r" and a "\r\n" each become one "\n". So "\r\r" and "\r\n\r\n" both become "\n\n",
  // and text with no breaks is unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"A new database will be created.\rAre you sure?", "A new database will be created.\nAre you sure?"},
      {"Error: x\r\nPlease contact Norvale for support.", "Error: x\nPlease contact Norvale for support."},
      {"Description: a\r\rPath: b\r\n\r\nc", "Description: a\n\nPath: b\n\nc"},
      {"plain", "plain"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(DisplayText(in), out);
}

TEST(QtUserInterface, BoxesShowTheirKindAndAnswer) {
  TQtUserInterface ui;
  TShownBox shown;
  AnswerBox(shown, QMessageBox::Yes);
  // A confirmation answered Yes returns true and shows the title "Confirm", the Question icon and
  // exactly the Yes and No buttons.
  EXPECT_TRUE(ConfirmBox("A new database will be created.\rAre you sure?"));
  EXPECT_EQ(shown.Text, "A new database will be created.\nAre you sure?");
  EXPECT_EQ(shown.Title, "Confirm");
  EXPECT_EQ(shown.Icon, QMessageBox::Question);
  EXPECT_EQ(shown.Buttons, QStringList({"No", "Yes"}));

  AnswerBox(shown, QMessageBox::No);
  EXPECT_FALSE(ConfirmBox("Sure?"));

  AnswerBox(shown, QMessageBox::Ok);
  WarningBox("The following database does not exist:\r\rDescription: x");
  EXPECT_EQ(shown.Icon, QMessageBox::Warning);
  EXPECT_EQ(shown.Text, "The following database does not exist:\n\nDescription: x");

  AnswerBox(shown, QMessageBox::Cancel);
  // YesNoCancel shows three buttons, and pressing Cancel maps back to TMsgAnswer::Cancel.
  EXPECT_EQ(UI().MessageBox(TMsgKind::Information, "Go on?", "Restore", TMsgButtons::YesNoCancel), TMsgAnswer::Cancel);
  EXPECT_EQ(shown.Icon, QMessageBox::Information);
  EXPECT_EQ(shown.Buttons, QStringList({"Cancel", "No", "Yes"}));
}

TEST(QtUserInterface, LoggedErrorShowsTheExceptionMessage) {
  // While this lives, the application folder is a temporary one, so whatever LogError does in that
  // folder stays out of the real one.
  TTempAppFolder app;
  TQtUserInterface ui;
  // The wait cursor pushed here is expected to be gone once the error box has been answered
  // (checked at the end).
  ui.PushWaitCursor();
  TShownBox shown;
  AnswerBox(shown, QMessageBox::Ok);
  try {
    throw std::runtime_error("Table file Crops.DB: locked");
  } catch (...) {
    // LogError is called inside the catch so the active exception's message can be added. The
    // expected text shows it after a blank line, behind "Exception Message: ".
    LogError("Error: cannot open the tables.\r\nPlease contact Norvale for support.", "pCommonDB");
  }
  EXPECT_EQ(shown.Title, "Error");
  EXPECT_EQ(shown.Icon, QMessageBox::Critical);
  EXPECT_EQ(shown.Text, "Error: cannot open the tables.\nPlease contact Norvale for support.\n\n"
                        "Exception Message: Table file Crops.DB: locked");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUserInterface, CursorStackAndInputBox) {
  TQtUserInterface ui;
  {
    TWaitCursor outer;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    { TWaitCursor inner; }
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  WhenModalShows([](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), "Name of the\nreport:");
    dialog->setTextValue("Harvest 2005");
    dialog->accept();
  });
  QString value = "default";
  EXPECT_TRUE(UI().InputBox("New Report", "Name of the\rreport:", value));
  EXPECT_EQ(value, "Harvest 2005");

  // Rejecting the dialog makes InputBox return false and leaves value as it was.
  WhenModalShows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(UI().InputBox("New Report", "Name:", value));
  EXPECT_EQ(value, "Harvest 2005");
}

}  // namespace

// Once the program is ending, nothing waits for the user: no box is shown and every ask
// gets its safe answer.
TEST(QtUserInterface, StopAskingAnswersSafelyWithoutShowing) {
  TQtUserInterface ui;
  // From here every ask must return at once, without showing anything.
  ui.StopAsking();
  // Would a box show, this closes it and counts it (a box left open would hang the test).
  int shown = 0;
  // Every 10 ms this closes and counts any modal widget. Without it, a box that did show would
  // block the test forever.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&shown] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++shown;
      modal->close();
    }
  });
  watch.start(10);
  EXPECT_FALSE(ConfirmBox("Delete?"));
  // With nothing shown, a Yes/No/Cancel question answers Cancel, an OK box answers OK, the input
  // box and database choice refuse, and the file chooser returns an empty name.
  EXPECT_EQ(UI().MessageBox(TMsgKind::Confirmation, "Save?", "Confirm", TMsgButtons::YesNoCancel), TMsgAnswer::Cancel);
  EXPECT_EQ(UI().MessageBox(TMsgKind::Information, "Done.", "Information", TMsgButtons::OK), TMsgAnswer::OK);
  QString value = "x";
  EXPECT_FALSE(UI().InputBox("Report", "Name:", value));
  EXPECT_TRUE(UI().ChooseOpenFile("Open", "/tmp", "*").isEmpty());
  QString description, folder;
  EXPECT_FALSE(UI().SelectDatabase(description, folder));
  // Gives the 10 ms watch several more chances to catch a late box before the count is checked.
  QTest::qWait(50);
  EXPECT_EQ(shown, 0);
}

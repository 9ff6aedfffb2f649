/*
 * Tests the progress window and the free routines that show, step, update and hide it, along with
 * cancellable work that shows the window only after a delay. The routines share one window reached
 * through TfrmProgressBar::Current; it exists from a show call until HideProgress, and the other
 * routines do nothing while it is absent. The main test applies a table of steps in order, and
 * each row's expected values depend on the state the earlier rows left.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <functional>

#include "ShellTestUtil.h"
#include "TQtUserInterface.h"
#include "fProgressBar.h"

namespace {

// One row of the table: the call to make, then the window height, bar positions, maxima and
// captions expected after it.
struct TProgressStep {
  const char* What;
  std::function<void()> Call;
  int Height;
  int CurrentPos, CurrentMax, EntirePos, EntireMax;
  const char* CurrentCaption;
  const char* EntireCaption;  // null: the entire bar is hidden
};

TEST(ProgressWindow, BarsCaptionsAndHeightsFollowTheRoutines) {
  TQtUserInterface ui;
  // With one bar the height is 98, and with both bars 142. In UpdateProgressEx, a new current
  // maximum of 0 keeps the old one, and the steps are capped. For example, "a","b",0,0,5 moves the
  // entire bar from 1 to 2, its maximum, and 50 steps on a current maximum of 7 stop at 7.
  const TProgressStep steps[] = {
      {"one bar", [] { ShowProgress("Repairing Fields.DB", 3); }, 98, 0, 3, 0, 0, "Repairing Fields.DB", nullptr},
      {"step", [] { StepProgress(); }, 98, 1, 3, 0, 0, "Repairing Fields.DB", nullptr},
      {"steps stop at the maximum", [] { for (int i = 0; i < 5; ++i) StepProgress(); }, 98, 3, 3, 0, 0,
       "Repairing Fields.DB", nullptr},
      {"two bars", [] { ShowProgressEx("Table", "Database", 5, 2); }, 142, 0, 5, 0, 2, "Table", "Database"},
      {"item step", [] { UpdateProgressEx("Crops.DB", "Field data", 0, 1, 0); }, 142, 1, 5, 0, 2, "Crops.DB",
       "Field data"},
      {"next group", [] { UpdateProgressEx("Fields.DB", "Common", 7, 0, 1); }, 142, 0, 7, 1, 2, "Fields.DB", "Common"},
      {"zero max keeps the maximum", [] { UpdateProgressEx("a", "b", 0, 0, 5); }, 142, 0, 7, 2, 2, "a", "b"},
      {"big step stops at the maximum", [] { UpdateProgressEx("c", "d", 0, 50, 0); }, 142, 7, 7, 2, 2, "c", "d"},
      {"back to one bar", [] { ShowProgress("Packing", 4); }, 98, 0, 4, 2, 2, "Packing", nullptr},
  };
  // Each row checks the state its call leaves behind, and the same window stays current
  // throughout.
  for (const auto& s : steps) {
    s.Call();
    TfrmProgressBar* w = TfrmProgressBar::Current();
    ASSERT_NE(w, nullptr) << s.What;
    EXPECT_TRUE(w->isVisible()) << s.What;
    EXPECT_EQ(w->size(), QSize(302, s.Height)) << s.What;
    EXPECT_EQ(w->pbCurrent->value(), s.CurrentPos) << s.What;
    EXPECT_EQ(w->pbCurrent->maximum(), s.CurrentMax) << s.What;
    EXPECT_EQ(w->lblCurrent->text(), s.CurrentCaption) << s.What;
    EXPECT_EQ(w->pbEntire->isVisible(), s.EntireCaption != nullptr) << s.What;
    if (s.EntireCaption) {
      EXPECT_EQ(w->pbEntire->value(), s.EntirePos) << s.What;
      EXPECT_EQ(w->pbEntire->maximum(), s.EntireMax) << s.What;
      EXPECT_EQ(w->lblEntire->text(), s.EntireCaption) << s.What;
    }
  }
  TfrmProgressBar* w = TfrmProgressBar::Current();
  EXPECT_EQ(w->windowTitle(), "Progress...");
  EXPECT_EQ(w->pbCurrent->size(), QSize(281, 16));
  EXPECT_EQ(w->lblCurrent->width(), 281);
  EXPECT_TRUE(w->lblCurrent->wordWrap());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  HideProgress();
  EXPECT_EQ(TfrmProgressBar::Current(), nullptr);
}

TEST(ProgressWindow, RoutinesDoNothingWithoutAWindow) {
  TQtUserInterface ui;
  HideProgress();
  StepProgress();
  UpdateProgressEx("a", "b", 3, 1, 1);
  HideProgress();
  EXPECT_EQ(TfrmProgressBar::Current(), nullptr);
  // A maximum of 0 is stored as 0, but the widget's maximum stays above 0, so the bar does not
  // become the moving busy indicator.
  ShowProgress("Again", 0);  // an empty bar, not a busy one
  EXPECT_EQ(TfrmProgressBar::Current()->CurrentMax(), 0);
  EXPECT_EQ(TfrmProgressBar::Current()->pbCurrent->value(), 0);
  EXPECT_GT(TfrmProgressBar::Current()->pbCurrent->maximum(), 0);
  StepProgress();
  EXPECT_EQ(TfrmProgressBar::Current()->CurrentPosition(), 0);
  HideProgress();
}

TEST(ProgressWindow, CancellableWorkShowsCancelOnlyWhenItLastsAndStopsOnceItIsPressed) {
  TQtUserInterface ui;
  {
    TCancellableWork work("Printing the report...");
    EXPECT_FALSE(work.Cancelled());
    EXPECT_EQ(TfrmProgressBar::Current(), nullptr) << "short work shows nothing";
    // Waiting past kShowAfterMs lets the work show its window with a Cancel button.
    QThread::msleep(TCancellableWork::kShowAfterMs + 50);
    EXPECT_FALSE(work.Cancelled());
    TfrmProgressBar* w = TfrmProgressBar::Current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblCurrent->text(), "Printing the report...");
    EXPECT_TRUE(w->bitbtnCancel->isVisible());
    EXPECT_EQ(w->bitbtnCancel->text(), "Cancel");
    EXPECT_FALSE(w->bitbtnCancel->toolTip().isEmpty());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal) << "nothing else takes input meanwhile";
    // A widget maximum of 0 makes the bar move without a position.
    EXPECT_EQ(w->pbCurrent->maximum(), 0) << "a moving bar";
    QTest::mouseClick(w->bitbtnCancel, Qt::LeftButton);
    // The wait lets the work see the press within one kAskEveryMs period.
    QThread::msleep(TCancellableWork::kAskEveryMs + 20);
    EXPECT_TRUE(work.Cancelled());
    EXPECT_TRUE(work.Cancelled()) << "it stays cancelled";
  }
  // Leaving the scope ends the work and closes its window.
  EXPECT_EQ(TfrmProgressBar::Current(), nullptr) << "the window goes with the work";
  EXPECT_EQ(TCancellableWork::Current(), nullptr);
  ShowProgress("Plain", 2);
  EXPECT_FALSE(TfrmProgressBar::Current()->bitbtnCancel->isVisible()) << "other work cannot be cancelled";
  HideProgress();
}

}  // namespace

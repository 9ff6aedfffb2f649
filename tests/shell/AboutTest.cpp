/*
 * Tests the single TfrmAbout window, which serves both as the About dialog and as the frameless
 * start-up splash. TfrmAbout::Current names the window in use and is null once that window closes.
 * FlushDeferredDeletes runs the delayed deletions, so later checks see the window freed.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "ShellTestUtil.h"
#include "TQtUserInterface.h"
#include "fAbout.h"

namespace {

// Collects the text of every label below the window, nested ones included, so no check depends on
// which panel holds a label.
QStringList LabelTexts(QWidget* w) {
  QStringList texts;
  for (QLabel* label : w->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST(AboutWindow, DialogShowsTheVersionAndTheTexts) {
  TQtUserInterface ui;
  ShowAbout();
  TfrmAbout* w = TfrmAbout::Current();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "About");
  EXPECT_EQ(w->size(), QSize(386, 295));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->pnlInner->geometry(), QRect(8, 8, 366, 238));
  EXPECT_EQ(w->lblVersion->text(), "Version: 1.1.0");
  const QStringList texts = LabelTexts(w);
  for (const char* text : {"Acreline", "For Windows 95, 98, ME, NT, XP", "Created by:", "Norvale"})
    EXPECT_TRUE(texts.contains(text)) << text;
  EXPECT_TRUE(w->lblProduct->font().bold());
  EXPECT_EQ(w->bitbtnOK->text(), "OK");
  EXPECT_EQ(w->bitbtnOK->toolTip(), "Close the About dialog box");
  EXPECT_TRUE(w->bitbtnOK->isDefault());

  ShowAbout();  // the same window again
  EXPECT_EQ(TfrmAbout::Current(), w);
  w->bitbtnOK->click();
  EXPECT_EQ(TfrmAbout::Current(), nullptr);
  // A splash asked for while the closed dialog still awaits deletion gets a new window rather than
  // the closing one.
  ShowSplash();  // while the closed window still waits to be freed: a new one
  ASSERT_NE(TfrmAbout::Current(), nullptr);
  EXPECT_NE(TfrmAbout::Current(), w);
  ReleaseSplash();
  FlushDeferredDeletes();
  EXPECT_EQ(TfrmAbout::Current(), nullptr);
}

TEST(AboutWindow, SplashIsThePanelWithoutFrameAndIsReleased) {
  ShowSplash();
  TfrmAbout* w = TfrmAbout::Current();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // The splash is cut to the inner panel's size.
  EXPECT_EQ(w->size(), QSize(384, 257));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_GE(w->bitbtnOK->y(), 257);  // the OK button lies outside the splash
  ReleaseSplash();
  EXPECT_FALSE(w->isVisible());
  FlushDeferredDeletes();
  EXPECT_EQ(TfrmAbout::Current(), nullptr);
  // A second release, with no splash left, must do no harm.
  ReleaseSplash();  // nothing left to release
}

TEST(AboutWindow, ShowAboutTurnsAnOpenSplashIntoTheDialog) {
  TQtUserInterface ui;
  ShowSplash();
  TfrmAbout* splash = TfrmAbout::Current();
  ShowAbout();
  EXPECT_EQ(TfrmAbout::Current(), splash);
  // ShowAbout reuses the open splash, restores its frame and grows it to the dialog's 386 x 295.
  EXPECT_FALSE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(splash->size(), QSize(386, 295));
  ReleaseSplash();  // the dialog is no splash any more: it stays
  EXPECT_TRUE(splash->isVisible());
  splash->close();
  FlushDeferredDeletes();
  EXPECT_EQ(TfrmAbout::Current(), nullptr);
}

}  // namespace

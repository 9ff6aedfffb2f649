/*
 * Shows the About box, the splash, both progress windows and the screen-resolution notice in turn,
 * and saves an image of each to a file. The notice is modal, so its grab and its OK click are
 * queued with WhenModalShows before Execute.
 */
#include <gtest/gtest.h>
#include <QAbstractButton>
#include "ShellTestUtil.h"
#include "TQtUserInterface.h"
#include "fAbout.h"
#include "fProgressBar.h"
#include "TScreenResNotice.h"
#include <QMessageBox>
TEST(ZZGrab, Save) {
  TQtUserInterface ui;
  ShowAbout();
  TfrmAbout::Current()->grab().save("/tmp/about.png");
  TfrmAbout::Current()->close();
  ShowSplash();
  TfrmAbout::Current()->grab().save("/tmp/splash.png");
  ReleaseSplash();
  ShowProgressEx("Repairing table: Crops.DB in the database North Farm with a long caption", "Optimizing field database", 10, 4);
  UpdateProgressEx("Repairing table: Crops.DB in the database North Farm with a long caption", "Optimizing field database", 0, 6, 1);
  TfrmProgressBar::Current()->grab().save("/tmp/progress2.png");
  ShowProgress("Upgrading tables", 10);
  StepProgress();StepProgress();StepProgress();
  TfrmProgressBar::Current()->grab().save("/tmp/progress1.png");
  HideProgress();
  WhenModalShows([](QWidget* m){ m->grab().save("/tmp/notice.png"); qobject_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); });
  TScreenResNotice n; n.Execute();
}

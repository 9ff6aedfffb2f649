#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

#include "ScriptedUserInterface.h"
#include "ShellTestUtil.h"
#include "fACRMain.h"
#include "fAbout.h"

namespace {

TEST(MainWindow, CreationStepsGeometryBoxAndSplash) {
  TfrmACRMain w;
  w.DatabaseListProvider = [] { return QStringList({"North Farm", "barley trials", "Alpha"}); };
  w.FormCreate("North Farm");
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Acreline (ACR)");
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w.normalGeometry(), QRect(0, 0, 640, 450));

  QStringList items;
  for (int i = 0; i < w.cboDatabase->count(); ++i) items << w.cboDatabase->itemText(i);
  EXPECT_EQ(items, QStringList({"Alpha", "barley trials", "North Farm"}));
  EXPECT_EQ(w.cboDatabase->currentText(), "North Farm");
  EXPECT_FALSE(w.cboDatabase->isEditable());
  EXPECT_EQ(w.cboDatabase->width(), 314);
  EXPECT_EQ(w.cboDatabase->maxVisibleItems(), 8);

  for (QAction* a : {w.sbExit, w.sbReports, w.sbCalculator})
    EXPECT_EQ(w.tbMain->widgetForAction(a)->height(), 25) << a->toolTip().toStdString();
  EXPECT_EQ(w.sbExit->toolTip(), "Exit the Acreline");
  EXPECT_EQ(w.sbCalculator->text(), "");

  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 10);
  w.show();
  EXPECT_EQ(w.cboDatabase->toolTipDuration(), 5000);

  // The splash shown during creation is gone.
  FlushDeferredDeletes();
  EXPECT_EQ(TfrmAbout::Current(), nullptr);
}

TEST(MainWindow, MenusAndShortcuts) {
  TfrmACRMain w;
  QStringList menus;
  for (QAction* a : w.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Search", "&View", "&Options", "&Utilities", "&Reports", "&Help"}));
  EXPECT_EQ(w.mnuiFindFirst->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(w.mnuiFindNext->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(w.mnuiLists.size(), 16);
}

TEST(MainWindow, ClosingStoresPendingEditsAndEndsTheLoop) {
  TfrmACRMain w;
  int saves = 0;
  w.OnSaveAllChanges = [&saves] { ++saves; };
  QSignalSpy closed(&w, &TfrmACRMain::Closed);
  w.show();
  w.mnuiExit->trigger();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(w.isVisible());

  w.OnSaveAllChanges = [] { throw std::runtime_error("reported elsewhere"); };
  w.show();
  EXPECT_TRUE(w.close());  // a failed save does not stop the close
  EXPECT_EQ(closed.count(), 2);
}

TEST(MainWindow, ViewingAMissingTextFileNamesIt) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  TfrmACRMain w;
  w.mnuiErrorLog->trigger();
  w.mnuiLicence->trigger();
  EXPECT_EQ(ui.Texts(), QStringList({"The Error Log file: " + app.File("ErrorLog.txt") + " does not exist.",
                                     "The Software License file: " + app.File("License.txt") + " does not exist."}));
  EXPECT_EQ(ui.Messages[0].Kind, TMsgKind::Information);
}

TEST(ScreenResNotice, OnlySmallScreensInBothDirections) {
  const std::pair<QSize, bool> cases[] = {{{640, 480}, true},  {{799, 599}, true},  {{800, 480}, false},
                                          {{640, 600}, false}, {{800, 600}, false}, {{1920, 1080}, false}};
  for (const auto& [size, notice] : cases)
    EXPECT_EQ(TScreenResNotice::ScreenNeedsNotice(size), notice) << size.width() << "x" << size.height();
}

TEST(ScreenResNotice, ShowsUntilTickedAndRemembersPerUser) {
  QSettings(QSettings::UserScope, "Norvale", "ACR").clear();
  int shown = 0;
  auto answer = [&shown](bool tick) {
    WhenModalShows([&shown, tick](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      ++shown;
      EXPECT_EQ(box->windowTitle(), "Information");
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      EXPECT_EQ(box->text(), TScreenResNotice::Text());
      ASSERT_NE(box->checkBox(), nullptr);
      EXPECT_EQ(box->checkBox()->text(), "Do not show this message again.");
      box->checkBox()->setChecked(tick);
      box->button(QMessageBox::Ok)->click();
    });
  };
  {
    TScreenResNotice notice;
    notice.LoadSettings();
    answer(false);
    notice.Execute();
    EXPECT_EQ(shown, 1);
  }
  {
    TScreenResNotice notice;
    notice.LoadSettings();
    answer(true);
    notice.Execute();
    EXPECT_EQ(shown, 2);
  }
  QSettings store(QSettings::UserScope, "Norvale", "ACR");
  EXPECT_EQ(store.value("Options/mbACRMainFormScreenResCheck").toBool(), true);
  EXPECT_EQ(store.value("Options/mbACRMainFormScreenResResult").toInt(), 1);
  {
    TScreenResNotice notice;
    notice.LoadSettings();
    notice.Execute();  // would wait for an answer if it showed
    EXPECT_EQ(shown, 2);
  }
  EXPECT_TRUE(TScreenResNotice::Text().startsWith(
      "This program is best viewed with a screen resolution of 800 by 600 pixels.\n\n"
      "To change your display settings do the following:\n\n1. close all your programs\n"
      "2. press the Windows Start button \n"));
  QSettings(QSettings::UserScope, "Norvale", "ACR").clear();
}

}  // namespace

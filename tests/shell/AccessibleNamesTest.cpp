// Every control of the shell's windows is named by the caption it shows, or by its hint when
// it shows a picture only; the hint is its description.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "AccessibleNames.h"
#include "MaintenanceFixture.h"
#include "ShellTestUtil.h"
#include "dFieldData.h"
#include "fACRMain.h"
#include "fAbout.h"
#include "fDatabaseListEditor.h"
#include "fProgressBar.h"
#include "fSelectDatabase.h"

namespace {

using ShellAccessibleNames = TDataModuleTest;

TEST_F(ShellAccessibleNames, EveryWindowNamesItsControlsByCaptionOrHint) {
  TfrmACRMain main;
  main.SetDataModule(DM.get());
  main.FormCreate(DM->DatabaseDescription);
  TfrmDatabaseListEditor editor(*DM);
  TfrmSelectDatabase select(*DM);
  ShowAbout();
  TfrmProgressBar::ShowTwo("Tables", "Databases", 3, 2);
  ASSERT_NE(TfrmAbout::Current(), nullptr);
  ASSERT_NE(TfrmProgressBar::Current(), nullptr);
  for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&editor), static_cast<QWidget*>(&select),
                          static_cast<QWidget*>(TfrmAbout::Current()), static_cast<QWidget*>(TfrmProgressBar::Current())})
    EXPECT_EQ(AccessibleNameFaults(window), "") << window->objectName().toStdString();

  // The toolbar's picture-only button is named by its hint; the captioned ones by their captions.
  auto* calculator = qobject_cast<QToolButton*>(main.tbMain->widgetForAction(main.sbCalculator));
  ASSERT_NE(calculator, nullptr);
  EXPECT_EQ(calculator->accessibleName(), "Open the Windows Calculator");
  EXPECT_EQ(editor.bitbtnRemove->accessibleDescription(), "Remove the highlighted database");

  TfrmProgressBar::Release();
  TfrmAbout::Current()->close();
  FlushDeferredDeletes();
}

}  // namespace

// The main window's commands that open the screens, dialogs and reports of the layers
// beside the shell.
#include <QApplication>

#include "TStartup.h"
#include "fACRMain.h"
#include "wCalculator.h"

void TStartup::JoinScreens() {
  TScreenCommands& screens = FMainWindow->Screens;
  // The desk calculator; its result is not used.
  screens.ShowCalculator = [main = FMainWindow.get()] {
    TCalculatorDialog calculator(main);
    calculator.exec();
  };
}

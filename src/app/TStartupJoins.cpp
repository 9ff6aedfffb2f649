// The main window's commands that open the screens, dialogs and reports of the layers
// beside the shell.
#include "TStartup.h"
#include "fACRMain.h"

void TStartup::JoinScreens() {
  TScreenCommands& screens = FMainWindow->Screens;
  (void)screens;
}

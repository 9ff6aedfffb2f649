// The main window's commands that open the screens, dialogs and reports of the layers
// beside the shell.
#include <QApplication>

#include "TQtUserInterface.h"
#include "TStartup.h"
#include "dFieldData.h"
#include "fACRMain.h"
#include "fFieldBoundaries.h"
#include "fFieldData.h"
#include "fFieldGrid.h"
#include "fFieldLocate.h"
#include "fListEditor.h"
#include "fReportManager.h"
#include "fSelectDatabase.h"
#include "wCalculator.h"

void TStartup::JoinScreens() {
  FUserInterface->SelectDatabaseHandler = [this](QString& description, QString& folder) {
    return SelectDatabase(*FDataModule, FSelectDatabase, description, folder);
  };
  TScreenCommands& screens = FMainWindow->Screens;
  TDM_FieldData* dataModule = FDataModule.get();
  screens.ShowFieldDataScreen = [dataModule, main = FMainWindow.get()] {
    return ::ShowFieldDataScreen(main->mdiArea, *dataModule);
  };
  screens.FieldDataScreenExists = [] { return frmFieldData() != nullptr; };
  screens.ExportFieldGrid = [](TFieldGridExport kind) { ExportFieldGrid(ActiveFieldGrid(), kind); };
  screens.ResetFieldGrid = [] { ResetFieldGridLayout(ActiveFieldGrid()); };
  screens.LocateField = [dataModule, main = FMainWindow.get()](bool fromFirst, QString& field, QString& value) {
    LocateRecord(&dataModule->datFields, fromFirst, field, value, main);
  };
  screens.ShowListEditor = [dataModule](TListID list) { return ShowListEditor(*dataModule, list); };
  screens.ShowReportManager = [main = FMainWindow.get()](const recReportParams& params) {
    return ShowReportManager(params, main);
  };
  // Ending on a signal nobody can be asked: an unsaved report design is dropped.
  screens.CloseReportWriter = [this] { return CloseReportWriter(!FShutdownRequested); };
  screens.ImportFieldBoundaries = [dataModule, main = FMainWindow.get()] { ImportFieldBoundaries(*dataModule, main); };
  screens.ExportFieldBoundaries = [dataModule, main = FMainWindow.get()] {
    ExportFieldBoundariesCommand(*dataModule, main);
  };
  // The desk calculator; its result is not used.
  screens.ShowCalculator = [main = FMainWindow.get()] {
    TCalculatorDialog calculator(main);
    calculator.exec();
  };
}

#include "TStartup.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

#include <exception>

#include "TQtUserInterface.h"
#include "dFieldData.h"
#include "pUpdateACR.h"
#include "TShutdownSignals.h"
#include "TSingleInstance.h"
#include "fACRMain.h"
#include "fAbout.h"
#include "fSelectDatabase.h"
#include "pACRCommon.h"
#include "pAppFolderSetup.h"
#include "pReadyReports.h"

TStartup::TStartup(QApplication& app) : FApp(app), FUserInterface(std::make_unique<TQtUserInterface>()) {}

// Windows first, the data module last (its destruction writes the settings file).
TStartup::~TStartup() {
  FSelectDatabase.reset();
  FMainWindow.reset();
  FDataModule.reset();
}

int TStartup::Run() {
  // From here on a signal ends the program in order, also while it is still starting.
  InstallShutdownSignals([this] { OnShutdownSignal(); });
  if (!CheckSingleInstance()) return 0;
  if (!PrepareAppFolder()) return 1;
  SetTitle();
  if (!CreateDataModule()) return 0;
  CreateMainWindow();
  if (!OpenCurrentDatabase()) return 0;
  ShowFieldDataScreen();
  return RunEventLoop();
}

// False when another copy runs: it has been asked to come forward and this one ends silently.
bool TStartup::CheckSingleInstance() { return !CheckAppAlreadyRunning(QString::fromLatin1(kAppTitle)); }

void TStartup::SetTitle() {
  QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
  QApplication::setApplicationDisplayName(QString::fromLatin1(kAppTitle));
  QApplication::setApplicationVersion(QStringLiteral(ACR_VERSION));
  QApplication::setWindowIcon(QIcon(ProductPixmap(64)));
  // The program ends when the main window closes, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);
}

// The data module (settings, catalogue, current database); false when it has asked the
// program to end, after reporting why.
bool TStartup::CreateDataModule() {
  FDataModule = std::make_unique<TDM_FieldData>();
  if (FDataModule->TerminateRequested()) return false;
  // Every later opening of a field database runs the version check and upgrade first.
  InstallDatabaseUpgrade(*FDataModule);
  AddReadyReports(FDataModule->tblReportsList);
  FDatabasePath = FDataModule->DatabasePath;
  FDatabaseDescription = FDataModule->DatabaseDescription;
  return true;
}

void TStartup::CreateMainWindow() {
  FMainWindow = std::make_unique<TfrmACRMain>();
  FMainWindow->SetDataModule(FDataModule.get());
  JoinScreens();
  FMainWindow->FormCreate(FDatabaseDescription);
}

// Steps 5 to 7, done by the data module: the upgrade (false ends the program; it has
// reported), the connection of the field database (false reports "Error: cannot initialize
// the database." and ends the program), and the opening of the tables (result not looked at).
bool TStartup::OpenCurrentDatabase() { return FDataModule->OpenDatabaseAtStartUp(); }

// The Field Data screen's opening reports its own failures.
void TStartup::ShowFieldDataScreen() {
  if (FMainWindow->Screens.ShowFieldDataScreen) FMainWindow->Screens.ShowFieldDataScreen();
}

void TStartup::OnShutdownSignal() {
  FShutdownRequested = true;
  // No box waits for the user from now on; one already waiting gets its safe answer.
  FUserInterface->StopAsking();
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (!modal->close()) break;
  }
  if (FMainWindow && FMainWindow->isVisible()) FMainWindow->close();  // stores pending edits
  QCoreApplication::quit();
}

int TStartup::RunEventLoop() {
  TfrmACRMain* main = FMainWindow.get();
  if (FShutdownRequested) {  // a signal came during start-up
    main->close();
    return 0;
  }
  QObject::connect(main, &TfrmACRMain::Closed, &FApp, &QCoreApplication::quit);
  main->show();
  FApp.exec();
  return 0;
}

#include "TStartup.h"

#include <QApplication>
#include <QIcon>

#include <exception>

#include "TQtUserInterface.h"
#include "TShutdownSignals.h"
#include "TSingleInstance.h"
#include "fACRMain.h"
#include "fAbout.h"
#include "pACRCommon.h"
#include "pErrorLog.h"

TStartup::TStartup(QApplication& app) : FApp(app), FUserInterface(std::make_unique<TQtUserInterface>()) {}

// Windows first, the data module last.
TStartup::~TStartup() { FMainWindow.reset(); }

int TStartup::Run() {
  // From here on a signal ends the program in order, also while it is still starting.
  InstallShutdownSignals([this] { OnShutdownSignal(); });
  if (!CheckSingleInstance()) return 0;
  SetTitle();
  if (!CreateDataModule()) return 0;
  CreateMainWindow();
  if (!UpgradeDatabase()) return 0;
  if (!ConnectFieldDatabase()) {
    LogError(QStringLiteral("Error: cannot initialize the database."), QStringLiteral("Source"));
    return 0;
  }
  OpenTables();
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

// Joined with the data module: create TDM_FieldData (settings, catalogue, current database);
// false when it has asked the program to end. Then FDatabasePath and FDatabaseDescription
// take its DatabasePath and DatabaseDescription.
bool TStartup::CreateDataModule() { return true; }

void TStartup::CreateMainWindow() {
  FMainWindow = std::make_unique<TfrmACRMain>();
  // Joined with the data module: FMainWindow->DatabaseListProvider and OnSaveAllChanges.
  FMainWindow->FormCreate(FDatabaseDescription);
}

// Joined with the upgrade: UpgradeDatabase(FDatabaseDescription, FDatabasePath).
bool TStartup::UpgradeDatabase() { return true; }

// Joined with the data module: SetDatabasePath(field database connection, FDatabasePath).
bool TStartup::ConnectFieldDatabase() { return true; }

// Joined with the data module: OpenTables (reports its own failures).
void TStartup::OpenTables() {}

// Joined with the Field Data screen: ShowFieldDataScreen (reports its own failures).
void TStartup::ShowFieldDataScreen() {}

void TStartup::OnShutdownSignal() {
  FShutdownRequested = true;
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

// The program's start-up and shutdown, step by step. Each step either delivers what the
// next one relies on or ends the program.
//
//   1 CheckSingleInstance   a second start brings the first forward and ends with status 0
//     PrepareAppFolder      a user's application folder made and filled from the shipped one;
//                           false has reported and ends the program with status 1
//   2 SetTitle              the application title "Acreline"
//   3 CreateDataModule      settings, catalogue, current database; may ask the program to end
//   4 CreateMainWindow      TfrmACRMain with the splash shown meanwhile; stays hidden
//   5 UpgradeDatabase       the version check and upgrade; false ends the program
//   6 ConnectFieldDatabase  false reports and ends the program
//   7 OpenTables            result not looked at
//     (5 to 7 are the data module's OpenDatabaseAtStartUp)
//   8 ShowFieldDataScreen   (joined with the Field Data screen) result not looked at
//   9 RunEventLoop          until the main window closes
//
// Shutdown: closing the main window stores pending edits (SaveAllChanges), the event loop
// ends, the windows are destroyed, then the data module (which writes the settings file).
// SIGTERM, SIGINT and SIGHUP close the main window the same way; one that comes while the
// program is still starting ends it in order once the steps are done.
#pragma once

#include <QString>

#include <memory>

class QApplication;
class TDM_FieldData;
class TfrmACRMain;
class TfrmSelectDatabase;
class TQtUserInterface;

class TStartup {
public:
  explicit TStartup(QApplication& app);
  ~TStartup();
  TStartup(const TStartup&) = delete;
  TStartup& operator=(const TStartup&) = delete;

  // Runs the steps in order; the process's exit status.
  int Run();

private:
  bool CheckSingleInstance();
  void SetTitle();
  bool CreateDataModule();
  void CreateMainWindow();
  void JoinScreens();  // the main window's commands that open screens, dialogs and reports
  bool OpenCurrentDatabase();  // steps 5 to 7
  void ShowFieldDataScreen();
  int RunEventLoop();
  void OnShutdownSignal();

  // Destroyed in reverse order: the main window before the data module (declare the data
  // module between the user interface and the main window), the user interface last.
  QApplication& FApp;
  std::unique_ptr<TQtUserInterface> FUserInterface;
  std::unique_ptr<TDM_FieldData> FDataModule;
  std::unique_ptr<TfrmACRMain> FMainWindow;
  std::unique_ptr<TfrmSelectDatabase> FSelectDatabase;  // made at its first use, kept
  // State taken from the data module after step 3.
  QString FDatabasePath;
  QString FDatabaseDescription;
  bool FShutdownRequested = false;
};

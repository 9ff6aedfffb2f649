// The main window: the frame of the program with its menus, toolbar and database box.
// The child windows (the Field Data screen) live in its MDI area.
#pragma once

#include <QMainWindow>

#include <functional>

#include "TScreenResNotice.h"

class QAction;
class QComboBox;
class QMdiArea;
class QToolBar;

// Hints show 10 ms after the pointer comes to rest and stay 5000 ms, application-wide.
void ApplyHintTiming();

class TfrmACRMain final : public QMainWindow {
  Q_OBJECT
public:
  static constexpr int kToolButtonHeight = 25;

  explicit TfrmACRMain(QWidget* parent = nullptr);

  // The creation steps: splash shown meanwhile, hint timing, geometry (640 x 450 at the
  // top-left corner, then maximized), toolbar height, the notice's stored settings, the
  // database box filled and set to DatabaseDescription, the splash released (also on
  // failure), then the screen-resolution notice on a small screen. The window stays hidden.
  void FormCreate(const QString& databaseDescription);

  // Refills the database box from DatabaseListProvider (sorted, letter case ignored).
  void RefreshDatabaseBox();

  // Joined by the data module: the catalogue's descriptions for the database box, and
  // what closing stores (pending edits of every open table).
  std::function<QStringList()> DatabaseListProvider;
  std::function<void()> OnSaveAllChanges;

  // Opens License.txt, Readme.txt or ErrorLog.txt of the application folder in the
  // desktop's text viewer; a missing file is named in an information box.
  void ViewTextFile(const QString& fileName, const QString& errorText, const QString& missingText);

  QMdiArea* mdiArea;
  QToolBar* tbMain;
  QComboBox* cboDatabase;
  TScreenResNotice mbACRMainFormScreenRes;

  // Menu commands, wired by the parts that do their work.
  QAction* mnuiNewDatabase;
  QAction* mnuiOpenDatabase;
  QAction* mnuiExportExcel;
  QAction* mnuiExportCsv;
  QAction* mnuiExportTab;
  QAction* mnuiExportHtml;
  QAction* mnuiExit;
  QAction* mnuiFieldData;
  QList<QAction*> mnuiLists;  // the Lists submenu, in menu order
  QAction* mnuiDatabaseList;
  QAction* mnuiFindFirst;
  QAction* mnuiFindNext;
  QAction* mnuiLicence;
  QAction* mnuiReadMe;
  QAction* mnuiErrorLog;
  QAction* mnuiResetGrid;
  QAction* mnuiBackup;
  QAction* mnuiRestore;
  QAction* mnuiImportParadox;
  QAction* mnuiOptimize;
  QAction* mnuiReportManager;
  QAction* mnuiAbout;
  QAction* sbExit;
  QAction* sbReports;
  QAction* sbCalculator;

signals:
  // The window has closed: the program ends its event loop.
  void Closed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildMenus();
  void BuildToolBar();
};

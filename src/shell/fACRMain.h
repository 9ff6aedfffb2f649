// The main window: the frame of the program with its menus, toolbar and database box.
// The child windows (the Field Data screen) live in its MDI area.
#pragma once

#include <QMainWindow>

#include <QComboBox>

#include <functional>

#include "TScreenResNotice.h"
#include "dLists.h"
#include "dReportParams.h"
#include "wFieldList.h"

class QAction;
class QMdiArea;
class QToolBar;
class TDM_FieldData;

// The database box: a drop-down list without free typing that tells when its list opens.
// Its choice changes only in the dropped-down list (a click, or Enter on the highlighted
// row), so `activated` means a choice made there: the wheel passes over the closed box,
// and the keys that would step through it (arrows, Page, Home, End, a letter) open the
// list instead; Delete and Backspace do nothing.
class TDatabaseBox final : public QComboBox {
  Q_OBJECT
public:
  explicit TDatabaseBox(QWidget* parent = nullptr);
  void showPopup() override;
signals:
  void DroppedDown();
protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

// Commands whose windows live with the screens and reports; the start-up joins them.
// An unjoined command reports the failure its window would report.
struct TScreenCommands {
  std::function<bool()> ShowFieldDataScreen;
  std::function<bool()> FieldDataScreenExists;
  std::function<void(TFieldGridExport)> ExportFieldGrid;
  std::function<void()> ResetFieldGrid;  // the screen's grid back to its design layout
  // Searches the fields from the first record or on from the current one; the user may
  // change the field and the value, which come back changed.
  std::function<void(bool fromFirst, QString& fieldName, QString& value)> LocateField;
  std::function<bool(const recReportParams&)> ShowReportManager;
  // Closes the report writer; false when the user keeps an unsaved report open.
  std::function<bool()> CloseReportWriter;
  // The list editor on a list of the Lists submenu.
  std::function<bool(TListID list)> ShowListEditor;
  std::function<void()> ShowCalculator;
  // Utilities: field boundaries read from a file into the database, and written to one.
  std::function<void()> ImportFieldBoundaries;
  std::function<void()> ExportFieldBoundaries;
};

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

  // The data module whose databases the commands work on (not owned); set before FormCreate.
  void SetDataModule(TDM_FieldData* dataModule) { FDataModule = dataModule; }
  TScreenCommands Screens;

  // Refills the database box from the catalogue (sorted, letter case ignored); a failure
  // ends the refill silently.
  void RefreshDatabaseBox();
  // The database box shows the current database's description (inserted in its sorted
  // place when the catalogue does not list it).
  void ShowCurrentDatabase();

  // The box's text when its list last dropped down.
  QString PreviousDatabaseDescription;
  // The last search's field and value.
  QString SearchFieldName;
  QString SearchValue;

  // Opens File (License.txt, Readme.txt or ErrorLog.txt) in the
  // desktop's text viewer; a missing file is named in an information box.
  void ViewTextFile(const QString& file, const QString& errorText, const QString& missingText);

  QMdiArea* mdiArea;
  QToolBar* tbMain;
  TDatabaseBox* cboDatabase;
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
  QList<QAction*> mnuiLists;  // the Lists submenu, indexed by TListID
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
  QAction* mnuiImportBoundaries;
  QAction* mnuiExportBoundaries;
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
  void ConnectCommands();
  void ShowInDatabaseBox(const QString& text);

  // Commands (fACRMainCommands.cpp).
  void NewDatabase1Click();
  void OpenDatabaseClick();
  void FieldData1Click();
  void ExportFieldGridClick(TFieldGridExport kind);
  void FindClick(bool fromFirst);
  void ResetGridClick();
  void BackupClick();
  void RestoreClick();
  void ImportParadoxClick();
  void OptimizeClick();
  void ReportManager1Click();
  void ListClick(TListID list);
  void DatabaseBoxCloseUp();

  TDM_FieldData* FDataModule = nullptr;
};

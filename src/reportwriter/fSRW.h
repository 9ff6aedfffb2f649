// The report writer's window: the search page (tables, fields, conditions, sort order and
// the links between the tables), the layout page, the preview and the statement.
#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>

#include "rwConnection.h"
#include "rwDefinition.h"
#include "rwReportWriter.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class TReportPreview;

class TSRW final : public QMainWindow, public IReportWriter {
  Q_OBJECT
public:
  explicit TSRW(QWidget* parent = nullptr);
  ~TSRW() override;

  // The settings of the writer.
  static inline const QString FileExtension = QStringLiteral("SRW");
  static inline const QString NewReportName = QStringLiteral("Untitled");
  static inline const QString Caption = QStringLiteral("Shazam Report Wizard");
  static inline const QString HelpFile = QStringLiteral("CreatingReports.html");

  // The folders whose tables reports read.
  void SetDatabase(const QString& fieldFolder, const QString& commonFolder) override;
  const TReportCatalog& Catalog() const { return FCatalog; }

  bool Activate() override;
  bool IsOpen() const override;
  bool NewReport() override;
  bool QuerySaveChanges() override;
  bool SaveToFile(const QString& file) override;
  bool OpenFile(const QString& file) override;
  void ShowPreview() override;
  bool Print() override;
  void CloseWithoutSaving() override;

  // The report as the pages show it.
  TReportDefinition Definition();
  void SetDefinition(const TReportDefinition& definition);
  QString FileName() const { return FFileName; }

  // Picks the printer; the default shows the print dialog. When no printer is set up,
  // the user is asked for a PDF file to print to instead.
  std::function<bool(QPrinter&)> ChoosePrinter;

  // Menu commands.
  void mnuiNewClick();
  void mnuiOpenClick();
  void mnuiSaveClick();
  void mnuiSaveAsClick();
  void mnuiPrintClick();
  void mnuiExportPdfClick();
  void mnuiExportHtmlClick();
  void mnuiExportCsvClick();
  void mnuiHelpClick();

  QTabWidget* pgctlPages;
  QWidget* tsSearch;
  QWidget* tsLayout;
  QWidget* tsPreview;
  QWidget* tsSql;
  // Search page.
  QTreeWidget* tvAvailable;    // tables with their fields
  QListWidget* lstTables;      // tables of the report
  QTableWidget* gridFields;    // Table, Field, Alias, Total
  QTableWidget* gridConditions;  // Table, Field, Comparison, Value
  QTableWidget* gridOrder;     // Table, Field, Descending
  QTableWidget* gridLinks;     // Table, Field, Linked Table, Linked Field, Keep unmatched
  // Layout page.
  QLineEdit* edtTitle;
  QTableWidget* gridColumns;   // Column, Title, Width, Format
  QTableWidget* gridGroups;    // Column, Caption
  QTableWidget* gridTotals;    // Column, Total
  QCheckBox* cbPageHeader;
  QCheckBox* cbPageFooter;
  QCheckBox* cbLandscape;
  TReportPreview* rwPreview;
  QPlainTextEdit* memSql;
  QCheckBox* cbEditedSql;

  QAction* mnuiNew;
  QAction* mnuiOpen;
  QAction* mnuiSave;
  QAction* mnuiSaveAs;
  QAction* mnuiPrint;
  QAction* mnuiExportPdf;
  QAction* mnuiExportHtml;
  QAction* mnuiExportCsv;
  QAction* mnuiClose;
  QAction* mnuiHelp;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildSearchPage();
  void BuildLayoutPage();
  void BuildMenus();
  void PageChanged(int index);
  void FillPages();
  void CollectPages();
  void RefreshSql();
  void AddChosenField();
  void AddCondition();
  void AddOrder();
  void AddLink();
  void AddTable(const QString& table);
  void RemoveTable();
  void ColumnsFromSearch();
  void ReportError(const QString& error);
  // Runs a report to an output as work the user can cancel; reports a failure once the
  // progress window is gone.
  bool RunReport(const QString& caption, const std::function<bool(QString&)>& run);
  bool Export(const QString& filter, const QString& extension,
              const std::function<bool(const QString&, QString&)>& write);

  TReportCatalog FCatalog;
  TReportDefinition FDefinition;
  QString FFileName;
  QString FSavedText;  // the report as last opened or saved
  int FShownPage = 0;
  bool FFilling = false;
};

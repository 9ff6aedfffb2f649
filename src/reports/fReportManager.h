// The Report Manager: the list of the user's reports, with the commands that add, create,
// edit, rename, remove, preview and print them through the report writer.
#pragma once

#include <QDialog>
#include <QString>

#include "dReportParams.h"
#include "eDataSource.h"

class IReportWriter;
class QPushButton;
class QToolButton;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TSRW;

class TfrmReportManager final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmReportManager(const recReportParams& params, QWidget* owner = nullptr);
  ~TfrmReportManager() override;

  void bitbtnAddClick();
  void bitbtnRemoveClick();
  void bitbtnCreateClick();
  void bitbtnEditReportClick();
  void bitbtnEditNameClick();
  void bitbtnPreviewClick();
  void bitbtnPrintClick();
  void wwDBGrid1DblClick();
  void wwDBComboDlg1CustomDlg();

  // Puts the chosen file into the current row (its name too when the row has none);
  // false when cancelled or failed.
  bool ChooseReportFile();
  // Asks for the row's name and stores the row.
  void EditReportName();
  void CreateReport();

  QPushButton* bitbtnAdd;
  QPushButton* bitbtnRemove;
  QPushButton* bitbtnCreate;
  QPushButton* bitbtnEditReport;
  QPushButton* bitbtnEditName;
  QPushButton* bitbtnPreview;
  QPushButton* bitbtnPrint;
  QPushButton* bitbtnClose;
  TDBGrid* wwDBGrid1;
  TDBEdit* wwDBComboDlg1;
  QToolButton* btnReportPath;
  TDBNavigator* dbnReports;

protected:
  void done(int result) override;

private:
  TTable& Table() const;
  void OpenTable();
  QString CurrentPath() const;
  // Opens the current report in the writer and shows its preview; false when nothing was
  // opened (not a writer report, the writer already open, or a failure already reported).
  bool OpenForPreview();

  recReportParams FParams;
  TDataSource FSource;
};

// The writer the manager uses: the one set here, else the program's report writer window
// (made on first use; it lives on its own once opened).
IReportWriter& ReportWriter();
void SetReportWriter(IReportWriter* writer);
TSRW* ReportWriterWindow();

// A path the report writer opens: upper-cased it contains ".SRW".
bool IsReportWriterPath(const QString& path);

// Closes the report writer window when it is open. Asking, an unsaved report is offered for
// saving first and Cancel keeps the window open (false); otherwise the report is dropped.
bool CloseReportWriter(bool askToSave);

// Shows the Report Manager on Params, modal to Owner (the main window) only, so the report
// writer it opens takes input meanwhile; false when it could not be shown (reported).
bool ShowReportManager(const recReportParams& params, QWidget* owner);

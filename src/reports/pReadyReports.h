// The ready reports shipped in the "Reports" folder beside the program.
#pragma once

#include <QList>
#include <QString>

class TTable;

struct TReadyReport {
  QString Name;  // the name the Report Manager lists
  QString File;  // the file in the Reports folder
};

// The ready reports in the order they are listed.
const QList<TReadyReport>& ReadyReports();

// The folder beside the program that holds them.
QString GetReadyReportsFolder();

// Lists the ready reports whose files exist in the reports list, but only while the list
// is empty (a new installation). Opens the table when closed. False on a failure (reported).
bool AddReadyReports(TTable& reportsTable);

// The ready reports shipped in the "Reports" folder beside the program.
#pragma once

#include <QList>
#include <QString>

class TTable;

struct TReadyReport {
  QString Name;  // the name the Report Manager lists
  QString File;  // the file in the Reports folder
};

// The ready reports in the order they are listed. A new one needs only its file in the
// Reports folder and its entry here.
const QList<TReadyReport>& ReadyReports();

// The folder beside the program that holds them.
QString GetReadyReportsFolder();

// The record of the ready reports already offered to the reports list: "ReadyReports.ini"
// beside that list in the Common folder, one key per report file in its section "Offered".
QString GetReadyReportsRecordFile();

// Lists each ready report whose file exists and that the record does not name yet, and
// records it, so every ready report is offered once: one the user removed stays removed, a
// newly shipped one reaches an existing list. A report whose name or file the list holds
// already is recorded without a second row. A list kept before the record existed counts
// the first ready reports as offered. Opens the table when closed. False on a failure
// (reported).
bool AddReadyReports(TTable& reportsTable);

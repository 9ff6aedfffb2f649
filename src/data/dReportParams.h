// What the main window hands to the report manager.
#pragma once

#include <QString>

class TTable;

struct recReportParams {
  QString DatabasePath;         // folder of the current field database
  QString DatabaseDescription;  // its description
  QString ReportsPath;          // the reports folder
  TTable* ReportsTable = nullptr;  // the data module's ReportsList.db table
};

// Every control of the Report Manager is named by the caption it shows ("Add", not its hint),
// or by its hint when it shows a picture only; the hint is its description.
#include <QDir>
#include <gtest/gtest.h>

#include "AccessibleNames.h"
#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "dReportParams.h"
#include "fReportManager.h"

namespace {

using ReportAccessibleNames = TDataModuleTest;

TEST_F(ReportAccessibleNames, ManagerNamesControlsByCaptionOrHint) {
  recReportParams params;
  params.DatabasePath = CurrentPath();
  params.DatabaseDescription = DM->DatabaseDescription;
  params.ReportsPath = App("Reports");
  params.ReportsTable = &DM->tblReportsList;
  QDir().mkpath(params.ReportsPath);
  TfrmReportManager manager(params);
  EXPECT_EQ(AccessibleNameFaults(&manager), "");
}

}  // namespace

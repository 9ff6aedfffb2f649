#include "pOptimize.h"

#include <QFileInfo>

#include "dFieldData.h"
#include "eDatabase.h"
#include "pCommonDB.h"
#include "eRepair.h"
#include "pACRCommon.h"
#include "pErrorLog.h"
#include "pUserInterface.h"

namespace {

// One pass over the tables: Work runs on each existing file; a failure there only marks
// the table. A failure around it reports ErrorText + the file in hand and gives optFailed.
template <typename TWork>
unsigned char RunPass(const QString& folder, const QStringList& tables, const QString& caption,
                      const QString& errorText, TWork work) {
  QString fileName;
  TWaitCursor wait;
  try {
    bool anyFailed = false;
    ShowProgress(caption, static_cast<int>(tables.size()));
    for (const QString& table : tables) {
      fileName = AddTrailingBackslash(folder) + table;
      if (QFileInfo::exists(fileName)) {
        try {
          work(fileName);
        } catch (...) {
          anyFailed = true;
        }
      }
      StepProgress();
    }
    HideProgress();
    return anyFailed ? optTableFailed : optDone;
  } catch (...) {
    LogError(errorText + fileName, QStringLiteral("pCommonDB"));
    HideProgress();
    return optFailed;
  }
}

}  // namespace

unsigned char RepairTables(const QString& folder, const QStringList& tables) {
  return RunPass(folder, tables, QStringLiteral("Optimizing tables..."), QStringLiteral("Error: cannot repair table: \r\n"),
                 [](const QString& file) { RepairTable(file); });
}

unsigned char ReindexTables(const QString& folder, const QStringList& tables) {
  return RunPass(folder, tables, QStringLiteral("Re-indexing tables..."),
                 QStringLiteral("Error: cannot re-index table: \r\n"), [](const QString& file) { ReindexTable(file); });
}

unsigned char OptimizeFolder(const QString& folder) {
  try {
    // What an interrupted repair left is put back before the tables are listed.
    RecoverTableFiles(folder);
    const QStringList tables = GetTableList(folder, true);
    const unsigned char repaired = RepairTables(folder, tables);
    const unsigned char reindexed = ReindexTables(folder, tables);
    return repaired > optTableFailed && reindexed > optTableFailed ? optDone : optTableFailed;
  } catch (...) {
    return optFailed;
  }
}

void mnuiOptimizeDatabasesClick(TDM_FieldData& dataModule) {
  if (!ConfirmBox(QStringLiteral("Optimizing the current database could take several minutes.\r\nDo you want to do it now?")))
    return;
  QString description;
  dataModule.GetDatabaseDescription(description);
  QString folder = dataModule.GetDatabasePath();
  const QString localFolder = GetLocalFolder();
  const QString commonFolder = GetCommonFolder();
  try {
    dataModule.CloseDatabase();
    // A table file is repaired only while no table object has it open.
    SetTablesActive(dataModule, 0, false);
    const unsigned char outcome = OptimizeFolder(folder);
    OptimizeFolder(localFolder);
    OptimizeFolder(commonFolder);
    if (outcome == optDone)
      InformationBox(QStringLiteral("Successfully optimized the current database."));
    else
      WarningBox(QStringLiteral("Errors occurred during the optimization process.\r\nPlease contact Norvale for support."));
  } catch (...) {
  }
  dataModule.OpenDatabase(description, folder);
}

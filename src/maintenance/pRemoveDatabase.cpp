/*
 * Removes the catalogue's current database row and empties its folder. Empty, relative or missing
 * paths only drop the row, and program folders are refused. closeTables runs only once removal
 * goes ahead, and its flag turns a later failure into rmrStopped instead of rmrNotAsked.
 */
#include "pRemoveDatabase.h"

#include <QDir>
#include <QFileInfo>

#include "dFieldData.h"
#include "eField.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pProgramFolders.h"
#include "pUserInterface.h"

namespace {

const QString kSource = QStringLiteral("frmDatabaseListEditor");
constexpr int kCatalogueAsideGroup = 99;

// Sets the catalogue's group aside for one call and puts it back, also on failure.
class TGroupAside {
public:
  // Saves the catalogue's Tag and sets the given group, so the catalogue is outside group 0 while
  // SetTablesActive closes that group; the destructor restores the Tag.
  TGroupAside(TTable& table, int group) : FTable(table), FGroup(table.Tag()) { FTable.SetTag(group); }
  ~TGroupAside() { FTable.SetTag(FGroup); }

private:
  TTable& FTable;
  int FGroup;
};

}  // namespace

TRemoveResult bitbtnRemoveClick(TDM_FieldData& dataModule) {
  TTable& catalogue = dataModule.tblDatabases;
  bool closed = false;
  const auto closeTables = [&] {
    TGroupAside aside(catalogue, kCatalogueAsideGroup);
    // Set before closing, so a throw from SetTablesActive still counts as closed and reports
    // rmrStopped.
    closed = true;
    SetTablesActive(dataModule, 0, false);
  };
  try {
    const QString stored = catalogue.FieldByName(QStringLiteral("Database Path")).AsString();
    const QString folder = AddTrailingBackslash(stored);
    // An empty or relative path is never emptied; it falls to the missing-folder branch, which
    // only deletes the row.
    const bool usable = !stored.isEmpty() && QDir::isAbsolutePath(stored);

    if (usable && QFileInfo(folder).isDir()) {
      if (IsProgramFolder(folder)) {
        LogError(QStringLiteral("Error: cannot delete files in the selected database.\r\nThe folder: \"") + folder +
                     QStringLiteral("\" holds the program's own files."),
                 kSource);
        return rmrNotAsked;
      }
      if (!ConfirmBox(QStringLiteral("WARNING: If you remove the highlighted database, \ryou will permanently DELETE "
                                     "ALL the data in that database.\r\rAre you sure?")))
        return rmrNotAsked;
      closeTables();
      if (!DeleteFilesByMask(folder + QStringLiteral("*.*"))) {
        LogError(QStringLiteral("Error: cannot delete files in the selected database."), kSource);
        return rmrStopped;
      }
      // Moves the working directory to the application folder so the emptied folder is not the
      // current one; a failed rmdir is logged and the row is still deleted.
      QDir::setCurrent(GetAppFolder());
      if (!QDir().rmdir(folder)) LogError(QStringLiteral("Error: cannot remove the directory: ") + folder, kSource);
      catalogue.Delete();
      return rmrRemoved;
    }
    LogError(QStringLiteral("Error: the database directory: \"") + folder + QStringLiteral("\" does not exist."),
             kSource);
    closeTables();
    catalogue.Delete();
    return rmrRemoved;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot remove the selected database."), kSource);
    return closed ? rmrStopped : rmrNotAsked;
  }
}

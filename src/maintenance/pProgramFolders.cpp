/*
 * Tells whether a folder holds program files by normalising it to an absolute path and comparing
 * it with each program root and that root's fixed subfolders.
 */
#include "pProgramFolders.h"

#include <QDir>
#include <QFileInfo>

#include "pACRCommon.h"

bool IsProgramFolder(const QString& folder) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  for (const QString& root : {GetAppFolder(), GetShippedFolder(), GetProgramFolder()}) {
    const QString app = QDir::cleanPath(root);
    // A root lying beneath the path makes the path its ancestor, which is refused too.
    if (path == app || app.startsWith(AddTrailingBackslash(path))) return true;
    for (const char* name : {"Common", "TblDef", "TblDefCommon", "UpdateCommonTables", "Local", "Settings", "Pictures",
                             "Backup", "Temp", "TempLists", "Reports"}) {
      if (path.compare(app + QLatin1Char('/') + QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

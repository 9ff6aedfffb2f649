#include "pBackupRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "dFieldData.h"
#include "eField.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pIniFile.h"
#include "pProgramFolders.h"
#include "pUpdateACR.h"
#include "pUserInterface.h"
#include "pZip.h"

namespace {

const QString kDataModule = QStringLiteral("DM_FieldData");
const QString kMainWindow = QStringLiteral("frmACRMain");
const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");
const QString kSaveFailed = QStringLiteral("Error: cannot save the changes before the database is backed up.");
const QString kInfoSection = QString::fromLatin1(kDatabaseInfoSection);

// Folder + Stem + Suffix, or with "_1", "_2", ... before the suffix when that is taken.
QString UnusedName(const QString& folder, const QString& stem, const QString& suffix) {
  QString name = folder + stem + suffix;
  for (int n = 1; QFileInfo::exists(name); ++n) name = folder + stem + QLatin1Char('_') + QString::number(n) + suffix;
  return name;
}

// The plain files of a folder that a restore replaces (names starting with "." are left alone).
QStringList PlainFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name)
      .filter(QRegularExpression(QStringLiteral("^[^.]")));
}

// Moves the named files from one folder to another; on failure moves back those it moved.
bool MoveFiles(const QString& from, const QString& to, const QStringList& names) {
  QStringList moved;
  for (const QString& name : names) {
    if (!QFile::rename(QDir(from).filePath(name), QDir(to).filePath(name))) {
      for (const QString& back : moved) QFile::rename(QDir(to).filePath(back), QDir(from).filePath(back));
      return false;
    }
    moved << name;
  }
  return true;
}

// Removes a scratch folder with everything in it when it goes out of scope.
class TScratchFolder {
public:
  ~TScratchFolder() {
    if (!Path.isEmpty()) QDir(Path).removeRecursively();
  }
  QString Path;
};

// Replaces the plain files of Destination by the files of Extracted. The old files are
// moved aside first and come back when anything fails, so the folder never ends up empty.
bool ReplaceDatabaseFiles(const QString& extracted, const QString& destination) {
  const QString folder = AddTrailingBackslash(destination);
  const QStringList incoming = PlainFiles(extracted);
  TScratchFolder held;
  QStringList old;
  if (QFileInfo(folder).isDir()) {
    held.Path = folder + QStringLiteral(".replaced-by-restore");
    QDir(held.Path).removeRecursively();
    old = PlainFiles(folder);
    if (!QDir().mkdir(held.Path) || !MoveFiles(folder, held.Path, old)) {
      LogError(QStringLiteral("Error: cannot initialize the destination folder: ") + destination + kSupport, kDataModule);
      return false;
    }
  } else if (!QDir().mkdir(folder)) {
    LogError(QStringLiteral("Error: cannot create the destination folder: ") + destination + kSupport, kDataModule);
    return false;
  }
  if (!MoveFiles(extracted, folder, incoming)) {
    if (held.Path.isEmpty())
      QDir().rmdir(folder);  // made here: it goes again
    else if (!MoveFiles(held.Path, folder, old))
      held.Path.clear();  // the old files stay where they were put aside
    LogError(QStringLiteral("Error: cannot restore the database files.") + kSupport, kDataModule);
    return false;
  }
  return true;
}

// The catalogue row with exactly this description (case-sensitive); the table stands on it.
bool LocateDescription(TTable& catalogue, const QString& description) {
  if (!catalogue.Active()) catalogue.Open();
  catalogue.CheckBrowseMode();
  for (catalogue.First(); !catalogue.Eof(); catalogue.Next())
    if (catalogue.FieldByName(QStringLiteral("Description")).AsString() == description) return true;
  return false;
}

}  // namespace

TMaintenanceResult BackupDatabase(TDM_FieldData& dataModule, const QString& description, const QString& databasePath,
                                  QString& archiveName, const QString& fileName, const QString& destinationFolder) {
  archiveName.clear();
  try {
    if (!QFileInfo(databasePath).isDir()) return mtrDone;
    TWaitCursor wait;
    if (!SaveAllChanges(dataModule, 0)) {
      LogError(kSaveFailed, kDataModule);
      return mtrFailed;
    }
    const QString infoFile = AddTrailingBackslash(databasePath) + QString::fromLatin1(kDatabaseInfoFileName);
    WriteIniString(infoFile, kInfoSection, QStringLiteral("Database Description"), description);
    WriteIniString(infoFile, kInfoSection, QStringLiteral("Database Path"), databasePath);

    const QString destination = AddTrailingBackslash(destinationFolder);
    if (destination.isEmpty() || (!QFileInfo(destination).isDir() && !QDir().mkdir(destination))) return mtrFailed;
    const QString name = fileName.isEmpty()
                             ? UnusedName(destination, QStringLiteral("Backup_") + GetTimeStampText(),
                                          QStringLiteral(".zip"))
                             : destination + fileName;
    if (!ZipFolder(databasePath, name, false)) return mtrFailed;
    archiveName = WithZipExtension(name);
    return mtrDone;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot backup the current database."), kDataModule);
    return mtrFailed;
  }
}

TMaintenanceResult RestoreDatabase(TDM_FieldData& dataModule, const QString& archiveFile) {
  if (!SaveAllChanges(dataModule, 0)) {
    LogError(kSaveFailed, kDataModule);
    return mtrFailed;
  }
  TScratchFolder extracted;
  QString description;
  QString destination;
  try {
    // The description and path come from this archive only: an earlier copy is removed first.
    const QString temp = GetTempFolder();
    const QString infoFile = temp + QString::fromLatin1(kDatabaseInfoFileName);
    if (!temp.isEmpty() && QFileInfo::exists(infoFile) && !QFile::remove(infoFile)) {
      LogError(QStringLiteral("Error: cannot remove the file: ") + infoFile + kSupport, kDataModule);
      return mtrFailed;
    }
    if (!temp.isEmpty()) UnzipFile(temp, archiveFile, QString::fromLatin1(kDatabaseInfoFileName));
    description = ReadIniString(infoFile, kInfoSection, QStringLiteral("Database Description"));
    const QString archivePath = ReadIniString(infoFile, kInfoSection, QStringLiteral("Database Path"));

    if (description.isEmpty() &&
        !UI().InputBox(QStringLiteral("Database Description"), QStringLiteral("Enter a new database description:"),
                       description))
      return mtrCancelled;

    TWaitCursor wait;
    // Every file must come out of the archive before anything is changed.
    if (!temp.isEmpty()) {
      extracted.Path = UnusedName(temp, QStringLiteral("Restore_") + GetTimeStampText(), QString());
      if (!QDir().mkdir(extracted.Path)) extracted.Path.clear();
    }
    if (extracted.Path.isEmpty() || !UnzipFile(extracted.Path, archiveFile, QStringLiteral("*"))) {
      LogError(QStringLiteral("Error: cannot restore the database files.") + kSupport, kDataModule);
      return mtrFailed;
    }

    TTable& catalogue = dataModule.tblDatabases;
    if (LocateDescription(catalogue, description)) {
      // The catalogued folder is the one overwritten, wherever the archive was made.
      destination = catalogue.FieldByName(QStringLiteral("Database Path")).AsString();
      if (destination.isEmpty() || !QDir::isAbsolutePath(destination) || IsProgramFolder(destination)) {
        LogError(QStringLiteral("Error: cannot initialize the destination folder: ") + destination + kSupport,
                 kDataModule);
        return mtrFailed;
      }
      if (!QFileInfo(destination).isDir() && !QFileInfo(QFileInfo(QDir::cleanPath(destination)).path()).isDir()) {
        LogError(QStringLiteral("Error: cannot create the destination folder: ") + destination + kSupport, kDataModule);
        return mtrFailed;
      }
      QString temporaryBackup;
      if (BackupDatabase(dataModule, description, destination, temporaryBackup, QString(), GetTempFolder()) ==
          mtrFailed) {
        LogError(QStringLiteral("Error: cannot restore the selected database: ") + destination +
                     QStringLiteral("\r\n") + QStringLiteral("because of errors during ") +
                     QStringLiteral("the temporary backup process. ") + kSupport,
                 kDataModule);
        return mtrFailed;
      }
    } else {
      // A stored path is used only when it is an absolute folder that does not exist yet.
      const QString cleaned = archivePath.isEmpty() ? QString() : QDir::cleanPath(archivePath);
      const bool usable = !cleaned.isEmpty() && QDir::isAbsolutePath(cleaned) && !QFileInfo::exists(cleaned) &&
                          QFileInfo(QFileInfo(cleaned).path()).isDir() && !IsProgramFolder(cleaned);
      destination = usable ? archivePath : GetNewDBFolderName();
      catalogue.Append();
      catalogue.FieldByName(QStringLiteral("Description")).SetAsString(description);
      catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(destination);
      PostTable(catalogue);
    }
  } catch (...) {
    LogError(QStringLiteral("Error: cannot restore the database files.") + kSupport, kDataModule);
    return mtrFailed;
  }

  // From here on the destination is opened at the end, however the restore went.
  TMaintenanceResult result = mtrFailed;
  try {
    TWaitCursor wait;
    dataModule.CloseDatabase();
    if (ReplaceDatabaseFiles(extracted.Path, destination)) result = mtrDone;
  } catch (...) {
    result = mtrFailed;
  }
  QString openDescription = description;
  QString openFolder = destination;
  if (!dataModule.OpenDatabase(openDescription, openFolder)) {
    LogError(QStringLiteral("Error: cannot open the restored database.") + kSupport, kDataModule);
    result = mtrFailed;
  }
  return result;
}

bool mnuiBackupDatabaseClick(TDM_FieldData& dataModule) {
  const QString chosen = UI().ChooseSaveFile(QStringLiteral("Backup Current Database"), GetBackupFolder(), QString(),
                                             QStringLiteral("Zip Files (*.zip);;All Files (*.*)"), QStringLiteral("zip"));
  if (chosen.isEmpty()) return true;
  const QFileInfo chosenInfo(chosen);
  const QString folder = chosenInfo.path();
  const QString fileName = WithZipExtension(chosenInfo.fileName());
  const QString fullName = AddTrailingBackslash(folder) + fileName;

  if (QFileInfo::exists(fullName)) {
    if (!ConfirmBox(QStringLiteral("The file: ") + fullName + QStringLiteral(" already exits.") +
                    QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                    QStringLiteral("Do you want to overwrite this file?"))) {
      InformationBox(QStringLiteral("Backup was cancelled as requested."));
      return true;
    }
    if (!QFile::remove(fullName)) {
      LogError(QStringLiteral("Error: cannot overwrite the file: ") + fullName + QStringLiteral("\r\n") +
                   QStringLiteral("\r\n") + QStringLiteral("Please try again with a different file name."),
               kMainWindow);
      return true;
    }
  }
  if (!SaveAllChanges(dataModule, 0)) {
    LogError(kSaveFailed, kMainWindow);
    return true;
  }

  QString description;
  dataModule.GetDatabaseDescription(description);
  const QString databasePath = dataModule.GetDatabasePath();
  try {
    TWaitCursor wait;
    dataModule.CloseDatabase();
    QString archiveName;
    if (BackupDatabase(dataModule, description, databasePath, archiveName, fileName, folder) == mtrDone) {
      InformationBox(QStringLiteral("The current database was successfully backed up to the following file: \r\n") +
                     archiveName);
    } else {
      ErrorBox(QStringLiteral("Cannot backup the current database due to errors.\r\nPlease re-start your computer and "
                              "try again."));
    }
  } catch (...) {
  }
  QString openFolder = databasePath;
  if (!dataModule.OpenDatabase(description, openFolder)) {
    LogError(QStringLiteral("Error: cannot re-open the current database.") + kSupport, kMainWindow);
    return false;
  }
  return true;
}

TMaintenanceResult mnuiRestoreDatabaseClick(TDM_FieldData& dataModule) {
  if (!ConfirmBox(QStringLiteral("Are you sure you want to OVERWRITE an existing database with a previous one?")))
    return mtrCancelled;
  const QString archive =
      UI().ChooseOpenFile(QStringLiteral("Restore Database"), GetBackupFolder(), QStringLiteral("All Files (*.*)"));
  if (archive.isEmpty()) return mtrCancelled;
  const TMaintenanceResult result = RestoreDatabase(dataModule, archive);
  switch (result) {
    case mtrFailed:
      ErrorBox(QStringLiteral(
          "Cannot restore the selected database due to errors.\r\nPlease re-start your computer and try again."));
      break;
    case mtrCancelled:
      InformationBox(QStringLiteral("Restoring the selected database was cancelled."));
      break;
    case mtrDone:
      InformationBox(QStringLiteral("Database was successfully restored."));
      break;
  }
  return result;
}

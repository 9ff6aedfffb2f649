#include "pBackupRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dFieldData.h"
#include "eDatabase.h"
#include "eField.h"
#include "eRepair.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pDurableFiles.h"
#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pIniFile.h"
#include "pProgramFolders.h"
#include "pRecovery.h"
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

// The first table of Folder that does not open as a table file or fails the integrity
// check, with what is wrong; empty when every table is sound.
QString FirstDamagedTable(const QString& folder, QString& problem) {
  for (const QString& name : GetTableList(folder, true)) {
    const QString path = QDir(folder).filePath(name);
    try {
      if (VerifyTable(path, &problem, TVerifyDepth::vdQuick)) continue;
    } catch (const std::exception& e) {
      problem = QString::fromUtf8(e.what());
    }
    problem.replace(path, name);  // the scratch folder means nothing to the user
    return name;
  }
  return {};
}

// Asks how to restore an archive whose description the catalogue holds: Yes replaces that
// database, No restores beside it under a new description, Cancel ends the restore.
TMsgAnswer AskReplaceOrRestoreAsNew(const QString& description) {
  return UI().MessageBox(TMsgKind::Confirmation,
                         QStringLiteral("The database \"") + description +
                             QStringLiteral("\" is already in the database list.\r\r"
                                            "Do you want to replace it with the backup?\r"
                                            "Answer No to restore the backup as a new database beside it."),
                         QStringLiteral("Restore Database"), TMsgButtons::YesNoCancel);
}

// Asks for the description of a database restored beside a catalogued one, starting with
// Description; a blank one or one the catalogue holds is refused and asked again. False
// when the user cancels.
bool AskNewDescription(TDM_FieldData& dataModule, QString& description) {
  QString typed = description;
  for (;;) {
    if (!UI().InputBox(QStringLiteral("Database Description"),
                       QStringLiteral("Enter a description for the restored database:"), typed))
      return false;
    if (typed.trimmed().isEmpty()) {
      InformationBox(QStringLiteral("The Database Description cannot be blank."));
    } else if (dataModule.LocateDatabase(typed)) {
      InformationBox(QStringLiteral("The current database description already exists.\rPlease enter a different "
                                    "description."));
    } else {
      description = typed;
      return true;
    }
  }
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
  const QString restoreFailed = QStringLiteral("Error: cannot restore the database files.") + kSupport;
  TTable& catalogue = dataModule.tblDatabases;
  QString description;
  QString destination;
  // The restore is recorded before its scratch folder is made (pRecovery.h): a crash from
  // here until the old database is closed is undone at the next start, a crash after it
  // finished.
  TRestoreJournal journal;
  bool recorded = false;
  auto abandon = [&] {
    if (recorded)
      UndoRestore(journal);
    else if (!journal.Incoming.isEmpty())
      RemoveFolder(journal.Incoming);
  };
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
    // A restore left unfinished by an earlier failure is dealt with first (it reports).
    if (!FinishInterruptedRestore(dataModule)) return mtrFailed;

    bool catalogued = dataModule.LocateDatabase(description);
    if (catalogued) {
      const TMsgAnswer answer = AskReplaceOrRestoreAsNew(description);
      if (answer == TMsgAnswer::Cancel) return mtrCancelled;
      if (answer == TMsgAnswer::No) {
        if (!AskNewDescription(dataModule, description)) return mtrCancelled;
        catalogued = false;
      }
    }
    if (catalogued) {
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
    } else {
      // A stored path is used only when it is an absolute folder that does not exist yet.
      const QString cleaned = archivePath.isEmpty() ? QString() : QDir::cleanPath(archivePath);
      const bool usable = !cleaned.isEmpty() && QDir::isAbsolutePath(cleaned) && !QFileInfo::exists(cleaned) &&
                          QFileInfo(QFileInfo(cleaned).path()).isDir() && !IsProgramFolder(cleaned);
      destination = usable ? archivePath : GetNewDBFolderName();
    }

    const bool newFolder = !QFileInfo(destination).isDir();
    journal.Description = description;
    journal.Destination = destination;
    journal.NewFolder = newFolder;
    journal.NewRow = !catalogued;
    journal.Incoming = RestoreIncomingFolder(destination, newFolder);
    journal.Held = newFolder ? QString() : RestoreHeldFolder(destination);
    if (!WriteRestoreJournal(journal)) {
      LogError(restoreFailed, kDataModule);
      return mtrFailed;
    }
    recorded = true;

    // Every file must come out of the archive, and every table must be sound, before
    // anything is changed.
    if (!RemoveFolder(journal.Incoming) || !MakeFolder(journal.Incoming) ||
        !ExtractArchive(journal.Incoming, archiveFile)) {
      abandon();
      LogError(restoreFailed, kDataModule);
      return mtrFailed;
    }
    QString problem;
    const QString damaged = FirstDamagedTable(journal.Incoming, problem);
    if (!damaged.isEmpty()) {
      abandon();
      LogError(QStringLiteral("Error: the table file: ") + damaged +
                   QStringLiteral(" in the backup archive is damaged, so the database was not restored.\r\n") +
                   problem + kSupport,
               kDataModule);
      return mtrFailed;
    }
    // A folder of a file's name in the destination cannot be replaced: refused now.
    if (!newFolder)
      for (const QString& name : DatabaseFiles(journal.Incoming)) {
        const QFileInfo target(QDir(destination).filePath(name));
        if (target.isDir() && !target.isSymLink()) {
          abandon();
          LogError(restoreFailed, kDataModule);
          return mtrFailed;
        }
      }

    if (catalogued) {
      QString temporaryBackup;
      if (BackupDatabase(dataModule, description, destination, temporaryBackup, QString(), GetTempFolder()) ==
          mtrFailed) {
        abandon();
        LogError(QStringLiteral("Error: cannot restore the selected database: ") + destination +
                     QStringLiteral("\r\n") + QStringLiteral("because of errors during ") +
                     QStringLiteral("the temporary backup process. ") + kSupport,
                 kDataModule);
        return mtrFailed;
      }
    }
    // The extracted files went on their way to disk during the checks; every one of them is
    // there before the old files are touched.
    if (!SyncFolderFiles(journal.Incoming)) {
      abandon();
      LogError(restoreFailed, kDataModule);
      return mtrFailed;
    }
  } catch (...) {
    abandon();
    LogError(restoreFailed, kDataModule);
    return mtrFailed;
  }

  // From here on a database is opened at the end, however the restore went.
  QString previousDescription;
  dataModule.GetDatabaseDescription(previousDescription);
  const QString previousFolder = dataModule.DatabasePath;
  TMaintenanceResult result = mtrFailed;
  try {
    TWaitCursor wait;
    dataModule.CloseDatabase();
    journal.Committed = true;
    journal.Files = DatabaseFiles(journal.Incoming);
    if (WriteRestoreJournal(journal) && CompleteRestore(dataModule, journal)) {
      result = mtrDone;
    } else {
      // Taken back when possible; otherwise the record stays and the next start finishes it.
      UndoRestore(journal);
      LogError(restoreFailed, kDataModule);
    }
  } catch (...) {
    result = mtrFailed;
  }
  // A new folder that did not come about leaves the database that was open.
  const bool openDestination = result == mtrDone || QFileInfo(destination).isDir();
  QString openDescription = openDestination ? description : previousDescription;
  QString openFolder = openDestination ? destination : previousFolder;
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

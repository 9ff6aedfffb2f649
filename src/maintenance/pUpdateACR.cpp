/*
 * Brings a field database up to the running program version when its DatabaseInfo.dat record
 * differs, and writes that record. UpgradeDatabase is the entry point. It checks the record with
 * DatabaseNeedsUpgrade, backs the database up to Temp and closes the data module's tables. It then
 * runs the structure updates of the field and common folders, UpdateSeedingDateStrings,
 * UpdateNewLists, MergeCommonTables, UpdateMaxID and WriteDatabaseInfo in that order. Each step
 * runs only after the ones before it succeeded, except that a failed max ID update still lets the
 * record be written. Each step opens its own connections through TFolderConnection and reports
 * failures through LogError, and step outcomes collect in a log appended to UpdateLogFile.txt at
 * the end. InstallDatabaseUpgrade attaches UpgradeDatabase to the data module's OnUpgradeDatabase
 * handler.
 */
#include "pUpdateACR.h"

#include <QDir>
#include <QFileInfo>

#include "dFieldData.h"
#include "dUpdateDatabases.h"
#include "eDatabase.h"
#include "eField.h"
#include "eQuery.h"
#include "eTable.h"
#include "eTransaction.h"
#include "pACRCommon.h"
#include "pBackupRestore.h"
#include "pCommonDB.h"
#include "pCopyTableData.h"
#include "pDateTimeText.h"
#include "pErrorLog.h"
#include "pExceptions.h"
#include "pFileUtils.h"
#include "pIniFile.h"
#include "pUserInterface.h"
#include "pZip.h"

namespace {

// Source name passed to LogError by the steps of this file.
const QString kSource = QStringLiteral("pUpdateACR");
const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");
const QString kSection = QString::fromLatin1(kDatabaseInfoSection);

// A connection to one folder for the length of a step.
class TFolderConnection {
public:
  // Connects on construction and disconnects in the destructor, so a step's connection is released
  // on every return and also when the step throws.
  explicit TFolderConnection(const QString& folder) {
    FDatabase.SetPath(folder);
    FDatabase.Connect();
  }
  ~TFolderConnection() { FDatabase.Disconnect(); }
  // Gives the connected TDatabase to TQuery, TTable and TMultiFileTransaction.
  TDatabase& operator*() { return FDatabase; }

private:
  TDatabase FDatabase;
};

// The upgrade's own log lines: each after an empty line, each ending with the date and time.
void AddLogLine(TLogFile& log, const QString& text) {
  // Appends two entries to the log: an empty one, then the text followed by two spaces and the
  // current date and time.
  log.Lines << QString() << text + QStringLiteral("  ") + GetDateTimeText();
}

}  // namespace

// Any exception while reading the record counts as "needs upgrade", the same as a missing file.
bool DatabaseNeedsUpgrade(const QString& infoFile) {
  try {
    if (!QFileInfo::exists(infoFile)) return true;
    const QString application = ReadIniString(infoFile, kSection, QStringLiteral("Application"));
    const QString version = ReadIniString(infoFile, kSection, QStringLiteral("Version"));
    // The program file name is compared case-insensitively, while the version is compared exactly,
    // so "1.2" and "1.20" count as different versions.
    if (application.toUpper() != GetApplicationFileName().toUpper()) return true;
    return version != GetApplicationVersionText();
  } catch (...) {
    return true;
  }
}

bool WriteDatabaseInfo(const QString& description, const QString& databasePath) {
  const QString infoFile = AddTrailingBackslash(databasePath) + QString::fromLatin1(kDatabaseInfoFileName);
  // The && chain stops at the first failed write, so the keys after it are not written and the
  // file may hold only some of them.
  const bool written =
      WriteIniString(infoFile, kSection, QStringLiteral("Application"), GetApplicationFileName()) &&
      WriteIniString(infoFile, kSection, QStringLiteral("Version"), GetApplicationVersionText()) &&
      WriteIniString(infoFile, kSection, QStringLiteral("Database Description"), description) &&
      WriteIniString(infoFile, kSection, QStringLiteral("Database Path"), databasePath) &&
      WriteIniString(infoFile, kSection, QStringLiteral("Table Definitions Path"), GetTableDefinitionsFolder());
  if (!written) {
    LogError(QStringLiteral("Error: cannot save the database settings for database: ") + description +
                 QStringLiteral(",  Database Path: ") + databasePath + kSupport,
             QStringLiteral("DM_FieldData"));
  }
  return written;
}

bool UpdateSeedingDateStrings(const QString& databasePath) {
  try {
    TFolderConnection database(databasePath);
    const QString crops = QStringLiteral("Crops");
    TQuery query(*database);
    // The row count only sizes the progress display.
    query.Open(TSelectStatement().From(crops).Column(TSqlExpr::Count(), QStringLiteral("Rows")));
    const int rows = int(query.Value(0).toLongLong());
    query.Close();
    ShowProgress(QStringLiteral("Updating internal Seeding Date Field..."), rows);
    // One statement in one transaction rewrites every string that differs from its date.
    const TSqlExpr text = SeedingDateStringExpr(QStringLiteral("Seeding Date"));
    // Rows whose stored string already equals the computed text are filtered out and left
    // untouched.
    query.ExecSQL(TUpdateStatement()
                      .Table(crops)
                      .Set(QStringLiteral("SeedingDateString"), text)
                      .Filter(TSqlExpr::IsDistinct(TSqlExpr::Field(QStringLiteral("SeedingDateString")), text)));
    // The single statement reports no per-row progress, so the bar is advanced all at once after
    // it finishes.
    for (int row = 0; row < rows; ++row) StepProgress();
    HideProgress();
    return true;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot update the Seeding Date String field."), kSource);
    HideProgress();
    // Failure never returns false: after logging, EAbort is thrown, and UpgradeDatabase's catch
    // handles it.
    throw EAbort();
  }
}

bool UpdateNewLists(const QString& databasePath) {
  const QString templateFile = GetEmptyTablesArchive();
  const QString scratch = GetTempListsFolder();
  // Without a real scratch folder nothing is deleted: the mask would name the working folder.
  if (scratch.isEmpty() || !DeleteFilesByMask(scratch + QStringLiteral("*.*"))) {
    LogError(QStringLiteral("Error: cannot initialize the temporary lists folder: ") + scratch + kSupport, kSource);
    return false;
  }
  // The scratch folder was just emptied: the template goes straight into it (all of it or a
  // failure), without the staging UnzipAll does to keep a real destination intact.
  if (!ExtractArchive(scratch, templateFile)) {
    LogError(QStringLiteral("Error: cannot extract the file to the temporary lists folder: ") + scratch + kSupport,
             kSource);
    return false;
  }
  // GetTableList failing and the folder holding no tables are reported separately.
  QStringList tables;
  if (!GetTableList(scratch, tables)) {
    LogError(QStringLiteral("Error: cannot get a list of tables the temporary lists folder: ") + scratch + kSupport,
             kSource);
    return false;
  }
  if (tables.isEmpty()) {
    LogError(QStringLiteral("Error: tables are missing from the temporary lists folder: ") + scratch + kSupport,
             kSource);
    return false;
  }
  try {
    TFolderConnection target(databasePath);
    TFolderConnection source(scratch);
    ShowProgress(QStringLiteral("Updating new list tables..."), static_cast<int>(tables.size()));
    for (const QString& name : tables) {
      // Only tables whose upper-cased name contains "LIST" are considered, e.g. "CropList.DB".
      // Every table still advances the progress.
      if (name.toUpper().contains(QLatin1String("LIST"))) {
        TTable list(&*target, name);
        list.Open();
        // Rows of a list that already has data are never touched; only an empty list receives the
        // shipped rows.
        if (list.IsEmpty()) {
          TTable shipped(&*source, name);
          shipped.Open();
          // One transaction per list: its rows arrive together or not at all.
          TMultiFileTransaction transaction(*target, {list.TableName()});
          transaction.Begin();
          // When CopyTableData returns false, Commit is skipped and the loop goes on to the next
          // table. The function still returns true.
          if (CopyTableData(shipped, list, 0, false, false, false)) transaction.Commit();
        }
      }
      StepProgress();
    }
    HideProgress();
    return true;
  } catch (...) {
    HideProgress();
    return false;
  }
}

bool MergeCommonTables() {
  const QString updateFolder = GetUpdateCommonTablesFolder();
  QStringList tables;
  if (!GetTableList(updateFolder, tables)) {
    LogError(QStringLiteral("Error 250: cannot get a list of tables in the update common tables folder: ") +
                 updateFolder + kSupport,
             kSource);
    return false;
  }
  if (tables.isEmpty()) {
    LogError(QStringLiteral("Error 260: tables are missing from the update common tables folder: ") + updateFolder +
                 kSupport,
             kSource);
    return false;
  }
  try {
    TFolderConnection common(GetCommonFolder());
    TFolderConnection update(updateFolder);
    ShowProgress(QStringLiteral("Updating common tables..."), static_cast<int>(tables.size()));
    for (const QString& name : tables) {
      TTable target(&*common, name);
      TTable source(&*update, name);
      target.Open();
      source.Open();
      // An empty shipped table leaves its common counterpart unchanged.
      if (!source.IsEmpty()) {
        // One transaction per table: a failed merge leaves the common table as it was.
        TMultiFileTransaction transaction(*common, {target.TableName()});
        transaction.Begin();
        if (!CopyTableData(source, target, 1, false, false, true)) {
          // On a failed copy, the transaction is rolled back, the target table is closed and the
          // progress is hidden before error 270 is logged.
          transaction.Rollback();
          target.Close();
          HideProgress();
          LogError(QStringLiteral("Error 270: cannot update common tables: \r\nPlease contact Norvale for support."),
                   kSource);
          return false;
        }
        transaction.Commit();
      }
      StepProgress();
    }
    HideProgress();
    return true;
  } catch (...) {
    HideProgress();
    return false;
  }
}

// Result stays false unless WriteDatabaseInfo runs and succeeds. BackedUp decides whether the
// closing log, progress and message steps run.
bool UpgradeDatabase(TDM_FieldData& dataModule, const QString& description, const QString& databasePath) {
  TLogFile log;
  bool backedUp = false;
  bool result = false;
  try {
    const QString folder = AddTrailingBackslash(databasePath);
    const QString infoFile = folder + QString::fromLatin1(kDatabaseInfoFileName);
    log.FileName = folder + QString::fromLatin1(kUpdateLogFileName);
    // An up-to-date database returns true without a backup, a log entry or a message.
    if (!DatabaseNeedsUpgrade(infoFile)) return true;

    TWaitCursor wait;
    QString archive;
    // Only mtrFailed stops the upgrade. The archive name filled in here is not used afterwards.
    if (BackupDatabase(dataModule, description, databasePath, archive, QString(), GetTempFolder()) == mtrFailed) {
      LogError(QStringLiteral("Error: cannot backup the current database before upgrade.") + kSupport, kSource);
      return false;
    }
    backedUp = true;
    // Structure changes need the tables closed; both callers open them again afterwards.
    SetTablesActive(dataModule, 0, false);

    // TblDef is applied to the database folder and TblDefCommon to the common folder, both logging
    // to the same file. The common update runs only if the first succeeded.
    if (!UpdateDatabaseStructures(GetShippedFolder() + QStringLiteral("/TblDef"), databasePath, log.FileName) ||
        !UpdateDatabaseStructures(GetShippedFolder() + QStringLiteral("/TblDefCommon"), GetCommonFolder(),
                                  log.FileName)) {
      LogError(QStringLiteral("Error updating tables.") + kSupport, kSource);
    } else if (UpdateSeedingDateStrings(databasePath)) {
      AddLogLine(log, QStringLiteral("Successfully completed updating the Seeding Date String values."));
      if (UpdateNewLists(databasePath)) {
        AddLogLine(log, QStringLiteral("Successfully completed updating the new lists."));
        if (!MergeCommonTables()) {
          AddLogLine(log, QStringLiteral("Error 106A: cannot update the common tables."));
        } else {
          AddLogLine(log, QStringLiteral("Successfully completed updating the common tables."));
          // The ID counter in IDTable.db is updated from both folders. The data module's copy is
          // refreshed only when that table is open.
          if (UpdateMaxID(folder, GetCommonFolder(), QStringLiteral("IDTable.db"), QStringLiteral("ID"))) {
            if (dataModule.tblIDTable.Active()) dataModule.tblIDTable.Refresh();
            AddLogLine(log, QStringLiteral("Successfully completed updating the max ID."));
          } else {
            AddLogLine(log, QStringLiteral("ERROR updating the max ID."));
          }
          // The version record is written even after a failed max ID update. It is the only place
          // result can become true.
          result = WriteDatabaseInfo(description, databasePath);
        }
      }
    }
  } catch (...) {
    LogError(QStringLiteral("Error: cannot update the current database to the new version of ") +
                 QStringLiteral("the Acreline (ACR)") + QStringLiteral(".") + kSupport,
             kSource);
    result = false;
  }
  // The log is saved with smAppend, keeping earlier runs' lines. A failure before the backup
  // succeeded leaves neither a log entry nor a message.
  if (backedUp) {
    HideProgress();
    try {
      log.Save(TLogFile::smAppend);
    } catch (...) {
      LogError(QStringLiteral("Error: cannot write the update log file: ") + log.FileName, kSource);
    }
    if (result) InformationBox(QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue."));
  }
  return result;
}

void InstallDatabaseUpgrade(TDM_FieldData& dataModule) {
  // The handler captures the data module by reference and is stored on that same module.
  dataModule.OnUpgradeDatabase = [&dataModule](const QString& description, const QString& folder) {
    return UpgradeDatabase(dataModule, description, folder);
  };
}

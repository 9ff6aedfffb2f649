#include "pUpdateACR.h"

#include <algorithm>

#include <QDate>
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

const QString kSource = QStringLiteral("pUpdateACR");
const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");
const QString kSection = QString::fromLatin1(kDatabaseInfoSection);

// A connection to one folder for the length of a step.
class TFolderConnection {
public:
  explicit TFolderConnection(const QString& folder) {
    FDatabase.SetPath(folder);
    FDatabase.Connect();
  }
  ~TFolderConnection() { FDatabase.Disconnect(); }
  TDatabase& operator*() { return FDatabase; }

private:
  TDatabase FDatabase;
};

// The upgrade's own log lines: each after an empty line, each ending with the date and time.
void AddLogLine(TLogFile& log, const QString& text) {
  log.Lines << QString() << text + QStringLiteral("  ") + GetDateTimeText();
}

}  // namespace

QString SeedingDateString(const QDate& date) {
  if (!date.isValid()) return {};
  return PadLeft(QString::number(date.year()), QLatin1Char('0'), 4) +
         PadLeft(QString::number(date.month()), QLatin1Char('0'), 2) +
         PadLeft(QString::number(date.day()), QLatin1Char('0'), 2);
}

bool DatabaseNeedsUpgrade(const QString& infoFile) {
  try {
    if (!QFileInfo::exists(infoFile)) return true;
    const QString application = ReadIniString(infoFile, kSection, QStringLiteral("Application"));
    const QString version = ReadIniString(infoFile, kSection, QStringLiteral("Version"));
    if (application.toUpper() != GetApplicationFileName().toUpper()) return true;
    return version != GetApplicationVersionText();
  } catch (...) {
    return true;
  }
}

bool WriteDatabaseInfo(const QString& description, const QString& databasePath) {
  const QString infoFile = AddTrailingBackslash(databasePath) + QString::fromLatin1(kDatabaseInfoFileName);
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
  TFolderConnection database(databasePath);
  TTable crops(&*database, QStringLiteral("Crops"));
  try {
    // One read of every row finds the strings that differ from their dates.
    TQuery query(*database);
    query.SetReadOnly(true);
    query.Open(TSelectStatement()
                   .From(QStringLiteral("Crops"))
                   .Order(TSqlExpr::Field(QStringLiteral("Crop ID")))
                   .Column(QStringLiteral("Crop ID"))
                   .Column(QStringLiteral("Seeding Date"))
                   .Column(QStringLiteral("SeedingDateString")));
    ShowProgress(QStringLiteral("Updating internal Seeding Date Field..."), query.RecordCount());
    QList<std::pair<qint64, QString>> changes;
    for (; !query.Eof(); query.Next()) {
      const QVariant date = query.Value(1);
      const QDate day = date.typeId() == QMetaType::QDate ? date.toDate()
                                                          : QDate::fromString(date.toString(), QStringLiteral("yyyy-MM-dd"));
      const QString text = date.isNull() || !date.isValid() ? QString() : SeedingDateString(day);
      if (query.AsString(QStringLiteral("SeedingDateString")) != text) changes.append({query.Value(0).toLongLong(), text});
      StepProgress();
    }
    query.Close();

    // Each differing row is stored through the table object; all of them in one transaction.
    crops.Open();
    TField& seedingDateString = crops.FieldByName(QStringLiteral("SeedingDateString"));
    TMultiFileTransaction transaction(*database, {crops.TableName()});
    transaction.Begin();
    // The rows are visited in short ranges of "Crop ID", so each store keeps a small view.
    crops.SetFiltered(true);
    constexpr qsizetype kRange = 256;
    for (qsizetype first = 0; first < changes.size(); first += kRange) {
      const qsizetype last = std::min(first + kRange, changes.size()) - 1;
      crops.SetFilter(QStringLiteral("[Crop ID] >= %1 and [Crop ID] <= %2")
                          .arg(changes[first].first)
                          .arg(changes[last].first));
      qsizetype next = first;
      for (crops.First(); !crops.Eof() && next <= last; crops.Next()) {
        const qint64 id = crops.FieldByName(QStringLiteral("Crop ID")).AsInteger();
        if (id != changes[next].first) continue;
        crops.Edit();
        seedingDateString.SetAsString(changes[next].second);
        ++next;
      }
      crops.CheckBrowseMode();
    }
    transaction.Commit();
    crops.Close();
    HideProgress();
    return true;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot update the Seeding Date String field."), kSource);
    try {
      if (crops.Active()) crops.Cancel();
    } catch (...) {
    }
    HideProgress();
    throw EAbort();
  }
}

bool UpdateNewLists(const QString& databasePath) {
  const QString templateFile = GetCommonFolder() + QStringLiteral("/EmptyACRTables.zip");
  const QString scratch = GetTempListsFolder();
  // Without a real scratch folder nothing is deleted: the mask would name the working folder.
  if (scratch.isEmpty() || !DeleteFilesByMask(scratch + QStringLiteral("*.*"))) {
    LogError(QStringLiteral("Error: cannot initialize the temporary lists folder: ") + scratch + kSupport, kSource);
    return false;
  }
  if (!UnzipAll(scratch, templateFile)) {
    LogError(QStringLiteral("Error: cannot extract the file to the temporary lists folder: ") + scratch + kSupport,
             kSource);
    return false;
  }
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
      if (name.toUpper().contains(QLatin1String("LIST"))) {
        TTable list(&*target, name);
        list.Open();
        if (list.IsEmpty()) {
          TTable shipped(&*source, name);
          shipped.Open();
          // One transaction per list: its rows arrive together or not at all.
          TMultiFileTransaction transaction(*target, {list.TableName()});
          transaction.Begin();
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
      if (!source.IsEmpty()) {
        // One transaction per table: a failed merge leaves the common table as it was.
        TMultiFileTransaction transaction(*common, {target.TableName()});
        transaction.Begin();
        if (!CopyTableData(source, target, 1, false, false, true)) {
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

bool UpgradeDatabase(TDM_FieldData& dataModule, const QString& description, const QString& databasePath) {
  TLogFile log;
  bool backedUp = false;
  bool result = false;
  try {
    const QString folder = AddTrailingBackslash(databasePath);
    const QString infoFile = folder + QString::fromLatin1(kDatabaseInfoFileName);
    log.FileName = folder + QString::fromLatin1(kUpdateLogFileName);
    if (!DatabaseNeedsUpgrade(infoFile)) return true;

    TWaitCursor wait;
    QString archive;
    if (BackupDatabase(dataModule, description, databasePath, archive, QString(), GetTempFolder()) == mtrFailed) {
      LogError(QStringLiteral("Error: cannot backup the current database before upgrade.") + kSupport, kSource);
      return false;
    }
    backedUp = true;
    // Structure changes need the tables closed; both callers open them again afterwards.
    SetTablesActive(dataModule, 0, false);

    if (!UpdateDatabaseStructures(GetAppFolder() + QStringLiteral("/TblDef"), databasePath, log.FileName) ||
        !UpdateDatabaseStructures(GetAppFolder() + QStringLiteral("/TblDefCommon"), GetCommonFolder(),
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
          if (UpdateMaxID(folder, GetCommonFolder(), QStringLiteral("IDTable.db"), QStringLiteral("ID"))) {
            if (dataModule.tblIDTable.Active()) dataModule.tblIDTable.Refresh();
            AddLogLine(log, QStringLiteral("Successfully completed updating the max ID."));
          } else {
            AddLogLine(log, QStringLiteral("ERROR updating the max ID."));
          }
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
  dataModule.OnUpgradeDatabase = [&dataModule](const QString& description, const QString& folder) {
    return UpgradeDatabase(dataModule, description, folder);
  };
}

/*
 * UpdateDatabaseStructures writes the log header and hands both folders to one
 * TdmodUpdateDatabases, whose UpdateAllTables walks the definitions table by table. Each table is
 * either updated in place (after a repair is offered when the file is not a table file), created
 * when missing, or refused when a set-aside copy of it exists. UpdateTableStructure holds the
 * table in FRestructureTable and fills FDescriptor from each field row for GetFieldStatus to
 * compare, then AddIndexesToTable adjusts the indexes. Each step logs its own numbered error and
 * returns false, which ends the run; the progress fields are shared by all steps.
 */
#include "dUpdateDatabases.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "eDatabase.h"
#include "eErrors.h"
#include "eRepair.h"
#include "eStructure.h"
#include "eTableFile.h"
#include "pACRCommon.h"
#include "pDateTimeText.h"
#include "pDurableFiles.h"
#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pRecovery.h"
#include "pUserInterface.h"

namespace {

// Source name passed with every LogError of this file.
const QString kSource = QStringLiteral("dmodUpdateDatabases");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Field lists "A;B" compared name by name, without regard to case or blanks around names.
bool SameFieldList(const QString& a, const QString& b) {
  // FieldList splits the "A;B" text; names are compared position by position, so "Crop;Field ID"
  // differs from "Field ID;Crop".
  const QStringList left = TIndexDef{QString(), a, 0}.FieldList();
  const QStringList right = TIndexDef{QString(), b, 0}.FieldList();
  if (left.size() != right.size()) return false;
  for (qsizetype i = 0; i < left.size(); ++i)
    if (!SameText(left[i], right[i])) return false;
  return true;
}

bool ContainsName(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");

// True when the file at a table's name cannot be a table file of this program (random
// bytes, empty, another program's file); a locked or unreadable file is not judged here.
bool IsNotATableFile(const QString& filePath) {
  try {
    // Only opening the file is tried; the table file object is released again when it leaves
    // scope.
    TTableFile file(filePath, true);
    return false;
  } catch (const EDatabaseError& e) {
    // Only an ekNotOurs error marks the file as foreign; any other failure counts as a table file,
    // so the structure update meets and reports it later.
    return e.Kind() == EDatabaseError::ekNotOurs;
  } catch (...) {
    return false;
  }
}

// A copy of a missing table that an interrupted repair ("<file>.rebuild", "<file>.damaged")
// or restore (its held folder) set aside; empty when there is none.
QString SetAsideCopy(const QString& databaseFolder, const QString& filePath) {
  // ".damaged" is looked for before ".rebuild"; the first copy that exists is returned.
  for (const char* suffix : {".damaged", ".rebuild"}) {
    const QString copy = filePath + QLatin1String(suffix);
    if (QFileInfo::exists(copy)) return copy;
  }
  // Then the restore-held folder of this database is searched for a table file of the same name.
  const QString held = FindTableFile(RestoreHeldFolder(databaseFolder), QFileInfo(filePath).fileName());
  return QFileInfo::exists(held) ? held : QString();
}

}  // namespace

QString GetApplicationFileName() { return QCoreApplication::applicationFilePath(); }

QString GetApplicationVersionText() {
  // Read on the first call only; later calls return the same text.
  static const QString version = GetFileVersionText(GetApplicationFileName());
  return version;
}

TdmodUpdateDatabases::TdmodUpdateDatabases(TLogFile& log) : FLog(log) {}
TdmodUpdateDatabases::~TdmodUpdateDatabases() = default;

void TdmodUpdateDatabases::SetRestructureTable(const QString& filePath) {
  // Replaces, and so frees, any table held before.
  FRestructureTable = std::make_unique<TTableStructure>(filePath);
}

const TTableDefinition& TdmodUpdateDatabases::Definition(int tableID) const {
  const auto found = FByID.constFind(tableID);
  // A Table ID with no definition throws; the callers catch it and report their own numbered
  // error.
  if (found == FByID.constEnd())
    throw EDatabaseError(QStringLiteral("No table definition with Table ID %1").arg(tableID),
                         EDatabaseError::ekNotFound);
  return FDefinitions[*found];
}

void TdmodUpdateDatabases::StepCurrent(const QString& caption) {
  ++FCurrentStep;
  // The step is raised before the bar is updated, so the first call shows 1.
  UpdateProgressEx(caption, FEntireCaption, FCurrentMax, FCurrentStep, FEntireStep);
}

bool TdmodUpdateDatabases::UpdateAllTables(const QString& definitionsFolder, const QString& databaseFolder) {
  bool result = false;
  try {
    FDefinitions = ReadTableDefinitions(definitionsFolder);
    FByID.clear();
    // Indexed by Table ID so Definition finds a definition without a search; a repeated ID keeps
    // the later position.
    for (qsizetype i = 0; i < FDefinitions.size(); ++i) FByID.insert(FDefinitions[i].TableID, i);

    FEntireCaption = QStringLiteral("Entire process");
    FEntireStep = 0;
    FCurrentStep = 0;
    // The first bar is sized to the first table's field count; with no definitions it shows an
    // empty name and 0.
    const QString firstName = FDefinitions.isEmpty() ? QString() : FDefinitions.first().TableName;
    FCurrentMax = FDefinitions.isEmpty() ? 0 : static_cast<int>(FDefinitions.first().Fields.size());
    ShowProgressEx(QStringLiteral("Updating table: ") + Quoted(firstName), FEntireCaption, FCurrentMax,
                   static_cast<int>(FDefinitions.size()));

    result = true;
    for (qsizetype i = 0; i < FDefinitions.size(); ++i) {
      const TTableDefinition& definition = FDefinitions[i];
      FLog.Lines << QStringLiteral("Table: ") + databaseFolder + definition.TableName + QStringLiteral(",  ID: ") +
                        QString::number(definition.TableID);
      // The path is tested next; when nothing is there it is still used to look for a set-aside
      // copy.
      const QString filePath = FindTableFile(databaseFolder, definition.TableName);
      bool handled = false;
      // A foreign file goes through RepairDamagedTable first and the structure update runs only if
      // the repair succeeds; a table file goes straight to the update.
      if (QFileInfo::exists(filePath)) {
        // A file at the table's name that is not a table file is never written over unasked.
        handled = (!IsNotATableFile(filePath) || RepairDamagedTable(databaseFolder, filePath, definition)) &&
                  UpdateTableStructure(databaseFolder, definition.TableName, definition.TableID);
      } else {
        // A table an interrupted restore or repair set aside is never made anew empty.
        const QString aside = SetAsideCopy(databaseFolder, filePath);
        // Without a set-aside copy the table is created from its definition; with one, only the
        // error is logged and handled stays false, which stops the run.
        if (aside.isEmpty()) {
          handled = CreateNewTable(databaseFolder, definition.TableName, definition.TableID);
        } else {
          LogError(QStringLiteral("Error: the table file: ") + filePath +
                       QStringLiteral(" is missing, and a copy of it set aside by an interrupted restore or repair "
                                      "is kept as: ") +
                       aside + QStringLiteral("\r\nThe table is not made anew.") + kSupport,
                   kSource);
        }
      }
      // The first table that fails ends the loop, so later tables are not touched.
      if (!handled) {
        result = false;
        break;
      }
      const bool more = i + 1 < FDefinitions.size();
      FCurrentStep = 0;
      // The current bar is reset to the next table's field count; after the last table it is 0
      // with an empty name.
      FCurrentMax = more ? static_cast<int>(FDefinitions[i + 1].Fields.size()) : 0;
      ++FEntireStep;
      UpdateProgressEx(QStringLiteral("Updating table: ") + Quoted(more ? FDefinitions[i + 1].TableName : QString()),
                       FEntireCaption, FCurrentMax, FCurrentStep, FEntireStep);
    }
  } catch (...) {
    // Covers failures outside the per-table methods, such as reading the definitions.
    LogError(QStringLiteral("Error 91: cannot update the database structures."), kSource);
    result = false;
  }
  // Reached on every path through the try, so the progress is hidden whether the run succeeded or
  // not.
  HideProgress();
  return result;
}

bool TdmodUpdateDatabases::RepairDamagedTable(const QString& databaseFolder, const QString& filePath,
                                              const TTableDefinition& definition) {
  // The time stamp keeps this copy apart from copies kept by earlier repairs.
  const QString kept = filePath + QStringLiteral(".damaged-") + GetTimeStampText();
  // The user is asked before anything is written; declining logs the error and fails the table.
  if (!ConfirmBox(QStringLiteral("The table file: ") + filePath +
                  QStringLiteral("\ris damaged: it is not a table file of this program.\r\rDo you want to repair it "
                                 "now?\rWhat cannot be read from it is lost; the damaged file is kept as: ") +
                  kept)) {
    LogError(QStringLiteral("Error: the damaged table file: ") + filePath +
                 QStringLiteral(" was not repaired, so the database cannot be updated.") + kSupport,
             kSource);
    return false;
  }
  FLog.Lines << QStringLiteral("  dmodUpdateDatabases.RepairTable: ") + definition.TableName;
  FLog.Lines << QStringLiteral("    Damaged file kept as: ") + kept;
  auto failed = [&] {
    LogError(QStringLiteral("Error: cannot repair the table file: ") + filePath + kSupport, kSource);
    return false;
  };
  // The damaged file is copied and synced to disk before the repair touches the original, so its
  // bytes survive a repair that fails or is interrupted.
  if (!QFile::copy(filePath, kept) || !SyncFile(kept)) return failed();
  try {
    // A file that still holds its structure is rebuilt with every row that can be read.
    RepairTable(filePath);
    return true;
  } catch (const EDatabaseError& e) {
    // Only ekNotOurs, meaning nothing of the structure can be read, falls through to making the
    // table anew; any other repair error fails the table.
    if (e.Kind() != EDatabaseError::ekNotOurs) return failed();
  } catch (...) {
    return failed();
  }
  // Nothing can be read from it: the table is made anew from its definition.
  if (!RemoveFile(filePath)) return failed();
  return CreateNewTable(databaseFolder, definition.TableName, definition.TableID);
}

bool TdmodUpdateDatabases::UpdateTableStructure(const QString& databaseFolder, const QString& tableName,
                                                int tableID) {
  QString currentField;
  try {
    FLog.Lines << QStringLiteral("  dmodUpdateDatabases.UpdateTableStructure: ") + tableName;
    // The table stays open in FRestructureTable, where GetFieldStatus looks up FDescriptor's
    // field.
    SetRestructureTable(FindTableFile(databaseFolder, tableName));
    const TTableDefinition& definition = Definition(tableID);
    for (const TFieldDefinitionRow& row : definition.Fields) {
      // Remembered so Error 92 can name the field being handled when something throws.
      currentField = row.FieldName;
      FDescriptor = FieldDefForUpdate(row);
      switch (GetFieldStatus()) {
        case fsNew:
          FLog.Lines << QStringLiteral("    Add Field, strFieldName = ") + FDescriptor.Name;
          FRestructureTable->AppendField(FDescriptor);
          // Each change is applied right after it is made, before the next field row is compared.
          FRestructureTable->Apply(true);
          break;
        case fsChanged: {
          // The field keeps its position; only its description is replaced.
          const int position = FRestructureTable->FieldPosition(FDescriptor.Name);
          FLog.Lines << QStringLiteral("    Change Field, strFieldName = ") + FDescriptor.Name +
                            QStringLiteral(", FieldByName(strFieldName) = ") + QString::number(position);
          FRestructureTable->ReplaceField(position, FDescriptor);
          FRestructureTable->Apply(true);
          break;
        }
        // Unchanged fields and fields that could not be compared are left as they are; an error
        // status does not stop the table.
        case fsUnchanged:
        case fsError:
          break;
      }
      StepCurrent(QStringLiteral("Updating table: ") + Quoted(tableName));
    }
    // Released before the index pass, which opens the table file on its own.
    FRestructureTable.reset();
  } catch (...) {
    FRestructureTable.reset();
    LogError(QStringLiteral("Error 92: cannot update the database structures.\r\nTable: ") + tableName +
                 QStringLiteral(", Field: ") + currentField,
             kSource);
    HideProgress();
    return false;
  }
  // Indexes are handled only after every field row went through without an exception.
  return AddIndexesToTable(databaseFolder, tableName, tableID);
}

TFieldStatus TdmodUpdateDatabases::GetFieldStatus() {
  TFieldStatus status = fsError;
  try {
    int position = 0;
    try {
      // With no open table, or when the lookup throws, the position is 0, so the field is taken as
      // new.
      position = FRestructureTable ? FRestructureTable->FieldPosition(FDescriptor.Name) : 0;
    } catch (...) {
      position = 0;
    }
    // A position below 1 means the table has no field of that name.
    if (position < 1) {
      status = fsNew;
    } else {
      const TFieldDef current = FRestructureTable->Field(position);
      // Only these seven properties are compared; any one that differs makes the field changed.
      const bool same = current.Size == FDescriptor.Size && current.DataType == FDescriptor.DataType &&
                        current.DefaultValue == FDescriptor.DefaultValue &&
                        current.MaxValue == FDescriptor.MaxValue && current.MinValue == FDescriptor.MinValue &&
                        current.Picture == FDescriptor.Picture && current.Required == FDescriptor.Required;
      status = same ? fsUnchanged : fsChanged;
    }
  } catch (...) {
    status = fsError;
  }
  // The order of these texts must follow TFieldStatus, since the status value indexes the array.
  static const char* const kStatusText[] = {", Changed", ", Unchanged", ", New", ", ERROR"};
  FLog.Lines << QStringLiteral("      dmodUpdateDatabases.GetFieldStatus, Field: ") + FDescriptor.Name +
                    QLatin1String(kStatusText[status]);
  return status;
}

bool TdmodUpdateDatabases::AddIndexesToTable(const QString& databaseFolder, const QString& tableName, int tableID) {
  try {
    FLog.Lines << QStringLiteral("    dmodUpdateDatabases.AddIndexesToTable: ") + tableName;
    TTableStructure table(FindTableFile(databaseFolder, tableName));
    // Names are read once, before any index is added or deleted, so every row is tested against
    // the indexes the table had at the start.
    const QStringList names = table.IndexNames();
    const TTableDefinition& definition = Definition(tableID);

    // A table with no index at all gets a primary index on the fields of the first defined index
    // row, whatever that row's name.
    if (table.Indexes().isEmpty() && !definition.Indexes.isEmpty()) {
      const QString fields = definition.Indexes.first().FieldName;
      FLog.Lines << QStringLiteral("      Add Primary Index, Field Name = ") + fields;
      table.AddIndex(TIndexDef{QString(), fields, ixPrimary | ixUnique});
    }

    for (const TIndexDefinitionRow& row : definition.Indexes) {
      const QString& name = row.IndexName;
      const QString& fields = row.FieldName;
      TIndexDef covering;
      bool found = false;
      try {
        // Looks for an existing index on these fields; a failed search counts as none found.
        found = table.FindIndexForFields(fields, covering);
      } catch (...) {
        found = false;
      }

      if (!ContainsName(names, name)) {
        // Rows named as the primary index are never added as secondary indexes.
        if (!IsPrimaryIndexName(name)) {
          // An index on the same fields under another name is replaced by the defined one;
          // the primary index is never dropped here.
          if (found && !covering.IsPrimary()) {
            const bool sameFields = SameFieldList(covering.Fields, fields);
            const bool sameName = SameText(covering.Name, name);
            // Example: defined "ByCrop" on "Crop" while "CropIdx" already covers "Crop": same
            // fields under another name, so CropIdx is dropped and ByCrop added. A covering index
            // that matches in neither fields nor name is kept alongside.
            if ((sameFields && !sameName) || (!sameFields && sameName)) table.DeleteIndex(covering.Name);
          }
          FLog.Lines << QStringLiteral("      Add Secondary Index = ") + name + QStringLiteral(", Field Name = ") +
                            fields;
          table.AddIndex(TIndexDef{name, fields, ixCaseInsensitive});
        }
      } else {
        // The index of that name exists: it must be on the defined fields.
        const TIndexDefs indexes = table.Indexes();
        // The primary index is left out, so a defined name that matches only the primary index
        // causes no change.
        const auto named = std::find_if(indexes.begin(), indexes.end(), [&](const TIndexDef& index) {
          return !index.IsPrimary() && SameText(index.Name, name);
        });
        // An index of the defined name on other fields is rebuilt on the defined fields; on the
        // same fields (case and blanks ignored) it is kept.
        if (named != indexes.end() && !SameFieldList(named->Fields, fields)) {
          FLog.Lines << QStringLiteral("      Delete and Re-Add Secondary Index = ") + name +
                            QStringLiteral(", Field Name = ") + fields;
          table.DeleteIndex(named->Name);
          table.AddIndex(TIndexDef{name, fields, ixCaseInsensitive});
        }
      }
      StepCurrent(QStringLiteral("Adding indexes for table: ") + Quoted(tableName));
    }
  } catch (...) {
    LogError(QStringLiteral("Error 93: cannot update the database structures."), kSource);
    HideProgress();
    return false;
  }
  return true;
}

bool TdmodUpdateDatabases::CreateNewTable(const QString& databaseFolder, const QString& tableName, int tableID) {
  try {
    FLog.Lines << QStringLiteral("  dmodUpdateDatabases.CreateNewTable: ") + tableName;
    // A copy, so the table name passed in can be set without changing the stored definition.
    TTableDefinition definition = Definition(tableID);
    definition.TableName = tableName;
    // These loops only log and step the progress; the table, its fields and its indexes are all
    // made by CreateTableFromDefinition below.
    for (const TFieldDefinitionRow& row : definition.Fields) {
      FLog.Lines << QStringLiteral("    Add Field: ") + row.FieldName + QStringLiteral(", Field Type: ") + row.DataType;
      StepCurrent(QStringLiteral("Creating table: ") + Quoted(tableName));
    }
    if (!definition.Indexes.isEmpty())
      FLog.Lines << QStringLiteral("      Add Primary Index, Field Name = ") + definition.Indexes.first().FieldName;
    for (const TIndexDefinitionRow& row : definition.Indexes) {
      // Rows without a name or named as the primary index get no secondary-index line.
      if (row.IndexName.isEmpty() || IsPrimaryIndexName(row.IndexName)) continue;
      FLog.Lines << QStringLiteral("    Add Secondary Index = ") + row.IndexName + QStringLiteral(", Field Name = ") +
                        row.FieldName;
      StepCurrent(QStringLiteral("Creating index for table: ") + Quoted(tableName));
    }
    CreateTableFromDefinition(databaseFolder, definition);
  } catch (...) {
    LogError(QStringLiteral("Error 93: cannot update the database structures."), kSource);
    HideProgress();
    return false;
  }
  return true;
}

bool UpdateDatabaseStructures(const QString& definitionsFolder, const QString& databaseFolder,
                              const QString& logFile) {
  TWaitCursor wait;
  try {
    TLogFile log;
    log.FileName = logFile;
    TdmodUpdateDatabases dmodUpdateDatabases(log);
    log.Lines << QStringLiteral("[Properties]") << QStringLiteral("Date Time=") + GetDateTimeText()
              << QStringLiteral("Application=") + GetApplicationFileName()
              << QStringLiteral("Version=") + GetApplicationVersionText()
              << QStringLiteral("Table Definitions Path=") + definitionsFolder
              << QStringLiteral("Database Path=") + databaseFolder << QString() << QStringLiteral("Update Log:");

    // The trailing backslash is added only for the work; the header above logs both folders as
    // given.
    if (!dmodUpdateDatabases.UpdateAllTables(AddTrailingBackslash(definitionsFolder),
                                             AddTrailingBackslash(databaseFolder)))
      return false;

    // Lets pending interface events run before the log is finished.
    UI().ProcessEvents();
    log.Lines << QString()
              << QStringLiteral("Successfully completed updating the table structures.  ") + GetDateTimeText();
    // Save is reached only on success; every failure returns before it.
    log.Save(TLogFile::smReplace);
    return true;
  } catch (...) {
    HideProgress();
    LogError(QStringLiteral("Error 90: cannot update the database structures.\r\nPlease contact Norvale for support."),
             kSource);
    return false;
  }
}

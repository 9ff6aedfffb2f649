/*
 * Shared database helpers for the data modules: connecting to a folder, opening, closing and
 * posting tables grouped by Tag, handing out record IDs from a counter table, raising that counter
 * to the largest ID found in the tables, deleting rows by condition and formatting seeding dates.
 * Most helpers catch every exception and report failure as false or 0, and some also log it
 * through LogError. GetNextIDs and UpdateMaxID hold a write lock on the counter table across their
 * read, change and write, so other connections cannot step in between.
 */
#include "pCommonDB.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eTable.h"
#include "eTableFile.h"
#include "eTransaction.h"
#include "pCommon.h"

namespace {

const QString kSource = QStringLiteral("pCommonDB");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Table names compared without regard to case and to a ".db" extension.
QString BareTableName(const QString& name) {
  // Example: "Fields.DB" and "fields" both give "fields".
  QString n = name.toLower();
  if (n.endsWith(QLatin1String(".db"))) n.chop(3);
  return n;
}

// The largest record ID the first field of one table holds: a text field from its fifth
// character on (compared as text), an integer field as it is. False when the first field
// is of neither kind or the table holds no value.
bool MaxIDOfTable(TDatabase& database, const QString& tableName, bool withTextKeys, qint64& maxID) {
  // Opening the file raises when it is missing or not a table; the query shares the handle.
  const auto file = database.OpenTableFile(tableName);
  const TFieldDefs defs = file->Fields();
  if (defs.isEmpty()) return false;
  const TFieldDef& first = defs.first();
  const bool isText = first.DataType == TFieldType::ftAlpha;
  // Example: a table with a text key, scanned with withTextKeys false, is skipped and gives false.
  if (!(isText && withTextKeys) && !IsIntegerType(first.DataType)) return false;

  TSelectStatement select;
  const TSqlExpr field = TSqlExpr::Field(QStringLiteral("tbl"), first.Name);
  select.From(tableName, QStringLiteral("tbl"))
      .Column(TSqlExpr::Max(isText ? TSqlExpr::SubString(field, 5) : field), QStringLiteral("MaxID"));
  TQuery query(database);
  query.Open(select);
  QString text;
  if (!query.Eof()) text = query.AsString(QStringLiteral("MaxID")).trimmed();
  query.Close();
  // An empty table gives an empty MAX and returns false without touching maxID.
  if (text.isEmpty()) return false;
  bool ok = false;
  maxID = text.toLongLong(&ok);
  // A largest value that is not a number throws, and UpdateMaxID turns that into a logged failure.
  if (!ok) throw EDatabaseError(QStringLiteral("Table %1: the largest ID \"%2\" is not a number").arg(tableName, text));
  return true;
}

}  // namespace

// Reconnects on the folder with the Paradox driver; an exception at any step, from the disconnect
// on, gives false.
bool SetDatabasePath(TDatabase& database, const QString& folder) {
  try {
    database.Disconnect();
    database.SetParams({QStringLiteral("PATH=") + folder, QStringLiteral("DEFAULT DRIVER=PARADOX"),
                        QStringLiteral("ENABLE BCD=FALSE")});
    database.Connect();
    return true;
  } catch (...) {
    return false;
  }
}

bool SetTablesActive(TDataModule& dataModule, int group, bool active) {
  const auto& components = dataModule.Components();
  // A data module without components reports false.
  if (components.empty()) return false;
  QString current;
  try {
    TWaitCursor wait;
    if (active) {
      for (TTable* table : components) {
        if (table->Tag() != group) continue;
        current = table->Name();
        // Each table of the group is closed before it is opened, so a table that is already active
        // is reopened and reads its data again.
        table->Close();
        table->Open();
      }
    } else {
      // Tables are closed in reverse component order, and only those still active.
      for (auto it = components.rbegin(); it != components.rend(); ++it) {
        TTable* table = *it;
        if (table->Tag() != group || !table->Active()) continue;
        current = table->Name();
        table->Close();
      }
    }
    return true;
  } catch (...) {
    // current names the table that threw, or stays empty if the throw came before the first table.
    LogError(QStringLiteral("Error: cannot ") + (active ? QStringLiteral("open") : QStringLiteral("close")) +
                 QStringLiteral(" the ") + Quoted(current) + QStringLiteral(" table in the data module: ") +
                 Quoted(dataModule.Name()) + QStringLiteral(".\r\n\r\nPlease close down the application and try again."),
             kSource);
    return false;
  }
}

bool SaveAllChanges(TDataModule& dataModule, int group) {
  TWaitCursor wait;
  QString current;
  auto report = [&] {
    LogError(QStringLiteral("Error: cannot save the changes to the ") + Quoted(current) +
                 QStringLiteral(" table in the data module: ") + Quoted(dataModule.Name()) + QStringLiteral("."),
             kSource);
  };
  try {
    for (TTable* table : dataModule.Components()) {
      if (table->Tag() != group || !table->Active()) continue;
      current = table->Name();
      // Stops at the first table that fails; tables posted before it stay posted.
      if (!PostTable(*table)) {
        report();
        return false;
      }
    }
    return true;
  } catch (...) {
    report();
    return false;
  }
}

bool PostTable(TTable& table) {
  try {
    if (!table.Active()) return true;
    const TTableState state = table.State();
    // A closed table, or one with nothing pending, counts as a success.
    if (state != TTableState::dsEdit && state != TTableState::dsInsert) return true;
    // A store abandoned by a rule leaves the record pending: that is not a stored record.
    return table.Post() && table.State() == TTableState::dsBrowse;
  } catch (...) {
    return false;
  }
}

bool GetTableList(const QString& folder, QStringList& list) {
  try {
    // Calls the global overload with false; any exception becomes false and leaves list unchanged.
    list = ::GetTableList(folder, false);
    return true;
  } catch (...) {
    return false;
  }
}

int GetNextID(TTable& table, const QString& fieldName) { return GetNextIDs(table, fieldName, 1); }

// Reserves count consecutive IDs and returns the first, or 0 on failure. Example: a counter of 41
// and a count of 3 give next 42 and last 44; the counter is set to 44 and 42 is returned. An empty
// counter starts at 1.
int GetNextIDs(TTable& table, const QString& fieldName, int count) {
  if (count < 1) return 0;
  try {
    TWaitCursor wait;
    TDatabase* database = table.Database();
    if (!database) return 0;
    // The write lock is taken before the counter is read, so read, increment and write
    // are one step for every other connection.
    TMultiFileTransaction lock(*database, {table.TableName()});
    lock.Begin();
    table.Close();
    table.Open();
    table.First();
    // Read as text, so that a counter holding anything but a number is a failure.
    const QString text = table.FieldByName(fieldName).AsString().trimmed();
    bool ok = true;
    const qint64 next = text.isEmpty() ? 1 : text.toLongLong(&ok) + 1;
    const qint64 last = next + count - 1;
    // Rejects a counter that is not a number, a negative counter, and a block that would not fit
    // in an int.
    if (!ok || next < 1 || last > 0x7fffffff) return 0;
    table.Edit();
    table.FieldByName(fieldName).SetAsInteger(last);
    // A rejected post cancels the edit and returns 0 before the lock commits.
    if (!table.Post() || table.State() != TTableState::dsBrowse) {
      table.Cancel();
      return 0;
    }
    lock.Commit();
    return int(next);
  } catch (...) {
    try {
      // A cancel is tried to leave the table browsing; a failure of the cancel itself is ignored.
      if (table.Active()) table.Cancel();
    } catch (...) {
    }
    return 0;
  }
}

// Scans every table of scanFolder, and the other tables of a separate counter folder, for the
// largest ID, then raises the counter to it; the counter is never lowered.
bool UpdateMaxID(const QString& scanFolder, const QString& counterFolder, const QString& counterTable,
                 const QString& counterField) {
  QStringList tables;
  if (!GetTableList(scanFolder, tables)) {
    LogError(QStringLiteral("Error: cannot get a list of tables in the folder: ") + scanFolder +
                 QStringLiteral("\r\nPlease contact Norvale for support."),
             kSource);
    return false;
  }
  if (tables.isEmpty()) {
    LogError(QStringLiteral("Error: tables are missing from the folder: ") + scanFolder +
                 QStringLiteral("\r\nPlease contact Norvale for support."),
             kSource);
    return false;
  }
  // An empty counterFolder means the counter lives in scanFolder. The two folders are compared by
  // cleaned absolute path to decide whether a second scan is needed.
  const QString counterDir = counterFolder.isEmpty() ? scanFolder : counterFolder;
  auto canonical = [](const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); };
  const bool separateCounterFolder = canonical(counterDir) != canonical(scanFolder);
  const QString counterName = BareTableName(counterTable);

  try {
    // File names as they are on disk, so that each is found without a folder search.
    tables = ::GetTableList(scanFolder, true);
    QStringList counterTables;  // the counter folder's other tables hold list IDs
    if (separateCounterFolder) counterTables = ::GetTableList(counterDir, true);

    ShowProgress(QStringLiteral("Updating internal ID numbers..."), int(tables.size() + counterTables.size()));
    qint64 runningMax = 0;
    // Each scan opens its own connection on the folder. The counter table is skipped by its bare
    // name, and progress steps once per table whether or not the table held an ID.
    auto scan = [&](const QString& folder, const QStringList& names, bool withTextKeys) {
      TDatabase database;
      database.SetPath(folder);
      database.Connect();
      for (const QString& name : names) {
        qint64 value = 0;
        if (BareTableName(name) != counterName && MaxIDOfTable(database, name, withTextKeys, value) &&
            value > runningMax)
          runningMax = value;
        StepProgress();
      }
    };
    scan(scanFolder, tables, true);
    // Tables in the counter folder are scanned for integer keys only.
    if (separateCounterFolder) scan(counterDir, counterTables, false);

    TDatabase counterDatabase;
    counterDatabase.SetPath(counterDir);
    counterDatabase.Connect();
    TMultiFileTransaction lock(counterDatabase, {counterTable});
    lock.Begin();
    TTable counter(&counterDatabase, counterTable);
    counter.Open();
    counter.First();
    QString text = counter.FieldByName(counterField).AsString();
    if (text.isEmpty()) text = QStringLiteral("0");
    // A 15-character counter loses its first four characters before parsing, the same offset the
    // text-key scan skips.
    if (text.size() == 15) text = text.mid(4);
    text = text.trimmed();
    if (text.isEmpty()) text = QStringLiteral("0");
    bool ok = false;
    const qint64 stored = text.toLongLong(&ok);
    if (!ok) throw EDatabaseError(QStringLiteral("the counter \"%1\" is not a number").arg(text));
    // Example: a stored 120 and a largest found 150 write 150; a largest found 90 writes the
    // stored text back.
    if (runningMax > stored) text = QString::number(runningMax);
    counter.Edit();
    counter.FieldByName(counterField).SetAsString(text);
    if (!counter.Post() || counter.State() != TTableState::dsBrowse)
      throw EDatabaseError(QStringLiteral("the counter could not be stored"));
    lock.Commit();
    counter.Close();
    HideProgress();
    return true;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot update the Max ID for the database: ") + scanFolder +
                 QStringLiteral(".\r\nPlease contact Norvale for support."),
             kSource);
    HideProgress();
    return false;
  }
}

TSqlExpr ParentCondition(const QString& parentField, qint64 parentID) {
  return TSqlExpr::FieldEquals(parentField, parentID);
}

// Runs the delete in a transaction of its own and commits it; any failure returns false without
// committing.
bool DeleteRecords(TDatabase& database, const QString& tableName, const TSqlExpr& condition) {
  try {
    TMultiFileTransaction transaction(database, {tableName});
    transaction.Begin();
    if (!DeleteRecords(transaction, tableName, condition)) return false;
    transaction.Commit();
    return true;
  } catch (...) {
    return false;
  }
}

// Uses the caller's transaction and does not commit it; an empty condition deletes every row of
// the table.
bool DeleteRecords(TMultiFileTransaction& transaction, const QString& tableName, const TSqlExpr& condition) {
  try {
    TDeleteStatement statement;
    statement.From(tableName);
    if (!condition.IsEmpty()) statement.Filter(condition);
    transaction.Execute(statement);
    return true;
  } catch (...) {
    return false;
  }
}

// Each part is zero-padded to 4, 2 and 2 digits, giving eight digits that sort as text in date
// order; an invalid date gives an empty string.
QString SeedingDateString(const QDate& date) {
  if (!date.isValid()) return {};
  return PadLeft(QString::number(date.year()), QLatin1Char('0'), 4) +
         PadLeft(QString::number(date.month()), QLatin1Char('0'), 2) +
         PadLeft(QString::number(date.day()), QLatin1Char('0'), 2);
}

// Wraps the named field in DateDigits, for use in statement filters alongside SeedingDateString
// values.
TSqlExpr SeedingDateStringExpr(const QString& dateField) { return TSqlExpr::DateDigits(TSqlExpr::Field(dateField)); }

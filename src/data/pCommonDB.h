// Table routines shared by the data modules: connections, opening and saving groups of
// table objects, record IDs and their repair, and deletions by condition.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "eQuery.h"

class QDate;
class TDatabase;
class TTable;
class TMultiFileTransaction;

// A named owner of table objects. Components lists them in creation order: groups are
// opened in this order and closed in the reverse one.
class TDataModule {
public:
  explicit TDataModule(const QString& name) : FName(name) {}
  virtual ~TDataModule() = default;
  TDataModule(const TDataModule&) = delete;
  TDataModule& operator=(const TDataModule&) = delete;

  QString Name() const { return FName; }
  const std::vector<TTable*>& Components() const { return FComponents; }
  void AddComponent(TTable& table) { FComponents.push_back(&table); }

private:
  QString FName;
  std::vector<TTable*> FComponents;
};

// Points the connection at Folder: disconnects (closing its tables), sets the parameters
// "PATH=" + Folder, "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE" and connects.
// False on any failure, without a message.
bool SetDatabasePath(TDatabase& database, const QString& folder);

// Opens (each closed first, then opened, in creation order) or closes (open ones, in
// reverse order) every table object of the group, with the hourglass shown. A failure is
// reported naming the table object and the data module; false then, and also when the
// data module has no components.
bool SetTablesActive(TDataModule& dataModule, int group, bool active);

// Posts the pending edit or insert of every open table object of the group, in creation
// order; the first failure is reported naming the table object. True also without components.
bool SaveAllChanges(TDataModule& dataModule, int group);

// Stores the record of an open table in edit or insert state. False on any exception.
bool PostTable(TTable& table);

// The "*.db" tables of Folder, names without extension. False on any failure.
bool GetTableList(const QString& folder, QStringList& list);

// Takes the next record ID from the counter field of the counter table: reads it from the
// file, adds one (an empty table or field gives 1) and stores it, all under one write lock
// of the counter file, so no second writer can take the same value. 0 on any failure,
// without a message.
int GetNextID(TTable& table, const QString& fieldName);
// The same for a block of Count IDs: the first of them (the counter ends on the last).
int GetNextIDs(TTable& table, const QString& fieldName, int count);

// Raises the counter to at least the largest record ID found in the tables of ScanFolder
// (a text first field counts from its fifth character on, an integer first field as it
// is) and in the integer-keyed tables of the counter's own folder. CounterFolder may be
// empty (then ScanFolder). The counter is never lowered; a 15-character legacy value loses
// its four-character prefix. Shows the progress window; reports its failures. True when
// the counter was read, compared and written back.
bool UpdateMaxID(const QString& scanFolder, const QString& counterFolder, const QString& counterTable,
                 const QString& counterField);

// The condition that selects the records of one parent: Field = ParentID.
TSqlExpr ParentCondition(const QString& parentField, qint64 parentID);

// Deletes the records of TableName that meet Condition (every record when it is empty).
// False on any failure, without a message. The first form commits on its own; the second
// runs inside Transaction, which must have been begun on a set of files naming TableName.
bool DeleteRecords(TDatabase& database, const QString& tableName, const TSqlExpr& condition);
bool DeleteRecords(TMultiFileTransaction& transaction, const QString& tableName, const TSqlExpr& condition);

// The text of a crop's "SeedingDateString" for its seeding date: year (four digits), month
// and day (two digits each) without separators, so that text order is date order; empty
// for a null or invalid date.
QString SeedingDateString(const QDate& date);
// The same text computed in SQL from the stored date field DateField, row by row (NULL
// where the field holds no date).
TSqlExpr SeedingDateStringExpr(const QString& dateField);

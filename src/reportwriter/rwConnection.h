// The data a report reads: the tables of the current field database and the common lists,
// by their table names, reached through a connection that can only read.
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A table a report can read: its program name ("Crops") and its file.
struct TRwTable {
  QString Name;
  QString File;
};

// A field of a table: its name and its type name ("Alpha", "Number", "Date"...).
struct TRwFieldInfo {
  QString Name;
  QString Type;
};

// The tables of a field database folder (without the copies of the lists it holds) and
// the lists of the common folder ("...List" tables), ordered by name.
class TReportCatalog {
public:
  TReportCatalog() = default;
  TReportCatalog(const QString& fieldFolder, const QString& commonFolder);

  const QList<TRwTable>& Tables() const { return FTables; }
  QStringList TableNames() const;
  // The table named Name (without regard to case), or null.
  const TRwTable* Find(const QString& name) const;
  // The fields of a table in their order; empty when the table is unknown or unreadable.
  // Each table's fields are read from its file once.
  QList<TRwFieldInfo> Fields(const QString& table) const;
  // The type name of Table.Field; empty when unknown.
  QString FieldType(const QString& table, const QString& field) const;

private:
  QList<TRwTable> FTables;
  mutable QHash<QString, QList<TRwFieldInfo>> FFields;  // by table name, as read
};

// One statement run over the catalog's tables. The tables the statement names are
// attached read-only and shown under their table names; then an authorizer admits only
// reading (SELECT, reading columns, harmless functions, json_each and json_tree) and the
// statement is prepared. Anything else (writing, ATTACH, PRAGMA, functions that reach
// files, other table-valued functions, a second statement) is refused with an error that
// names what was refused. No value may grow past 10 MB; while a TCancellableWork is under
// way (pUserInterface.h) the statement asks it often whether the user has cancelled.
class TReportQuery {
public:
  TReportQuery();
  ~TReportQuery();
  TReportQuery(const TReportQuery&) = delete;
  TReportQuery& operator=(const TReportQuery&) = delete;

  // Parameters bind to ?1, ?2 ... (those the statement has). False with Error on failure.
  bool Open(const TReportCatalog& catalog, const QString& sql, const QVariantList& parameters);
  QString Error() const { return FError; }

  int ColumnCount() const;
  QString ColumnName(int column) const;
  // The next row; false at the end or on an error (Error() then tells). The statement
  // reads the files until then: after the last row it lets them go.
  bool Next();
  // Ends the read before the last row (the files are let go); Next() is then false.
  void Stop();
  // Values of the current row: qint64, double, QString, QByteArray or NULL.
  QVariant Value(int column) const;
  // The index of a result column (without regard to case), or -1.
  int ColumnIndex(const QString& name) const;

  // The most tables one statement can read.
  static int MaxTables();
  // Error() of a statement the user cancelled.
  static QString CancelledText();

private:
  void Close();
  QString StepError(int rc, const QString& otherwise) const;
  static int Authorize(void* self, int action, const char* a, const char* b, const char* c, const char* d);

  sqlite3* FDb = nullptr;
  sqlite3_stmt* FStmt = nullptr;
  QString FError;
  QString FRefused;
  bool FFinished = false;
  QStringList FColumns;
};

// The tables of the catalog that Sql names (identifiers outside literals and comments).
QStringList TablesNamedIn(const TReportCatalog& catalog, const QString& sql);

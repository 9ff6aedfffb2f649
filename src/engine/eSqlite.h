// Thin RAII wrappers over the SQLite C API, used inside the engine only.
#pragma once

#include <map>
#include <memory>

#include <QString>
#include <QVariant>

#include "eErrors.h"
#include "eStorageNames.h"

struct sqlite3;
struct sqlite3_stmt;

// Maps a SQLite result code to an EDatabaseError naming the file.
[[noreturn]] void RaiseSqlite(const QString& file, int code, const QString& detail);
EDatabaseError::TKind KindOfSqliteCode(int code);

class TStatement {
public:
  TStatement(sqlite3* db, const QString& sql, const QString& file);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Binds a storage value: qint64/int/bool -> integer, double -> real, QString -> text,
  // QByteArray -> blob, invalid -> NULL. Positions start at 1.
  void Bind(int position, const QVariant& value);
  void BindAll(const QVariantList& values, int first = 1);
  // True while a row is ready.
  bool Step();
  void Reset();  // also clears the bindings
  int ColumnCount() const;
  QString ColumnName(int column) const;
  // Storage value of a column: qint64, double, QString, QByteArray or invalid for NULL.
  QVariant Column(int column) const;
  qint64 ColumnInt(int column) const;
  bool ColumnIsNull(int column) const;
  sqlite3_stmt* Handle() const { return FStmt; }

private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
  QString FFile;
};

// An open SQLite handle on one file.
class TSqliteDb {
public:
  // Opens an existing file (create=false) or makes a new one. ReadOnly opens it so.
  TSqliteDb(const QString& path, bool readOnly, bool create);
  ~TSqliteDb();
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  sqlite3* Handle() const { return FDb; }
  const QString& Path() const { return FPath; }
  bool ReadOnly() const { return FReadOnly; }

  void Exec(const QString& sql);
  // A prepared statement kept for the life of the handle (reset before it is handed out).
  TStatement& Cached(const QString& sql);
  void ClearCache();
  qint64 LastInsertRowId() const;
  int Changes() const;
  bool InTransaction() const;

private:
  QString FPath;
  bool FReadOnly;
  sqlite3* FDb = nullptr;
  std::map<QString, std::unique_ptr<TStatement>> FCache;
};

// Rolls back on destruction unless committed.
class TSqlTransaction {
public:
  TSqlTransaction(TSqliteDb& db, const char* beginSql = "BEGIN IMMEDIATE");
  ~TSqlTransaction();
  void Commit();

private:
  TSqliteDb& FDb;
  bool FDone = false;
};

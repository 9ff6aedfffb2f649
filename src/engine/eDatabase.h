// A named connection to a folder of table files.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class TTable;
class TTableFile;

// A database is a folder; each table is one file in it. Table names are matched
// without regard to letter case ("Crops.DB" and "crops.db" are the same file); a name
// without extension gets ".db". One SQLite handle per file is shared by every table
// object, query and transaction of the connection on that file (so a table object's
// posts inside a TMultiFileTransaction belong to it); the file closes with its last user.
class TDatabase {
public:
  explicit TDatabase(const QString& databaseName = QString());
  ~TDatabase();  // disconnects
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  QString DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString& name) { FDatabaseName = name; }

  // Parameters as "KEY=value" lines. "PATH=" sets the folder; "DEFAULT DRIVER=" and
  // "ENABLE BCD=" are accepted (tables are always this engine's files, BCD is always
  // floating point); other keys are kept and ignored. Changing them while connected
  // raises EDatabaseError.
  void SetParams(const QStringList& params);
  QStringList Params() const { return FParams; }

  // Shorthand for SetParams({"PATH=" + folder}).
  void SetPath(const QString& folder);
  // The folder from "PATH=", without trailing separator.
  QString Path() const;

  // Connect checks that the folder exists (EDatabaseError naming it otherwise).
  void Connect();
  // Closes every table object of this connection (pending changes dropped) and releases the files.
  void Disconnect();
  bool Connected() const { return FConnected; }

  // Full path of the table file in the folder: an existing file whose name matches
  // without regard to case, else the folder + name (with ".db" added when it has no extension).
  // Names with a folder part ("..", "/") are refused with EDatabaseError.
  QString TableFilePath(const QString& tableName) const;
  bool TableExists(const QString& tableName) const;

  // The tables of the folder ("*.db", any letter case), sorted by name.
  QStringList GetTableList(bool withExtension = false) const;

  // Table objects registered on this connection (by TTable::SetDatabase).
  const std::vector<TTable*>& Tables() const { return FTables; }

  // The shared handle of a table file, opened on first use. Raises EDatabaseError when
  // the connection is closed or the file is missing or not a table file.
  std::shared_ptr<TTableFile> OpenTableFile(const QString& tableName);

private:
  friend class TTable;
  void RegisterTable(TTable* table);
  void UnregisterTable(TTable* table);

  QString FDatabaseName;
  QStringList FParams;
  bool FConnected = false;
  std::vector<TTable*> FTables;
  std::vector<std::pair<QString, std::weak_ptr<TTableFile>>> FFiles;  // by path; a file closes with its last user
};

// The tables of a folder ("*.db", any case), sorted; engine metadata is never listed.
// Raises EDatabaseError when the folder cannot be read.
QStringList GetTableList(const QString& folder, bool withExtension = false);
// Path of a table file in a folder without regard to letter case (see TDatabase::TableFilePath).
QString FindTableFile(const QString& folder, const QString& tableName);

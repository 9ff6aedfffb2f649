// An all-or-nothing change over several table files of one connection.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

class TDatabase;
class TTableFile;
struct TDeleteStatement;

// Begin() takes the write lock of every named file first (BEGIN IMMEDIATE on each
// file's handle), so a missing, locked or read-only file fails before anything changes.
// Statements then run inside those transactions; Commit() commits them all. A failure
// before Commit, or destruction without Commit, rolls every file back.
class TMultiFileTransaction {
public:
  TMultiFileTransaction(TDatabase& database, const QStringList& tableNames);
  ~TMultiFileTransaction();  // rolls back when not committed
  TMultiFileTransaction(const TMultiFileTransaction&) = delete;
  TMultiFileTransaction& operator=(const TMultiFileTransaction&) = delete;

  void Begin();
  // Runs a DELETE on one of the files named at construction; returns rows deleted.
  int Execute(const TDeleteStatement& statement);
  void Commit();
  void Rollback();
  bool InTransaction() const { return FActive; }

private:
  TDatabase& FDatabase;
  QStringList FTableNames;
  std::vector<std::shared_ptr<TTableFile>> FFiles;
  bool FActive = false;
};

/*
 * Runs one transaction across several table files, each on its own SQLite handle. Begin opens
 * every named file through the database and issues BEGIN IMMEDIATE on each. Execute runs a delete
 * on the begun file whose path matches the statement's table, and Commit commits the files in
 * order. Any failure before Commit, and destruction without it, ends in Rollback, which also
 * clears the file list.
 */
#include "eTransaction.h"

#include <sqlite3.h>

#include "eDatabase.h"
#include "eErrors.h"
#include "eQuery.h"
#include "eSqlite.h"
#include "eTableFile.h"

TMultiFileTransaction::TMultiFileTransaction(TDatabase& database, const QStringList& tableNames)
    : FDatabase(database), FTableNames(tableNames) {}

// After Commit the file list is empty, so this rolls nothing back.
TMultiFileTransaction::~TMultiFileTransaction() { Rollback(); }

void TMultiFileTransaction::Begin() {
  if (FActive) throw EDatabaseError(QStringLiteral("Transaction: already started"), EDatabaseError::ekState);
  FFiles.clear();
  try {
    // The read-only and already-in-transaction checks come before BEGIN, so a refused file has
    // started nothing of its own.
    for (const QString& name : FTableNames) {
      auto file = FDatabase.OpenTableFile(name);
      if (file->ReadOnly()) throw EDatabaseError(file->Path(), QStringLiteral("the file is read-only"), EDatabaseError::ekReadOnly);
      if (file->Db().InTransaction())
        throw EDatabaseError(file->Path(), QStringLiteral("the file is already in a transaction"), EDatabaseError::ekState);
      file->Db().Exec(QStringLiteral("BEGIN IMMEDIATE"));
      FFiles.push_back(file);
    }
  } catch (...) {
    // Only the files already begun are rolled back. sqlite3_exec reports only through its ignored
    // result code, so the exception rethrown is the one that got here.
    for (auto& f : FFiles) sqlite3_exec(f->Db().Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    FFiles.clear();
    throw;
  }
  FActive = true;
}

int TMultiFileTransaction::Execute(const TDeleteStatement& statement) {
  if (!FActive) throw EDatabaseError(QStringLiteral("Transaction: not started"), EDatabaseError::ekState);
  // The statement's file is found by comparing its resolved path with the path of each begun file.
  const QString path = FDatabase.TableFilePath(statement.TableName);
  for (auto& f : FFiles)
    if (f->Path() == path) {
      try {
        TStatement st(f->Db().Handle(), statement.Sql(), f->Path());
        st.BindAll(statement.Params());
        st.Step();
        return f->Db().Changes();
      } catch (...) {
        Rollback();
        throw;
      }
    }
  // A table outside the transaction rolls back every file before the error is raised.
  Rollback();
  throw EDatabaseError(path, QStringLiteral("the file is not part of the transaction"), EDatabaseError::ekState);
}

void TMultiFileTransaction::Commit() {
  if (!FActive) throw EDatabaseError(QStringLiteral("Transaction: not started"), EDatabaseError::ekState);
  // Every file holds its write lock already, so a commit fails only on an I/O error.
  size_t done = 0;
  try {
    // done counts the committed files. With three files and the second failing, the first stays
    // committed, the other two roll back, and the message says 1 file was kept.
    for (; done < FFiles.size(); ++done) FFiles[done]->Db().Exec(QStringLiteral("COMMIT"));
  } catch (const EDatabaseError& e) {
    for (size_t i = done; i < FFiles.size(); ++i) sqlite3_exec(FFiles[i]->Db().Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    FFiles.clear();
    FActive = false;
    if (done == 0) throw;
    throw EDatabaseError(QStringLiteral("%1 (the changes to the %2 files before it were kept)").arg(e.Message()).arg(done),
                         e.Kind());
  }
  FFiles.clear();
  FActive = false;
}

void TMultiFileTransaction::Rollback() {
  for (auto& f : FFiles)
    if (f->Db().InTransaction()) sqlite3_exec(f->Db().Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  FFiles.clear();
  FActive = false;
}

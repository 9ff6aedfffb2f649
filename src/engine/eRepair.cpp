/*
 * Checks, rebuilds, reindexes and packs table files, and settles what an interrupted rebuild or
 * creation left in a folder. VerifyTable runs SQLite's page check and, only when that passes,
 * compares the engine's field and index metadata with the real data table and indexes. RepairTable
 * calls VerifyTable first, copies every row that can still be read into a fresh "<name>.rebuild"
 * file, and swaps it in by way of "<name>.damaged". RecoverTableFiles resolves the files that swap
 * can leave behind after a crash.
 */
#include "eRepair.h"

#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "eErrors.h"
#include "eSqlite.h"
#include "eStructure.h"
#include "eTableFile.h"
#include "pDurableFiles.h"

namespace {

void CheckExists(const QString& path) {
  if (!QFileInfo(path).isFile())
    throw EDatabaseError(path, QStringLiteral("the table file does not exist"), EDatabaseError::ekNotFound);
}

// The metadata must describe the data table and its indexes.
QStringList MetadataProblems(TSqliteDb& db) {
  QStringList problems;
  const TFieldDefs fields = TableFormat::ReadFields(db);
  QStringList columns;
  {
    TStatement st(db.Handle(), QStringLiteral("SELECT name FROM pragma_table_info('data')"), db.Path());
    while (st.Step()) columns << st.Column(0).toString();
  }
  QStringList names;
  for (const TFieldDef& f : fields) names << f.Name;
  if (columns != names) problems << QStringLiteral("the field list does not match the stored rows");
  for (const TIndexDef& i : TableFormat::ReadIndexes(db)) {
    TStatement st(db.Handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), db.Path());
    st.Bind(1, TableFormat::SqliteIndexName(i));
    if (!st.Step()) problems << QStringLiteral("index \"%1\" is missing").arg(i.Name);
  }
  return problems;
}

}  // namespace

bool VerifyTable(const QString& filePath, QString* problem, TVerifyDepth depth) {
  CheckExists(filePath);
  QStringList problems;
  try {
    TSqliteDb db(filePath, true, false);
    {
      // At most 20 problem lines are returned; a sound file yields the single line "ok", which is
      // filtered out.
      TStatement st(db.Handle(),
                    depth == TVerifyDepth::vdQuick ? QStringLiteral("PRAGMA quick_check(20)")
                                                   : QStringLiteral("PRAGMA integrity_check(20)"),
                    filePath);
      while (st.Step()) {
        const QString line = st.Column(0).toString();
        if (line != QLatin1String("ok")) problems << line;
      }
    }
    // The metadata is read only when the pages passed, since reading it from damaged pages could
    // itself fail.
    if (problems.isEmpty()) {
      TableFormat::CheckFormat(db);
      problems << MetadataProblems(db);
    }
  } catch (const EDatabaseError& e) {
    // Missing and locked files propagate, as the header promises; any other engine error, such as
    // a file SQLite does not recognise, becomes a problem line and a false result.
    if (e.Kind() == EDatabaseError::ekLocked || e.Kind() == EDatabaseError::ekNotFound) throw;
    problems << e.Message();
  }
  if (problem) *problem = problems.join(QLatin1Char('\n'));
  return problems.isEmpty();
}

bool RepairTable(const QString& filePath) {
  QString problem;
  // A sound file is left untouched and false is returned; a missing or locked file raises here.
  if (VerifyTable(filePath, &problem)) return false;
  TableFormat::CheckNotOpen(filePath);
  const QString rebuilt = filePath + QStringLiteral(".rebuild");
  const QString damaged = filePath + QStringLiteral(".damaged");
  // Leftovers of an earlier interrupted rebuild are cleared so the target starts empty and no
  // stale journal is replayed into it.
  QFile::remove(rebuilt);
  QFile::remove(rebuilt + QStringLiteral("-journal"));

  TFieldDefs fields;
  TIndexDefs indexes;
  {
    TSqliteDb source(filePath, true, false);
    try {
      TableFormat::CheckFormat(source);
      fields = TableFormat::ReadFields(source);
    } catch (const EDatabaseError& e) {
      // Without readable fields nothing can be rebuilt, so the failure is raised as ekNotOurs with
      // its cause in brackets.
      throw EDatabaseError(filePath, QStringLiteral("cannot rebuild: its structure cannot be read (%1)").arg(e.Message()),
                           EDatabaseError::ekNotOurs);
    }
    try {
      indexes = TableFormat::ReadIndexes(source);
    } catch (const EDatabaseError&) {
      indexes.clear();  // rows matter more than index definitions
    }

    try {
      TSqliteDb target(rebuilt, false, true);
      TableFormat::Configure(target);
      TSqlTransaction tx(target);
      TableFormat::CreateMetadata(target);
      TableFormat::CreateDataTable(target, TableFormat::DataTable(), fields);
      TableFormat::WriteFields(target, fields);

      // Copy every readable row by ascending row id; skip past pages that cannot be read.
      QStringList cols, marks;
      for (const TFieldDef& f : fields) {
        cols << QuoteIdent(f.Name);
        marks << QStringLiteral("?");
      }
      // Rows are read in rowid order above the last id copied, so a read that fails part way can
      // resume after the rows already written.
      const QString readSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                                  .arg(cols.join(QStringLiteral(", ")), TableFormat::DataTable());
      TStatement write(target.Handle(),
                       QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (?, %3)")
                           .arg(TableFormat::DataTable(), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       rebuilt);
      // last starts below every rowid, so the first read takes all rows; skip is how far past last
      // the next attempt starts after a failure, reset to 1 by each copied row.
      qint64 last = std::numeric_limits<qint64>::min();
      qint64 skip = 1;
      int failures = 0;
      for (;;) {
        bool failed = false;
        try {
          TStatement read(source.Handle(), readSql, filePath);
          read.Bind(1, last);
          while (read.Step()) {
            last = read.ColumnInt(0);
            write.Reset();
            write.Bind(1, last);
            // Column 0 is the rowid, so field i is column i + 1 of the read and parameter i + 2 of
            // the insert.
            for (int i = 0; i < fields.size(); ++i) write.Bind(i + 2, read.Column(i + 1));
            write.Step();
            skip = 1;
          }
        } catch (const EDatabaseError& e) {
          // Only the kinds that damage produces (ekNotOurs, ekGeneral) are retried; a lock or
          // read-only error propagates, and the outer handler removes the partial rebuild.
          if (e.Kind() != EDatabaseError::ekNotOurs && e.Kind() != EDatabaseError::ekGeneral) throw;
          failed = true;
        }
        if (!failed) break;
        if (++failures > 20000) break;  // the rest of the file is unreadable
        // When no row has been copied yet, the retry starts from 0, so the first retry reads rows
        // with ids above 1.
        if (last == std::numeric_limits<qint64>::min()) last = 0;
        // Stops when the jump would pass the largest rowid, which also keeps last + skip from
        // overflowing.
        if (last > std::numeric_limits<qint64>::max() - skip) break;
        last += skip;
        // After 4096 failures the jump doubles each time: failure 4097 leaves the next jump at 2,
        // failure 4098 at 4, so a long unreadable stretch is crossed quickly.
        if (failures > 4096) skip *= 2;
      }
      for (const TIndexDef& i : indexes) TableFormat::CreateIndex(target, fields, i);
      tx.Commit();
      // VACUUM runs after the commit, since SQLite refuses it inside a transaction.
      target.Exec(QStringLiteral("VACUUM"));
    } catch (...) {
      QFile::remove(rebuilt);
      QFile::remove(rebuilt + QStringLiteral("-journal"));
      throw;
    }
  }
  // Swap the files: the damaged one stays beside until the rebuilt one is in place. A crash
  // between the two renames leaves no file at the table's name: RecoverTableFiles puts the
  // complete one of the two back. The original's journal goes first, so that it can never
  // be played back onto the rebuilt file.
  QFile::remove(damaged);
  RemoveFile(filePath + QStringLiteral("-journal"));
  // If the original cannot be moved aside, the rebuild is dropped and the original stays as it
  // was.
  if (!RenameFile(filePath, damaged, false)) {
    QFile::remove(rebuilt);
    throw EDatabaseError(filePath, QStringLiteral("cannot rebuild: the file cannot be replaced"), EDatabaseError::ekReadOnly);
  }
  if (!RenameFile(rebuilt, filePath, true)) {
    // If the rebuilt file cannot take the name, the original is moved back before the error is
    // raised.
    RenameFile(damaged, filePath, true);
    throw EDatabaseError(filePath, QStringLiteral("cannot rebuild: the rebuilt file cannot be put in place"),
                         EDatabaseError::ekReadOnly);
  }
  RemoveFile(damaged);
  return true;
}

QStringList RecoverTableFiles(const QString& folder) {
  QStringList restored;
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return restored;
  static const QString kRebuild = QStringLiteral(".rebuild");
  static const QString kDamaged = QStringLiteral(".damaged");
  static const QString kJournal = QStringLiteral("-journal");
  QStringList bases;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    for (const QString& suffix : {kRebuild, kDamaged, kRebuild + kJournal, QStringLiteral(".creating"),
                                  QStringLiteral(".creating") + kJournal}) {
      // The name must be longer than the suffix, so no base comes out empty;
      // "Crops.DB.rebuild-journal" gives "Crops.DB".
      if (name.endsWith(suffix) && name.size() > suffix.size()) {
        const QString base = name.chopped(suffix.size());
        if (!bases.contains(base)) bases << base;
      }
    }
  }
  // Any exception, a lock included, counts as unsound, so the rebuilt file is used only when it
  // verifies cleanly.
  auto isSound = [](const QString& path) {
    try {
      return VerifyTable(path);
    } catch (...) {
      return false;
    }
  };
  for (const QString& base : bases) {
    const QString file = dir.filePath(base);
    const QString rebuilt = file + kRebuild;
    const QString damaged = file + kDamaged;
    // An interrupted creation held no rows: the next structure update makes the table again.
    for (const QString& leftover : {CreatingTableName(file), CreatingTableName(file) + kJournal})
      if (QFileInfo::exists(leftover)) RemoveFile(leftover);
    // Files are moved only when the table's own name is free, so an existing table is never
    // replaced; a verified rebuild is preferred over the original.
    if (!QFileInfo::exists(file)) {
      if (QFileInfo(rebuilt).isFile() && isSound(rebuilt)) {
        if (RenameFile(rebuilt, file, true)) restored << base;
      } else if (QFileInfo(damaged).isFile()) {
        if (RenameFile(damaged, file, true)) restored << base;
      }
    }
    // With the table in place, what lies beside it is a leftover.
    if (QFileInfo::exists(file)) {
      // When neither file could be put back, the .rebuild and .damaged files are kept for a later
      // attempt.
      for (const QString& leftover : {rebuilt, rebuilt + kJournal, damaged})
        if (QFileInfo::exists(leftover)) RemoveFile(leftover);
    }
  }
  return restored;
}

void ReindexTable(const QString& filePath) {
  CheckExists(filePath);
  TSqliteDb db(filePath, false, false);
  TableFormat::CheckFormat(db);
  TableFormat::Configure(db);
  // An exclusive transaction keeps other connections out while the indexes are rebuilt.
  TSqlTransaction tx(db, "BEGIN EXCLUSIVE");
  for (const TIndexDef& i : TableFormat::ReadIndexes(db)) db.Exec(QStringLiteral("REINDEX ") + QuoteIdent(TableFormat::SqliteIndexName(i)));
  tx.Commit();
}

void PackTable(const QString& filePath) {
  CheckExists(filePath);
  TSqliteDb db(filePath, false, false);
  TableFormat::CheckFormat(db);
  TableFormat::Configure(db);
  db.Exec(QStringLiteral("VACUUM"));
}

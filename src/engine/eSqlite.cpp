/*
 * Wraps SQLite handles, prepared statements and transactions, and turns every SQLite failure into
 * an EDatabaseError that names the file. TSqliteDb opens a file with extended result codes, strict
 * double-quote rules, a busy timeout and a commit hook. TStatement prepares, binds, steps and
 * reads values. TSqlTransaction begins on construction and rolls back on destruction unless Commit
 * succeeded. Failures pass through RaiseSqlite, which picks the error kind through
 * KindOfSqliteCode.
 */
#include "eSqlite.h"

#include <sqlite3.h>

#include <QFile>

#include "pCrashPoint.h"

namespace {
// A locked file is retried for up to 1.5 seconds before SQLite gives up with SQLITE_BUSY, which
// becomes ekLocked.
constexpr int kBusyTimeoutMs = 1500;

// Every commit of a write transaction is a file step of the crash tests (pCrashPoint.h).
int CountCommit(void*) {
  CrashPoint("commit");
  // Returning 0 lets the commit go ahead; a nonzero result would turn it into a rollback.
  return 0;
}
}  // namespace

EDatabaseError::TKind KindOfSqliteCode(int code) {
  // The low byte is the primary code of an extended one: SQLITE_IOERR_READ, 266, gives 10,
  // SQLITE_IOERR, which falls to ekGeneral.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EDatabaseError::ekLocked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return EDatabaseError::ekNotOurs;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return EDatabaseError::ekReadOnly;
    case SQLITE_CANTOPEN:
      return EDatabaseError::ekNotFound;
    case SQLITE_CONSTRAINT:
      // Here the full extended code decides: only unique and primary key failures are key
      // violations, while NOT NULL or CHECK failures are validation errors.
      return (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
                 ? EDatabaseError::ekKeyViolation
                 : EDatabaseError::ekValidation;
    default:
      return EDatabaseError::ekGeneral;
  }
}

void RaiseSqlite(const QString& file, int code, const QString& detail) {
  const auto kind = KindOfSqliteCode(code);
  QString cause;
  switch (kind) {
    case EDatabaseError::ekLocked:
      cause = QStringLiteral("the file is locked by another user or program");
      break;
    case EDatabaseError::ekNotOurs:
      cause = QStringLiteral("not a table file of this program, or damaged");
      break;
    case EDatabaseError::ekReadOnly:
      cause = QStringLiteral("the file is read-only");
      break;
    case EDatabaseError::ekKeyViolation:
      cause = QStringLiteral("key violation: a record with this key already exists");
      break;
    case EDatabaseError::ekNotFound:
      cause = QStringLiteral("the file cannot be opened");
      break;
    default:
      cause = QString::fromUtf8(sqlite3_errstr(code));
  }
  // The key violation message stays fixed; every other cause gets SQLite's detail in brackets.
  if (!detail.isEmpty() && kind != EDatabaseError::ekKeyViolation) cause += QStringLiteral(" (") + detail + QLatin1Char(')');
  throw EDatabaseError(file, cause, kind);
}

// ---- TStatement

TStatement::TStatement(sqlite3* db, const QString& sql, const QString& file) : FDb(db), FFile(file) {
  const QByteArray text = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &FStmt, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    RaiseSqlite(file, sqlite3_extended_errcode(db), msg);
  }
}

TStatement::~TStatement() { sqlite3_finalize(FStmt); }

void TStatement::Bind(int position, const QVariant& value) {
  int rc = SQLITE_OK;
  // An invalid QVariant and a null one both bind NULL, whatever their type.
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(FStmt, position);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::Long:
      case QMetaType::Short:
        rc = sqlite3_bind_int64(FStmt, position, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(FStmt, position, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array is destroyed at the
        // end of the case.
        rc = sqlite3_bind_blob64(FStmt, position, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
      }
      // Every type not listed, such as ULongLong or QDate, binds as its QVariant::toString() text.
      default: {
        const QByteArray t = value.toString().toUtf8();
        rc = sqlite3_bind_text64(FStmt, position, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
      }
    }
  }
  if (rc != SQLITE_OK) RaiseSqlite(FFile, rc, QString::fromUtf8(sqlite3_errmsg(FDb)));
}

void TStatement::BindAll(const QVariantList& values, int first) {
  for (int i = 0; i < values.size(); ++i) Bind(first + i, values[i]);
}

bool TStatement::Step() {
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const int ext = sqlite3_extended_errcode(FDb);
  const QString msg = QString::fromUtf8(sqlite3_errmsg(FDb));
  // The statement is reset after an error so it can be stepped again; the extended code is
  // preferred when SQLite has one.
  sqlite3_reset(FStmt);
  RaiseSqlite(FFile, ext ? ext : rc, msg);
}

void TStatement::Reset() {
  sqlite3_reset(FStmt);
  // Clearing the bindings means a parameter left unbound on the next run is NULL, not the previous
  // value.
  sqlite3_clear_bindings(FStmt);
}

int TStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }

QString TStatement::ColumnName(int column) const { return QString::fromUtf8(sqlite3_column_name(FStmt, column)); }

QVariant TStatement::Column(int column) const {
  switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(FStmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(FStmt, column));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
      // The byte count is used, so text with embedded NULs is kept whole.
      return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(FStmt, column)));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(FStmt, column));
      // A zero-length blob comes back as a null pointer; "" stands in so the result is an empty
      // QByteArray.
      return QVariant(QByteArray(p ? p : "", sqlite3_column_bytes(FStmt, column)));
    }
    default:
      return QVariant();
  }
}

// SQLite's own conversion applies: a NULL column reads as 0.
qint64 TStatement::ColumnInt(int column) const { return sqlite3_column_int64(FStmt, column); }

bool TStatement::ColumnIsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }

// ---- TSqliteDb

TSqliteDb::TSqliteDb(const QString& path, bool readOnly, bool create) : FPath(path), FReadOnly(readOnly) {
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create && !readOnly) flags |= SQLITE_OPEN_CREATE;
  // With NOMUTEX, SQLite does not serialise calls on this handle, so it must be used from one
  // thread at a time.
  flags |= SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &FDb, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A handle can be returned even when opening fails; its message is read before it is closed.
    const QString msg = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString();
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    RaiseSqlite(path, rc, msg);
  }
  // Extended codes let KindOfSqliteCode tell unique failures from other constraint failures.
  sqlite3_extended_result_codes(FDb, 1);
  // A double-quoted name that matches no column must be an error, never a string.
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
  sqlite3_commit_hook(FDb, CountCommit, nullptr);
}

TSqliteDb::~TSqliteDb() {
  FCache.clear();
  if (FDb) {
    // An open transaction is rolled back explicitly rather than left to the close.
    if (!sqlite3_get_autocommit(FDb)) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(FDb);
  }
}

void TSqliteDb::Exec(const QString& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    RaiseSqlite(FPath, sqlite3_extended_errcode(FDb), msg);
  }
}

TStatement& TSqliteDb::Cached(const QString& sql) {
  auto it = FCache.find(sql);
  // Statements are keyed by their exact SQL text.
  if (it == FCache.end()) it = FCache.emplace(sql, std::make_unique<TStatement>(FDb, sql, FPath)).first;
  it->second->Reset();
  return *it->second;
}

void TSqliteDb::ClearCache() { FCache.clear(); }

qint64 TSqliteDb::LastInsertRowId() const { return sqlite3_last_insert_rowid(FDb); }

int TSqliteDb::Changes() const { return sqlite3_changes(FDb); }

bool TSqliteDb::InTransaction() const { return !sqlite3_get_autocommit(FDb); }

// ---- TSqlTransaction

TSqlTransaction::TSqlTransaction(TSqliteDb& db, const char* beginSql) : FDb(db) { FDb.Exec(QString::fromLatin1(beginSql)); }

TSqlTransaction::~TSqlTransaction() {
  // Rolls back only when the transaction was not committed and one is still open, since an error
  // can already have ended it.
  if (!FDone && FDb.InTransaction()) sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqlTransaction::Commit() {
  FDb.Exec(QStringLiteral("COMMIT"));
  // FDone is set only after COMMIT succeeds; after a failed COMMIT the destructor rolls back.
  FDone = true;
}

/*
 * Finds the tables that reports can read, and runs one read-only report statement over them. The
 * catalog lists each ".db" file of the two folders as a table and reads and caches its fields on
 * demand. TablesNamedIn scans a statement for the catalog names it mentions. TReportQuery::Open
 * attaches only those files, read-only, and puts a temporary view named after each table over its
 * data table. Before the user's SQL is prepared, Open forbids further attaches, caps value sizes,
 * installs the cancel check and the authorizer, and then accepts only a single read-only
 * statement. Call Open first, then Next and Value for each row, and end with Stop or Close.
 */
#include "rwConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include "eStorageNames.h"
#include "pUserInterface.h"
#include "rwBoundedPrintf.h"

namespace {

// Checked in Open against the number of distinct catalog tables the statement names, before any
// file is attached.
constexpr int kMaxTables = 10;
// 10 * 1024 * 1024 = 10485760 bytes. It serves as both the connection's length limit and the bound
// on printf widths.
constexpr int kMaxValueBytes = 10 * 1024 * 1024;
// Virtual machine steps between two questions whether the user has cancelled.
constexpr int kStepsPerCancelCheck = 1000;

// Table-valued functions that read only their arguments.
bool IsAllowedTableFunction(const QString& name) {
  return name.compare(QStringLiteral("json_each"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("json_tree"), Qt::CaseInsensitive) == 0;
}

// A nonzero result interrupts the running statement with SQLITE_INTERRUPT, which StepError turns
// into the cancelled message.
int CancelCheck(void*) {
  TCancellableWork* work = TCancellableWork::Current();
  return work && work->Cancelled() ? 1 : 0;
}

// Field folders supply names that are not lists, and the common folder supplies names ending in
// "List". "ReportsList" counts as not a list. A name such as "ListPrices" contains "List" without
// ending in it, so it is skipped from both folders.
void AddTables(QList<TRwTable>& tables, const QString& folder, bool lists) {
  if (folder.isEmpty()) return;
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : files) {
    if (info.suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) != 0) continue;
    // completeBaseName keeps inner dots, so "a.b.db" becomes the table "a.b".
    const QString name = info.completeBaseName();
    const bool isList = name.contains(QStringLiteral("List"), Qt::CaseInsensitive) &&
                        name.compare(QStringLiteral("ReportsList"), Qt::CaseInsensitive) != 0;
    if (isList != lists) continue;
    if (lists && !name.endsWith(QStringLiteral("List"), Qt::CaseInsensitive)) continue;
    tables << TRwTable{name, info.absoluteFilePath()};
  }
}

// A read-only handle on one table file.
sqlite3* OpenReadOnly(const QString& file) {
  sqlite3* db = nullptr;
  // Fully encoding the file URL keeps characters like spaces or "#" in the path from being read as
  // URI syntax, and "mode=ro" opens the file read-only.
  const QByteArray uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
  if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Returns a phrase that fits "it would %1". Writes to tables whose names begin with "sqlite_" are
// reported as changing the database.
QString Refusal(int action, const char* a, const char* b) {
  const QString first = QString::fromUtf8(a ? a : "");
  const QString second = QString::fromUtf8(b ? b : "");
  switch (action) {
    case SQLITE_ATTACH: return QStringLiteral("attach a file");
    case SQLITE_DETACH: return QStringLiteral("detach a database");
    case SQLITE_PRAGMA: return QStringLiteral("run the PRAGMA ") + first;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return QStringLiteral("start or end a transaction");
    case SQLITE_FUNCTION: return QStringLiteral("call the function ") + second;
    case SQLITE_INSERT:
      if (first.startsWith(QStringLiteral("sqlite_"))) return QStringLiteral("change the database");
      return QStringLiteral("insert rows");
    case SQLITE_UPDATE:
      if (first.startsWith(QStringLiteral("sqlite_"))) return QStringLiteral("change the database");
      return QStringLiteral("update rows");
    case SQLITE_DELETE:
      if (first.startsWith(QStringLiteral("sqlite_"))) return QStringLiteral("change the database");
      return QStringLiteral("delete rows");
    default: return QStringLiteral("change the database");
  }
}

bool IsRefusedFunction(const QString& name) {
  static const QSet<QString> refused = {
      QStringLiteral("load_extension"), QStringLiteral("readfile"), QStringLiteral("writefile"),
      QStringLiteral("edit"),           QStringLiteral("fts3_tokenizer"), QStringLiteral("zipfile"),
      QStringLiteral("sqlar_compress"), QStringLiteral("sqlar_uncompress"), QStringLiteral("fsdir")};
  // Function names are matched case-insensitively, so "READFILE" is refused too.
  return refused.contains(name.toLower());
}

}  // namespace

TReportCatalog::TReportCatalog(const QString& fieldFolder, const QString& commonFolder) {
  AddTables(FTables, fieldFolder, false);
  AddTables(FTables, commonFolder, true);
  // Tables from both folders end up in one list in case-insensitive name order. Two files with the
  // same name are both kept, and Find returns the first match.
  std::sort(FTables.begin(), FTables.end(),
            [](const TRwTable& x, const TRwTable& y) { return x.Name.compare(y.Name, Qt::CaseInsensitive) < 0; });
}

// Names are returned in catalog order, that is, case-insensitively sorted.
QStringList TReportCatalog::TableNames() const {
  QStringList names;
  for (const TRwTable& t : FTables) names << t.Name;
  return names;
}

const TRwTable* TReportCatalog::Find(const QString& name) const {
  for (const TRwTable& t : FTables)
    if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

QList<TRwFieldInfo> TReportCatalog::Fields(const QString& table) const {
  const TRwTable* found = Find(table);
  if (!found) return {};
  // The cache is keyed by the catalog spelling of the name, so "orders" and "Orders" share one
  // entry.
  if (const auto read = FFields.constFind(found->Name); read != FFields.cend()) return *read;
  QList<TRwFieldInfo>& fields = FFields[found->Name];
  sqlite3* db = OpenReadOnly(found->File);
  // The empty list stays cached when the file cannot be opened or its field table cannot be read,
  // so later calls do not try again.
  if (!db) return fields;
  // Fields come from the table file's own field table, in stored position order.
  const QByteArray sql = QStringLiteral("SELECT name, type FROM %1 ORDER BY position")
                             .arg(QuoteIdent(QString::fromLatin1(TableStorage::kFieldsTable)))
                             .toUtf8();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW)
      fields << TRwFieldInfo{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))};
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return fields;
}

QString TReportCatalog::FieldType(const QString& table, const QString& field) const {
  for (const TRwFieldInfo& f : Fields(table))
    if (f.Name.compare(field, Qt::CaseInsensitive) == 0) return f.Type;
  return QString();
}

// Tokens are scanned while string literals and both comment styles are skipped. Every quoted or
// bare identifier that matches a catalog name is noted once, under its catalog spelling, in order
// of first appearance. For "SELECT x FROM Orders WHERE y = 'Customers'", only Orders is returned.
// A column whose name matches a table also counts.
QStringList TablesNamedIn(const TReportCatalog& catalog, const QString& sql) {
  QStringList names;
  auto note = [&](const QString& word) {
    if (const TRwTable* t = catalog.Find(word); t && !names.contains(t->Name)) names << t->Name;
  };
  const int n = sql.size();
  for (int i = 0; i < n;) {
    const QChar c = sql[i];
    if (c == u'\'') {
      for (++i; i < n; ++i)
        if (sql[i] == u'\'') {
          // A doubled quote inside a literal is an escaped quote, so scanning continues past it.
          if (i + 1 < n && sql[i + 1] == u'\'') ++i;
          else break;
        }
      // Steps past the closing quote, or past the end if the literal is unterminated.
      ++i;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      QString word;
      for (++i; i < n; ++i) {
        if (sql[i] == close) {
          // Doubled double quotes or backquotes stand for one character in the name. Bracketed
          // names have no escape, so the first "]" ends them.
          if (close != u']' && i + 1 < n && sql[i + 1] == close) {
            word += close;
            ++i;
            continue;
          }
          break;
        }
        word += sql[i];
      }
      ++i;
      note(word);
    } else if (c.isLetter() || c == u'_') {
      const int start = i;
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$')) ++i;
      note(sql.mid(start, i - start));
    } else {
      ++i;
    }
  }
  return names;
}

TReportQuery::TReportQuery() = default;

TReportQuery::~TReportQuery() { Close(); }

int TReportQuery::MaxTables() { return kMaxTables; }

// The statement is finalized before the connection is closed, because sqlite3_close refuses a
// connection that still has unfinalized statements.
void TReportQuery::Close() {
  sqlite3_finalize(FStmt);
  FStmt = nullptr;
  sqlite3_close(FDb);
  FDb = nullptr;
  FColumns.clear();
}

// Runs while statements are prepared and stepped. Each denial records only the first reason in
// FRefused, and Open and Next show that reason in place of SQLite's error.
int TReportQuery::Authorize(void* self, int action, const char* a, const char* b, const char* c, const char*) {
  auto* query = static_cast<TReportQuery*>(self);
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_READ: {
      // The connection's own database holds no table: a column read there is a table-valued
      // function's. (Reads without a database are of a subquery or a common table expression.)
      const QString table = QString::fromUtf8(a ? a : "");
      if (qstrcmp(c, "main") != 0 || table == QStringLiteral("sqlite_master") || IsAllowedTableFunction(table))
        return SQLITE_OK;
      if (query->FRefused.isEmpty())
        query->FRefused = table.startsWith(QStringLiteral("pragma_"))
                              ? QStringLiteral("run the PRAGMA ") + table.mid(7)
                              : QStringLiteral("read the table-valued function ") + table;
      return SQLITE_DENY;
    }
    case SQLITE_UPDATE:
      // The first use of a table-valued function declares it in the connection's own, empty
      // database; the statement is still refused after preparing unless it only reads.
      if (qstrcmp(a, "sqlite_master") == 0 && qstrcmp(c, "main") == 0) return SQLITE_OK;
      break;
    case SQLITE_FUNCTION:
      if (!IsRefusedFunction(QString::fromUtf8(b ? b : ""))) return SQLITE_OK;
      break;
    default: break;
  }
  if (query->FRefused.isEmpty()) query->FRefused = Refusal(action, a, b);
  return SQLITE_DENY;
}

// Each of the returns below calls Close through fail, so a failed Open leaves no connection or
// statement and sets FError.
bool TReportQuery::Open(const TReportCatalog& catalog, const QString& sql, const QVariantList& parameters) {
  Close();
  FError.clear();
  FRefused.clear();
  FFinished = false;
  auto fail = [this](const QString& error) {
    FError = error;
    Close();
    return false;
  };
  if (sql.trimmed().isEmpty()) return fail(QStringLiteral("The report has no statement: choose its tables and fields."));
  const QStringList tables = TablesNamedIn(catalog, sql);
  if (tables.size() > kMaxTables)
    return fail(QStringLiteral("A report can read at most %1 tables at once; this statement names %2.")
                    .arg(kMaxTables)
                    .arg(tables.size()));

  // SQLITE_OPEN_URI lets the ATTACH below accept "file:" URIs with "mode=ro".
  if (sqlite3_open_v2(":memory:", &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    return fail(QStringLiteral("The report's connection cannot be opened."));
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // The connection waits up to 1500 ms for a locked table file before it fails.
  sqlite3_busy_timeout(FDb, 1500);
  if (!InstallBoundedPrintf(FDb, kMaxValueBytes)) return fail(QStringLiteral("The report's connection cannot be opened."));

  // catalog.Find cannot return null here, because every name came from TablesNamedIn. The first
  // table named attaches as t1, the second as t2, and so on.
  for (int i = 0; i < tables.size(); ++i) {
    const TRwTable* table = catalog.Find(tables[i]);
    const QString schema = QStringLiteral("t%1").arg(i + 1);
    const QByteArray uri = QUrl::fromLocalFile(table->File).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
    sqlite3_stmt* attach = nullptr;
    const QByteArray attachSql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(QuoteIdent(schema)).toUtf8();
    int rc = sqlite3_prepare_v2(FDb, attachSql.constData(), -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(attach, 1, uri.constData(), uri.size(), SQLITE_TRANSIENT);
      rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    // The temporary view carries the table's catalog name, so the user's SQL reads it by that name
    // and never sees the tN schema.
    const QByteArray view = QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                                .arg(QuoteIdent(table->Name), QuoteIdent(schema),
                                     QuoteIdent(QString::fromLatin1(TableStorage::kDataTable)))
                                .toUtf8();
    if ((rc != SQLITE_DONE && rc != SQLITE_OK) ||
        sqlite3_exec(FDb, view.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(QStringLiteral("The table \"%1\" cannot be read.").arg(table->Name));
  }
  // Set after the loop so the report's own statement can attach nothing more.
  sqlite3_limit(FDb, SQLITE_LIMIT_ATTACHED, 0);
  // No value (text or blob, also built by zeroblob, randomblob, printf or group_concat) grows
  // past 10 MB, and the user can stop a long statement from the progress window.
  sqlite3_limit(FDb, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_progress_handler(FDb, kStepsPerCancelCheck, &CancelCheck, nullptr);
  // Installed last so that the ATTACH and CREATE VIEW steps above are not checked. Every later
  // prepare and step of the user's SQL is checked.
  sqlite3_set_authorizer(FDb, &TReportQuery::Authorize, this);

  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(FDb, text.constData(), text.size(), &FStmt, &tail);
  // Checked before rc, because a denied prepare fails with a generic authorization error while
  // FRefused says which action was denied.
  if (!FRefused.isEmpty()) return fail(QStringLiteral("The report's statement was refused: it would %1.").arg(FRefused));
  if (rc != SQLITE_OK) return fail(StepError(rc, QStringLiteral("The report's statement has an error: %1.")));
  // A statement made only of comments or semicolons prepares to no statement at all.
  if (!FStmt) return fail(QStringLiteral("The report has no statement: choose its tables and fields."));
  // Only whitespace and semicolons may follow the statement. "SELECT 1; ;" passes, while "SELECT
  // 1; SELECT 2" is refused.
  if (tail && !QString::fromUtf8(tail).trimmed().remove(u';').trimmed().isEmpty())
    return fail(QStringLiteral("The report's statement was refused: it would run a second statement."));
  if (!sqlite3_stmt_readonly(FStmt))
    return fail(QStringLiteral("The report's statement was refused: it would change the database."));

  // Binds as many parameters as both sides have, in order. Extra values are ignored, and
  // placeholders without a value stay unbound. Doubles and integers keep their type, and any other
  // value is bound as the text of QVariant::toString.
  const int count = sqlite3_bind_parameter_count(FStmt);
  for (int i = 0; i < count && i < parameters.size(); ++i) {
    const QVariant& v = parameters[i];
    if (v.isNull() || !v.isValid()) {
      sqlite3_bind_null(FStmt, i + 1);
    } else if (v.metaType().id() == QMetaType::Double) {
      sqlite3_bind_double(FStmt, i + 1, v.toDouble());
    } else if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int) {
      sqlite3_bind_int64(FStmt, i + 1, v.toLongLong());
    } else {
      const QByteArray bytes = v.toString().toUtf8();
      sqlite3_bind_text(FStmt, i + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
  }
  for (int i = 0; i < sqlite3_column_count(FStmt); ++i) FColumns << QString::fromUtf8(sqlite3_column_name(FStmt, i));
  return true;
}

int TReportQuery::ColumnCount() const { return FColumns.size(); }

QString TReportQuery::ColumnName(int column) const { return FColumns.value(column); }

// Matching is case-insensitive and returns the first of duplicate names, or -1 when no column
// matches.
int TReportQuery::ColumnIndex(const QString& name) const {
  for (int i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TReportQuery::Next() {
  if (!FStmt || FFinished) return false;
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  // Ends the read so that the files are free for writers again.
  FFinished = true;
  sqlite3_reset(FStmt);
  if (rc != SQLITE_DONE) {
    // A refusal the authorizer recorded during the step takes precedence over SQLite's message.
    FError = !FRefused.isEmpty() ? QStringLiteral("The report's statement was refused: it would %1.").arg(FRefused)
                                 : StepError(rc, QStringLiteral("The report's data cannot be read: %1."));
  }
  return false;
}

// Ends the read early, just as reaching the last row does, and leaves no error.
void TReportQuery::Stop() {
  if (!FStmt || FFinished) return;
  FFinished = true;
  sqlite3_reset(FStmt);
}

// SQLITE_INTERRUPT comes from the cancel check, and SQLITE_TOOBIG from the length limit or the
// bounded printf. Any other code fills %1 of Otherwise with SQLite's message.
QString TReportQuery::StepError(int rc, const QString& otherwise) const {
  switch (rc) {
    case SQLITE_INTERRUPT: return CancelledText();
    case SQLITE_TOOBIG: return QStringLiteral("The report was stopped: a value would be larger than 10 MB.");
    default: return otherwise.arg(QString::fromUtf8(sqlite3_errmsg(FDb)));
  }
}

QString TReportQuery::CancelledText() { return QStringLiteral("The report was cancelled."); }

// Reads the row most recently returned by Next. Each SQLite storage class maps to a matching
// QVariant, and SQL NULL gives an invalid QVariant.
QVariant TReportQuery::Value(int column) const {
  if (!FStmt) return QVariant();
  switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(FStmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(FStmt, column));
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column)),
                               sqlite3_column_bytes(FStmt, column));
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(FStmt, column)), sqlite3_column_bytes(FStmt, column));
    default: return QVariant();
  }
}

/*
 * Builds parameterised SQLite statements from small expression values and runs them against a
 * table file's data table. A TSqlExpr pairs SQL text containing "?" placeholders with the values
 * to bind, in the order the placeholders appear. Every combinator concatenates both in that same
 * order, and each statement's Sql and Params walk its parts in matching order. TQuery opens the
 * named table file through the database and reads a whole SELECT result into memory to step
 * through. It also runs UPDATE and DELETE statements, and before an update writes, it checks the
 * new values against the fields' store rules.
 */
#include "eQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include <QDate>

#include "eDatabase.h"
#include "eErrors.h"
#include "eSqlite.h"
#include "eTableFile.h"
#include "eValues.h"

// ---------------------------------------------------------------- expressions


TSqlExpr TSqlExpr::Field(const QString& fieldName) { return TSqlExpr(QuoteIdent(fieldName), {}); }

// An empty alias falls back to the bare quoted field name, so callers can pass the select's alias
// whether or not one was set.
TSqlExpr TSqlExpr::Field(const QString& tableAlias, const QString& fieldName) {
  if (tableAlias.isEmpty()) return Field(fieldName);
  return TSqlExpr(QuoteIdent(tableAlias) + QLatin1Char('.') + QuoteIdent(fieldName), {});
}

// The value is never written into the SQL text; it travels as the single bound parameter for this
// "?".
TSqlExpr TSqlExpr::Value(const QVariant& value) { return TSqlExpr(QStringLiteral("?"), {value}); }

TSqlExpr TSqlExpr::Max(const TSqlExpr& x) { return TSqlExpr(QStringLiteral("max(") + x.FSql + QLatin1Char(')'), x.FParams); }
TSqlExpr TSqlExpr::Min(const TSqlExpr& x) { return TSqlExpr(QStringLiteral("min(") + x.FSql + QLatin1Char(')'), x.FParams); }
TSqlExpr TSqlExpr::Count() { return TSqlExpr(QStringLiteral("count(*)"), {}); }
TSqlExpr TSqlExpr::Count(const TSqlExpr& x) { return TSqlExpr(QStringLiteral("count(") + x.FSql + QLatin1Char(')'), x.FParams); }
TSqlExpr TSqlExpr::Upper(const TSqlExpr& x) { return TSqlExpr(QStringLiteral("upper(") + x.FSql + QLatin1Char(')'), x.FParams); }

TSqlExpr TSqlExpr::DateDigits(const TSqlExpr& x) {
  // A stored day is "yyyy-MM-dd", alone or followed by "T" or " " and a time. Through a
  // julian day number SQLite gives the day back unchanged only when it exists ("02-30"
  // becomes "03-01"); year 0 exists for SQLite, not for the program.
  // X is written out at each use, its values bound again each time, in order.
  QString sql;
  QVariantList params;
  const auto text = [&](const char* part) { sql += QLatin1String(part); };
  const auto value = [&]() {
    sql += x.FSql;
    params += x.FParams;
  };
  const auto day = [&]() {
    text("substr(");
    value();
    text(", 1, 10)");
  };
  // X appears ten times in the result, so its parameters are bound ten times. A text of a real day
  // followed by " 10:00" passes each test and gives its eight digits yyyyMMdd; a day ending in
  // "02-30" fails the julianday round trip, and since the CASE has no ELSE the result is NULL, as
  // it is for non-text values or year "0000".
  text("(CASE WHEN typeof(");
  value();
  text(") = 'text' AND ");
  day();
  text(" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND (length(");
  value();
  text(") = 10 OR substr(");
  value();
  text(", 11, 1) IN ('T', ' ')) AND substr(");
  value();
  text(", 1, 4) <> '0000' AND date(julianday(");
  day();
  text(")) IS ");
  day();
  text(" THEN substr(");
  value();
  text(", 1, 4) || substr(");
  value();
  text(", 6, 2) || substr(");
  value();
  text(", 9, 2) END)");
  return TSqlExpr(sql, params);
}

// nullif(x, '') gives NULL when x equals '' and x otherwise, so an empty text becomes null.
TSqlExpr TSqlExpr::NullIfEmpty(const TSqlExpr& x) {
  return TSqlExpr(QStringLiteral("nullif(") + x.FSql + QStringLiteral(", '')"), x.FParams);
}

// from is 1-based as in SQLite's substr, and it is formatted into the SQL text rather than bound.
TSqlExpr TSqlExpr::SubString(const TSqlExpr& x, int from) {
  return TSqlExpr(QStringLiteral("substr(%1, %2)").arg(x.FSql).arg(from), x.FParams);
}

TSqlExpr TSqlExpr::SubString(const TSqlExpr& x, int from, int count) {
  return TSqlExpr(QStringLiteral("substr(%1, %2, %3)").arg(x.FSql).arg(from).arg(count), x.FParams);
}

TSqlExpr TSqlExpr::Equal(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" = ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::NotEqual(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" <> ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::Less(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" < ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::LessOrEqual(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" <= ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::Greater(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" > ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::GreaterOrEqual(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" >= ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::And(const TSqlExpr& a, const TSqlExpr& b) {
  // An empty side gives the other unchanged, so Filter can start from an empty Where and each call
  // ANDs one more condition; two empties stay empty.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" AND ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::Or(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" OR ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::Not(const TSqlExpr& a) { return TSqlExpr(QStringLiteral("(NOT ") + a.FSql + QLatin1Char(')'), a.FParams); }
TSqlExpr TSqlExpr::IsNull(const TSqlExpr& a) { return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" IS NULL)"), a.FParams); }
// IS NOT treats two NULLs as equal and NULL against a value as different, unlike <>.
TSqlExpr TSqlExpr::IsDistinct(const TSqlExpr& a, const TSqlExpr& b) {
  return TSqlExpr(QLatin1Char('(') + a.FSql + QStringLiteral(" IS NOT ") + b.FSql + QLatin1Char(')'), a.FParams + b.FParams);
}
TSqlExpr TSqlExpr::FieldEquals(const QString& fieldName, const QVariant& value) { return Equal(Field(fieldName), Value(value)); }

// ---------------------------------------------------------------- statements

namespace {
// A table's file name becomes the data table of that file; the alias (quoted) stays.
QString FromClause(const QString& alias) {
  // The table name is not part of the SQL: each table file holds its data in the one table
  // TableFormat::DataTable() names, and a statement's TableName only selects which file TQuery
  // opens.
  QString s = QStringLiteral(" FROM ") + TableFormat::DataTable();
  if (!alias.isEmpty()) s += QStringLiteral(" AS ") + QuoteIdent(alias);
  return s;
}
}  // namespace

TSelectStatement& TSelectStatement::From(const QString& tableName, const QString& alias) {
  TableName = tableName;
  TableAlias = alias;
  return *this;
}

TSelectStatement& TSelectStatement::Column(const TSqlExpr& expr, const QString& alias) {
  Columns << TColumn{expr, alias};
  return *this;
}

TSelectStatement& TSelectStatement::Column(const QString& fieldName) {
  // Qualified by the alias set at call time, so From must come first; the field name becomes the
  // column's result name.
  return Column(TSqlExpr::Field(TableAlias, fieldName), fieldName);
}

TSelectStatement& TSelectStatement::Filter(const TSqlExpr& condition) {
  Where = TSqlExpr::And(Where, condition);
  return *this;
}

TSelectStatement& TSelectStatement::Order(const TSqlExpr& expr, bool descending) {
  OrderBy << TOrder{expr, descending};
  return *this;
}

QString TSelectStatement::Sql() const {
  QStringList cols;
  for (const TColumn& c : Columns)
    cols << c.Expr.Sql() + (c.Alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteIdent(c.Alias));
  QString sql = QStringLiteral("SELECT ") + (cols.isEmpty() ? QStringLiteral("*") : cols.join(QStringLiteral(", "))) +
                FromClause(TableAlias);
  // Placeholders appear in the columns, then WHERE, then ORDER BY, the same order Params collects
  // their values in.
  if (!Where.IsEmpty()) sql += QStringLiteral(" WHERE ") + Where.Sql();
  if (!OrderBy.isEmpty()) {
    QStringList order;
    for (const TOrder& o : OrderBy) order << o.Expr.Sql() + (o.Descending ? QStringLiteral(" DESC") : QString());
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  }
  return sql;
}

QVariantList TSelectStatement::Params() const {
  QVariantList p;
  for (const TColumn& c : Columns) p += c.Expr.Params();
  p += Where.Params();
  for (const TOrder& o : OrderBy) p += o.Expr.Params();
  return p;
}

TDeleteStatement& TDeleteStatement::From(const QString& tableName) {
  TableName = tableName;
  return *this;
}

TDeleteStatement& TDeleteStatement::Filter(const TSqlExpr& condition) {
  Where = TSqlExpr::And(Where, condition);
  return *this;
}

QString TDeleteStatement::Sql() const {
  QString sql = QStringLiteral("DELETE FROM ") + TableFormat::DataTable();
  if (!Where.IsEmpty()) sql += QStringLiteral(" WHERE ") + Where.Sql();
  return sql;
}

QVariantList TDeleteStatement::Params() const { return Where.Params(); }

TUpdateStatement& TUpdateStatement::Table(const QString& tableName) {
  TableName = tableName;
  return *this;
}

TUpdateStatement& TUpdateStatement::Set(const QString& fieldName, const TSqlExpr& expr) {
  Assignments << TAssignment{fieldName, expr};
  return *this;
}

TUpdateStatement& TUpdateStatement::Filter(const TSqlExpr& condition) {
  Where = TSqlExpr::And(Where, condition);
  return *this;
}

QString TUpdateStatement::Sql() const {
  QStringList sets;
  for (const TAssignment& a : Assignments) sets << QuoteIdent(a.FieldName) + QStringLiteral(" = ") + a.Expr.Sql();
  QString sql = QStringLiteral("UPDATE ") + TableFormat::DataTable() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
  if (!Where.IsEmpty()) sql += QStringLiteral(" WHERE ") + Where.Sql();
  return sql;
}

// Matches the SQL text: SET values first, then WHERE values.
QVariantList TUpdateStatement::Params() const {
  QVariantList p;
  for (const TAssignment& a : Assignments) p += a.Expr.Params();
  p += Where.Params();
  return p;
}

// ---------------------------------------------------------------- TQuery

struct TQueryPrivate {
  // Not owned; the TDatabase given to the constructor must outlive the query.
  TDatabase* Db;
  bool ReadOnly = false;
  bool Active = false;
  QStringList Columns;
  // The whole result, one list of column values per row, filled by Open; Pos indexes the current
  // row and equals Rows.size() at the end.
  std::vector<QVariantList> Rows;
  size_t Pos = 0;

  // Compared without letter case; with duplicate names the first column wins, and -1 means no
  // match.
  int ColumnIndex(const QString& name) const {
    for (int i = 0; i < Columns.size(); ++i)
      if (Columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
};

TQuery::TQuery(TDatabase& database) : d(std::make_unique<TQueryPrivate>()) { d->Db = &database; }
TQuery::~TQuery() = default;

bool TQuery::ReadOnly() const { return d->ReadOnly; }
void TQuery::SetReadOnly(bool value) { d->ReadOnly = value; }

void TQuery::Open(const TSelectStatement& select) {
  // Any earlier result is dropped first; if opening or stepping throws, the query stays inactive
  // and Eof is true.
  Close();
  auto file = d->Db->OpenTableFile(select.TableName);
  TStatement st(file->Db().Handle(), select.Sql(), file->Path());
  st.BindAll(select.Params());
  const int n = st.ColumnCount();
  for (int i = 0; i < n; ++i) d->Columns << st.ColumnName(i);
  // Plain fields come back in their native form; computed columns as stored.
  std::vector<int> fieldOf(size_t(n), -1);
  for (int i = 0; i < n; ++i) {
    // SQLite gives a source column name only for a result column that reads a table column
    // directly and null for an expression, so computed columns keep -1 and their raw stored value.
    const char* origin = sqlite3_column_origin_name(st.Handle(), i);
    if (origin) fieldOf[size_t(i)] = file->FieldIndex(QString::fromUtf8(origin));
  }
  while (st.Step()) {
    QVariantList row;
    for (int i = 0; i < n; ++i) {
      const QVariant v = st.Column(i);
      const int f = fieldOf[size_t(i)];
      // Plain field columns are converted by that field's definition into the native form.
      row << (f >= 0 ? StorageToNative(file->Fields()[f], v) : v);
    }
    d->Rows.push_back(std::move(row));
  }
  d->Pos = 0;
  d->Active = true;
}

void TQuery::Close() {
  d->Active = false;
  d->Columns.clear();
  d->Rows.clear();
  d->Pos = 0;
}

bool TQuery::Active() const { return d->Active; }
// An inactive query counts as at its end, so a loop over Eof and Next does nothing before Open.
bool TQuery::Eof() const { return !d->Active || d->Pos >= d->Rows.size(); }

void TQuery::Next() {
  // Stops at Rows.size(), so extra calls at the end keep Eof true.
  if (d->Pos < d->Rows.size()) ++d->Pos;
}

int TQuery::RecordCount() const { return int(d->Rows.size()); }
QStringList TQuery::ColumnNames() const { return d->Columns; }

QVariant TQuery::Value(int column) const {
  // Eof being false guarantees Pos indexes a real row; an out-of-range column gives an invalid
  // QVariant instead of raising.
  if (Eof() || column < 0 || column >= d->Columns.size()) return QVariant();
  return d->Rows[d->Pos][column];
}

QVariant TQuery::Value(const QString& columnName) const {
  const int i = d->ColumnIndex(columnName);
  // Unlike Value(int), an unknown name raises ekNotFound.
  if (i < 0)
    throw EDatabaseError(QStringLiteral("Query: no column \"%1\" in the result").arg(columnName), EDatabaseError::ekNotFound);
  return Value(i);
}

QString TQuery::AsString(const QString& columnName) const {
  const QVariant v = Value(columnName);
  if (!v.isValid() || v.isNull()) return QString();
  // Doubles get up to 15 significant digits, so 2.5 reads "2.5" and 0.1 reads "0.1"; dates take
  // the "yyyy-MM-dd" form.
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

int TQuery::ExecSQL(const TUpdateStatement& statement) {
  auto file = d->Db->OpenTableFile(statement.TableName);
  const QString& path = file->Path();
  // Checked after the file is opened, so a missing table file is reported before the read-only
  // refusal.
  if (d->ReadOnly) throw EDatabaseError(path, QStringLiteral("the query is read-only"), EDatabaseError::ekReadOnly);
  if (statement.Assignments.isEmpty())
    throw EDatabaseError(path, QStringLiteral("the update sets no field"), EDatabaseError::ekGeneral);

  // The statement as run: each field by its stored name, an empty text made null.
  TUpdateStatement run;
  // Where is copied unchanged; only the assignments are rewritten.
  run.TableName = statement.TableName;
  run.Where = statement.Where;
  std::vector<int> fields;
  for (const TUpdateStatement::TAssignment& a : statement.Assignments) {
    const int f = file->FieldIndex(a.FieldName);
    if (f < 0)
      throw EDatabaseError(path, QStringLiteral("no field \"%1\"").arg(a.FieldName), EDatabaseError::ekNotFound);
    // Checked by field position, so two names that resolve to the same field index are refused as
    // well.
    if (std::find(fields.begin(), fields.end(), f) != fields.end())
      throw EDatabaseError(path, QStringLiteral("field \"%1\" is set twice").arg(a.FieldName), EDatabaseError::ekGeneral);
    fields.push_back(f);
    const TFieldDef& def = file->Fields()[f];
    // Only the exact form TSqlExpr::Value builds, a lone "?" with one parameter, counts as a plain
    // value; anything else stays an expression and is judged by the row check below.
    if (a.Expr.Sql() == QLatin1String("?") && a.Expr.Params().size() == 1) {
      // A plain value is converted as a store converts it ("5" for a number field).
      QVariant stored;
      QString error;
      if (!CheckStoreValue(def, a.Expr.Params().first(), stored, error))
        throw EDatabaseError(path, error, EDatabaseError::ekValidation);
      run.Set(def.Name, TSqlExpr::Value(stored));
    } else {
      // Other expressions are left to SQLite; on a text field the result is wrapped so an empty
      // text becomes null.
      run.Set(def.Name, IsTextType(def.DataType) ? TSqlExpr::NullIfEmpty(a.Expr) : a.Expr);
    }
  }

  TSqliteDb& db = file->Db();
  // Inside a transaction already open on the file (a table object's or a multi-file one)
  // the update is a savepoint of it; otherwise a transaction of its own.
  const bool nested = db.InTransaction();
  // BEGIN IMMEDIATE takes the write lock before the check reads, so no other connection can change
  // the matching rows between the check and the update.
  db.Exec(nested ? QStringLiteral("SAVEPOINT acr_update") : QStringLiteral("BEGIN IMMEDIATE"));
  try {
    // The new values of every matching row pass the store rules before anything changes.
    TSelectStatement check;
    check.From(statement.TableName);
    // Column i of the check is the new value of fields[i], because both follow the assignment
    // order.
    for (const TUpdateStatement::TAssignment& a : run.Assignments) check.Column(a.Expr);
    check.Where = run.Where;
    TStatement values(db.Handle(), check.Sql(), path);
    values.BindAll(check.Params());
    // Every matching row is checked before the UPDATE runs, so one failing row throws into the
    // rollback below and no row changes.
    while (values.Step()) {
      for (size_t i = 0; i < fields.size(); ++i) {
        const TFieldDef& def = file->Fields()[fields[i]];
        const QVariant v = values.Column(int(i));
        QVariant stored;
        QString error;
        if (!CheckStoreValue(def, v, stored, error)) throw EDatabaseError(path, error, EDatabaseError::ekValidation);
        // The value must already be in the field's stored form (a number for a number field,
        // a date as "yyyy-MM-dd"), or the file would hold what a store never writes.
        if (CompareStored(stored, v, false) != 0)
          throw EDatabaseError(path,
                               QStringLiteral("'%1' is not a stored value of field \"%2\"").arg(v.toString(), def.Name),
                               EDatabaseError::ekValidation);
      }
    }
    TStatement st(db.Handle(), run.Sql(), path);
    st.BindAll(run.Params());
    st.Step();
    // Changes reports the rows changed by the UPDATE just stepped, read before COMMIT or RELEASE.
    const int changed = db.Changes();
    db.Exec(nested ? QStringLiteral("RELEASE acr_update") : QStringLiteral("COMMIT"));
    return changed;
  } catch (...) {
    // ROLLBACK TO undoes the savepoint's work but keeps the savepoint open, so RELEASE then
    // removes it and the outer transaction carries on. Both results are ignored so that the
    // original exception is the one rethrown.
    if (nested) {
      sqlite3_exec(db.Handle(), "ROLLBACK TO acr_update", nullptr, nullptr, nullptr);
      sqlite3_exec(db.Handle(), "RELEASE acr_update", nullptr, nullptr, nullptr);
    } else {
      sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

int TQuery::ExecSQL(const TDeleteStatement& statement) {
  auto file = d->Db->OpenTableFile(statement.TableName);
  if (d->ReadOnly)
    throw EDatabaseError(file->Path(), QStringLiteral("the query is read-only"), EDatabaseError::ekReadOnly);
  // Runs directly with no savepoint and no store checks, binding the WHERE values as given.
  TStatement st(file->Db().Handle(), statement.Sql(), file->Path());
  st.BindAll(statement.Params());
  st.Step();
  // The number of rows the DELETE removed.
  return file->Db().Changes();
}

// Local queries over a connection's folder: SELECT, UPDATE and DELETE built from quoted
// identifiers and bound values only. No outside text is ever spliced into SQL.
#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDatabase;
struct TQueryPrivate;

// An expression: SQL text made by the engine plus the values bound to its "?" marks.
// Only the factory functions below make one, so its text never holds outside input.
class TSqlExpr {
public:
  // A field, optionally of a table alias: tbl."Field ID" (identifiers quoted, '"' doubled).
  static TSqlExpr Field(const QString& fieldName);
  static TSqlExpr Field(const QString& tableAlias, const QString& fieldName);
  // A bound value (an invalid QVariant binds NULL).
  static TSqlExpr Value(const QVariant& value);

  static TSqlExpr Max(const TSqlExpr& x);
  static TSqlExpr Min(const TSqlExpr& x);
  static TSqlExpr Count();                       // Count(*)
  static TSqlExpr Count(const TSqlExpr& x);
  static TSqlExpr SubString(const TSqlExpr& x, int from);            // from the 1-based position to the end
  static TSqlExpr SubString(const TSqlExpr& x, int from, int count);
  static TSqlExpr Upper(const TSqlExpr& x);
  // The day of a stored Date or Timestamp value as eight digits, yyyymmdd; NULL when the
  // value holds no valid date (null, not a date text, a day that does not exist).
  static TSqlExpr DateDigits(const TSqlExpr& x);
  // NULL where X is the empty text, X otherwise.
  static TSqlExpr NullIfEmpty(const TSqlExpr& x);

  // Conditions.
  static TSqlExpr Equal(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr NotEqual(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr Less(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr LessOrEqual(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr Greater(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr GreaterOrEqual(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr IsNull(const TSqlExpr& a);
  // True when the values differ, NULL counting as a value of its own (a IS NOT b).
  static TSqlExpr IsDistinct(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr And(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr Or(const TSqlExpr& a, const TSqlExpr& b);
  static TSqlExpr Not(const TSqlExpr& a);
  // Shorthand: Equal(Field(name), Value(value)).
  static TSqlExpr FieldEquals(const QString& fieldName, const QVariant& value);

  bool IsEmpty() const { return FSql.isEmpty(); }
  const QString& Sql() const { return FSql; }
  const QVariantList& Params() const { return FParams; }

  TSqlExpr() = default;

private:
  TSqlExpr(QString sql, QVariantList params) : FSql(std::move(sql)), FParams(std::move(params)) {}
  QString FSql;
  QVariantList FParams;
};

// SELECT <columns> FROM "<table file>" [alias] [WHERE ...] [ORDER BY ...].
// The table is named by its file name in the connection's folder ("Crops.DB").
struct TSelectStatement {
  struct TColumn {
    TSqlExpr Expr;
    QString Alias;  // result column name; empty = the expression's own text
  };
  struct TOrder {
    TSqlExpr Expr;
    bool Descending = false;
  };
  QString TableName;
  QString TableAlias;
  QList<TColumn> Columns;  // empty = every field
  TSqlExpr Where;          // empty = none
  QList<TOrder> OrderBy;

  TSelectStatement& From(const QString& tableName, const QString& alias = QString());
  TSelectStatement& Column(const TSqlExpr& expr, const QString& alias = QString());
  TSelectStatement& Column(const QString& fieldName);
  TSelectStatement& Filter(const TSqlExpr& condition);  // sets Where (ANDed with one already set)
  TSelectStatement& Order(const TSqlExpr& expr, bool descending = false);

  // The SQL text with "?" marks and the values, as the engine runs them.
  QString Sql() const;
  QVariantList Params() const;
};

// DELETE FROM "<table file>" [WHERE ...]; an empty condition deletes every row.
struct TDeleteStatement {
  QString TableName;
  TSqlExpr Where;

  TDeleteStatement& From(const QString& tableName);
  TDeleteStatement& Filter(const TSqlExpr& condition);
  QString Sql() const;
  QVariantList Params() const;
};

// UPDATE "<table file>" SET "<field>" = <expr> [, ...] [WHERE ...]; an empty condition
// updates every row. The assigned values keep the field rules of a store: see TQuery::ExecSQL.
struct TUpdateStatement {
  struct TAssignment {
    QString FieldName;
    TSqlExpr Expr;
  };
  QString TableName;
  QList<TAssignment> Assignments;
  TSqlExpr Where;

  TUpdateStatement& Table(const QString& tableName);
  TUpdateStatement& Set(const QString& fieldName, const TSqlExpr& expr);
  TUpdateStatement& Filter(const TSqlExpr& condition);
  QString Sql() const;
  QVariantList Params() const;
};

// Runs statements on a connection. A SELECT's result is read row by row:
//   TQuery q(db); q.Open(stmt); while (!q.Eof()) { q.Value("MaxID"); q.Next(); } q.Close();
// In read-only mode ExecSQL raises EDatabaseError and a statement that could write is refused.
class TQuery {
public:
  explicit TQuery(TDatabase& database);
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  bool ReadOnly() const;
  void SetReadOnly(bool value);

  // Runs the SELECT and stands on its first row. EDatabaseError names the file and the cause.
  void Open(const TSelectStatement& select);
  void Close();
  bool Active() const;
  bool Eof() const;
  void Next();
  int RecordCount() const;  // rows of the whole result
  QStringList ColumnNames() const;
  QVariant Value(const QString& columnName) const;  // column names compared without regard to case
  QVariant Value(int column) const;
  QString AsString(const QString& columnName) const;  // null reads as ""

  // Runs a DELETE; returns the number of rows deleted.
  int ExecSQL(const TDeleteStatement& statement);
  // Runs an UPDATE as one all-or-nothing change (inside the file's open transaction when
  // there is one); returns the number of rows changed. Every new value is checked first
  // as a store checks it: a value of the wrong type, an Alpha text longer than its size
  // (refused, never cut), a value outside the field's minimum and maximum, or no value for
  // a required field fails the whole statement with EDatabaseError naming the file and
  // field, and nothing is changed. An empty text is stored as null. Unknown or repeated
  // fields are refused the same way.
  int ExecSQL(const TUpdateStatement& statement);

private:
  std::unique_ptr<TQueryPrivate> d;
};

/*
 * Builds the SQL a report runs. BuildStatement checks the definition's tables, fields and
 * conditions, then assembles SELECT, FROM with joins, WHERE, GROUP BY and ORDER BY from quoted
 * identifiers, numbering the condition placeholders ?1, ?2 in order. Parameters makes the matching
 * value list, skipping conditions whose operator starts with "IS " as the WHERE clause does, so
 * placeholder numbers and list positions line up. ReportStatement uses a hand-edited statement
 * when there is one and pairs it with that same list.
 */
#include "rwQueryBuilder.h"

#include <QDate>

#include "eFieldDefs.h"
#include "eStorageNames.h"
#include "rwConnection.h"

namespace {

// Without a catalog the type is unknown and the value is bound as typed. Date and timestamp fields
// get month/day/year text turned into the stored date text, and numeric fields get a double when
// the text parses. Otherwise, failed conversions included, the original untrimmed text is bound.
QVariant ConditionValue(const TRwCondition& c, const TReportCatalog* catalog) {
  const TFieldType type =
      catalog ? FieldTypeFromStorageName(catalog->FieldType(c.Table, c.Field)) : TFieldType::ftUnknown;
  const QString value = c.Value.trimmed();
  if (type == TFieldType::ftDate || type == TFieldType::ftTimestamp) {
    const QDate date = QDate::fromString(value, QStringLiteral("M/d/yyyy"));
    if (date.isValid()) return date.toString(QString::fromLatin1(TableStorage::kDateText));
  }
  if (IsFloatType(type) || IsIntegerType(type)) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok) return number;
  }
  return c.Value;
}

QString FieldExpr(const QString& table, const QString& field) { return QuoteIdent(table) + u'.' + QuoteIdent(field); }

// An enum value not listed falls through to the bare field.
QString AggregateExpr(const TRwField& f) {
  const QString expr = FieldExpr(f.Table, f.Field);
  switch (f.Aggregate) {
    case TAggregate::None: return expr;
    case TAggregate::Count: return QStringLiteral("COUNT(") + expr + u')';
    case TAggregate::Sum: return QStringLiteral("SUM(") + expr + u')';
    case TAggregate::Avg: return QStringLiteral("AVG(") + expr + u')';
    case TAggregate::Min: return QStringLiteral("MIN(") + expr + u')';
    case TAggregate::Max: return QStringLiteral("MAX(") + expr + u')';
  }
  return expr;
}

QVariantList Parameters(const TReportDefinition& d, const TReportCatalog* catalog) {
  QVariantList parameters;
  for (const TRwCondition& c : d.Conditions)
    if (!c.Op.startsWith(QStringLiteral("IS "))) parameters << ConditionValue(c, catalog);
  return parameters;
}

}  // namespace

QStringList ConditionOperators() {
  return {QStringLiteral("="),    QStringLiteral("<>"),      QStringLiteral("<"),
          QStringLiteral("<="),   QStringLiteral(">"),       QStringLiteral(">="),
          QStringLiteral("LIKE"), QStringLiteral("IS NULL"), QStringLiteral("IS NOT NULL")};
}

bool BuildStatement(const TReportDefinition& d, const TReportCatalog* catalog, TRwStatement& statement,
                    QString& error) {
  if (d.Tables.isEmpty()) {
    error = QStringLiteral("The report has no table: choose a table on the search page.");
    return false;
  }
  // A null catalog skips the check that each table exists.
  for (const QString& t : d.Tables)
    if (catalog && !catalog->Find(t)) {
      error = QStringLiteral("The table \"%1\" does not exist in this database.").arg(t);
      return false;
    }

  QStringList select;
  QStringList plain;
  bool aggregated = false;
  for (const TRwField& f : d.Fields) {
    // Tables match without regard to case, so a field of "Orders" fits a report table "orders".
    if (!d.Tables.contains(f.Table, Qt::CaseInsensitive)) {
      error = QStringLiteral("The field \"%1\" belongs to the table \"%2\", which the report does not use.")
                  .arg(f.Field, f.Table);
      return false;
    }
    const QString alias = f.Alias.isEmpty() ? f.Field : f.Alias;
    // For example, a Sum field Amount of table Orders gives SUM(Orders.Amount) AS Amount, with
    // each name passed through QuoteIdent.
    select << AggregateExpr(f) + QStringLiteral(" AS ") + QuoteIdent(alias);
    if (f.Aggregate == TAggregate::None)
      plain << FieldExpr(f.Table, f.Field);
    else
      aggregated = true;
  }
  // With no fields, every column is selected.
  QString sql = QStringLiteral("SELECT ") + (select.isEmpty() ? QStringLiteral("*") : select.join(QStringLiteral(", ")));

  // The first table, then each further one joined on its links to the tables before it.
  sql += QStringLiteral("\nFROM ") + QuoteIdent(d.Tables.first());
  // Placed holds the tables already in FROM, so each join refers only to tables that come before
  // it.
  QStringList placed{d.Tables.first()};
  for (int i = 1; i < d.Tables.size(); ++i) {
    const QString& table = d.Tables[i];
    QStringList on;
    bool outer = false;
    for (const TRwJoin& j : d.Joins) {
      // A link is used whichever side names this table, provided its other side is already placed.
      // Only links with this table on the right can make the join a LEFT JOIN. With tables A, B, C
      // linked A–B and B–C, this gives FROM A JOIN B ON A.x = B.y JOIN C ON B.z = C.w.
      if (j.RightTable.compare(table, Qt::CaseInsensitive) == 0 && placed.contains(j.LeftTable, Qt::CaseInsensitive)) {
        on << FieldExpr(j.LeftTable, j.LeftField) + QStringLiteral(" = ") + FieldExpr(table, j.RightField);
        outer = outer || j.Outer;
      } else if (j.LeftTable.compare(table, Qt::CaseInsensitive) == 0 &&
                 placed.contains(j.RightTable, Qt::CaseInsensitive)) {
        on << FieldExpr(j.RightTable, j.RightField) + QStringLiteral(" = ") + FieldExpr(table, j.LeftField);
      }
    }
    // A table with no link to an earlier one is joined as a cross product.
    if (on.isEmpty())
      sql += QStringLiteral("\nCROSS JOIN ") + QuoteIdent(table);
    else
      sql += (outer ? QStringLiteral("\nLEFT JOIN ") : QStringLiteral("\nJOIN ")) + QuoteIdent(table) +
             QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
    placed << table;
  }

  QStringList where;
  int parameter = 0;
  const QStringList operators = ConditionOperators();
  for (const TRwCondition& c : d.Conditions) {
    // The operator is trimmed and upper-cased, so " like " is accepted as LIKE.
    const QString op = c.Op.trimmed().toUpper();
    if (!operators.contains(op)) {
      error = QStringLiteral("The condition on \"%1\" has an unknown comparison \"%2\".").arg(c.Field, c.Op);
      return false;
    }
    if (!d.Tables.contains(c.Table, Qt::CaseInsensitive)) {
      error = QStringLiteral("The condition on \"%1\" names the table \"%2\", which the report does not use.")
                  .arg(c.Field, c.Table);
      return false;
    }
    where << FieldExpr(c.Table, c.Field) + u' ' + op +
                 (op.startsWith(QStringLiteral("IS ")) ? QString() : QStringLiteral(" ?%1").arg(++parameter));
  }
  if (!where.isEmpty()) sql += QStringLiteral("\nWHERE ") + where.join(QStringLiteral(" AND "));
  // GROUP BY is added only when aggregates are mixed with plain fields. Aggregates alone give one
  // row, and plain fields alone need no grouping.
  if (aggregated && !plain.isEmpty()) sql += QStringLiteral("\nGROUP BY ") + plain.join(QStringLiteral(", "));

  // An order with no table uses the bare name, which can then match a select alias.
  QStringList order;
  for (const TRwOrder& o : d.Orders)
    order << (o.Table.isEmpty() ? QuoteIdent(o.Field) : FieldExpr(o.Table, o.Field)) +
                 (o.Descending ? QStringLiteral(" DESC") : QString());
  if (!order.isEmpty()) sql += QStringLiteral("\nORDER BY ") + order.join(QStringLiteral(", "));

  statement.Sql = sql;
  // The list follows the conditions' order, which is the order of ?1, ?2 in WHERE.
  statement.Parameters = Parameters(d, catalog);
  return true;
}

bool ReportStatement(const TReportDefinition& d, const TReportCatalog* catalog, TRwStatement& statement,
                     QString& error) {
  // Only blank SQL triggers building. The edited statement is used as written, and its
  // placeholders take the condition values in the conditions' order.
  if (d.Sql.trimmed().isEmpty()) return BuildStatement(d, catalog, statement, error);
  statement.Sql = d.Sql;
  statement.Parameters = Parameters(d, catalog);
  return true;
}

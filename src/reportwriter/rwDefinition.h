// A report definition: what a report reads (tables, links, fields, conditions, order) and
// how it lays the rows out (title, columns, groups, totals, page header and footer), with
// its text file form. One report per file.
#pragma once

#include <QList>
#include <QString>

enum class TAggregate { None, Count, Sum, Avg, Min, Max };

// "none", "count", "sum", "avg", "min", "max"; false for any other text.
QString AggregateKeyword(TAggregate kind);
bool AggregateFromKeyword(const QString& keyword, TAggregate& kind);
// "Count", "Sum", "Average", "Minimum", "Maximum" (empty for None).
QString AggregateCaption(TAggregate kind);

// RightTable joins the tables before it on LeftTable.LeftField = RightTable.RightField;
// an outer link keeps the left rows that have no match.
struct TRwJoin {
  QString LeftTable, LeftField, RightTable, RightField;
  bool Outer = false;
  bool operator==(const TRwJoin&) const = default;
};

// A column of the result: Table.Field, or its aggregate, named Alias.
struct TRwField {
  QString Table, Field, Alias;
  TAggregate Aggregate = TAggregate::None;
  bool operator==(const TRwField&) const = default;
};

// Table.Field Op Value; Op is one of =, <>, <, <=, >, >=, LIKE, IS NULL, IS NOT NULL.
struct TRwCondition {
  QString Table, Field, Op, Value;
  bool operator==(const TRwCondition&) const = default;
};

// Orders by Table.Field, or by a result column's alias when Table is empty.
struct TRwOrder {
  QString Table, Field;
  bool Descending = false;
  bool operator==(const TRwOrder&) const = default;
};

// A printed column: the result column Name under Title, Width inches wide, in Format
// (a display format, or empty for the value as it is).
struct TRwColumn {
  QString Name, Title;
  double Width = 1.0;
  QString Format;
  bool operator==(const TRwColumn&) const = default;
};

// Rows are grouped while the result column Column keeps its value; the group header
// shows Caption followed by the value.
struct TRwGroup {
  QString Column, Caption;
  bool operator==(const TRwGroup&) const = default;
};

// A total of a printed column at each group footer and at the end of the report.
struct TRwTotal {
  QString Column;
  TAggregate Kind = TAggregate::Sum;
  bool operator==(const TRwTotal&) const = default;
};

struct TReportDefinition {
  QString Title;
  QStringList Tables;
  QList<TRwJoin> Joins;
  QList<TRwField> Fields;
  QList<TRwCondition> Conditions;
  QList<TRwOrder> Orders;
  QString Sql;  // the statement as the user edited it; empty: built from the parts above
  QList<TRwColumn> Columns;
  QList<TRwGroup> Groups;
  QList<TRwTotal> Totals;
  bool PageHeader = true;  // title and column titles on every page
  bool PageFooter = true;  // printing date and page number
  bool Landscape = false;  // the page turned on its side
  bool operator==(const TReportDefinition&) const = default;
};

// The file form's version this program writes and reads.
constexpr int kReportFileVersion = 1;

// The text form of Definition.
QString ReportToText(const TReportDefinition& definition);
// Reads Text into Definition; on failure Definition is untouched and Error tells why.
bool ReportFromText(const QString& text, TReportDefinition& definition, QString& error);

// Files. Writing goes through a temporary file swapped in when complete, so a failure
// leaves the old file as it was. Reading leaves Definition untouched on failure. Error is
// a sentence naming the file.
bool WriteReportFile(const QString& fileName, const TReportDefinition& definition, QString& error);
bool ReadReportFile(const QString& fileName, TReportDefinition& definition, QString& error);

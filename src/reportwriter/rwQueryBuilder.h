// The SELECT statement of a report definition, made from quoted identifiers; condition
// values travel as bound parameters.
#pragma once

#include <QString>
#include <QVariant>

#include "rwDefinition.h"

class TReportCatalog;

struct TRwStatement {
  QString Sql;
  QVariantList Parameters;  // for ?1, ?2 ...
};

// The operators a condition may use.
QStringList ConditionOperators();

// The statement built from the definition's tables, links, fields, conditions and order
// (grouping by the plain fields when some field is an aggregate). Catalog (may be null)
// gives the field types: a date condition typed month/day/year is compared as a stored
// date, a number as a number. False with Error when the definition cannot be built.
bool BuildStatement(const TReportDefinition& definition, const TReportCatalog* catalog, TRwStatement& statement,
                    QString& error);

// What the report runs: the edited statement when there is one (with the conditions'
// values as its parameters), else the built one.
bool ReportStatement(const TReportDefinition& definition, const TReportCatalog* catalog, TRwStatement& statement,
                     QString& error);

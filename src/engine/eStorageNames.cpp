/*
 * Doubles each '"' and wraps the name in quotes.
 */
#include "eStorageNames.h"

QString QuoteIdent(const QString& name) {
  QString s = name;
  s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

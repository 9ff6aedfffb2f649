/*
 * Quotes each cell only when it needs quoting, then joins the cells into one line.
 */
#include "pDelimitedText.h"

namespace {

QString Cell(const QString& value, QChar separator) {
  if (!value.contains(separator) && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
    return value;
  // With a comma separator, a"b becomes "a""b"; plain cells pass unchanged.
  return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

QString DelimitedLine(const QStringList& cells, QChar separator) {
  QStringList quoted;
  quoted.reserve(cells.size());
  for (const QString& cell : cells) quoted << Cell(cell, separator);
  return quoted.join(separator) + QStringLiteral("\r\n");
}

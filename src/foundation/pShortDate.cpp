/*
 * Reads the order and separator of day, month and year from the current locale's short date
 * format, then formats and parses dates with them. Each call asks the locale afresh.
 */
#include "pShortDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString ShortFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }

}  // namespace

TDateOrder ShortDateOrder() {
  const QString f = ShortFormat();
  const qsizetype d = f.indexOf(QLatin1Char('d'));
  const qsizetype m = f.indexOf(QLatin1Char('M'));
  const qsizetype y = f.indexOf(QLatin1Char('y'));
  // YMD only when 'y' comes before every d and M that is present, as in "yyyy-MM-dd". "dd.MM.yyyy"
  // gives DMY, and any other format, including one lacking d or M, falls back to MDY.
  if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return TDateOrder::YMD;
  if (d >= 0 && m >= 0 && d < m) return TDateOrder::DMY;
  return TDateOrder::MDY;
}

QChar ShortDateSeparator() {
  // The first character that is neither a letter nor a blank, e.g. '.' in "dd.MM.yyyy".
  for (const QChar c : ShortFormat())
    if (!c.isLetter() && !c.isSpace()) return c;
  return QLatin1Char('/');
}

QString FormatShortDate(const QDate& date) {
  if (!date.isValid()) return QString();
  const QString sep = ShortDateSeparator();
  const QString dd = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
  const QString mm = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
  const QString yyyy = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
  switch (ShortDateOrder()) {
    case TDateOrder::DMY: return dd + sep + mm + sep + yyyy;
    case TDateOrder::YMD: return yyyy + sep + mm + sep + dd;
    case TDateOrder::MDY: break;
  }
  return mm + sep + dd + sep + yyyy;
}

QDate ParseShortDate(const QString& text) {
  // The first and last groups allow four digits because either one may hold the year.
  static const QRegularExpression parts(QStringLiteral("^\\s*(\\d{1,4})\\D+(\\d{1,2})\\D+(\\d{1,4})\\s*$"));
  const QRegularExpressionMatch m = parts.match(text);
  if (!m.hasMatch()) return QDate();
  int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
  QString yearText;
  int day = 0, month = 0, year = 0;
  switch (ShortDateOrder()) {
    case TDateOrder::MDY: month = a, day = b, year = c, yearText = m.captured(3); break;
    case TDateOrder::DMY: day = a, month = b, year = c, yearText = m.captured(3); break;
    case TDateOrder::YMD: year = a, month = b, day = c, yearText = m.captured(1); break;
  }
  if (yearText.size() == 3) return QDate();
  // Only one- and two-digit years are shifted: "1/2/49" in MDY gives 2049 and "1/2/50" gives 1950,
  // while "0049" stays year 49.
  if (yearText.size() <= 2) year += year < 50 ? 2000 : 1900;
  return QDate(year, month, day);  // invalid for a day or month out of range
}

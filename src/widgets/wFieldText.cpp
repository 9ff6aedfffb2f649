#include "wFieldText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace {

QString ShortFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }

}  // namespace

TDateOrder ShortDateOrder() {
  const QString f = ShortFormat();
  const qsizetype d = f.indexOf(QLatin1Char('d'));
  const qsizetype m = f.indexOf(QLatin1Char('M'));
  const qsizetype y = f.indexOf(QLatin1Char('y'));
  if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return TDateOrder::YMD;
  if (d >= 0 && m >= 0 && d < m) return TDateOrder::DMY;
  return TDateOrder::MDY;
}

QChar ShortDateSeparator() {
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
  if (yearText.size() <= 2) year += year < 50 ? 2000 : 1900;
  return QDate(year, month, day);  // invalid for a day or month out of range
}

QString DisplayText(TFieldType type, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (type) {
    case TFieldType::ftDate:
      return FormatShortDate(value.toDate());
    case TFieldType::ftTimestamp: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return value.toString();
      const QString day = FormatShortDate(dt.date());
      return dt.time() == QTime(0, 0) ? day : day + QLatin1Char(' ') + QLocale().toString(dt.time(), QLocale::ShortFormat);
    }
    case TFieldType::ftTime:
      return QLocale().toString(value.toTime(), QLocale::ShortFormat);
    case TFieldType::ftNumber:
    case TFieldType::ftMoney:
    case TFieldType::ftBCD:
      return QLocale::c().toString(value.toDouble(), 'g', 15);
    case TFieldType::ftLogical:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return value.toString();
  }
}

bool TypedValue(TFieldType type, const QString& text, QVariant& value, QString& error) {
  value = QVariant();
  error.clear();
  if (IsTextType(type)) {
    if (!text.isEmpty()) value = text;
    return true;
  }
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  bool ok = false;
  switch (type) {
    case TFieldType::ftDate:
    case TFieldType::ftTimestamp: {
      const QDate d = ParseShortDate(t);
      ok = d.isValid();
      if (ok) value = type == TFieldType::ftDate ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
      else error = QStringLiteral("'%1' is not a valid date.").arg(text);
      return ok;
    }
    case TFieldType::ftLogical: {
      const QString u = t.toUpper();
      ok = u == QLatin1String("TRUE") || u == QLatin1String("FALSE") || u == QLatin1String("Y") || u == QLatin1String("N");
      if (ok) value = u == QLatin1String("TRUE") || u == QLatin1String("Y");
      else error = QStringLiteral("'%1' is not a valid boolean value.").arg(text);
      return ok;
    }
    default:
      break;
  }
  if (IsIntegerType(type)) {
    const qint64 n = t.toLongLong(&ok);
    if (ok) value = n;
    else error = QStringLiteral("'%1' is not a valid integer value.").arg(text);
    return ok;
  }
  if (IsFloatType(type)) {
    double x = QLocale::c().toDouble(t, &ok);
    if (!ok) x = QLocale().toDouble(t, &ok);
    if (ok) value = x;
    else error = QStringLiteral("'%1' is not a valid number.").arg(text);
    return ok;
  }
  value = text;  // other types take the engine's own text form
  return true;
}

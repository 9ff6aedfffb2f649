/*
 * Converts between a field's native QVariant and the text the user sees and types, with one switch
 * per direction keyed on the field type. DisplayText formats a value for showing. TypedValue
 * parses typed text, trims it for non-text types, and writes a message for the user when the text
 * does not fit the type.
 */
#include "wFieldText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

QString DisplayText(TFieldType type, const QVariant& value) {
  // Invalid and null values both show as empty text.
  if (!value.isValid() || value.isNull()) return QString();
  switch (type) {
    case TFieldType::ftDate:
      return FormatShortDate(value.toDate());
    case TFieldType::ftTimestamp: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return value.toString();
      const QString day = FormatShortDate(dt.date());
      // A timestamp at exactly midnight shows only its date, matching TypedValue, which stores a
      // typed date at midnight.
      return dt.time() == QTime(0, 0) ? day : day + QLatin1Char(' ') + QLocale().toString(dt.time(), QLocale::ShortFormat);
    }
    case TFieldType::ftTime:
      return QLocale().toString(value.toTime(), QLocale::ShortFormat);
    case TFieldType::ftNumber:
    case TFieldType::ftMoney:
    case TFieldType::ftBCD:
      // The C locale with 15 significant digits shows 0.1 + 0.2 as 0.3, and the decimal point is
      // always a dot whatever the system locale.
      return QLocale::c().toString(value.toDouble(), 'g', 15);
    case TFieldType::ftLogical:
      return value.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
    default:
      return value.toString();
  }
}

bool TypedValue(TFieldType type, const QString& text, QVariant& value, QString& error) {
  value = QVariant();
  error.clear();
  if (IsTextType(type)) {
    // Text types keep the text untrimmed; only empty text becomes null.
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
    case TFieldType::ftTime: {
      // The stored form ("7:30", "16:45:10") or the short time the control shows ("4:45 PM").
      QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
      if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
      if (!time.isValid()) time = QLocale().toTime(t, QLocale::ShortFormat);
      // The last try reads a 12-hour time with AM/PM in the C locale; upper-casing lets "4:45 pm"
      // match too.
      if (!time.isValid()) time = QLocale::c().toTime(t.toUpper(), QStringLiteral("h:mm AP"));
      ok = time.isValid();
      if (ok) value = time;
      else error = QStringLiteral("'%1' is not a valid time.").arg(text);
      return ok;
    }
    case TFieldType::ftLogical: {
      const QString u = t.toUpper();
      // Only Y, N, TRUE and FALSE in any case are accepted; "1" or "yes" is refused.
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
    // The dot form is tried first so stored values parse, then the user's locale, e.g. "1,5" where
    // a comma is the decimal separator.
    double x = QLocale::c().toDouble(t, &ok);
    if (!ok) x = QLocale().toDouble(t, &ok);
    if (ok) value = x;
    else error = QStringLiteral("'%1' is not a valid number.").arg(text);
    return ok;
  }
  // The untrimmed text is kept.
  value = text;  // other types take the engine's own text form
  return true;
}

/*
 * Turns stored report values into display text. FormatValue picks a path by the format. The three
 * date and time codes go through ParseDateTime, which accepts a QDateTime, a QDate or ISO-like
 * text, and then the default locale's short forms. Number patterns go through NumericValue and
 * FormatNumber. An empty format prints numbers through PlainNumber and anything else as its text.
 * A value that cannot be read the way its format needs is shown as its plain text.
 */
#include "rwFormat.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Up to fifteen significant digits. Exponent notation is replaced by six fixed decimals, then
// trailing zeros and a bare point are stripped: 2.50 gives "2.5", and 1e20 gives
// "100000000000000000000".
QString PlainNumber(double number) {
  QString text = QString::number(number, 'g', 15);
  if (text.contains(u'e')) text = QString::number(number, 'f', 6);
  if (text.contains(u'.') && !text.contains(u'e')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text;
}

// "#,#.00"-style patterns.
QString FormatNumber(double number, const QString& pattern) {
  // Traced with "$#,#.00": prefix "$", body "#,#.00", point at 3, two decimals, and grouping
  // because "#,#" holds a comma. So 1234.5 gives "$1,234.50".
  int first = 0;
  while (first < pattern.size() && pattern[first] != u'#' && pattern[first] != u'0') ++first;
  const QString prefix = pattern.left(first);
  const QString body = pattern.mid(first);
  const int point = body.indexOf(u'.');
  int decimals = 0;
  if (point >= 0)
    for (int i = point + 1; i < body.size() && (body[i] == u'0' || body[i] == u'#'); ++i) ++decimals;
  const bool grouping = body.left(point < 0 ? body.size() : point).contains(u',');
  QLocale c = QLocale::c();
  c.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
  QString digits = c.toString(std::fabs(number), 'f', decimals);
  if (!grouping) digits.remove(u',');
  // The sign goes before the prefix, so -5 gives "-$5.00". A value that rounds to all zeros loses
  // its sign: -0.001 with two decimals gives "$0.00".
  const bool negative = number < 0 && std::any_of(digits.begin(), digits.end(), [](QChar d) { return d >= u'1' && d <= u'9'; });
  return (negative ? QStringLiteral("-") : QString()) + prefix + digits;
}

// "HH:mm:ss" at the start of Text.
QTime ParseTime(const QString& text) {
  // Only the first eight characters are read, so fractional seconds or a zone suffix after them
  // are ignored. Shorter text gives an invalid time.
  return text.size() >= 8 ? QTime::fromString(QStringView(text).left(8), Qt::ISODate) : QTime();
}

// A date and time without a time zone: the value is shown as it was stored, and no zone's
// rules are looked up for it.
bool ParseDateTime(const QVariant& value, QDate& date, QTime& time, bool& hasDate, bool& hasTime) {
  if (value.metaType().id() == QMetaType::QDateTime) {
    const QDateTime when = value.toDateTime();
    date = when.date();
    time = when.time();
    hasDate = hasTime = true;
    return when.isValid();
  }
  if (value.metaType().id() == QMetaType::QDate) {
    date = value.toDate();
    time = QTime(0, 0);
    hasDate = true;
    hasTime = false;
    return date.isValid();
  }
  const QString text = value.toString().trimmed();
  // Text with '-' at indexes 4 and 7 is read as a yyyy-MM-dd date. Anything after the tenth
  // character must be a time starting at index 11, so the separator at index 10 is skipped without
  // being checked.
  if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-') {
    date = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
    if (!date.isValid()) return false;
    time = QTime(0, 0);
    if (text.size() > 10) {
      time = ParseTime(text.mid(11));
      if (!time.isValid()) return false;
    }
    hasDate = true;
    hasTime = text.size() > 10;
    return true;
  }
  time = ParseTime(text);
  if (time.isValid()) {
    // A bare time still has to return a date, so it gets a fixed placeholder date with hasDate
    // false.
    date = QDate(2000, 1, 1);
    hasDate = false;
    hasTime = true;
    return true;
  }
  return false;
}

}  // namespace

bool NumericValue(const QVariant& value, double& number) {
  // Integer and floating types convert directly. Anything else, text included, must parse whole as
  // a C-locale number after trimming, so "1,234" or "$5" is not a number.
  if (value.isNull() || !value.isValid()) return false;
  switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      number = value.toDouble();
      return true;
    default: break;
  }
  bool ok = false;
  number = value.toString().trimmed().toDouble(&ok);
  return ok;
}

QString ShortDatePattern() {
  // A locale with a two-digit year has "yy" widened to "yyyy", so reports show four-digit years. A
  // pattern that already holds "yyyy" is kept as it is.
  QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  if (!pattern.contains(QStringLiteral("yyyy"))) pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return pattern;
}

QString FormatValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return QString();
  if (format == kDateFormat || format == kDateTimeFormat || format == kTimeFormat) {
    QDate date;
    QTime time;
    bool hasDate = false;
    bool hasTime = false;
    if (!ParseDateTime(value, date, time, hasDate, hasTime)) return value.toString();
    const QString timeText = QLocale().toString(time, QLocale::ShortFormat);
    if (format == kTimeFormat) return timeText;
    const QString dateText = date.toString(ShortDatePattern());
    // The date alone is shown when the value has no time part or its time is exactly midnight.
    if (format == kDateFormat || !hasTime || time == QTime(0, 0)) return dateText;
    return dateText + u' ' + timeText;
  }
  const bool numberFormat = format.contains(u'#') || format.contains(u'0');
  // With no number pattern, text values stay as they are even when they look numeric, so "007"
  // keeps its zeros.
  if (!numberFormat && value.metaType().id() == QMetaType::QString) return value.toString();
  double number = 0;
  const bool isNumber = NumericValue(value, number);
  if (numberFormat) return isNumber ? FormatNumber(number, format) : value.toString();
  if (isNumber) return PlainNumber(number);
  return value.toString();
}

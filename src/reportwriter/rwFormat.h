// Display formats of report columns.
#pragma once

#include <QString>
#include <QVariant>

// The writer's standard formats.
inline const QString kCurrencyFormat = QStringLiteral("$#,#.00");
inline const QString kFloatFormat = QStringLiteral("#,#.00");
inline const QString kDateFormat = QStringLiteral("ddddd");      // the short date
inline const QString kDateTimeFormat = QStringLiteral("c");      // short date and time
inline const QString kTimeFormat = QStringLiteral("t");          // short time

// Value (a stored value: number, text, a date as "yyyy-MM-dd", a timestamp as
// "yyyy-MM-ddTHH:mm:ss") shown in Format:
// - a number pattern: text before the first '#' or '0' is a prefix, a ',' groups the
//   thousands, the '0's or '#'s after '.' give the decimals ("$#,#.00" gives "$1,234.50");
//   a value that is not a number is shown as it is;
// - "ddddd", "c", "t": the short date (four-digit year), the short date and time (the time
//   left out at midnight), the short time, in the default locale; a value that is not a
//   date or time is shown as it is;
// - empty: numbers with up to 15 significant digits, everything else as it is.
// NULL gives an empty text.
QString FormatValue(const QVariant& value, const QString& format);

// Value as a number; false when it is not one (a text that does not parse, NULL).
bool NumericValue(const QVariant& value, double& number);

// The short date pattern of the default locale with a four-digit year.
QString ShortDatePattern();

// Dates in the system's short date form, as the user reads and types them.
#pragma once

#include <QDate>
#include <QString>

// The order of day, month and year in the system's short date format, and its separator.
enum class TDateOrder { MDY, DMY, YMD };
TDateOrder ShortDateOrder();
QChar ShortDateSeparator();

// A date in the short date order with a four-digit year, e.g. "12/31/2049"; "" for an invalid date.
QString FormatShortDate(const QDate& date);
// Reads a date typed in the short date order; any non-digit separates the parts. Two-digit
// years fall in 1950-2049 (49 is 2049, 50 is 1950). An invalid QDate when the text is no date.
QDate ParseShortDate(const QString& text);

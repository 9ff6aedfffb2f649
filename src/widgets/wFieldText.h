// Field values as the user reads and types them: short dates with a century window,
// numbers, flags. Shared by every control and the record grid.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "eFieldDefs.h"

// The order of day, month and year in the system's short date format, and its separator.
enum class TDateOrder { MDY, DMY, YMD };
TDateOrder ShortDateOrder();
QChar ShortDateSeparator();

// A date in the short date order with a four-digit year, e.g. "12/31/2049"; "" for an invalid date.
QString FormatShortDate(const QDate& date);
// Reads a date typed in the short date order; any non-digit separates the parts. Two-digit
// years fall in 1950-2049 (49 is 2049, 50 is 1950). An invalid QDate when the text is no date.
QDate ParseShortDate(const QString& text);

// The text a control or grid cell shows for a field's native value (TField::Value).
QString DisplayText(TFieldType type, const QVariant& value);

// Converts text typed for a field of Type into its native value; "" gives a null value.
// False with a message for the user (e.g. "'13/45/20' is not a valid date.").
bool TypedValue(TFieldType type, const QString& text, QVariant& value, QString& error);

// The date and time written into the upgrade's log lines.
#pragma once

#include <QDateTime>
#include <QString>

// When in the system's short date format and long time format (without a time-zone name),
// e.g. "3/15/05 2:07:09 PM".
QString FormatDateTimeText(const QDateTime& when);
// FormatDateTimeText of the current local time.
QString GetDateTimeText();

// Lines of delimited text (comma-separated or tab-delimited), as spreadsheet programs read them.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Cells joined by Separator and ended by "\r\n". A cell holding the separator, a double
// quote or a line break is quoted, its inner quotes doubled.
QString DelimitedLine(const QStringList& cells, QChar separator);

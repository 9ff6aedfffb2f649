#include "pDateTimeText.h"

#include <QLocale>

QString FormatDateTimeText(const QDateTime& when) {
  const QLocale locale = QLocale::system();
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // Qt's long time format may carry the time zone ("t", "tttt"); the log has none.
  timeFormat.remove(QLatin1Char('t'));
  timeFormat = timeFormat.trimmed();
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), timeFormat);
}

QString GetDateTimeText() { return FormatDateTimeText(QDateTime::currentDateTime()); }

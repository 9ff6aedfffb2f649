// The one failure report of the program, and a buffer of lines written to a file in one go.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Beeps, hides the progress window, sets the arrow cursor, shows the error box and appends
// a time-stamped entry to ErrorLog.txt in the application folder. Called inside a catch
// block, the caught exception's message is added to the box and the entry. Never throws.
// When the log cannot be opened or written the user still sees the message, followed by
// the box "Error: cannot log the latest error.".
// Source names the reporter (a window, a data module or a unit); it is not written.
void LogError(const QString& message, const QString& source);

// The message of the exception being handled, as UTF-8; empty outside a catch block or
// when the exception carries none.
QString CurrentExceptionMessage();

// "Mar. 5, 2005, at 02:07 PM": the time stamp of an error log entry.
QString FormatLogTimeStamp(const QDateTime& when);

// The entry LogError appends for Message at When: lines ended by "\r\n", the exception
// line (when ExceptionMessage is not empty) led by five blanks.
QString FormatLogEntry(const QDateTime& when, const QString& message, const QString& exceptionMessage);

// Lines kept in memory and written to FileName in one go, each ended by "\r\n".
class TLogFile {
public:
  enum TSaveMode { smReplace, smAppend };

  QString FileName;
  QStringList Lines;

  // Does nothing when Lines or FileName is empty. Throws std::runtime_error (with the
  // file's name and the cause) when the file cannot be written. Lines are kept.
  void Save(TSaveMode mode) const;
};

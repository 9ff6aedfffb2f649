/*
 * Builds the texts of a failure report and delivers it twice: to the user through the interaction
 * seam, and as an entry appended to the error log and flushed. LogError reads the exception in
 * flight and opens the log, then shows the box before writing, so the message is seen even when
 * the log fails. TLogFile writes its buffered lines in one write.
 */
#include "pErrorLog.h"

#include <QFile>
#include <QLocale>

#include <exception>
#include <stdexcept>
#include <unistd.h>

#include "pACRCommon.h"
#include "pUserInterface.h"

namespace {

// Flushes Qt's buffer and the system's to the disk.
bool FlushToDisk(QFile& f) { return f.flush() && ::fsync(f.handle()) == 0; }

QString ErrorBoxText(const QString& message, const QString& exceptionMessage) {
  if (exceptionMessage.isEmpty()) return message;
  // The box separates the exception line with "\r\r"; the log entry uses "\r\n" and an indent
  // instead.
  return message + QStringLiteral("\r\rException Message: ") + exceptionMessage;
}

}  // namespace

QString CurrentExceptionMessage() {
  std::exception_ptr current = std::current_exception();
  if (!current) return {};
  try {
    // Rethrowing is the only way to read the held exception; one not derived from std::exception
    // yields an empty text.
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return {};
}

QString FormatLogTimeStamp(const QDateTime& when) {
  // The C locale keeps month names and AM/PM the same whatever the user's language.
  return QLocale::c().toString(when, QStringLiteral("MMM. d, yyyy, 'at' hh:mm AP"));
}

QString FormatLogEntry(const QDateTime& when, const QString& message, const QString& exceptionMessage) {
  QString entry = FormatLogTimeStamp(when) + QStringLiteral("  ") + message + QStringLiteral("\r\n");
  if (!exceptionMessage.isEmpty())
    entry += QStringLiteral("     Exception Message: ") + exceptionMessage + QStringLiteral("\r\n");
  return entry;
}

void LogError(const QString& message, const QString& /*source*/) {
  try {
    // The time and the exception are taken first, before the box waits on the user.
    const QDateTime now = QDateTime::currentDateTime();
    const QString exceptionMessage = CurrentExceptionMessage();
    QFile log(GetErrorLogFile());
    const bool opened = log.open(QIODevice::WriteOnly | QIODevice::Append);

    UI().Beep();
    UI().ArrowCursor();
    HideProgress();
    // The user sees the failure itself even when it cannot be logged.
    ErrorBox(ErrorBoxText(message, exceptionMessage), QStringLiteral("Error"));

    bool written = false;
    if (opened) {
      const QByteArray bytes = FormatLogEntry(now, message, exceptionMessage).toUtf8();
      written = log.write(bytes) == bytes.size() && FlushToDisk(log);
      log.close();
    }
    if (!written) {
      UI().ArrowCursor();
      ErrorBox(QStringLiteral("Error: cannot log the latest error."), QStringLiteral("Error"));
    }
  } catch (...) {
    // Nothing may escape a failure report.
  }
}

void TLogFile::Save(TSaveMode mode) const {
  if (Lines.isEmpty() || FileName.isEmpty()) return;
  QFile f(FileName);
  const QIODevice::OpenMode openMode =
      QIODevice::WriteOnly | (mode == smAppend ? QIODevice::Append : QIODevice::Truncate);
  if (!f.open(openMode))
    throw std::runtime_error(QStringLiteral("Cannot open %1: %2").arg(FileName, f.errorString()).toStdString());
  QByteArray bytes;
  // Each line, the last one included, gets its own "\r\n"; smReplace truncates the file, smAppend
  // keeps its content.
  for (const QString& line : Lines) bytes += line.toUtf8() + "\r\n";
  if (f.write(bytes) != bytes.size() || !FlushToDisk(f))
    throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(FileName, f.errorString()).toStdString());
}

/*
 * Checks the error log. FormatLogTimeStamp and FormatLogEntry build an entry's text. LogError
 * shows the message through the user interface and appends one entry to ErrorLog.txt in the app
 * folder, adding the current exception's message when called inside a catch. TLogFile is a
 * separate list of lines, saved with CRLF endings by replacing or appending. Each LogError test
 * makes a TTempAppFolder to hold the log and a TScriptedUserInterface to record what is shown.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

#include "ScriptedUserInterface.h"
#include "TempAppFolder.h"
#include "pErrorLog.h"

namespace {

// Matches an abbreviated month with a period, a day without a leading zero, and a two-digit
// 12-hour clock with AM or PM, as in the cases below.
const char* const kStamp = "[A-Z][a-z]{2}\\. \\d{1,2}, \\d{4}, at (0[1-9]|1[0-2]):\\d{2} (AM|PM)";

TEST(ErrorLog, TimeStampFormat) {
  // The cases cover afternoon (14:07 gives 02:07 PM), midnight (00:05 gives 12:05 AM), noon (12:00
  // gives 12:00 PM) and dropped seconds (23:59:59 gives 11:59 PM). May keeps its period too.
  const std::pair<QDateTime, const char*> cases[] = {
      {QDateTime(QDate(2005, 3, 5), QTime(14, 7)), "Mar. 5, 2005, at 02:07 PM"},
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "Dec. 31, 2026, at 11:59 PM"},
      {QDateTime(QDate(2004, 1, 10), QTime(0, 5)), "Jan. 10, 2004, at 12:05 AM"},
      {QDateTime(QDate(2004, 5, 1), QTime(12, 0)), "May. 1, 2004, at 12:00 PM"},
      {QDateTime(QDate(2004, 9, 9), QTime(9, 30)), "Sep. 9, 2004, at 09:30 AM"},
  };
  for (const auto& [when, text] : cases) EXPECT_EQ(FormatLogTimeStamp(when), text);
}

TEST(ErrorLog, EntryFormat) {
  const QDateTime when(QDate(2005, 3, 5), QTime(14, 7));
  // Two spaces separate the stamp from the message, and each entry ends in CRLF. The exception
  // line, indented five spaces, appears only when its text is not empty.
  EXPECT_EQ(FormatLogEntry(when, "Error: x", ""), "Mar. 5, 2005, at 02:07 PM  Error: x\r\n");
  EXPECT_EQ(FormatLogEntry(when, "Error: x\r\nPlease contact Norvale for support.", "disk full"),
            "Mar. 5, 2005, at 02:07 PM  Error: x\r\nPlease contact Norvale for support.\r\n"
            "     Exception Message: disk full\r\n");
}

TEST(ErrorLog, OutsideAHandlerShowsTheMessageAndAppendsOneLine) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  // Progress, a wait cursor and the beep count are set up so the test can see LogError hide
  // progress and bring the cursor depth back to 0 before it shows the box.
  ShowProgress("Working", 10);
  ui.PushWaitCursor();
  LogError("Error: first.", "pCommon.");
  EXPECT_EQ(ui.Beeps, 1);
  EXPECT_EQ(ui.CursorDepth, 0);
  EXPECT_FALSE(ui.ProgressVisible);
  EXPECT_TRUE(ui.Calls.contains("HideProgress"));
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_EQ(ui.Messages[0].Title, "Error");
  EXPECT_EQ(ui.Messages[0].Text, "Error: first.");

  LogError("Error: second.", "pCommon.");
  // The second call appends rather than replaces. The log holds just the stamp and message; the
  // second argument of LogError does not appear in it.
  const QString log = QString::fromUtf8(ReadBytes(app.File("ErrorLog.txt")));
  const QRegularExpression two(QStringLiteral("^%1  Error: first\\.\r\n%1  Error: second\\.\r\n$").arg(kStamp));
  EXPECT_TRUE(two.match(log).hasMatch()) << log.toStdString();
}

TEST(ErrorLog, InsideAHandlerAddsTheExceptionMessage) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  try {
    // The text is UTF-8 and must arrive as the same character in both the box and the log.
    throw std::runtime_error("disk full \xC3\xA9");
  } catch (...) {
    LogError("Error: cannot back up.\r\nPlease contact Norvale for support.", "frmACRMain");
  }
  ASSERT_EQ(ui.Texts().size(), 1);
  // In the box the exception message follows two bare CRs. In the log it is on its own CRLF line,
  // indented.
  EXPECT_EQ(ui.Texts()[0], QString::fromUtf8("Error: cannot back up.\r\nPlease contact Norvale for support."
                                             "\r\rException Message: disk full \xC3\xA9"));
  const QString log = QString::fromUtf8(ReadBytes(app.File("ErrorLog.txt")));
  const QRegularExpression entry(
      QStringLiteral("^%1  Error: cannot back up\\.\r\nPlease contact Norvale for support\\.\r\n"
                     "     Exception Message: disk full \u00e9\r\n$")
          .arg(kStamp));
  EXPECT_TRUE(entry.match(log).hasMatch()) << log.toStdString();
}

TEST(ErrorLog, AnUnwritableLogStillShowsTheMessageFirst) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  // A folder with the log's name makes opening the log fail.
  ASSERT_TRUE(QDir(app.Path()).mkdir("ErrorLog.txt"));  // cannot be opened as a file
  LogError("Error: the real failure.", "pCommon.");
  // The real error is shown first, then a second box saying the log could not be written.
  EXPECT_EQ(ui.Texts(), QStringList({"Error: the real failure.", "Error: cannot log the latest error."}));
  EXPECT_EQ(ui.Messages[1].Title, "Error");
}

TEST(LogFile, SavesLinesWithCrLfAndAppends) {
  TTempAppFolder app;
  TLogFile log;
  log.FileName = app.File("UpdateLogFile.txt");
  log.Lines << "Upgrade started" << "" << "Done";
  // Lines are kept after saving. A replace then rewrites the whole file, and the empty line
  // survives as a bare CRLF.
  log.Save(TLogFile::smReplace);
  log.Save(TLogFile::smAppend);
  EXPECT_EQ(ReadBytes(log.FileName), "Upgrade started\r\n\r\nDone\r\nUpgrade started\r\n\r\nDone\r\n");
  EXPECT_EQ(log.Lines.size(), 3);
  log.Save(TLogFile::smReplace);
  EXPECT_EQ(ReadBytes(log.FileName), "Upgrade started\r\n\r\nDone\r\n");
}

TEST(LogFile, WritesNothingWithoutLinesOrName) {
  TTempAppFolder app;
  TLogFile log;
  log.FileName = app.File("UpdateLogFile.txt");
  // With no lines neither mode touches the file: nothing is created, and an existing file keeps
  // its content.
  log.Save(TLogFile::smAppend);
  EXPECT_FALSE(QFile::exists(log.FileName));
  ASSERT_TRUE(WriteBytes(log.FileName, "kept"));
  log.Save(TLogFile::smReplace);
  EXPECT_EQ(ReadBytes(log.FileName), "kept");
  TLogFile unnamed;
  unnamed.Lines << "x";
  // With no file name, saving is a no-op and does not throw.
  EXPECT_NO_THROW(unnamed.Save(TLogFile::smReplace));
}

TEST(LogFile, AnUnwritableFileThrows) {
  TTempAppFolder app;
  TLogFile log;
  // The parent folder is missing, so the save cannot open the file and throws std::runtime_error.
  log.FileName = app.File("missing/UpdateLogFile.txt");
  log.Lines << "x";
  EXPECT_THROW(log.Save(TLogFile::smAppend), std::runtime_error);
}

}  // namespace

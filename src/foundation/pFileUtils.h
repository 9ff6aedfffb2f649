// Time-stamped names, the version text, padding, deleting by mask, starting programs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// "yy_mm_dd_hhmmss" of When (hours 00-23): 14:07:09 on 15 March 2005 gives 05_03_15_140709.
QString FormatTimeStamp(const QDateTime& when);
// FormatTimeStamp of the current local time.
QString GetTimeStampText();
// The application folder + "/DB_" + GetTimeStampText(); the folder is not created.
QString GetNewDBFolderName();

// The file version that ExeFile carries, with one trailing ".0" removed (1.1.0.0 gives
// 1.1.0, 1.2.3.4 stays); empty when the file carries none or cannot be read.
// An executable carries its version as the text kFileVersionTag followed by the four-part
// version and a NUL byte: ACR_FILE_VERSION_TAG ACR_VERSION (the shell embeds it).
QString GetFileVersionText(const QString& exeFile);
#define ACR_FILE_VERSION_TAG "\x01" "ACR-FileVersion="
inline constexpr const char* kFileVersionTag = ACR_FILE_VERSION_TAG;

// Text with PadChar in front up to Width characters; a longer Text is never cut.
QString PadLeft(const QString& text, QChar padChar, int width);

// Deletes the plain files that match Mask (a folder path and a file pattern with "*" and
// "?", letter case ignored). Folders and names starting with "." are skipped and nothing
// below a subfolder is touched. False when nothing matched (a missing folder included) or
// a deletion failed; it stops at the first failure.
bool DeleteFilesByMask(const QString& mask);

// Starts Program with Arguments (no shell, each argument passed as it is), without
// waiting for it. True when the process started.
bool RunProgram(const QString& program, const QStringList& arguments = {});

// One key of a plain ini file: "[Section]" lines open sections, "Key=Value" lines follow.
// Keys are written as they are (blanks kept, nothing escaped); every other line of the
// file is kept byte for byte, whatever its encoding. Section and key names match without
// regard to case; the first matching section and the first matching key count. Blank
// lines, lines starting with ";" or "#", lines without "=" and a UTF-8 byte-order mark
// are read past. A file larger than kMaxIniFileBytes is not read at all.
#pragma once

#include <QString>

inline constexpr qint64 kMaxIniFileBytes = 1024 * 1024;

// True when the file exists and is larger than kMaxIniFileBytes.
bool IniFileTooLarge(const QString& iniFile);

// The key's value (blanks around it removed, one pair of enclosing quotes dropped),
// or Default when the file, the section or the key is missing, or the file is too large.
QString ReadIniString(const QString& iniFile, const QString& section, const QString& key,
                      const QString& defaultValue = QString());

// Sets the key: an existing key is rewritten in place, a new key goes at the end of its
// section, a new section at the end of the file; a missing file is created. The file is
// replaced as a whole through WriteFileDurably. False on any failure (also for a file that
// is too large, and for a name or value that would break the line structure: a line break
// anywhere, "]" in a section, "=" in a key, an empty key).
bool WriteIniString(const QString& iniFile, const QString& section, const QString& key, const QString& value);

/*
 * Checks the INI helpers. WriteIniString edits one key in place and keeps every other byte of the
 * file. ReadIniString reads a value with loose rules for case, spacing, quotes, comments and line
 * ends. Section and key names match without regard to case on both read and write, and a write
 * keeps the spelling already in the file. Files over kMaxIniFileBytes are refused by both, and a
 * write whose section, key or value would break a line is refused with the file unchanged.
 */
#include <gtest/gtest.h>

#include "TempAppFolder.h"
#include "pIniFile.h"

namespace {

TEST(IniFile, WritesKeysAsTheyAreAndKeepsTheFileOrder) {
  TTempAppFolder app;
  const QString ini = app.File("ACR_Settings.ini");
  // A new file gets LF line ends, and sections appear in the order they were first written.
  ASSERT_TRUE(WriteIniString(ini, "Directories", "Database Path", ""));
  ASSERT_TRUE(WriteIniString(ini, "Information", "Database Description", "Main Database"));
  ASSERT_TRUE(WriteIniString(ini, "Directories", "Reports Path", "/farm/Reports 2005"));
  ASSERT_TRUE(WriteIniString(ini, "Defaults", "Year Filter", "2005"));
  // Other case, same entry: the value changes, but the section and key keep their first spelling.
  ASSERT_TRUE(WriteIniString(ini, "directories", "DATABASE PATH", "/farm/DB_05_03_15_140709"));
  EXPECT_EQ(ReadBytes(ini),
            "[Directories]\n"
            "Database Path=/farm/DB_05_03_15_140709\n"
            "Reports Path=/farm/Reports 2005\n"
            "[Information]\n"
            "Database Description=Main Database\n"
            "[Defaults]\n"
            "Year Filter=2005\n");
}

TEST(IniFile, AWriteChangesOnlyItsOwnLine) {
  TTempAppFolder app;
  const QString ini = app.File("DatabaseInfo.dat");
  // This file has CRLF ends, leading bytes before the comment, a duplicate key, a line without
  // "=", a blank line and a last line without an end.
  const QByteArray before =
      "\xEF\xBB\xBF; written by hand\r\n"
      "[Version]\r\n"
      "Version=1.0.0\r\n"
      "Version=9.9.9\r\n"
      "odd line without equals\r\n"
      "\r\n"
      "[Other]\r\n"
      "  Key = spaced  \r\n"
      "last=no line end";
  ASSERT_TRUE(WriteBytes(ini, before));

  // Only the first of the duplicate keys changes.
  ASSERT_TRUE(WriteIniString(ini, "Version", "Version", "1.1.0"));
  // A new key goes after the section's last non-blank line, before the blank line.
  ASSERT_TRUE(WriteIniString(ini, "Version", "Upgraded", "Y"));
  // The changed last line gains the file's CRLF end.
  ASSERT_TRUE(WriteIniString(ini, "Other", "last", "changed"));
  // A new section is appended at the end. The value may hold "=" and spaces, since only the key
  // must be free of "=".
  ASSERT_TRUE(WriteIniString(ini, "New Section", "A Key", "a = b"));
  EXPECT_EQ(ReadBytes(ini),
            "\xEF\xBB\xBF; written by hand\r\n"
            "[Version]\r\n"
            "Version=1.1.0\r\n"
            "Version=9.9.9\r\n"
            "odd line without equals\r\n"
            "Upgraded=Y\r\n"
            "\r\n"
            "[Other]\r\n"
            "  Key = spaced  \r\n"
            "last=changed\r\n"
            "[New Section]\r\n"
            "A Key=a = b\r\n");
}

TEST(IniFile, BytesThatAreNotUtf8StayAsTheyAre) {
  TTempAppFolder app;
  const QString ini = app.File("ACR_Settings.ini");
  // Latin-1 and broken sequences in a comment, an untouched value, a key name and a section.
  const QByteArray before =
      "; r\xE9" "colte \xC3\x28 \xFF\r\n"
      "[Directories]\r\n"
      "Reports Path=/farm/\xE9t\xE9\r\n"
      "Database Path=/old\r\n"
      "[S\xE9" "ction]\r\n"
      "Cl\xE9=\x80\r\n";
  ASSERT_TRUE(WriteBytes(ini, before));
  // Non-UTF-8 bytes elsewhere are kept byte for byte. The new value is written as UTF-8 and reads
  // back as the same string.
  ASSERT_TRUE(WriteIniString(ini, "Directories", "Database Path", "/farm/Caf\u00e9"));
  ASSERT_TRUE(WriteIniString(ini, "Defaults", "Year Filter", "2005"));
  EXPECT_EQ(ReadBytes(ini),
            "; r\xE9" "colte \xC3\x28 \xFF\r\n"
            "[Directories]\r\n"
            "Reports Path=/farm/\xE9t\xE9\r\n"
            "Database Path=/farm/Caf\xC3\xA9\r\n"
            "[S\xE9" "ction]\r\n"
            "Cl\xE9=\x80\r\n"
            "[Defaults]\r\n"
            "Year Filter=2005\r\n");
  EXPECT_EQ(ReadIniString(ini, "Directories", "Database Path"), QString::fromUtf8("/farm/Caf\u00e9"));
}

TEST(IniFile, AFileOverTheLimitIsNeitherReadNorWritten) {
  TTempAppFolder app;
  const QString ini = app.File("big.ini");
  const QByteArray head = "[S]\nK=v\n;";
  // At the limit the file is read; one byte more and it is refused whole.
  QByteArray bytes = head + QByteArray(kMaxIniFileBytes - head.size(), 'x');
  ASSERT_TRUE(WriteBytes(ini, bytes));
  EXPECT_FALSE(IniFileTooLarge(ini));
  EXPECT_EQ(ReadIniString(ini, "S", "K", "<default>"), "v");
  // One byte over: reads give the default, and the write fails without touching the file.
  bytes += 'x';
  ASSERT_TRUE(WriteBytes(ini, bytes));
  EXPECT_TRUE(IniFileTooLarge(ini));
  EXPECT_EQ(ReadIniString(ini, "S", "K", "<default>"), "<default>");
  EXPECT_FALSE(WriteIniString(ini, "S", "K", "w"));
  EXPECT_EQ(ReadBytes(ini), bytes);
  // A missing file is not counted as too large.
  EXPECT_FALSE(IniFileTooLarge(app.File("absent.ini")));
}

struct TReadCase {
  const char* Section;
  const char* Key;
  const char* Expected;
};

TEST(IniFile, ReadsMessyFilesSensibly) {
  TTempAppFolder app;
  const QString ini = app.File("messy.ini");
  // The file has a lone CR as line end after [Second] and a later "[first]" that repeats [First]
  // in another case.
  ASSERT_TRUE(WriteBytes(ini,
                         "\xEF\xBB\xBF[First]\n"
                         "; Key=commented\n"
                         "# Hash=commented\n"
                         "\n"
                         "Key=one\n"
                         "Key=two\n"
                         "no equals here\n"
                         "  Spaced Key  =  padded value  \r\n"
                         "Quoted=\"in quotes\"\r\n"
                         "Empty=\n"
                         "Equals=a=b\n"
                         "[Second]\r"
                         "Key=second\r"
                         "[first]\n"
                         "Later=ignored duplicate section\n"));
  // The first of duplicate keys wins, and a repeated section is ignored. Names ignore case, spaces
  // around key and value are trimmed, and surrounding quotes are removed. The value is split at
  // the first "=" only. Lines starting with ";" or "#", or lacking "=", give no key.
  const TReadCase cases[] = {
      {"First", "Key", "one"},           {"FIRST", "key", "one"},
      {"First", "Spaced Key", "padded value"}, {"First", "Quoted", "in quotes"},
      {"First", "Empty", ""},            {"First", "Equals", "a=b"},
      {"Second", "Key", "second"},       {"First", "; Key", "<default>"},
      {"First", "no equals here", "<default>"}, {"First", "Later", "<default>"},
      {"Missing", "Key", "<default>"},   {"First", "Missing", "<default>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadIniString(ini, c.Section, c.Key, "<default>"), c.Expected) << c.Section << "/" << c.Key;
  EXPECT_EQ(ReadIniString(app.File("absent.ini"), "First", "Key", "<default>"), "<default>");
}

TEST(IniFile, RefusesWritesThatWouldBreakTheFile) {
  TTempAppFolder app;
  const QString ini = app.File("a.ini");
  ASSERT_TRUE(WriteIniString(ini, "S", "K", "v"));
  const QByteArray before = ReadBytes(ini);
  // Refused here: a line break in the value, "]" in the section, "=" in the key, a blank key and a
  // key in brackets. The file stays byte for byte as before.
  EXPECT_FALSE(WriteIniString(ini, "S", "K", "two\nlines"));
  EXPECT_FALSE(WriteIniString(ini, "S", "K", "two\rlines"));
  EXPECT_FALSE(WriteIniString(ini, "S]", "K", "v"));
  EXPECT_FALSE(WriteIniString(ini, "S", "K=J", "v"));
  EXPECT_FALSE(WriteIniString(ini, "S", " ", "v"));
  EXPECT_FALSE(WriteIniString(ini, "S", "[K]", "v"));
  EXPECT_EQ(ReadBytes(ini), before);
  // A file that cannot be written: a folder in its place.
  ASSERT_TRUE(QDir(app.Path()).mkdir("folder.ini"));
  // A folder in the file's place, or a missing parent folder, makes the write fail.
  EXPECT_FALSE(WriteIniString(app.File("folder.ini"), "S", "K", "v"));
  EXPECT_FALSE(WriteIniString(app.File("missing/x.ini"), "S", "K", "v"));
}

}  // namespace

/*
 * Checks small file helpers: left padding, the compact time stamp and the database folder name
 * built from it, reading a version string out of a binary, deleting files by a wildcard mask, and
 * starting a program with an argument list. Paths are built inside a TTempAppFolder.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include "TempAppFolder.h"
#include "pFileUtils.h"

namespace {

// A width at or below the text's length returns the text unchanged. The width-255 case has no
// literal: its expected result is 254 zeros and then "x", built below.
TEST(FileUtils, PadLeft) {
  struct {
    const char* Text;
    char Pad;
    int Width;
    const char* Expected;
  } const cases[] = {{"7", '0', 2, "07"},     {"2005", '0', 4, "2005"}, {"12345", '0', 4, "12345"},
                     {"", '0', 3, "000"},     {"5", '0', 4, "0005"},    {"ab", ' ', 5, "   ab"},
                     {"x", '0', 0, "x"},      {"x", '0', 255, nullptr}};
  for (const auto& c : cases) {
    const QString result = PadLeft(c.Text, QChar(c.Pad), c.Width);
    if (c.Expected)
      EXPECT_EQ(result, c.Expected) << c.Text << " to " << c.Width;
    else
      EXPECT_EQ(result, QString(254, '0') + "x");
  }
}

// The format is two-digit year, month and day, then hhmmss; 1999 gives "99".
TEST(FileUtils, TimeStampText) {
  const std::pair<QDateTime, const char*> cases[] = {
      {QDateTime(QDate(2005, 3, 15), QTime(14, 7, 9)), "05_03_15_140709"},
      {QDateTime(QDate(2010, 12, 1), QTime(0, 0, 0)), "10_12_01_000000"},
      {QDateTime(QDate(1999, 1, 31), QTime(23, 59, 59)), "99_01_31_235959"},
  };
  for (const auto& [when, text] : cases) EXPECT_EQ(FormatTimeStamp(when), text);
  EXPECT_TRUE(QRegularExpression("^\\d{2}_\\d{2}_\\d{2}_\\d{6}$").match(GetTimeStampText()).hasMatch());
}

TEST(FileUtils, NewDatabaseFolderNameIsNotCreated) {
  TTempAppFolder app;
  // The name is the app folder plus "/DB_" and the time stamp. Only the name is made, not the
  // folder.
  const QString name = GetNewDBFolderName();
  EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(app.Path()) + "/DB_\\d{2}_\\d{2}_\\d{2}_\\d{6}$")
                  .match(name)
                  .hasMatch())
      << name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(name));
}

TEST(FileUtils, FileVersionText) {
  TTempAppFolder app;
  const QByteArray tag(kFileVersionTag);
  const QByteArray filler(3 << 20, '\x90');  // pushes a marker across the reader's block boundary
  struct {
    const char* Name;
    QByteArray Bytes;
    const char* Expected;
  } const cases[] = {
      {"release", "ELF..." + tag + "1.1.0.0" + '\0' + "rest", "1.1.0"},
      {"four parts", tag + "1.2.3.4" + '\0', "1.2.3.4"},
      {"one .0 only", tag + "2.0.0.0" + '\0', "2.0.0"},
      {"tag alone first", tag + '\0' + tag + "3.1.0.0" + '\0', "3.1.0"},
      {"not four parts", tag + "1.1.0" + '\0', ""},
      {"no version", QByteArray("plain text"), ""},
      {"far inside", filler.left((1 << 20) - 5) + tag + "1.1.0.7" + '\0' + filler, "1.1.0.7"},
  };
  // In "far inside" the tag starts 5 bytes before the 1 MiB mark, so it straddles that offset, and
  // 3 MiB of filler follow it.
  for (const auto& c : cases) {
    const QString file = app.File(c.Name);
    ASSERT_TRUE(WriteBytes(file, c.Bytes));
    EXPECT_EQ(GetFileVersionText(file), c.Expected) << c.Name;
  }
  // A missing file gives an empty text, as does a file with no tag.
  EXPECT_EQ(GetFileVersionText(app.File("missing")), "");
}

class DeleteByMask : public ::testing::Test {
protected:
  void SetUp() override {
    // Sub.db is a folder whose name matches "*.db", and .lock.db is a dot file. Both test what the
    // mask skips.
    QDir(app.Path()).mkpath("db/Sub.db");
    for (const char* f : {"db/Fields.DB", "db/Crops.db", "db/Crops.PX", "db/.lock.db", "db/Sub.db/Inner.db", "db/noext"})
      ASSERT_TRUE(WriteBytes(app.File(f), "x"));
  }
  QStringList Left() const {
    QStringList names = QDir(app.File("db")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    return names;
  }
  TTempAppFolder app;
};

TEST_F(DeleteByMask, DeletesMatchingPlainFilesOnly) {
  // The match ignores case (Fields.DB goes) but spares folders and dot files. Sub.db/Inner.db
  // inside the folder is untouched.
  EXPECT_TRUE(DeleteFilesByMask(app.File("db/*.db")));
  EXPECT_EQ(Left(), QStringList({".lock.db", "Crops.PX", "Sub.db", "noext"}));
  EXPECT_TRUE(QFile::exists(app.File("db/Sub.db/Inner.db")));
  EXPECT_TRUE(DeleteFilesByMask(app.File("db/*.db")));  // the folder and the dot file still match, skipped
  // "*.*" also takes "noext", which has no dot, leaving only the dot file and the folder.
  EXPECT_TRUE(DeleteFilesByMask(app.File("db/*.*")));
  EXPECT_EQ(Left(), QStringList({".lock.db", "Sub.db"}));
}

TEST_F(DeleteByMask, EmptyFolderMatchesEverythingMaskAndMissingFolderIsFalse) {
  QDir(app.Path()).mkdir("empty");
  // An empty folder answers true for "*.*" but false for "*.db". A missing folder, or a mask with
  // no pattern after the slash, answers false.
  EXPECT_TRUE(DeleteFilesByMask(app.File("empty/*.*")));
  EXPECT_FALSE(DeleteFilesByMask(app.File("empty/*.db")));
  EXPECT_FALSE(DeleteFilesByMask(app.File("missing/*.*")));
  EXPECT_FALSE(DeleteFilesByMask(app.File("db/")));
}

TEST(FileUtils, RunProgramPassesArgumentsWithoutAShell) {
  TTempAppFolder app;
  // The name holds a space, a semicolon and "$(id)". Only one file with exactly that name may
  // appear, which shows the name reached touch as a single argument.
  const QString odd = app.File("a b; touch injected $(id)");
  ASSERT_TRUE(RunProgram("/usr/bin/touch", {odd}));
  // RunProgram returns without waiting for the child, so the test polls for up to 100 × 20 ms.
  for (int i = 0; i < 100 && !QFile::exists(odd); ++i) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(odd));
  EXPECT_EQ(QDir(app.Path()).entryList(QDir::Files), QStringList({"a b; touch injected $(id)"}));
  EXPECT_FALSE(RunProgram(app.File("no-such-program")));
  EXPECT_FALSE(RunProgram(""));
}

}  // namespace

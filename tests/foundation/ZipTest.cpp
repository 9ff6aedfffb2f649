#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <zip.h>

#include "ScriptedUserInterface.h"
#include "TempAppFolder.h"
#include "pZip.h"

namespace {

struct TEntrySpec {
  QByteArray Name;
  QByteArray Data;
  bool Link = false;
};

// An archive written entry by entry, names exactly as given.
bool MakeArchive(const QString& path, const std::vector<TEntrySpec>& entries) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!za) return false;
  for (const auto& e : entries) {
    zip_source_t* src = zip_source_buffer(za, e.Data.constData(), static_cast<zip_uint64_t>(e.Data.size()), 0);
    const zip_int64_t i = zip_file_add(za, e.Name.constData(), src, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      zip_source_free(src);
      zip_discard(za);
      return false;
    }
    if (e.Link) zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
  }
  return zip_close(za) == 0;
}

QStringList EntryNames(const QString& archive) {
  QStringList names;
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!za) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    names << QString::fromUtf8(st.name);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
  }
  zip_close(za);
  names.sort();
  return names;
}

// Every file below Folder, relative, sorted.
QStringList Tree(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

class Zip : public ::testing::Test {
protected:
  void SetUp() override {
    QDir(app.Path()).mkpath("db/Pictures");
    ASSERT_TRUE(WriteBytes(app.File("db/Fields.DB"), QByteArray(20000, 'f')));
    ASSERT_TRUE(WriteBytes(app.File("db/Crops.DB"), "crops"));
    ASSERT_TRUE(WriteBytes(app.File("db/.hidden"), "h"));
    ASSERT_TRUE(WriteBytes(app.File("db/Pictures/Crops.DB"), "a picture folder copy"));
  }
  TTempAppFolder app;
  TScriptedUserInterface ui;
};

TEST_F(Zip, FolderWithoutSubfoldersStoresOwnFilesByName) {
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup.zip"), false));
  EXPECT_EQ(EntryNames(app.File("backup.zip")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));
}

TEST_F(Zip, SubfoldersKeepRelativePathsAndExtractFlat) {
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup.zip"), true));
  EXPECT_EQ(EntryNames(app.File("backup.zip")),
            QStringList({".hidden", "Crops.DB", "Fields.DB", "Pictures/Crops.DB"}));
  // Two entries with one base name would overwrite each other: refused.
  EXPECT_FALSE(UnzipAll(app.File("out"), app.File("backup.zip")));
  EXPECT_TRUE(Tree(app.File("out")).isEmpty());

  ASSERT_TRUE(MakeArchive(app.File("nested.zip"), {{"Tables/Fields.DB", "fields"}, {"Tables/Deep/Crops.DB", "crops"}, {"Tables/", ""}}));
  ASSERT_TRUE(UnzipAll(app.File("out"), app.File("nested.zip")));
  EXPECT_EQ(Tree(app.File("out")), QStringList({"Crops.DB", "Fields.DB"}));
  EXPECT_EQ(ReadBytes(app.File("out/Crops.DB")), "crops");
}

TEST_F(Zip, RoundTripReplacesReadOnlyFilesAndKeepsModes) {
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup"), false));
  ASSERT_TRUE(QDir(app.Path()).mkdir("restore"));
  ASSERT_TRUE(WriteBytes(app.File("restore/Fields.DB"), "old"));
  QFile::setPermissions(app.File("restore/Fields.DB"), QFile::ReadOwner);
  ASSERT_TRUE(UnzipAll(app.File("restore"), app.File("backup")));
  EXPECT_EQ(ReadBytes(app.File("restore/Fields.DB")), QByteArray(20000, 'f'));
  EXPECT_EQ(Tree(app.File("restore")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));
  EXPECT_EQ(QFileInfo(app.File("restore/Crops.DB")).permissions(), QFileInfo(app.File("db/Crops.DB")).permissions());
}

TEST_F(Zip, ArchiveNameGetsZipUnlessItContainsItCaseSensitively) {
  const std::pair<const char*, const char*> cases[] = {
      {"a", "a.zip"}, {"b.zip", "b.zip"}, {"DATA.ZIP", "DATA.ZIP.zip"}, {"c.zipped", "c.zipped"}, {"d.Zip", "d.Zip.zip"}};
  for (const auto& [given, written] : cases) {
    ASSERT_TRUE(ZipFolder(app.File("db"), app.File(given), false)) << given;
    EXPECT_TRUE(QFileInfo(app.File(written)).isFile()) << given;
    EXPECT_TRUE(UnzipAll(app.File(QString("out-") + given), app.File(given))) << given;
    EXPECT_EQ(Tree(app.File(QString("out-") + given)).size(), 3) << given;
    QFile::remove(app.File(written));
  }
}

TEST_F(Zip, AnExistingArchiveIsReplacedNotMerged) {
  ASSERT_TRUE(MakeArchive(app.File("backup.zip"), {{"Stale.DB", "old"}}));
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup.zip"), false));
  EXPECT_EQ(EntryNames(app.File("backup.zip")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));
  // An archive inside the zipped folder does not take itself in.
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("db/self.zip"), false));
  EXPECT_FALSE(EntryNames(app.File("db/self.zip")).contains("self.zip"));
}

TEST_F(Zip, NoFilesNoArchive) {
  QDir(app.Path()).mkpath("empty/sub");
  ASSERT_TRUE(WriteBytes(app.File("empty.zip"), "previous"));
  EXPECT_FALSE(ZipFolder(app.File("empty"), app.File("empty.zip"), false));
  EXPECT_FALSE(QFile::exists(app.File("empty.zip")));
  EXPECT_FALSE(ZipFolder(app.File("missing"), app.File("m.zip"), true));
  EXPECT_FALSE(QFile::exists(app.File("m.zip")));
}

TEST_F(Zip, DestinationIsCreatedOneLevelOrReported) {
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup.zip"), false));
  EXPECT_TRUE(UnzipAll(app.File("new"), app.File("backup.zip")));
  EXPECT_TRUE(ui.Messages.empty());

  const QString deep = app.File("no/such");
  EXPECT_FALSE(UnzipAll(deep, app.File("backup")));
  EXPECT_FALSE(UnzipFile(deep, app.File("backup.zip"), "Fields.DB"));
  EXPECT_EQ(ui.Texts(), QStringList({"Error: cannot extract all files in zip file: " + app.File("backup.zip") +
                                         " to: " + deep + "\r\nPlease contact Norvale for support.",
                                     "Error: cannot extract file: Fields.DB in zip file: " + app.File("backup.zip") +
                                         " to: " + deep + "\r\nPlease contact Norvale for support."}));
  EXPECT_FALSE(QFile::exists(app.File("no")));
}

TEST_F(Zip, UnzipFileTakesMatchingEntriesAndTheNameAsGiven) {
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("t.zip"), false));
  ASSERT_TRUE(QFile::rename(app.File("t.zip"), app.File("TEMPLATE.ZIP")));
  EXPECT_TRUE(UnzipFile(app.File("one"), app.File("TEMPLATE.ZIP"), "fields.db"));
  EXPECT_EQ(Tree(app.File("one")), QStringList({"Fields.DB"}));
  EXPECT_TRUE(UnzipFile(app.File("two"), app.File("TEMPLATE.ZIP"), "*.DB"));
  EXPECT_EQ(Tree(app.File("two")), QStringList({"Crops.DB", "Fields.DB"}));
  EXPECT_FALSE(UnzipFile(app.File("three"), app.File("TEMPLATE.ZIP"), "Nothing.db"));
  EXPECT_FALSE(UnzipFile(app.File("four"), app.File("TEMPLATE"), "Fields.DB"));  // no ".zip" added here
}

TEST_F(Zip, ArchivesOfOtherZipProgramsReadAndOursAreReadByThem) {
  // zip stores folder entries and its own extra fields; they must not upset the reader.
  QProcess zip;
  zip.setWorkingDirectory(app.Path());
  zip.start("zip", {"-r", "-q", "-9", "tool.zip", "db"});
  ASSERT_TRUE(zip.waitForFinished(30000));
  ASSERT_EQ(zip.exitCode(), 0);
  EXPECT_FALSE(UnzipAll(app.File("flat"), app.File("tool.zip")));  // db/Crops.DB and db/Pictures/Crops.DB collide
  ASSERT_TRUE(QFile::remove(app.File("db/Pictures/Crops.DB")));
  QFile::remove(app.File("tool.zip"));
  zip.start("zip", {"-r", "-q", "-9", "tool.zip", "db"});
  ASSERT_TRUE(zip.waitForFinished(30000));
  ASSERT_TRUE(UnzipAll(app.File("flat"), app.File("tool.zip")));
  EXPECT_EQ(Tree(app.File("flat")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));

  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("ours.zip"), true));
  QProcess test;
  test.start("unzip", {"-t", "-q", app.File("ours.zip")});
  ASSERT_TRUE(test.waitForFinished(30000));
  EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
}

struct TBadArchive {
  friend void PrintTo(const TBadArchive& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  std::function<bool(const QString&)> Make;
};

class BadArchives : public ::testing::TestWithParam<TBadArchive> {};

bool Valid(const QString& path) { return MakeArchive(path, {{"Fields.DB", QByteArray(50000, 'x')}, {"Crops.DB", "crops"}}); }
bool CutInHalf(const QString& path) {
  QByteArray bytes = ReadBytes(path);
  return WriteBytes(path, bytes.left(bytes.size() / 2));
}

TEST_P(BadArchives, NothingEscapesAndFalseIsReturned) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  const QString archive = app.File("in/bad.zip");
  ASSERT_TRUE(QDir(app.Path()).mkpath("in/dest"));
  ASSERT_TRUE(GetParam().Make(archive));
  EXPECT_FALSE(UnzipAll(app.File("in/dest"), archive));
  EXPECT_FALSE(UnzipFile(app.File("in/dest"), archive, "*"));
  EXPECT_EQ(Tree(app.Path()), QStringList({"in/bad.zip"}));
  EXPECT_TRUE(ui.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Zip, BadArchives,
    ::testing::Values(
        TBadArchive{"Empty", [](const QString& p) { return WriteBytes(p, ""); }},
        TBadArchive{"Garbage", [](const QString& p) { return WriteBytes(p, QByteArray(4096, '\x5a')); }},
        TBadArchive{"NoEntries", [](const QString& p) { return WriteBytes(p, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); }},
        TBadArchive{"Truncated", [](const QString& p) { return Valid(p) && CutInHalf(p); }},
        TBadArchive{"CorruptData",
                    [](const QString& p) {
                      if (!Valid(p)) return false;
                      QByteArray b = ReadBytes(p);
                      for (int i = 40; i < 70; ++i) b[i] = static_cast<char>(b[i] ^ 0x55);
                      return WriteBytes(p, b);
                    }},
        TBadArchive{"Absolute", [](const QString& p) { return MakeArchive(p, {{"/tmp/acr-absolute.txt", "x"}}); }},
        TBadArchive{"DriveLetter", [](const QString& p) { return MakeArchive(p, {{"C:\\evil.txt", "x"}}); }},
        TBadArchive{"ParentFolder", [](const QString& p) { return MakeArchive(p, {{"ok.txt", "x"}, {"../evil.txt", "x"}}); }},
        TBadArchive{"BackslashParent", [](const QString& p) { return MakeArchive(p, {{"..\\evil.txt", "x"}}); }},
        TBadArchive{"Link", [](const QString& p) { return MakeArchive(p, {{"link", "/etc/passwd", true}}); }},
        TBadArchive{"RepeatedName", [](const QString& p) { return MakeArchive(p, {{"a/Crops.DB", "1"}, {"b/crops.db", "2"}}); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

/*
 * Tests ZipFolder, UnzipAll and UnzipFile against archives built directly with libzip, against
 * ones made by the external zip tool, and against damaged or hostile ones. MakeArchive writes
 * entries with any name and Unix attributes, EntryNames lists an archive and checks its
 * compression, and Tree and Snapshot record what is on disk before and after. The Zip fixture
 * builds a db folder with a hidden file and a subfolder file that shares a top-level base name.
 * BadArchives and AllOrNothing check that a refused archive writes nothing and shows no message.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <zip.h>

#include "ScriptedUserInterface.h"
#include "TempAppFolder.h"
#include "pZip.h"

namespace {

// One entry for MakeArchive; Link turns the entry into a symbolic link whose data is the link
// target.
struct TEntrySpec {
  QByteArray Name;
  QByteArray Data;
  bool Link = false;
  unsigned Mode = 0;  // stored Unix permissions; 0 for none
};

// An archive written entry by entry, names exactly as given.
bool MakeArchive(const QString& path, const std::vector<TEntrySpec>& entries) {
  int error = 0;
  // ZIP_TRUNCATE replaces an existing archive, which lets the same path be rebuilt again and
  // again, as in the hostile-archive loop.
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!za) return false;
  for (const auto& e : entries) {
    // Passing 0 as freep means libzip does not own the buffer, so the entries must outlive the
    // archive until zip_close reads them.
    zip_source_t* src = zip_source_buffer(za, e.Data.constData(), static_cast<zip_uint64_t>(e.Data.size()), 0);
    const zip_int64_t i = zip_file_add(za, e.Name.constData(), src, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      // A source that zip_file_add rejects is not taken over, so it is freed here; zip_discard
      // then drops the archive without writing it.
      zip_source_free(src);
      zip_discard(za);
      return false;
    }
    // Unix mode bits go in the high 16 bits of the external attributes; S_IFLNK makes readers
    // treat the entry as a link.
    if (e.Link) zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    if (e.Mode) zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (S_IFREG | e.Mode) << 16);
  }
  // Entries are read from their buffers and written only here, when the archive is closed.
  return zip_close(za) == 0;
}

// Returns the sorted entry names, or an empty list when the archive cannot be opened, and fails
// the test for any entry that is not deflated.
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
  // Hidden files are included and folders are not, so empty folders never show up in the list.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

class Zip : public ::testing::Test {
protected:
  // Pictures/Crops.DB has the same base name as Crops.DB, which makes the archive collide when it
  // is extracted flat; the 20000-byte file gives deflate real work to do.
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

// Without subfolders, only the top-level files are stored, the hidden file among them, and
// Pictures is left out.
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
  // An empty tree shows the collision is found before any file is written.
  EXPECT_TRUE(Tree(app.File("out")).isEmpty());

  // "Tables/" is a folder entry and is skipped; "Tables/Deep/Crops.DB" lands flat as out/Crops.DB.
  ASSERT_TRUE(MakeArchive(app.File("nested.zip"), {{"Tables/Fields.DB", "fields"}, {"Tables/Deep/Crops.DB", "crops"}, {"Tables/", ""}}));
  ASSERT_TRUE(UnzipAll(app.File("out"), app.File("nested.zip")));
  EXPECT_EQ(Tree(app.File("out")), QStringList({"Crops.DB", "Fields.DB"}));
  EXPECT_EQ(ReadBytes(app.File("out/Crops.DB")), "crops");
}

TEST_F(Zip, RoundTripReplacesReadOnlyFilesAndGivesTheUsersDefaultPermissions) {
  // "backup" is written as backup.zip, and UnzipAll below finds it under the same bare name.
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup"), false));
  ASSERT_TRUE(QDir(app.Path()).mkdir("restore"));
  ASSERT_TRUE(WriteBytes(app.File("restore/Fields.DB"), "old"));
  // The old file is left read-only, yet extraction replaces it.
  QFile::setPermissions(app.File("restore/Fields.DB"), QFile::ReadOwner);
  ASSERT_TRUE(UnzipAll(app.File("restore"), app.File("backup")));
  EXPECT_EQ(ReadBytes(app.File("restore/Fields.DB")), QByteArray(20000, 'f'));
  EXPECT_EQ(Tree(app.File("restore")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));

  // The archive's mode bits are never taken over: not world-writable, not unreadable.
  ASSERT_TRUE(MakeArchive(app.File("modes.zip"), {{"Open.DB", "o", false, 0777}, {"Closed.DB", "c", false, 0}}));
  ASSERT_TRUE(WriteBytes(app.File("restore/Fresh.txt"), "made by the user"));
  // The expected permissions are taken from a file the test has just written, so they follow the
  // process umask rather than a fixed value.
  const QFile::Permissions defaults = QFileInfo(app.File("restore/Fresh.txt")).permissions();
  ASSERT_TRUE(UnzipAll(app.File("restore"), app.File("modes.zip")));
  EXPECT_EQ(QFileInfo(app.File("restore/Open.DB")).permissions(), defaults);
  EXPECT_EQ(QFileInfo(app.File("restore/Closed.DB")).permissions(), defaults);
  EXPECT_EQ(QFileInfo(app.File("restore/Fields.DB")).permissions(), defaults);
  EXPECT_EQ(ReadBytes(app.File("restore/Closed.DB")), "c");
}

TEST_F(Zip, LeftoversOfAnInterruptedArchiveGoAtTheNextOne) {
  ASSERT_TRUE(QDir(app.Path()).mkdir("Backup"));
  // Files ending in ".acr-partial", or carrying that marker followed by another suffix, are
  // removed when the next archive is written in their folder; keep.zip.partial lacks the marker
  // and survives.
  for (const char* leftover : {"Backup/Backup_05_03_15_140709.zip.acr-partial", "Backup/old.zip.acr-partial.Ab12Cd"})
    ASSERT_TRUE(WriteBytes(app.File(leftover), "part of an archive"));
  ASSERT_TRUE(WriteBytes(app.File("Backup/keep.zip.partial"), "not ours"));
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("Backup/next.zip"), false));
  EXPECT_EQ(QDir(app.File("Backup")).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.zip.partial", "next.zip"}));
  EXPECT_EQ(EntryNames(app.File("Backup/next.zip")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));
}

TEST_F(Zip, ArchiveNameGetsZipUnlessItContainsItCaseSensitively) {
  const std::pair<const char*, const char*> cases[] = {
      {"a", "a.zip"}, {"b.zip", "b.zip"}, {"DATA.ZIP", "DATA.ZIP.zip"}, {"c.zipped", "c.zipped"}, {"d.Zip", "d.Zip.zip"}};
  for (const auto& [given, written] : cases) {
    ASSERT_TRUE(ZipFolder(app.File("db"), app.File(given), false)) << given;
    EXPECT_TRUE(QFileInfo(app.File(written)).isFile()) << given;
    // UnzipAll is given the same name as ZipFolder and resolves it to the same file.
    EXPECT_TRUE(UnzipAll(app.File(QString("out-") + given), app.File(given))) << given;
    EXPECT_EQ(Tree(app.File(QString("out-") + given)).size(), 3) << given;
    QFile::remove(app.File(written));
  }
}

TEST_F(Zip, AnExistingArchiveIsReplacedNotMerged) {
  // The stale entry must vanish: ZipFolder writes a new archive and does not add to the old one.
  ASSERT_TRUE(MakeArchive(app.File("backup.zip"), {{"Stale.DB", "old"}}));
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup.zip"), false));
  EXPECT_EQ(EntryNames(app.File("backup.zip")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));
  // An archive inside the zipped folder does not take itself in.
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("db/self.zip"), false));
  // The archive is being written inside the folder it zips, so it must not list itself.
  EXPECT_FALSE(EntryNames(app.File("db/self.zip")).contains("self.zip"));
}

TEST_F(Zip, NoFilesNoArchive) {
  QDir(app.Path()).mkpath("empty/sub");
  ASSERT_TRUE(WriteBytes(app.File("empty.zip"), "previous"));
  // The folder holds only an empty subfolder, so there is nothing to zip; the previous empty.zip
  // is removed, not left in place.
  EXPECT_FALSE(ZipFolder(app.File("empty"), app.File("empty.zip"), false));
  EXPECT_FALSE(QFile::exists(app.File("empty.zip")));
  EXPECT_FALSE(ZipFolder(app.File("missing"), app.File("m.zip"), true));
  EXPECT_FALSE(QFile::exists(app.File("m.zip")));
}

TEST_F(Zip, DestinationIsCreatedOneLevelOrReported) {
  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("backup.zip"), false));
  // A missing destination one level deep is created without any message.
  EXPECT_TRUE(UnzipAll(app.File("new"), app.File("backup.zip")));
  EXPECT_TRUE(ui.Messages.empty());

  const QString deep = app.File("no/such");
  // Two levels deep nothing is created, and each call reports one error naming the archive with
  // ".zip" added and the destination.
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
  // Matching ignores case: "fields.db" extracts Fields.DB, and "*.DB" below does not match
  // ".hidden".
  EXPECT_TRUE(UnzipFile(app.File("one"), app.File("TEMPLATE.ZIP"), "fields.db"));
  EXPECT_EQ(Tree(app.File("one")), QStringList({"Fields.DB"}));
  EXPECT_TRUE(UnzipFile(app.File("two"), app.File("TEMPLATE.ZIP"), "*.DB"));
  EXPECT_EQ(Tree(app.File("two")), QStringList({"Crops.DB", "Fields.DB"}));
  EXPECT_FALSE(UnzipFile(app.File("three"), app.File("TEMPLATE.ZIP"), "Nothing.db"));
  // UnzipFile uses the archive name as given, unlike UnzipAll and ZipFolder, so "TEMPLATE" is not
  // found even though TEMPLATE.ZIP exists.
  EXPECT_FALSE(UnzipFile(app.File("four"), app.File("TEMPLATE"), "Fields.DB"));  // no ".zip" added here
}

TEST_F(Zip, ArchivesOfOtherZipProgramsReadAndOursAreReadByThem) {
  // zip stores folder entries and its own extra fields; they must not upset the reader.
  QProcess zip;
  zip.setWorkingDirectory(app.Path());
  // The tool stores entries under "db/" along with folder entries, and extraction flattens them to
  // base names.
  zip.start("zip", {"-r", "-q", "-9", "tool.zip", "db"});
  ASSERT_TRUE(zip.waitForFinished(30000));
  ASSERT_EQ(zip.exitCode(), 0);
  EXPECT_FALSE(UnzipAll(app.File("flat"), app.File("tool.zip")));  // db/Crops.DB and db/Pictures/Crops.DB collide
  ASSERT_TRUE(QFile::remove(app.File("db/Pictures/Crops.DB")));
  QFile::remove(app.File("tool.zip"));
  // The same QProcess is started again for the rebuilt archive, now without the colliding file.
  zip.start("zip", {"-r", "-q", "-9", "tool.zip", "db"});
  ASSERT_TRUE(zip.waitForFinished(30000));
  ASSERT_TRUE(UnzipAll(app.File("flat"), app.File("tool.zip")));
  EXPECT_EQ(Tree(app.File("flat")), QStringList({".hidden", "Crops.DB", "Fields.DB"}));

  ASSERT_TRUE(ZipFolder(app.File("db"), app.File("ours.zip"), true));
  QProcess test;
  // "unzip -t" tests every entry of an archive made with subfolders; its output is printed if it
  // fails.
  test.start("unzip", {"-t", "-q", app.File("ours.zip")});
  ASSERT_TRUE(test.waitForFinished(30000));
  EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
}

struct TBadArchive {
  // PrintTo shows the case name instead of raw bytes in gtest messages.
  friend void PrintTo(const TBadArchive& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  std::function<bool(const QString&)> Make;
};

class BadArchives : public ::testing::TestWithParam<TBadArchive> {};

// 50000 repeated bytes compress well, so the damage below falls inside a short deflated stream.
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
  // "*" would match every entry, so only the damage itself can make this fail.
  EXPECT_FALSE(UnzipFile(app.File("in/dest"), archive, "*"));
  // Tree lists files only, so the empty destination folder does not appear; only the archive is
  // left anywhere below the temporary folder.
  EXPECT_EQ(Tree(app.Path()), QStringList({"in/bad.zip"}));
  // Bad archives are refused silently, unlike the destination errors above, which are reported.
  EXPECT_TRUE(ui.Messages.empty());
}

// These build, in order: empty bytes, non-zip bytes, a bare end-of-central-directory record with
// no entries, half an archive, corrupted bytes near the first entry, paths outside the
// destination, a link, and two base names that differ only in case.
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
                      // XORing 30 bytes just after the first entry's name damages its header
                      // fields or compressed data.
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

// ---- all or nothing: a refused archive leaves the destination byte for byte as it was

// Every entry below Folder (hidden ones and folders too) with its bytes and permissions.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  // Folders are marked rather than left out, and each file's permissions are appended in hex after
  // its bytes, so an added folder or a changed mode makes two snapshots differ.
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString name = QDir(folder).relativeFilePath(info.filePath());
    out.insert(name, info.isDir() ? QByteArray("<folder>")
                                  : ReadBytes(info.filePath()) + "|" + QByteArray::number(int(info.permissions()), 16));
  }
  return out;
}

// The files of an archive by base name, read the way any reader reads them; false when it
// cannot be read whole.
bool ReadWhole(const QString& archive, QMap<QString, QByteArray>& files) {
  int error = 0;
  // ZIP_CHECKCONS makes libzip check the archive's structure when it opens it, not only when an
  // entry is read.
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) return false;
  bool ok = true;
  for (zip_int64_t i = 0; ok && i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      ok = false;
      break;
    }
    const QString name = QString::fromUtf8(st.name);
    // Folder entries have no data and are not extracted.
    if (name.endsWith('/')) continue;
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!f) {
      ok = false;
      break;
    }
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    // A short read or a failing zip_fclose (where a checksum error shows up) marks the whole
    // archive unreadable.
    ok = zip_fread(f, data.data(), st.size) == static_cast<zip_int64_t>(st.size) && zip_fclose(f) == 0;
    // Keys are base names split on either slash, matching the flat layout UnzipAll produces.
    files.insert(name.split(QRegularExpression("[/\\\\]")).last(), data);
  }
  // The archive is only read, so it is discarded instead of closed.
  zip_discard(za);
  return ok;
}

class AllOrNothing : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(app.Path()).mkpath("dest"));
    ASSERT_TRUE(WriteBytes(app.File("dest/Fields.DB"), "the farm's own fields"));
    ASSERT_TRUE(WriteBytes(app.File("dest/Other.DB"), "untouched"));
    ASSERT_TRUE(WriteBytes(app.File("dest/.hidden"), "h"));
    QFile::setPermissions(app.File("dest/Other.DB"), QFile::ReadOwner | QFile::WriteOwner);
    QByteArray text;
    // The multiply-and-modulo varies the numbers from line to line, so the 2000 lines do not
    // deflate into one short repeat.
    for (int i = 0; i < 2000; ++i) text += "Field " + QByteArray::number(i * 7919 % 10007) + "\tWheat\r\n";
    ASSERT_TRUE(MakeArchive(app.File("good.zip"), {{"Fields.DB", text}, {"Crops.DB", "crops"}, {"DatabaseInfo.dat", "[Database Info]"}}));
    Good = ReadBytes(app.File("good.zip"));
    // Before is the state every refused archive must leave behind.
    Before = Snapshot(app.File("dest"));
  }

  // Extracts Bytes as an archive into the destination and checks the outcome: refused and
  // the destination as it was, or extracted whole. Returns whether it was extracted.
  bool Check(const QByteArray& bytes, const std::string& what) {
    const QString archive = app.File("damaged.zip");
    EXPECT_TRUE(WriteBytes(archive, bytes));
    const bool extracted = UnzipAll(app.File("dest"), archive);
    const QMap<QString, QByteArray> after = Snapshot(app.File("dest"));
    if (!extracted) {
      EXPECT_EQ(after, Before) << what;
      return false;
    }
    // Accepted (the damage touched nothing that is read): every file as the archive holds it.
    QMap<QString, QByteArray> files;
    EXPECT_TRUE(ReadWhole(archive, files)) << what;
    // The expected state is Before, with each archive file's base name overwritten by its bytes;
    // permissions are copied from the extracted file, so this compares content only.
    QMap<QString, QByteArray> expected = Before;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
      const QFileInfo extractedFile(app.File("dest/") + it.key());
      expected.insert(it.key(), it.value() + "|" + QByteArray::number(int(extractedFile.permissions()), 16));
    }
    EXPECT_EQ(after, expected) << what;
    // No temporary ".acr-" entry may be left in the destination after a successful extraction.
    EXPECT_TRUE(QDir(app.File("dest")).entryList({".acr-*"}, QDir::AllEntries | QDir::Hidden).isEmpty()) << what;
    // Back to the start for the next archive.
    QDir(app.File("dest")).removeRecursively();
    EXPECT_TRUE(QDir(app.Path()).mkpath("dest"));
    EXPECT_TRUE(WriteBytes(app.File("dest/Fields.DB"), "the farm's own fields"));
    EXPECT_TRUE(WriteBytes(app.File("dest/Other.DB"), "untouched"));
    EXPECT_TRUE(WriteBytes(app.File("dest/.hidden"), "h"));
    QFile::setPermissions(app.File("dest/Other.DB"), QFile::ReadOwner | QFile::WriteOwner);
    return true;
  }

  TTempAppFolder app;
  TScriptedUserInterface ui;
  QByteArray Good;
  QMap<QString, QByteArray> Before;
};

TEST_F(AllOrNothing, TruncatedArchivesExtractNothing) {
  int refused = 0;
  // Steps of one 120th of the size give about 120 cuts, starting at zero bytes; the loop stops
  // short of the full length, so every archive tried is damaged.
  for (qsizetype length = 0; length < Good.size(); length += std::max<qsizetype>(1, Good.size() / 120))
    refused += Check(Good.left(length), "cut at " + std::to_string(length)) ? 0 : 1;
  EXPECT_GT(refused, 100);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(AllOrNothing, FlippedBitsExtractNothingOrEverything) {
  int refused = 0, accepted = 0;
  for (qsizetype at = 0; at < Good.size(); at += std::max<qsizetype>(1, Good.size() / 180)) {
    QByteArray damaged = Good;
    // One bit per position, at about 180 evenly spaced positions across the archive.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    (Check(damaged, "bit flipped at " + std::to_string(at)) ? accepted : refused) += 1;
  }
  EXPECT_GT(refused, 100);  // most damage is seen; what is not seen touches nothing read
  EXPECT_TRUE(ui.Messages.empty());
}

// Little-endian 32-bit fields of the local and central headers of the first entry.
void PatchSizes(QByteArray& archive, quint32 compressed, quint32 uncompressed) {
  auto put = [&archive](qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  const qsizetype local = archive.indexOf("PK\x03\x04");
  const qsizetype central = archive.indexOf("PK\x01\x02");
  ASSERT_GE(local, 0);
  ASSERT_GE(central, 0);
  // A zero for compressed leaves the stored compressed sizes as they are, so only the uncompressed
  // size lies.
  if (compressed) {
    put(local + 18, compressed);
    put(central + 20, compressed);
  }
  put(local + 22, uncompressed);
  put(central + 24, uncompressed);
}

TEST_F(AllOrNothing, BombsAndLiesAboutSizesExtractNothing) {
  // 200 KB of zeros deflates to a few hundred bytes.
  ASSERT_TRUE(MakeArchive(app.File("zeros.zip"), {{"Fields.DB", QByteArray(200 * 1024, '\0')}, {"Crops.DB", "crops"}}));
  const QByteArray zeros = ReadBytes(app.File("zeros.zip"));

  QByteArray bomb = zeros;  // claims 1 GiB: over 100 MB and more than 1,000 times its size
  // 1u << 30 bytes is 1 GiB, claimed for an entry that holds a few hundred compressed bytes.
  PatchSizes(bomb, 0, 1u << 30);
  EXPECT_FALSE(Check(bomb, "bomb"));

  QByteArray small = zeros;  // claims 1,000 bytes but inflates to 200 KB
  PatchSizes(small, 0, 1000);
  // Extraction must stop once the output passes the claimed 1000 bytes, not inflate all 200 KB.
  EXPECT_FALSE(Check(small, "inflates past its size"));

  QByteArray large = zeros;  // claims more than it holds
  PatchSizes(large, 0, 300 * 1024);
  EXPECT_FALSE(Check(large, "shorter than its size"));

  // Large but not a bomb: 150 MB claimed from 1 MB is fine by the ratio, refused only when
  // it does not come out as claimed.
  QByteArray ratio = zeros;
  // 1 << 20 compressed and 150u << 20 uncompressed give a ratio of 150, below 1000, but the stored
  // data is far shorter than 1 MiB.
  PatchSizes(ratio, 1 << 20, 150u << 20);
  EXPECT_FALSE(Check(ratio, "sizes that do not hold"));

  // The unpatched archive passes, so the refusals above come from the patched sizes.
  EXPECT_TRUE(Check(zeros, "sound"));
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(AllOrNothing, HostileEntriesExtractNothing) {
  // Each archive puts a valid Fields.DB first, so a refusal must come before the real Fields.DB is
  // overwritten.
  const std::vector<std::vector<TEntrySpec>> hostile = {
      {{"Fields.DB", "new"}, {"../Escaped.DB", "x"}},
      {{"Fields.DB", "new"}, {"/tmp/acr-absolute.DB", "x"}},
      {{"Fields.DB", "new"}, {"link", "/etc/passwd", true}},
      {{"Fields.DB", "new"}, {"a/Crops.DB", "1"}, {"b/CROPS.db", "2"}},
      {{"Fields.DB", "new"}, {"..\\Escaped.DB", "x"}},
  };
  ASSERT_TRUE(QDir(app.File("dest")).mkdir("Pictures"));
  // Before is taken again so that it includes the new Pictures folder.
  Before = Snapshot(app.File("dest"));
  int n = 0;
  for (const auto& entries : hostile) {
    ASSERT_TRUE(MakeArchive(app.File("hostile.zip"), entries));
    EXPECT_FALSE(Check(ReadBytes(app.File("hostile.zip")), "hostile archive " + std::to_string(n++)));
  }
  // A folder where an entry would go: refused before anything is moved in.
  ASSERT_TRUE(MakeArchive(app.File("hostile.zip"), {{"Fields.DB", "new"}, {"Pictures", "a file"}}));
  EXPECT_FALSE(Check(ReadBytes(app.File("hostile.zip")), "an entry onto a folder"));
  // A "../" entry would land in the application folder, the parent of dest.
  EXPECT_FALSE(QFileInfo::exists(app.File("Escaped.DB")));
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(AllOrNothing, ARefusedArchiveLeavesNoNewDestination) {
  QByteArray damaged = Good;
  damaged.truncate(Good.size() - 30);
  ASSERT_TRUE(WriteBytes(app.File("damaged.zip"), damaged));
  EXPECT_FALSE(UnzipAll(app.File("new"), app.File("damaged.zip")));
  // Unlike a successful extraction, a refused one does not create its missing destination.
  EXPECT_FALSE(QFileInfo::exists(app.File("new")));
}

}  // namespace

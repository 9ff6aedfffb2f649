// Backing up and restoring field databases: archives, destinations, prompts and damage.
#include <ostream>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "dUpdateDatabases.h"
#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pBackupRestore.h"
#include "pCommonDB.h"
#include "pIniFile.h"
#include "pRecovery.h"
#include "pUpdateACR.h"
#include "pZip.h"

namespace {

// The INI section of DatabaseInfo.dat that holds the description, path and version keys read and
// written in these tests.
const QString kSection = QStringLiteral("Database Info");
// The generic restore failure message, compared in full against the messages the fake UI recorded.
const QString kRestoreFailed = QStringLiteral("Error: cannot restore the database files.\r\nPlease contact Norvale for support.");

// Returns an archive's entry names sorted, for comparing with a folder's file names. An archive
// that cannot be opened gives an empty list.
QStringList ArchiveEntries(const QString& archive) {
  QStringList names;
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!za) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  // The archive was opened read-only, so the handle is discarded rather than closed with a write.
  zip_discard(za);
  names.sort();
  return names;
}

// Writes an archive holding the given entries exactly as named.
void MakeZip(const QString& archive, const QList<std::pair<QString, QByteArray>>& entries) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, bytes] : entries) {
    // The final 1 passed to zip_source_buffer makes libzip free this malloc'd copy once the source
    // is done with it.
    char* copy = static_cast<char*>(malloc(static_cast<size_t>(bytes.size())));
    memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    zip_source_t* src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    // Names go to libzip exactly as given, so the damage cases can store parent-relative and
    // absolute entry names.
    ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
  }
  // The archive is written to disk only at zip_close.
  ASSERT_EQ(zip_close(za), 0);
}

// Every plain file of a folder with a digest of its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  // Files that cannot be opened are left out. Comparing two snapshots finds any plain file added,
  // removed or changed, by its SHA-1 digest.
  QMap<QString, QByteArray> files;
  for (const QString& name : FileNames(folder)) {
    QFile f(QDir(folder).filePath(name));
    if (f.open(QIODevice::ReadOnly)) files.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
  }
  return files;
}

class BackupRestoreTest : public TDataModuleTest {
protected:
  int CatalogueRows() {
    // Refreshes the table so rows the code under test added or removed are counted.
    DM->tblDatabases.Refresh();
    return DM->tblDatabases.RecordCount();
  }
  bool Catalogued(const QString& description, QString* path = nullptr) {
    TTable& catalogue = DM->tblDatabases;
    // Scans every catalogue row with a case-sensitive comparison; the first matching description
    // fills path when one is asked for.
    for (catalogue.First(); !catalogue.Eof(); catalogue.Next())
      if (catalogue.FieldByName(QStringLiteral("Description")).AsString() == description) {
        if (path) *path = catalogue.FieldByName(QStringLiteral("Database Path")).AsString();
        return true;
      }
    return false;
  }
  // An archive of a folder made from the template with one field, recording Description and
  // Path (no record at all when Description is null).
  QString MakeArchive(const QString& description, const QString& path, const QString& fieldName) {
    // The source folder is rebuilt from the empty-tables template on each call. Every call writes
    // the same Archive.zip, so only the last archive made exists.
    const QString source = App(QStringLiteral("ArchiveSource"));
    QDir(source).removeRecursively();
    EXPECT_TRUE(UnzipAll(source, GetCommonFolder() + QStringLiteral("/EmptyACRTables.zip")));
    AddField(source, 5001, fieldName);
    if (!description.isNull()) {
      EXPECT_TRUE(WriteDatabaseInfo(description, source));
      // The path is written after the description, so the record holds exactly the path the case
      // chose, including relative, empty or missing ones.
      WriteIniString(QDir(source).filePath(QStringLiteral("DatabaseInfo.dat")), kSection,
                     QStringLiteral("Database Path"), path);
    }
    const QString archive = App(QStringLiteral("Archive.zip"));
    EXPECT_TRUE(ZipFolder(source, archive, false));
    QDir(source).removeRecursively();
    return archive;
  }
};

TEST_F(BackupRestoreTest, BackupHoldsEveryPlainFileAtTheRootWithTheDatabaseRecord) {
  // A file in a subfolder must not reach the archive, because the archive's entries are compared
  // with the root's plain file names only.
  QDir(CurrentPath()).mkdir(QStringLiteral("Sub"));
  WriteText(QDir(CurrentPath()).filePath(QStringLiteral("Sub/Inner.txt")), "not part of the database");
  const QString destination = App(QStringLiteral("Saved"));

  QString first;
  QString second;
  ASSERT_EQ(BackupDatabase(*DM, QStringLiteral("Main Database"), CurrentPath(), first, QString(), destination), mtrDone);
  ASSERT_EQ(BackupDatabase(*DM, QStringLiteral("Main Database"), CurrentPath(), second, QString(), destination), mtrDone);

  // The name is Backup_ followed by three two-digit groups and six digits, plus an underscore and
  // digits when that name is already taken.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/Saved/Backup_\\d\\d_\\d\\d_\\d\\d_\\d{6}(_\\d+)?\\.zip$"))
                  .match(first)
                  .hasMatch())
      << first.toStdString();
  EXPECT_NE(first, second);  // a backup made in the same second never replaces the first
  EXPECT_TRUE(QFileInfo::exists(first));
  // The backup holds every plain file of the root at the archive's root, including the
  // DatabaseInfo.dat record checked below.
  EXPECT_EQ(ArchiveEntries(first), FileNames(CurrentPath()));
  const QString info = QDir(CurrentPath()).filePath(QStringLiteral("DatabaseInfo.dat"));
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Database Description")), QStringLiteral("Main Database"));
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Database Path")), CurrentPath());
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Version")), GetApplicationVersionText());

  // Backing up a folder that does not exist still counts as done, but no archive is made and the
  // returned name is empty.
  QString none;
  EXPECT_EQ(BackupDatabase(*DM, QStringLiteral("Gone"), App(QStringLiteral("Missing")), none, QString(), destination),
            mtrDone);
  EXPECT_TRUE(none.isEmpty());
}

// Describes one run of the backup menu command: the name the fake file chooser returns, whether a
// file of the final name is already there, the answer to the overwrite question, and the messages
// expected.
struct TBackupCommandCase {
  const char* Name;
  const char* Chosen;      // file name chosen in the Backup folder
  bool Exists;             // a file of the final name is there already
  TMsgAnswer Overwrite;
  const char* Written;     // the archive expected; nullptr when none is written
  QStringList Texts;       // "@file" stands for the full name
};
// Lets gtest print a case by its name.
void PrintTo(const TBackupCommandCase& c, std::ostream* os) { *os << c.Name; }

class BackupCommandTest : public BackupRestoreTest, public ::testing::WithParamInterface<TBackupCommandCase> {};

TEST_P(BackupCommandTest, AsksWritesAndReopens) {
  const TBackupCommandCase& c = GetParam();
  const QString folder = GetBackupFolder();
  const QString written = c.Written ? folder + QString::fromLatin1(c.Written) : QString();
  const QString existing = folder + QString::fromLatin1(c.Chosen);
  // The older file takes the chosen name, which in the overwrite cases is already the final name.
  if (c.Exists) WriteText(existing, "an older file");
  FUI.Files.push_back(folder + QString::fromLatin1(c.Chosen));
  FUI.Answers.push_back(c.Overwrite);

  EXPECT_TRUE(mnuiBackupDatabaseClick(*DM));

  QStringList expected;
  // @file becomes the existing file's path when one was there, and otherwise the archive's path.
  // For NameWithoutExtension that is the Backup folder plus farm.zip.
  for (QString text : c.Texts) expected << text.replace(QStringLiteral("@file"), c.Exists ? existing : written);
  EXPECT_EQ(FUI.Texts(), expected);
  if (c.Written) {
    EXPECT_EQ(ArchiveEntries(written), FileNames(CurrentPath()));
  } else if (c.Exists) {
    EXPECT_EQ(ReadText(existing), QStringLiteral("an older file"));
  }
  // Whatever the outcome, the tables are open again and every busy cursor that was set has been
  // restored.
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(FUI.CursorDepth, 0);
}

const QString kBackedUp = QStringLiteral("The current database was successfully backed up to the following file: \r\n@file");
// In ExtensionInCapitals ".zip" is still appended, giving DATA.ZIP.zip, so the extension check is
// case-sensitive. FolderCannotBeMade chooses a name under folders that do not exist, gets the
// error message and writes nothing.
const TBackupCommandCase kBackupCommands[] = {
    {"NameWithoutExtension", "farm", false, TMsgAnswer::Yes, "farm.zip", {kBackedUp}},
    {"ExtensionInCapitals", "DATA.ZIP", false, TMsgAnswer::Yes, "DATA.ZIP.zip", {kBackedUp}},
    {"OverwriteConfirmed",
     "old.zip",
     true,
     TMsgAnswer::Yes,
     "old.zip",
     {QStringLiteral("The file: @file already exits.\r\n\r\nDo you want to overwrite this file?"), kBackedUp}},
    {"OverwriteRefused",
     "old.zip",
     true,
     TMsgAnswer::No,
     nullptr,
     {QStringLiteral("The file: @file already exits.\r\n\r\nDo you want to overwrite this file?"),
      QStringLiteral("Backup was cancelled as requested.")}},
    {"FolderCannotBeMade",
     "missing/deeper/farm",
     false,
     TMsgAnswer::Yes,
     nullptr,
     {QStringLiteral("Cannot backup the current database due to errors.\r\nPlease re-start your computer and try again.")}},
};
// The last argument names each instantiation by the case's Name.
INSTANTIATE_TEST_SUITE_P(Cases, BackupCommandTest, ::testing::ValuesIn(kBackupCommands),
                         [](const auto& info) { return std::string(info.param.Name); });

// Where a restore goes, by the archive's record and the catalogue.
enum class TDestination { CataloguedFolder, StoredPath, NewFolder };

// Describes one restore: the record the archive carries, the path stored in it, the description
// typed at a prompt if any, where the restore must go, and the description the opened database
// then has.
struct TRestoreCase {
  const char* Name;
  const char* Description;  // recorded in the archive; nullptr for an archive without a record
  const char* StoredPath;   // "@other" is the catalogued "Farm B" folder, "@missing" a folder not there yet
  const char* Typed;        // answer to the description prompt
  TDestination Expected;
  const char* FinalDescription;
};
void PrintTo(const TRestoreCase& c, std::ostream* os) { *os << c.Name; }

class RestoreDestinationTest : public BackupRestoreTest, public ::testing::WithParamInterface<TRestoreCase> {};

TEST_P(RestoreDestinationTest, RestoresIntoTheRightFolderAndOpensIt) {
  const TRestoreCase& c = GetParam();
  const QString farmB = AddDatabase(QStringLiteral("Farm B"));
  AddField(farmB, 4001, QStringLiteral("Old B"));
  QString stored = QString::fromLatin1(c.StoredPath);
  // @other becomes the Elsewhere folder, made on the next line; @missing becomes the Restored Here
  // folder, which is never made.
  stored.replace(QStringLiteral("@other"), App(QStringLiteral("Elsewhere")));
  stored.replace(QStringLiteral("@missing"), App(QStringLiteral("Restored Here")));
  QDir().mkpath(App(QStringLiteral("Elsewhere")));
  // A record left in Temp by an earlier restore must not be read.
  WriteText(GetTempFolder() + QStringLiteral("DatabaseInfo.dat"),
            "[Database Info]\r\nDatabase Description=Farm B\r\nDatabase Path=" + farmB.toUtf8() + "\r\n");
  const QString archive = MakeArchive(c.Description ? QString::fromLatin1(c.Description) : QString(), stored,
                                      QStringLiteral("From archive"));
  if (c.Typed) FUI.Inputs.push_back({true, QString::fromLatin1(c.Typed)});
  // Only a description that is already in the catalogue leads to the replace question.
  if (c.Expected == TDestination::CataloguedFolder) FUI.Answers.push_back(TMsgAnswer::Yes);  // replace it
  const int rowsBefore = CatalogueRows();
  // Counted so the case that overwrites Farm B can find the one backup made into Temp first.
  const QStringList backupsBefore = QDir(GetTempFolder()).entryList({QStringLiteral("Backup_*.zip")});

  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrDone) << FUI.Texts().join("|").toStdString();

  const QString destination = DM->DatabasePath;
  // Replacing Farm B keeps the row count. A stored or new folder adds one row, and a new folder's
  // path begins with DB_ in the App folder.
  switch (c.Expected) {
    case TDestination::CataloguedFolder:
      EXPECT_EQ(destination, farmB);
      EXPECT_EQ(CatalogueRows(), rowsBefore);
      // The overwritten database was backed up into Temp first.
      EXPECT_EQ(QDir(GetTempFolder()).entryList({QStringLiteral("Backup_*.zip")}).size(), backupsBefore.size() + 1);
      break;
    case TDestination::StoredPath:
      EXPECT_EQ(destination, stored);
      EXPECT_EQ(CatalogueRows(), rowsBefore + 1);
      break;
    case TDestination::NewFolder:
      EXPECT_TRUE(destination.startsWith(App(QStringLiteral("DB_")))) << destination.toStdString();
      EXPECT_EQ(CatalogueRows(), rowsBefore + 1);
      break;
  }
  EXPECT_EQ(DM->DatabaseDescription, QString::fromLatin1(c.FinalDescription));
  QString cataloguedPath;
  EXPECT_TRUE(Catalogued(QString::fromLatin1(c.FinalDescription), &cataloguedPath));
  EXPECT_EQ(cataloguedPath, destination);
  EXPECT_EQ(FieldNames(destination), QStringList{QStringLiteral("From archive")});
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(FUI.InputPrompts.size(), c.Typed ? 1 : 0);
  // The ../Escape path of the relative case must not have been followed to create Escape in the
  // App folder.
  EXPECT_FALSE(QFileInfo::exists(App(QStringLiteral("Escape"))));
  EXPECT_EQ(FUI.CursorDepth, 0);
}

// A stored folder that is missing but whose parent exists is used as it is. A folder that exists
// but is not catalogued, a relative or empty path, or a path under a missing folder sends the
// restore to a new folder instead.
const TRestoreCase kRestores[] = {
    {"CataloguedDescriptionFromAnotherFolder", "Farm B", "@other", nullptr, TDestination::CataloguedFolder, "Farm B"},
    {"NewDescriptionStoredFolderMissing", "Farm X", "@missing", nullptr, TDestination::StoredPath, "Farm X"},
    {"NewDescriptionStoredFolderExists", "Farm Y", "@other", nullptr, TDestination::NewFolder, "Farm Y"},
    {"NoRecordAsksForADescription", nullptr, "", "Typed Farm", TDestination::NewFolder, "Typed Farm"},
    {"RelativeStoredPath", "Farm Z", "../Escape", nullptr, TDestination::NewFolder, "Farm Z"},
    {"EmptyStoredPath", "Farm W", "", nullptr, TDestination::NewFolder, "Farm W"},
    {"StoredPathUnderAMissingFolder", "Farm V", "/no/such/parent/Farm", nullptr, TDestination::NewFolder, "Farm V"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RestoreDestinationTest, ::testing::ValuesIn(kRestores),
                         [](const auto& info) { return std::string(info.param.Name); });

// The archive carries Farm B's own description and folder. Cancel at either step changes nothing,
// and No asks for a new description until one is given that is neither blank nor catalogued.
TEST_F(BackupRestoreTest, ACataloguedDescriptionIsReplacedOnlyOnYesAndOtherwiseRestoredBesideIt) {
  const QString farmB = AddDatabase(QStringLiteral("Farm B"));
  AddField(farmB, 4001, QStringLiteral("Old B"));
  const QMap<QString, QByteArray> farmBBefore = Snapshot(farmB);
  // A backup of that same database, as last year's would be.
  const QString archive = MakeArchive(QStringLiteral("Farm B"), farmB, QStringLiteral("From archive"));
  const QString question = QStringLiteral(
      "The database \"Farm B\" is already in the database list.\r\rDo you want to replace it with the backup?\r"
      "Answer No to restore the backup as a new database beside it.");
  const QString prompt = QStringLiteral("Database Description|Enter a description for the restored database:");
  const int rowsBefore = CatalogueRows();
  // Checks that nothing moved: the same catalogue rows, Farm B's files byte for byte, the main
  // database still open, and no restore journal left.
  auto unchanged = [&] {
    EXPECT_EQ(CatalogueRows(), rowsBefore);
    EXPECT_EQ(Snapshot(farmB), farmBBefore);
    EXPECT_EQ(DM->DatabaseDescription, QStringLiteral("Main Database"));
    EXPECT_TRUE(DM->tblFields.Active());
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile()));
  };

  // Cancel at the question, or at the description prompt, restores nothing.
  FUI.Answers = {TMsgAnswer::Cancel};
  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrCancelled);
  EXPECT_EQ(FUI.Texts(), QStringList{question});
  EXPECT_TRUE(FUI.InputPrompts.isEmpty());
  unchanged();
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::No};
  // No, then a cancelled prompt, given by an input whose first member is false.
  FUI.Inputs = {{false, QString()}};
  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrCancelled);
  unchanged();

  // No: blank and catalogued descriptions are refused until a new one is typed.
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::No};
  // Whitespace only counts as blank, and Farm B and the current Main Database are both taken. The
  // fourth input is accepted, so four prompts and three refusal messages follow the question.
  FUI.Inputs = {{true, QStringLiteral("  ")}, {true, QStringLiteral("Farm B")}, {true, QStringLiteral("Main Database")},
                {true, QStringLiteral("Farm B 2023")}};
  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrDone) << FUI.Texts().join("|").toStdString();
  const QString taken = QStringLiteral("The current database description already exists.\rPlease enter a different description.");
  EXPECT_EQ(FUI.Texts(), QStringList({question, QStringLiteral("The Database Description cannot be blank."), taken, taken}));
  EXPECT_EQ(FUI.InputPrompts, QStringList({prompt, prompt, prompt, prompt}));
  EXPECT_EQ(DM->DatabaseDescription, QStringLiteral("Farm B 2023"));
  QString path;
  EXPECT_TRUE(Catalogued(QStringLiteral("Farm B 2023"), &path));
  EXPECT_EQ(path, DM->DatabasePath);
  EXPECT_TRUE(path.startsWith(App(QStringLiteral("DB_")))) << path.toStdString();
  EXPECT_EQ(FieldNames(path), QStringList{QStringLiteral("From archive")});
  // The catalogued database is untouched beside it.
  EXPECT_EQ(CatalogueRows(), rowsBefore + 1);
  EXPECT_TRUE(Catalogued(QStringLiteral("Farm B"), &path));
  EXPECT_EQ(path, farmB);
  EXPECT_EQ(Snapshot(farmB), farmBBefore);
}

TEST_F(BackupRestoreTest, CancellingTheDescriptionPromptChangesNothing) {
  const QString archive = MakeArchive(QString(), QString(), QStringLiteral("From archive"));
  const int rowsBefore = CatalogueRows();
  FUI.Inputs.push_back({false, QString()});

  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrCancelled);

  EXPECT_EQ(FUI.InputPrompts, QStringList{QStringLiteral("Database Description|Enter a new database description:")});
  EXPECT_EQ(CatalogueRows(), rowsBefore);
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(DM->DatabaseDescription, QStringLiteral("Main Database"));
}

// A catalogue row points at the program's common folder. Choosing to replace it must fail while
// initializing that folder and leave every file there as it was.
TEST_F(BackupRestoreTest, ACatalogueRowNamingAProgramFolderIsNeverOverwritten) {
  TTable& catalogue = DM->tblDatabases;
  catalogue.Append();
  catalogue.FieldByName(QStringLiteral("Description")).SetAsString(QStringLiteral("Farm C"));
  catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(GetCommonFolder());
  ASSERT_TRUE(PostTable(catalogue));
  const QMap<QString, QByteArray> before = Snapshot(GetCommonFolder());
  const QString archive = MakeArchive(QStringLiteral("Farm C"), QStringLiteral("/anywhere"), QStringLiteral("From archive"));
  FUI.Answers = {TMsgAnswer::Yes};  // replace it

  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrFailed);

  // Takes the second message, after the replace question, up to its first \r\r; it must name the
  // refused folder.
  EXPECT_EQ(FUI.Texts().value(1).section(QStringLiteral("\r\r"), 0, 0),
            QStringLiteral("Error: cannot initialize the destination folder: ") + GetCommonFolder() +
                QStringLiteral("\r\nPlease contact Norvale for support."));
  EXPECT_EQ(Snapshot(GetCommonFolder()), before);
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(DM->DatabaseDescription, QStringLiteral("Main Database"));
}

TEST_F(BackupRestoreTest, AFolderWhereTheArchiveHasAFileRefusesTheRestoreBeforeAnythingMoves) {
  const QString farmB = AddDatabase(QStringLiteral("Farm B"));
  AddField(farmB, 4001, QStringLiteral("Old B"));
  // A folder where the archive has a file: no file could take its place.
  ASSERT_TRUE(QFile::remove(QDir(farmB).filePath(QStringLiteral("Pests.DB"))));
  ASSERT_TRUE(QDir(farmB).mkdir(QStringLiteral("Pests.DB")));
  // Snapshot lists plain files only, so the Pests.DB folder is checked on its own below.
  const QMap<QString, QByteArray> before = Snapshot(farmB);
  const QString archive = MakeArchive(QStringLiteral("Farm B"), farmB, QStringLiteral("From archive"));
  FUI.Answers = {TMsgAnswer::Yes};  // replace it

  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrFailed);

  EXPECT_TRUE(FUI.Texts().contains(kRestoreFailed)) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(Snapshot(farmB), before);
  EXPECT_EQ(FieldNames(farmB), QStringList{QStringLiteral("Old B")});
  // The folder standing in the way is still there, and no other folder was left beside it.
  EXPECT_EQ(QDir(farmB).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Pests.DB")});
}

// Archives that cannot be restored: the current database and its files stay as they were.
struct TDamageCase {
  const char* Name;
  // Builds the damaged archive at the first path; the second path is a good backup that some cases
  // cut from.
  void (*Make)(const QString& archive, const QString& goodArchive);
};
void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.Name; }

void NotAZip(const QString& archive, const QString&) { WriteText(archive, "This is a letter, not an archive.\r\n"); }
void Truncated(const QString& archive, const QString& good) {
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Keeps the first half of the good archive's bytes.
  WriteText(archive, f.readAll().left(static_cast<qsizetype>(f.size() / 2)));
}
void CutBeforeTheDirectory(const QString& archive, const QString& good) {
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Keeps the bytes before the last occurrence of the four-byte marker, which the case name calls
  // the central directory.
  WriteText(archive, bytes.left(bytes.lastIndexOf("PK\x01\x02")));
}
// Writes 22 bytes, a four-byte marker then 18 zero bytes, for the case named Empty.
void Empty(const QString& archive, const QString&) { WriteText(archive, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); }
void ParentEntry(const QString& archive, const QString&) {
  // A readable record plus an entry whose name climbs out of the folder it would be extracted
  // into.
  MakeZip(archive, {{QStringLiteral("DatabaseInfo.dat"), "[Database Info]\r\nDatabase Description=Main Database\r\n"},
                    {QStringLiteral("../Fields.DB"), "escaping"}});
}
void AbsoluteEntry(const QString& archive, const QString&) {
  // An entry with an absolute name and no record.
  MakeZip(archive, {{QStringLiteral("/tmp/Fields.DB"), "absolute"}});
}

const TDamageCase kDamage[] = {{"NotAZip", NotAZip},       {"Truncated", Truncated},
                               {"NoCentralDirectory", CutBeforeTheDirectory}, {"Empty", Empty},
                               {"ParentEntry", ParentEntry}, {"AbsoluteEntry", AbsoluteEntry}};

class DamagedArchiveTest : public BackupRestoreTest, public ::testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedArchiveTest, LeavesTheDestinationAsItWas) {
  // The good archive is a real backup of the current database, taken after adding a field and made
  // into a separate Good folder.
  AddField(CurrentPath(), 6001, QStringLiteral("North Quarter"));
  QString good;
  ASSERT_EQ(BackupDatabase(*DM, QStringLiteral("Main Database"), CurrentPath(), good, QString(), App(QStringLiteral("Good"))),
            mtrDone);
  const QString archive = App(QStringLiteral("Damaged.zip"));
  GetParam().Make(archive, good);
  const QMap<QString, QByteArray> before = Snapshot(CurrentPath());
  const int rowsBefore = CatalogueRows();
  FUI.Inputs.push_back({true, QStringLiteral("Main Database")});  // the prompt, when the record cannot be read
  FUI.Answers = {TMsgAnswer::Yes};                                 // replace it

  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrFailed);

  // Every kind of damage ends in the same generic message, with the current folder's files, the
  // catalogue and the open tables unchanged.
  EXPECT_TRUE(FUI.Texts().contains(kRestoreFailed)) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(Snapshot(CurrentPath()), before);
  EXPECT_EQ(CatalogueRows(), rowsBefore);
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(FieldNames(CurrentPath()), QStringList{QStringLiteral("North Quarter")});
  // Neither escaping entry wrote a Fields.DB into the App folder, and no Restore_ scratch folder
  // is left in Temp.
  EXPECT_FALSE(QFileInfo::exists(App(QStringLiteral("Fields.DB"))));
  EXPECT_TRUE(QDir(GetTempFolder()).entryList({QStringLiteral("Restore_*")}, QDir::Dirs).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedArchiveTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.Name); });

// An archive whose table is damaged: refused before anything is replaced, naming the file.
struct TDamagedTableCase {
  const char* Name;
  const char* Table;
  QByteArray (*Damage)(const QByteArray& good);
  const char* Problem;  // the start of the problem the message gives
};
void PrintTo(const TDamagedTableCase& c, std::ostream* os) { *os << c.Name; }

// Garbage fills Fields.DB with 8192 copies of one byte, Empty truncates it to nothing, and
// CutInHalf keeps half of Crops.DB. The empty Problem in CutInHalf leaves the reason after the
// first line unchecked.
const TDamagedTableCase kDamagedTables[] = {
    {"Garbage", "Fields.DB", [](const QByteArray&) { return QByteArray(8192, '\x5a'); }, "Table file Fields.DB: "},
    {"Empty", "Fields.DB", [](const QByteArray&) { return QByteArray(); }, "Table file Fields.DB: "},
    {"CutInHalf", "Crops.DB", [](const QByteArray& good) { return good.left(good.size() / 2); }, ""},
};

class DamagedTableArchiveTest : public BackupRestoreTest, public ::testing::WithParamInterface<TDamagedTableCase> {};

// The archive is the current database copied with one table damaged, so its record and every other
// file are good.
TEST_P(DamagedTableArchiveTest, IsRefusedNamingTheFileAndNothingChanges) {
  const TDamagedTableCase& c = GetParam();
  AddField(CurrentPath(), 6001, QStringLiteral("North Quarter"));
  // The archive: the current database with one table damaged.
  const QString source = App(QStringLiteral("Source"));
  CopyFiles(CurrentPath(), source);
  const QString table = QDir(source).filePath(QString::fromLatin1(c.Table));
  QFile f(table);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // Written after the read handle is closed, replacing the copied table with the damaged bytes.
  WriteText(table, c.Damage(bytes));
  const QString archive = App(QStringLiteral("Damaged.zip"));
  ASSERT_TRUE(ZipFolder(source, archive, false));
  const QMap<QString, QByteArray> before = Snapshot(CurrentPath());
  const int rowsBefore = CatalogueRows();
  const QStringList backupsBefore = QDir(GetTempFolder()).entryList({QStringLiteral("Backup_*.zip")});
  FUI.Answers = {TMsgAnswer::Yes};  // replace it

  EXPECT_EQ(RestoreDatabase(*DM, archive), mtrFailed);

  ASSERT_EQ(FUI.Texts().size(), 2) << FUI.Texts().join("|").toStdString();  // the question, then why
  const QString message = FUI.Texts().last();
  EXPECT_TRUE(message.startsWith(QStringLiteral("Error: the table file: ") + QString::fromLatin1(c.Table) +
                                 QStringLiteral(" in the backup archive is damaged, so the database was not restored.\r\n") +
                                 QString::fromLatin1(c.Problem)))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nPlease contact Norvale for support.")));
  EXPECT_EQ(Snapshot(CurrentPath()), before);
  EXPECT_EQ(CatalogueRows(), rowsBefore);
  EXPECT_EQ(QDir(GetTempFolder()).entryList({QStringLiteral("Backup_*.zip")}), backupsBefore);  // nothing backed up either
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_EQ(FieldNames(CurrentPath()), QStringList{QStringLiteral("North Quarter")});
  // No scratch or held folder is left inside the database folder, and no restore-in-progress
  // record is left in the App folder.
  EXPECT_TRUE(QDir(CurrentPath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(App(QStringLiteral("RestoreInProgress.ini"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTableArchiveTest, ::testing::ValuesIn(kDamagedTables),
                         [](const auto& info) { return std::string(info.param.Name); });

// Leftovers named like an interrupted archive, plus one with a further suffix like libzip's
// temporary file, must be gone once a new backup succeeds, leaving only the new archive.
TEST_F(BackupRestoreTest, LeftoversOfAnInterruptedBackupAreRemovedByTheNextBackup) {
  const QString destination = App(QStringLiteral("Saved"));
  QDir().mkpath(destination);
  WriteText(QDir(destination).filePath(QStringLiteral("Backup_05_03_15_140709.zip.acr-partial")), "a part of an archive");
  WriteText(QDir(destination).filePath(QStringLiteral("Backup_05_03_15_140709.zip.acr-partial.x1Y2z3")), "libzip's own");
  QString archive;
  ASSERT_EQ(BackupDatabase(*DM, QStringLiteral("Main Database"), CurrentPath(), archive, QString(), destination), mtrDone);
  EXPECT_EQ(FileNames(destination), QStringList{QFileInfo(archive).fileName()});
}

// A restore that a crash left recorded is dealt with at the next start, before a database
// is chosen: one still extracting is undone, one committed is finished.
TEST_F(BackupRestoreTest, ARecordedRestoreIsUndoneOrFinishedAtTheNextStart) {
  const QString farmB = AddDatabase(QStringLiteral("Farm B"));
  AddField(farmB, 4001, QStringLiteral("Old B"));
  const QString archive = MakeArchive(QStringLiteral("Farm B"), farmB, QStringLiteral("From archive"));
  // Builds a journal for restoring into Farm B and extracts the archive into its incoming folder;
  // the held folder is named but not made.
  auto incoming = [&] {
    TRestoreJournal journal;
    journal.Description = QStringLiteral("Farm B");
    journal.Destination = farmB;
    journal.Incoming = RestoreIncomingFolder(farmB, false);
    journal.Held = RestoreHeldFolder(farmB);
    EXPECT_TRUE(QDir().mkpath(journal.Incoming));
    EXPECT_TRUE(ExtractArchive(journal.Incoming, archive));
    return journal;
  };
  const QMap<QString, QByteArray> before = Snapshot(farmB);

  // Still extracting: undone, the folder as it was.
  TRestoreJournal journal = incoming();
  ASSERT_TRUE(WriteRestoreJournal(journal));
  // A new data module plays the part of the next start. It must handle the journal without showing
  // any message.
  DM.reset();
  DM = std::make_unique<TDM_FieldData>();
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(Snapshot(farmB), before);
  // The uncommitted restore is undone: the incoming folder and the journal are removed, and Farm
  // B's files are byte for byte as before.
  EXPECT_FALSE(QFileInfo::exists(journal.Incoming));
  EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile()));

  // Committed, and cut off with half of the old files set aside: finished.
  journal = incoming();
  journal.Committed = true;
  journal.Files = DatabaseFiles(journal.Incoming);
  ASSERT_TRUE(WriteRestoreJournal(journal));
  ASSERT_TRUE(QDir().mkpath(journal.Held));
  // Only Fields.DB is set aside into the held folder, as if the swap stopped after one file.
  ASSERT_TRUE(QFile::rename(QDir(farmB).filePath(QStringLiteral("Fields.DB")), QDir(journal.Held).filePath(QStringLiteral("Fields.DB"))));
  DM.reset();
  DM = std::make_unique<TDM_FieldData>();
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(FieldNames(farmB), QStringList{QStringLiteral("From archive")});
  // The finished folder holds exactly the files the journal listed, with no scratch or held folder
  // left.
  EXPECT_EQ(FileNames(farmB), journal.Files);
  EXPECT_TRUE(QDir(farmB).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile()));
}

// A committed restore that cannot go on is taken back: the new files return to the scratch
// folder, the old ones to their place.
TEST_F(BackupRestoreTest, ACommittedRestoreIsTakenBackWholeWhenItCannotGoOn) {
  const QString farmB = AddDatabase(QStringLiteral("Farm B"));
  AddField(farmB, 4001, QStringLiteral("Old B"));
  const QString archive = MakeArchive(QStringLiteral("Farm B"), farmB, QStringLiteral("From archive"));
  const QMap<QString, QByteArray> before = Snapshot(farmB);
  TRestoreJournal journal;
  journal.Description = QStringLiteral("Farm B");
  journal.Destination = farmB;
  journal.Incoming = RestoreIncomingFolder(farmB, false);
  journal.Held = RestoreHeldFolder(farmB);
  journal.Committed = true;
  ASSERT_TRUE(QDir().mkpath(journal.Incoming));
  ASSERT_TRUE(ExtractArchive(journal.Incoming, archive));
  journal.Files = DatabaseFiles(journal.Incoming);
  ASSERT_TRUE(WriteRestoreJournal(journal));
  // Every old file set aside, two new ones moved in.
  ASSERT_TRUE(QDir().mkpath(journal.Held));
  for (const QString& name : DatabaseFiles(farmB))
    ASSERT_TRUE(QFile::rename(QDir(farmB).filePath(name), QDir(journal.Held).filePath(name)));
  // The first two files listed in the journal are moved in, so the folder holds some new files and
  // none of the old ones.
  for (const QString& name : journal.Files.mid(0, 2))
    ASSERT_TRUE(QFile::rename(QDir(journal.Incoming).filePath(name), QDir(farmB).filePath(name)));

  // Farm B must end byte for byte as before, holding only its old field, with no journal left.
  EXPECT_TRUE(UndoRestore(journal));

  EXPECT_EQ(Snapshot(farmB), before);
  EXPECT_EQ(FieldNames(farmB), QStringList{QStringLiteral("Old B")});
  EXPECT_TRUE(QDir(farmB).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile()));
}

TEST_F(BackupRestoreTest, ARecordedRestoreIntoANewFolderIsCataloguedWhenFinished) {
  const QString archive = MakeArchive(QStringLiteral("Farm N"), App(QStringLiteral("Farm N")), QStringLiteral("From archive"));
  TRestoreJournal journal;
  journal.Description = QStringLiteral("Farm N");
  journal.Destination = App(QStringLiteral("Farm N"));
  // For a new folder the journal also marks the folder and the catalogue row as new, both of which
  // finishing must create.
  journal.Incoming = RestoreIncomingFolder(journal.Destination, true);
  journal.NewFolder = true;
  journal.NewRow = true;
  journal.Committed = true;
  ASSERT_TRUE(QDir().mkpath(journal.Incoming));
  ASSERT_TRUE(ExtractArchive(journal.Incoming, archive));
  journal.Files = DatabaseFiles(journal.Incoming);
  ASSERT_TRUE(WriteRestoreJournal(journal));
  // Cut off after the folder was renamed, before the catalogue row was stored.
  ASSERT_TRUE(QFile::rename(journal.Incoming, journal.Destination));
  // The next start finds the journal committed and must add the catalogue row for the renamed
  // folder.
  DM.reset();
  DM = std::make_unique<TDM_FieldData>();
  QString path;
  EXPECT_TRUE(Catalogued(QStringLiteral("Farm N"), &path));
  EXPECT_EQ(path, journal.Destination);
  EXPECT_EQ(FieldNames(journal.Destination), QStringList{QStringLiteral("From archive")});
  EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile()));
}

TEST_F(BackupRestoreTest, RestoreCommandConfirmsChoosesAndTellsTheOutcome) {
  const QString archive = MakeArchive(QStringLiteral("Farm R"), App(QStringLiteral("Farm R Folder")),
                                      QStringLiteral("From archive"));
  // No at the confirmation stops before the file chooser is shown.
  FUI.Answers = {TMsgAnswer::No};
  EXPECT_EQ(mnuiRestoreDatabaseClick(*DM), mtrCancelled);
  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral("Are you sure you want to OVERWRITE an existing database with a previous one?")});
  EXPECT_FALSE(FUI.Calls.contains(QStringLiteral("ChooseOpenFile(Restore Database)")));

  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  FUI.Files = {archive};
  // Yes and a valid archive restore it as the newly catalogued Farm R, which is then opened.
  EXPECT_EQ(mnuiRestoreDatabaseClick(*DM), mtrDone);
  EXPECT_EQ(FUI.Texts().last(), QStringLiteral("Database was successfully restored."));
  EXPECT_EQ(DM->DatabaseDescription, QStringLiteral("Farm R"));

  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  // A letter stands in place of an archive. Its record cannot be read, so a description is asked
  // for. Farm R is already catalogued by then, so a Yes to replace it is queued before the restore
  // fails.
  const QString letter = App(QStringLiteral("letter.txt"));
  WriteText(letter, "not an archive");
  FUI.Files = {letter};
  FUI.Inputs.push_back({true, QStringLiteral("Farm R")});
  FUI.Answers.push_back(TMsgAnswer::Yes);  // replace the catalogued "Farm R"
  EXPECT_EQ(mnuiRestoreDatabaseClick(*DM), mtrFailed);
  EXPECT_EQ(FUI.Texts().last(),
            QStringLiteral("Cannot restore the selected database due to errors.\r\nPlease re-start your computer and try again."));
  // The failure leaves the open database in Farm R's folder, still holding its restored field.
  EXPECT_EQ(FieldNames(DM->DatabasePath), QStringList{QStringLiteral("From archive")});
}

}  // namespace

// The version check, the upgrade's steps and its log, from a first start onwards.
#include <ostream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "dUpdateDatabases.h"
#include "eDatabase.h"
#include "eField.h"
#include "eRepair.h"
#include "eStructure.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pIniFile.h"
#include "pUpdateACR.h"

// The file version this test program carries, as the real executable does.
[[gnu::used]] const char kTestProgramVersion[] = "\x01" "ACR-FileVersion=" "1.1.0.0";

namespace {

// Section of DatabaseInfo.dat that holds every key these tests read or write: Version,
// Application, Database Description, Database Path and Table Definitions Path.
const QString kSection = QStringLiteral("Database Info");

// One row of the decision table. Name becomes the test's suffix and is also what PrintTo shows for
// a failing case.
struct TDecisionCase {
  const char* Name;
  const char* Content;  // DatabaseInfo.dat; "@app" stands for the running program, nullptr for no file
  // The value DatabaseNeedsUpgrade must return for the file that Content describes.
  bool Expected;
};
// Lets gtest print a failing parameter by its name rather than as raw struct bytes.
void PrintTo(const TDecisionCase& c, std::ostream* os) { *os << c.Name; }

// The two false rows show what counts as current: the running program's file name, also in upper
// case, with Version exactly 1.1.0. Each true row changes one of these, removes the file or
// replaces it with bytes that are not an ini file.
const TDecisionCase kDecisions[] = {
    {"NoFile", nullptr, true},
    {"SameProgramAndVersion", "[Database Info]\r\nApplication=@app\r\nVersion=1.1.0\r\n", false},
    {"ProgramDiffersInCaseOnly", "[Database Info]\r\nApplication=@APP\r\nVersion=1.1.0\r\n", false},
    {"ProgramInAnotherFolder", "[Database Info]\r\nApplication=/elsewhere/Acreline\r\nVersion=1.1.0\r\n", true},
    {"VersionWithASuffix", "[Database Info]\r\nApplication=@app\r\nVersion=1.1.0 / 2\r\n", true},
    {"OlderVersion", "[Database Info]\r\nApplication=@app\r\nVersion=1.0.9\r\n", true},
    {"VersionMissing", "[Database Info]\r\nApplication=@app\r\n", true},
    {"NotAnIniFile", "\x7f\x45\x4c\x46\x02\x01\x01garbage", true},
};

// Each instance runs one kDecisions row in the TAppFolderTest fixture.
class UpgradeDecisionTest : public TAppFolderTest, public ::testing::WithParamInterface<TDecisionCase> {};

TEST_P(UpgradeDecisionTest, ComparesProgramAndVersion) {
  // Guards the table: its Version values assume the running program reports 1.1.0. Without this
  // check, a change to the embedded version would make the rows fail for the wrong reason.
  ASSERT_EQ(GetApplicationVersionText(), QStringLiteral("1.1.0"));
  const QString file = App(QStringLiteral("DatabaseInfo.dat"));
  // A null Content writes nothing, which is how the NoFile row gets an absent file.
  if (GetParam().Content) {
    QString content = QString::fromLatin1(GetParam().Content);
    // The program's file name depends on where the test binary runs, so it is substituted at run
    // time. @APP gives the upper-case form, which exercises the case-insensitive comparison.
    content.replace(QStringLiteral("@app"), GetApplicationFileName());
    content.replace(QStringLiteral("@APP"), GetApplicationFileName().toUpper());
    // Every Content literal is ASCII, so after the Latin-1 to UTF-8 round trip the file holds
    // exactly the literal with its substitutions.
    WriteText(file, content.toUtf8());
  }
  EXPECT_EQ(DatabaseNeedsUpgrade(file), GetParam().Expected);
}

// The generator uses Name as the test suffix, so names must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeDecisionTest, ::testing::ValuesIn(kDecisions),
                         [](const auto& info) { return std::string(info.param.Name); });

// A first start in an application folder without settings or databases, then an opening
// of the same database after its record was changed.
TEST_F(TAppFolderTest, FirstStartCreatesAndUpgradesThenAChangedVersionUpgradesAgain) {
  // Constructing the data module must not ask the program to stop. The test then relies on its
  // DatabasePath and DatabaseDescription.
  TDM_FieldData dm;
  ASSERT_FALSE(dm.TerminateRequested());
  InstallDatabaseUpgrade(dm);
  const QString folder = dm.DatabasePath;
  ASSERT_EQ(dm.DatabaseDescription, QStringLiteral("Main Database"));
  // This is the first-start precondition: the database folder has no record yet, so the upgrade
  // must run.
  ASSERT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("DatabaseInfo.dat"))));

  // Start-up: upgrade, connect, open.
  ASSERT_TRUE(UpgradeDatabase(dm, dm.DatabaseDescription, dm.DatabasePath)) << FUI.Texts().join("|").toStdString();
  // Follows the start-up order: upgrade first, then point the connection at the folder, then open
  // the tables.
  ASSERT_TRUE(SetDatabasePath(dm.dbFieldData, dm.DatabasePath));
  // On failure, all messages shown so far are joined with "|" into the assertion text.
  ASSERT_TRUE(dm.OpenTables()) << FUI.Texts().join("|").toStdString();
  // Exactly one message is expected, the success notice, with no prompts or errors before it.
  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue.")});
  const QString info = QDir(folder).filePath(QStringLiteral("DatabaseInfo.dat"));
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Version")), QStringLiteral("1.1.0"));
  // The record the upgrade wrote is now judged current, so a second start would not upgrade.
  EXPECT_FALSE(DatabaseNeedsUpgrade(info));

  // A record from another version: the next opening backs up, upgrades and logs.
  ASSERT_TRUE(WriteIniString(info, kSection, QStringLiteral("Version"), QStringLiteral("1.0.0")));
  // Counts the existing backups so the check below can prove that this opening adds exactly one.
  const QStringList backupsBefore = QDir(App(QStringLiteral("Temp"))).entryList({QStringLiteral("Backup_*.zip")});
  // Clears the recorded messages so the next comparison sees only this opening's output.
  FUI.Clear();
  QString description = dm.DatabaseDescription;
  QString path = folder;
  ASSERT_TRUE(dm.OpenDatabase(description, path));

  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue.")});
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Version")), QStringLiteral("1.1.0"));
  // The record is rewritten in full, not just its Version. It now holds the program, description,
  // database folder and definitions folder, the last with a trailing slash.
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Application")), GetApplicationFileName());
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Database Description")), QStringLiteral("Main Database"));
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Database Path")), folder);
  EXPECT_EQ(ReadIniString(info, kSection, QStringLiteral("Table Definitions Path")), App(QStringLiteral("TblDef/")));
  const QStringList backupsAfter = QDir(App(QStringLiteral("Temp"))).entryList({QStringLiteral("Backup_*.zip")});
  // Exactly one new Backup_*.zip appears in Temp for one upgrade.
  EXPECT_EQ(backupsAfter.size(), backupsBefore.size() + 1);
  // The tables are open again once OpenDatabase returns.
  EXPECT_TRUE(dm.tblFields.Active());
  EXPECT_TRUE(dm.tblDatabases.Active());

  // The log: the common database's structure run, then the upgrade's own lines.
  const QString log = ReadText(QDir(folder).filePath(QStringLiteral("UpdateLogFile.txt")));
  // Splitting on CRLF leaves an empty last element because the log ends with CRLF. The next two
  // lines check that ending and drop the empty piece.
  QStringList lines = log.split(QStringLiteral("\r\n"));
  ASSERT_TRUE(log.endsWith(QStringLiteral("\r\n")));
  lines.removeLast();
  // The common database's structure run comes first, as a single [Properties] block naming its
  // definitions folder and database folder.
  EXPECT_EQ(lines.first(), QStringLiteral("[Properties]"));
  EXPECT_EQ(log.count(QStringLiteral("[Properties]")), 1);
  EXPECT_TRUE(lines.contains(QStringLiteral("Table Definitions Path=") + App(QStringLiteral("TblDefCommon"))));
  EXPECT_TRUE(lines.contains(QStringLiteral("Database Path=") + GetCommonFolder()));
  // The last ten lines hold: tail[0] unchecked, tail[1] the structure line, then four pairs of a
  // blank line and a step line (2 + 4 × 2 = 10).
  const QStringList tail = lines.mid(lines.size() - 10);
  const char* const expected[] = {"Successfully completed updating the Seeding Date String values.",
                                  "Successfully completed updating the new lists.",
                                  "Successfully completed updating the common tables.",
                                  "Successfully completed updating the max ID."};
  // After the fixed text, a line must hold two spaces and then a stamp that does not start or end
  // with a blank. The stamp's content is not checked.
  const QRegularExpression stamp(QStringLiteral("^  \\S.*\\S$"));
  // Pair i sits at tail[2 + 2i] and tail[3 + 2i]. For example, i = 3 checks tail[8] is blank and
  // tail[9] starts with the max ID line.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tail[2 + 2 * i], QString()) << i;
    const QString line = tail[3 + 2 * i];
    EXPECT_TRUE(line.startsWith(QLatin1String(expected[i]))) << line.toStdString();
    // mid cuts the fixed text off by strlen. That byte count equals its character count because
    // the messages are ASCII.
    EXPECT_TRUE(stamp.match(line.mid(static_cast<qsizetype>(strlen(expected[i])))).hasMatch()) << line.toStdString();
  }
  // The structure line must end with two spaces, the same separator the stamp pattern expects.
  EXPECT_TRUE(tail[1].startsWith(QStringLiteral("Successfully completed updating the table structures.  ")));
  // Leaves no progress visible, and every wait cursor pushed during the run has been popped.
  EXPECT_FALSE(FUI.ProgressVisible);
  EXPECT_EQ(FUI.CursorDepth, 0);
}

// Uses TDataModuleTest's current database folder, CurrentPath(), which holds the record and the
// update log.
class UpgradeStepsTest : public TDataModuleTest {
protected:
  // Makes the current database's record name another version.
  void MakeOutdated() {
    // 0.9 differs from the program's 1.1.0, so the next UpgradeDatabase runs every step.
    ASSERT_TRUE(WriteIniString(InfoFile(), kSection, QStringLiteral("Version"), QStringLiteral("0.9")));
  }
  QString InfoFile() const { return QDir(CurrentPath()).filePath(QStringLiteral("DatabaseInfo.dat")); }
  QString LogText() const { return ReadText(QDir(CurrentPath()).filePath(QStringLiteral("UpdateLogFile.txt"))); }
};

TEST_F(UpgradeStepsTest, SeedingDateStringsAreRebuiltInOnePass) {
  // Each row gives a Crop ID, the Seeding Date to store (an invalid date leaves it null), the
  // SeedingDateString before the update, and the one expected after it.
  struct TRow {
    int Id;
    QDate Date;
    const char* Before;
    const char* Expected;
  };
  // Row 1 fills an empty string and row 2 replaces a stale one. Row 3 has no date and is cleared.
  // Row 4 shows the year is zero-padded to four digits: 999-01-02 gives 09990102.
  const TRow rows[] = {{1, QDate(2005, 3, 7), "", "20050307"},
                       {2, QDate(2004, 12, 25), "19990101", "20041225"},
                       {3, QDate(), "20010101", ""},
                       {4, QDate(999, 1, 2), "", "09990102"}};
  {
    // This connection and table end with the inner scope, before UpdateSeedingDateStrings opens
    // the folder itself.
    TDatabase db;
    db.SetPath(CurrentPath());
    db.Connect();
    TTable crops(&db, QStringLiteral("Crops.DB"));
    crops.Open();
    for (const TRow& row : rows) {
      crops.Append();
      crops.FieldByName(QStringLiteral("Crop ID")).SetAsInteger(row.Id);
      crops.FieldByName(QStringLiteral("Field ID")).SetAsInteger(100);
      if (row.Date.isValid()) crops.FieldByName(QStringLiteral("Seeding Date")).SetAsDateTime(QDateTime(row.Date, QTime()));
      crops.FieldByName(QStringLiteral("SeedingDateString")).SetAsString(QString::fromLatin1(row.Before));
      crops.Post();
    }
  }
  // Works on the folder path, not on the data module's open tables.
  ASSERT_TRUE(UpdateSeedingDateStrings(CurrentPath()));

  // A fresh connection reads back what the update left in the files.
  TDatabase db;
  db.SetPath(CurrentPath());
  db.Connect();
  TTable crops(&db, QStringLiteral("Crops.DB"));
  crops.Open();
  for (const TRow& row : rows) {
    ASSERT_TRUE(crops.Locate(QStringLiteral("Crop ID"), row.Id));
    EXPECT_EQ(crops.FieldByName(QStringLiteral("SeedingDateString")).AsString(), QString::fromLatin1(row.Expected))
        << row.Id;
  }
  // The progress was started with a total of 4, one for each Crops row written above.
  EXPECT_TRUE(FUI.Calls.contains(QStringLiteral("ShowProgress(Updating internal Seeding Date Field...,4)")));
  EXPECT_FALSE(FUI.ProgressVisible);
}

TEST_F(UpgradeStepsTest, EmptyListsAreFilledAndListsWithRowsAreLeftAlone) {
  TDatabase db;
  db.SetPath(CurrentPath());
  db.Connect();
  {
    TTable crops(&db, QStringLiteral("CropList.db"));
    crops.Open();
    while (!crops.IsEmpty()) crops.Delete();
    TTable varieties(&db, QStringLiteral("VarietyList.db"));
    varieties.Open();
    while (!varieties.IsEmpty()) varieties.Delete();
    varieties.Append();
    varieties.FieldByName(QStringLiteral("Variety ID")).SetAsInteger(900001);
    varieties.FieldByName(QStringLiteral("Variety")).SetAsString(QStringLiteral("Own Variety"));
    varieties.Post();
  }
  ASSERT_TRUE(UpdateNewLists(CurrentPath()));

  TTable crops(&db, QStringLiteral("CropList.db"));
  crops.Open();
  // The emptied list now holds the shipped rows, Barley among them.
  EXPECT_GT(crops.RecordCount(), 0);
  EXPECT_TRUE(crops.Locate(QStringLiteral("Crop"), QStringLiteral("Barley")));
  TTable varieties(&db, QStringLiteral("VarietyList.db"));
  varieties.Open();
  // The variety list still holds just the user row.
  ASSERT_EQ(varieties.RecordCount(), 1);
  EXPECT_EQ(varieties.FieldByName(QStringLiteral("Variety")).AsString(), QStringLiteral("Own Variety"));
}

TEST_F(UpgradeStepsTest, WithoutAScratchFolderNothingIsDeleted) {
  QDir(App(QStringLiteral("TempLists"))).removeRecursively();
  // A plain file at the TempLists path means the scratch folder cannot be made there.
  WriteText(App(QStringLiteral("TempLists")), "a file where the folder should be");
  // Snapshots the database folder's file names to show afterwards that nothing was deleted.
  const QStringList before = FileNames(CurrentPath());
  // Makes the database folder the working directory, so anything removed by a relative path would
  // come from the folder the snapshot covers.
  QDir::setCurrent(CurrentPath());

  EXPECT_FALSE(UpdateNewLists(CurrentPath()));

  // Only the text before the first "\r\r" is compared. The detail after the colon is empty here.
  EXPECT_EQ(FUI.Texts().value(0).section(QStringLiteral("\r\r"), 0, 0),
            QStringLiteral("Error: cannot initialize the temporary lists folder: \r\nPlease contact Norvale for support."));
  EXPECT_EQ(FileNames(CurrentPath()), before);
  // Restores the working directory for the tests that follow. No fatal assertion comes before this
  // point.
  QDir::setCurrent(AppFolder());
}

TEST_F(UpgradeStepsTest, CommonTablesReceiveTheShippedRows) {
  const QString common = GetCommonFolder();
  const QString update = GetUpdateCommonTablesFolder();
  const QString table = QStringLiteral("RateUnitsList.db");
  // The update table: one row for an ID the common table has, with an empty value, and one new row.
  TDatabase updateDb;
  updateDb.SetPath(update);
  updateDb.Connect();
  TTable source(&updateDb, table);
  source.Open();
  ASSERT_GT(source.RecordCount(), 0);
  while (!source.IsEmpty()) source.Delete();
  TDatabase commonDb;
  commonDb.SetPath(common);
  commonDb.Connect();
  TTable target(&commonDb, table);
  target.Open();
  // The common table gets 700001 "old" and 700002 "kept". before counts the rows after both are
  // added.
  target.Append();
  target.FieldByName(QStringLiteral("Rate Units ID")).SetAsInteger(700001);
  target.FieldByName(QStringLiteral("Rate Units")).SetAsString(QStringLiteral("old"));
  target.Post();
  target.Append();
  target.FieldByName(QStringLiteral("Rate Units ID")).SetAsInteger(700002);
  target.FieldByName(QStringLiteral("Rate Units")).SetAsString(QStringLiteral("kept"));
  target.Post();
  const int before = target.RecordCount();
  // 700001 is posted with Rate Units left unset, so the merge carries an empty value.
  source.Append();
  source.FieldByName(QStringLiteral("Rate Units ID")).SetAsInteger(700001);
  source.Post();
  source.Append();
  source.FieldByName(QStringLiteral("Rate Units ID")).SetAsInteger(700003);
  source.FieldByName(QStringLiteral("Rate Units")).SetAsString(QStringLiteral("new"));
  source.Post();
  // Both tables are closed so MergeCommonTables opens the files itself.
  source.Close();
  target.Close();

  ASSERT_TRUE(MergeCommonTables()) << FUI.Texts().join("|").toStdString();

  target.Open();
  // Exactly one row is added (700003); 700001 is replaced, not duplicated.
  EXPECT_EQ(target.RecordCount(), before + 1);
  ASSERT_TRUE(target.Locate(QStringLiteral("Rate Units ID"), 700001));
  // The shipped row wins even when its value is empty: "old" becomes null.
  EXPECT_TRUE(target.FieldByName(QStringLiteral("Rate Units")).IsNull());
  ASSERT_TRUE(target.Locate(QStringLiteral("Rate Units ID"), 700002));
  // Rows that the update copy lacks stay as they were.
  EXPECT_EQ(target.FieldByName(QStringLiteral("Rate Units")).AsString(), QStringLiteral("kept"));
  ASSERT_TRUE(target.Locate(QStringLiteral("Rate Units ID"), 700003));
  EXPECT_EQ(target.FieldByName(QStringLiteral("Rate Units")).AsString(), QStringLiteral("new"));
}

TEST_F(UpgradeStepsTest, AMergeThatFailsHalfWayLeavesTheCommonTableAsItWas) {
  // An update table whose values do not fit the common table's field.
  const QString table = QStringLiteral("RateUnitsList.db");
  const QString updateFile = QDir(GetUpdateCommonTablesFolder()).filePath(table);
  // The shipped update table is replaced by one whose Rate Units field is 60 wide. This lets the
  // 37-character value below be posted here, so the error only arises during the merge.
  ASSERT_TRUE(QFile::remove(updateFile));
  CreateTable(updateFile,
              {Field(QStringLiteral("Rate Units ID"), TFieldType::ftLongInt),
               Field(QStringLiteral("Rate Units"), TFieldType::ftAlpha, 60)},
              {TIndexDef{QString(), QStringLiteral("Rate Units ID"), ixPrimary | ixUnique}});
  {
    TDatabase db;
    db.SetPath(GetUpdateCommonTablesFolder());
    db.Connect();
    TTable source(&db, table);
    source.Open();
    source.Append();
    source.FieldByName(QStringLiteral("Rate Units ID")).SetAsInteger(800001);
    source.FieldByName(QStringLiteral("Rate Units")).SetAsString(QStringLiteral("fits"));
    source.Post();
    source.Append();
    source.FieldByName(QStringLiteral("Rate Units ID")).SetAsInteger(800002);
    source.FieldByName(QStringLiteral("Rate Units")).SetAsString(QStringLiteral("a unit name far longer than its field"));
    source.Post();
  }
  // The data module's database is closed and its tables marked inactive before the merge runs.
  DM->CloseDatabase();
  SetTablesActive(*DM, 0, false);

  EXPECT_FALSE(MergeCommonTables());

  // Error 270 carries an empty detail after its colon.
  EXPECT_EQ(FUI.Texts().value(0).section(QStringLiteral("\r\r"), 0, 0),
            QStringLiteral("Error 270: cannot update common tables: \r\nPlease contact Norvale for support."));
  TDatabase common;
  common.SetPath(GetCommonFolder());
  common.Connect();
  TTable target(&common, table);
  target.Open();
  // The common table is read, not the update copy.
  EXPECT_FALSE(target.Locate(QStringLiteral("Rate Units ID"), 800001));  // the row before the failure went too
}

// RemoveFolder true leaves no update folder; false leaves it present but empty. Message is the
// text expected before the folder path.
struct TUpdateFolderCase {
  const char* Name;
  bool RemoveFolder;
  const char* Message;
};
void PrintTo(const TUpdateFolderCase& c, std::ostream* os) { *os << c.Name; }

class MergeFailureTest : public TAppFolderTest, public ::testing::WithParamInterface<TUpdateFolderCase> {};

TEST_P(MergeFailureTest, ReportsAMissingOrEmptyUpdateFolder) {
  const QString update = GetUpdateCommonTablesFolder();
  QDir(update).removeRecursively();
  // Recreated empty when the case keeps the folder.
  if (!GetParam().RemoveFolder) QDir().mkdir(update);
  EXPECT_FALSE(MergeCommonTables());
  // These messages end with the update folder's path, unlike error 270, whose detail is empty.
  EXPECT_EQ(FUI.Texts().value(0).section(QStringLiteral("\r\r"), 0, 0),
            QString::fromLatin1(GetParam().Message) + update + QStringLiteral("\r\nPlease contact Norvale for support."));
}

// 250 is for a folder that cannot be listed; 260 is for one that lists no tables.
const TUpdateFolderCase kUpdateFolders[] = {
    {"Missing", true, "Error 250: cannot get a list of tables in the update common tables folder: "},
    {"Empty", false, "Error 260: tables are missing from the update common tables folder: "},
};
INSTANTIATE_TEST_SUITE_P(Cases, MergeFailureTest, ::testing::ValuesIn(kUpdateFolders),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UpgradeStepsTest, AFailedMergeLogsItsLineAndKeepsTheOldRecord) {
  MakeOutdated();
  // Removing the update folder makes the merge step fail, as in the Missing case.
  QDir(GetUpdateCommonTablesFolder()).removeRecursively();

  EXPECT_FALSE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath()));

  // The record keeps 0.9, so the next start tries the upgrade again.
  EXPECT_EQ(ReadIniString(InfoFile(), kSection, QStringLiteral("Version")), QStringLiteral("0.9"));
  const QStringList lines = LogText().split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 4);
  // The last element is empty because of the closing CRLF. The error line comes just before it,
  // after a blank line, in the same layout as the success lines.
  EXPECT_EQ(lines[lines.size() - 3], QString());
  EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Error 106A: cannot update the common tables.  ")));
  EXPECT_FALSE(FUI.Texts().contains(QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue.")));
  EXPECT_FALSE(FUI.ProgressVisible);
}

TEST_F(UpgradeStepsTest, AFailedMaxIdRepairStillCompletes) {
  MakeOutdated();
  // A file with a table name that is not a table makes the max ID step fail.
  WriteText(QDir(CurrentPath()).filePath(QStringLiteral("Junk.db")), "not a table at all");

  // That step's failure is logged but does not fail the upgrade: Version is written and the
  // success notice is shown.
  EXPECT_TRUE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath()));

  EXPECT_EQ(ReadIniString(InfoFile(), kSection, QStringLiteral("Version")), QStringLiteral("1.1.0"));
  // Logged after a blank line with upper-case ERROR and the two-space separator.
  EXPECT_TRUE(LogText().contains(QStringLiteral("\r\n\r\nERROR updating the max ID.  ")));
  EXPECT_EQ(FUI.Texts().last(), QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue."));
}

TEST_F(UpgradeStepsTest, AFailedStructureRunStopsBeforeTheDataSteps) {
  MakeOutdated();
  // A definition row of Crops.DB whose size is not a number makes the run fail there.
  {
    TDatabase definitions;
    definitions.SetPath(App(QStringLiteral("TblDef")));
    TTable fields(&definitions, QStringLiteral("FieldDefinitions.DB"));
    fields.Open();
    ASSERT_TRUE(fields.Locate(QStringLiteral("Field Name"), QStringLiteral("Crop")));
    // Checks that the located row belongs to Table ID 2, which the expected message names as
    // Crops.DB.
    ASSERT_EQ(fields.FieldByName(QStringLiteral("Table ID")).AsInteger(), 2);
    fields.Edit();
    fields.FieldByName(QStringLiteral("Size")).SetAsString(QStringLiteral("abc"));
    ASSERT_TRUE(fields.Post());
  }
  // Snapshot taken so the test can show that the failed run adds nothing to the log.
  const QString logBefore = LogText();

  EXPECT_FALSE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath()));

  const QStringList texts = FUI.Texts();
  // Two messages: the detail naming the table and field, then the general error.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Error 92: cannot update the database structures.\r\nTable: Crops.DB, Field: Crop")))
      << texts[0].toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("Error updating tables.\r\nPlease contact Norvale for support."));
  // The log is unchanged, so neither the structure run nor any data step wrote to it.
  EXPECT_EQ(LogText(), logBefore);
  EXPECT_EQ(ReadIniString(InfoFile(), kSection, QStringLiteral("Version")), QStringLiteral("0.9"));
}

// A file at a table's name that is not a table file (the part a crash once left of a table
// being created): reported with its name and offered to the repair, never written over.
class DamagedTableFileTest : public UpgradeStepsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedTableFileTest, IsOfferedToTheRepairAndNeverOverwrittenUnasked) {
  MakeOutdated();
  DM->CloseDatabase();
  const QString crops = QDir(CurrentPath()).filePath(QStringLiteral("Crops.DB"));
  // The parameter is either empty, giving a zero-length file, or text that is not a table.
  const QByteArray damaged = GetParam();
  WriteText(crops, damaged);
  // The question ends with the path plus ".damaged-". The rest of the kept name is chosen at run
  // time, so only this prefix is compared and the full name is found by listing later.
  const QString question = QStringLiteral("The table file: ") + crops +
                           QStringLiteral("\ris damaged: it is not a table file of this program.\r\rDo you want to "
                                          "repair it now?\rWhat cannot be read from it is lost; the damaged file is "
                                          "kept as: ") +
                           crops + QStringLiteral(".damaged-");

  // No: reported, the file stays as it is, the upgrade fails and is asked again next time.
  FUI.Answers = {TMsgAnswer::No};
  EXPECT_FALSE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath()));
  QStringList texts = FUI.Texts();
  // Three messages: the question, the not-repaired error and the general error.
  ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[0].startsWith(question)) << texts[0].toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("Error: the damaged table file: ") + crops +
                          QStringLiteral(" was not repaired, so the database cannot be updated.\r\nPlease contact "
                                         "Norvale for support."));
  EXPECT_EQ(texts[2], QStringLiteral("Error updating tables.\r\nPlease contact Norvale for support."));
  // Answering No leaves the damaged bytes exactly as written.
  EXPECT_EQ(ReadText(crops).toUtf8(), damaged);
  EXPECT_EQ(ReadIniString(InfoFile(), kSection, QStringLiteral("Version")), QStringLiteral("0.9"));

  // Yes: the damaged bytes are kept aside, the table is made anew and the upgrade completes.
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  EXPECT_TRUE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath())) << FUI.Texts().join("|").toStdString();
  texts = FUI.Texts();
  // Answering Yes gives only the question and the success notice.
  ASSERT_EQ(texts.size(), 2) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[0].startsWith(question));
  EXPECT_EQ(texts[1], QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue."));
  const QStringList kept = QDir(CurrentPath()).entryList({QStringLiteral("Crops.DB.damaged-*")}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  // The name offered in the question is the file actually kept on disk.
  EXPECT_TRUE(texts[0].endsWith(kept.first()));
  EXPECT_EQ(ReadText(QDir(CurrentPath()).filePath(kept.first())).toUtf8(), damaged);
  QString problem;
  // The new Crops.DB must pass VerifyTable; problem receives the reason if it does not.
  EXPECT_TRUE(VerifyTable(crops, &problem)) << problem.toStdString();
}

// *info.param is false only for the empty string, which names that case Empty; the other case is
// Garbage.
INSTANTIATE_TEST_SUITE_P(Files, DamagedTableFileTest, ::testing::Values("", "damaged beyond reading"),
                         [](const auto& info) { return std::string(*info.param ? "Garbage" : "Empty"); });

// A table that an interrupted restore or repair set aside is never made anew empty.
TEST_F(UpgradeStepsTest, AMissingTableSetAsideByARepairIsNotMadeAnew) {
  MakeOutdated();
  DM->CloseDatabase();
  SetTablesActive(*DM, 0, false);
  const QString pests = QDir(CurrentPath()).filePath(QStringLiteral("Pests.DB"));
  // Leaves only Pests.DB.damaged, the name that an interrupted restore or repair uses.
  ASSERT_TRUE(QFile::rename(pests, pests + QStringLiteral(".damaged")));

  EXPECT_FALSE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath()));

  const QStringList texts = FUI.Texts();
  ASSERT_EQ(texts.size(), 2) << texts.join("|").toStdString();
  EXPECT_EQ(texts[0], QStringLiteral("Error: the table file: ") + pests +
                          QStringLiteral(" is missing, and a copy of it set aside by an interrupted restore or repair is "
                                         "kept as: ") +
                          pests + QStringLiteral(".damaged\r\nThe table is not made anew.\r\nPlease contact Norvale for "
                                                 "support."));
  // No empty Pests.DB was created in its place.
  EXPECT_FALSE(QFileInfo::exists(pests));

  // The next opening puts it back first, and the upgrade then goes through.
  FUI.Clear();
  QString description = DM->DatabaseDescription;
  QString folder = CurrentPath();
  // The record is still 0.9 from the failed attempt, so this opening upgrades as well.
  ASSERT_TRUE(DM->OpenDatabase(description, folder));
  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral("Database updated successfully.\r\nClick on the OK button to continue.")});
  EXPECT_TRUE(VerifyTable(pests));
  // The set-aside copy was moved back, not duplicated.
  EXPECT_FALSE(QFileInfo::exists(pests + QStringLiteral(".damaged")));
}

TEST_F(UpgradeStepsTest, WithoutABackupNothingIsChanged) {
  MakeOutdated();
  QDir(App(QStringLiteral("Temp"))).removeRecursively();
  // A plain file at the Temp path means the backup cannot be written.
  WriteText(App(QStringLiteral("Temp")), "a file where the folder should be");

  EXPECT_FALSE(UpgradeDatabase(*DM, DM->DatabaseDescription, CurrentPath()));

  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral(
                             "Error: cannot backup the current database before upgrade.\r\nPlease contact Norvale for support.")});
  // No update log exists, so nothing ran past the failed backup.
  EXPECT_FALSE(QFileInfo::exists(QDir(CurrentPath()).filePath(QStringLiteral("UpdateLogFile.txt"))));
}

}  // namespace

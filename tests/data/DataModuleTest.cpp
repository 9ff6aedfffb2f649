// Creation and destruction of the data module, the choice of the field database,
// switching databases, the table groups and the catalogue rules.
#include <QDate>
#include <QFileInfo>

#include <unistd.h>

#include "DataFixture.h"

namespace {

// The description the module gives a new database and looks for in the catalogue. The
// case-sensitivity case below expects only this exact spelling to count as the main row.
const QString kMain = QStringLiteral("Main Database");

// ---- which field database creation chooses

struct TChoiceCase {
  // Used as the test instance name, and compared in the test body to pick the lower-case
  // description for the case-sensitivity case.
  const char* Name;
  bool SettingsFile;       // the settings file names "Other" (its folder exists unless FolderGone)
  // Applied after the settings are written, so the settings still name a folder that no longer
  // exists.
  bool FolderGone;
  bool CatalogueMain;      // the catalogue holds a "Main Database" row
  bool MainFolderGone;     // whose folder was deleted
  bool CatalogueOther;     // the catalogue holds an unrelated row
  const char* Expected;    // "settings", "main row" or "new"
};

// Lets googletest print a case by its name in failure output instead of dumping the struct's
// bytes.
void PrintTo(const TChoiceCase& c, std::ostream* os) { *os << c.Name; }

// Traced expectations: the settings path wins only when its folder exists and the catalogue also
// lists it. "SettingsNameAFolderButCatalogueEmpty" has the folder but no row and expects "new".
// When the settings folder is gone, an existing "Main Database" row is used. If that row's folder
// is gone too, a new database is made.
const TChoiceCase kChoiceCases[] = {
    {"FirstStart", false, false, false, false, false, "new"},
    {"SettingsNameAnExistingFolder", true, false, false, false, true, "settings"},
    {"SettingsFolderDeletedMainRowPresent", true, true, true, false, true, "main row"},
    {"SettingsFolderDeletedMainFolderDeleted", true, true, true, true, false, "new"},
    {"NoSettingsRowsWithoutMain", false, false, false, false, true, "new"},
    {"SettingsNameAFolderButCatalogueEmpty", true, false, false, false, false, "new"},
    {"MainRowDescriptionIsCaseSensitive", false, false, false, false, true, "new"},
};

// Combines the application-folder fixture with the case table, so each case starts from its own
// folder and settings.
class CreationChoiceTest : public TAppFolderTest, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(CreationChoiceTest, ChoosesTheDatabaseToOpen) {
  const TChoiceCase& c = GetParam();
  const QString other = AppFolder + QStringLiteral("/Other");
  const QString mainFolder = AppFolder + QStringLiteral("/MainFolder");
  // Both folders are made up front, so only the FolderGone and MainFolderGone flags decide which
  // one is missing when the module starts.
  QDir().mkdir(other);
  QDir().mkdir(mainFolder);
  {
    // A separate connection writes the catalogue rows before the data module exists. The braces
    // end these objects' lifetime before the module is built.
    TDatabase common;
    common.SetPath(GetCommonFolder());
    common.Connect();
    TTable catalogue(&common, QStringLiteral("Databases.db"));
    catalogue.Open();
    auto add = [&](const QString& description, const QString& path) {
      catalogue.Append();
      catalogue.FieldByName(QStringLiteral("Description")).SetAsString(description);
      catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(path);
      // A fatal assertion inside the lambda returns only from the lambda. The test carries on but
      // is marked failed.
      ASSERT_TRUE(catalogue.Post());
    };
    if (c.CatalogueMain) add(kMain, mainFolder);
    if (c.CatalogueOther)
      add(std::string(c.Name) == "MainRowDescriptionIsCaseSensitive" ? QStringLiteral("main database")
                                                                      : QStringLiteral("Other"),
          other);
  }
  // The settings name "Other" under both keys the module reads: the folder under Directories and
  // the description under Information.
  if (c.SettingsFile) {
    WriteIniString(GetSettingsFile(), QStringLiteral("Directories"), QStringLiteral("Database Path"), other);
    WriteIniString(GetSettingsFile(), QStringLiteral("Information"), QStringLiteral("Database Description"),
                   QStringLiteral("Other"));
  }
  if (c.FolderGone) QDir(other).removeRecursively();
  if (c.MainFolderGone) QDir(mainFolder).removeRecursively();

  // Construction alone makes the choice, so every expectation below checks state left by the
  // constructor.
  TDM_FieldData dm;
  ASSERT_FALSE(dm.TerminateRequested());
  // On failure, prints every message shown during start-up joined by " | ".
  EXPECT_TRUE(Ui.Messages.empty()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
  const QString expected = QLatin1String(c.Expected);
  if (expected == QLatin1String("settings")) {
    EXPECT_EQ(dm.DatabasePath, other);
    EXPECT_EQ(dm.DatabaseDescription, QStringLiteral("Other"));
  } else if (expected == QLatin1String("main row")) {
    EXPECT_EQ(dm.DatabasePath, mainFolder);
    EXPECT_EQ(dm.DatabaseDescription, kMain);
  } else if (expected == QLatin1String("new")) {
    // A new database is the only outcome that also rewrites the settings: its folder name starts
    // with "Database_", it holds the fields table file in either spelling of the extension, and
    // the settings point at it.
    EXPECT_EQ(dm.DatabaseDescription, kMain);
    EXPECT_TRUE(QFileInfo(dm.DatabasePath).fileName().startsWith(QStringLiteral("Database_")));
    EXPECT_TRUE(QFileInfo::exists(dm.DatabasePath + QStringLiteral("/Fields.DB")) ||
                QFileInfo::exists(dm.DatabasePath + QStringLiteral("/Fields.db")));
    EXPECT_EQ(Settings(QStringLiteral("Directories"), QStringLiteral("Database Path")), dm.DatabasePath);
    EXPECT_EQ(Settings(QStringLiteral("Information"), QStringLiteral("Database Description")), kMain);
  }
  // Checked in every case: creation writes the reports folder under the application folder and a
  // year filter equal to the current year.
  EXPECT_EQ(Settings(QStringLiteral("Directories"), QStringLiteral("Reports Path")), AppFolder + QStringLiteral("/Reports"));
  EXPECT_EQ(Settings(QStringLiteral("Defaults"), QStringLiteral("Year Filter")), QString::number(QDate::currentDate().year()));
}

// Instance names come from the Name field. Googletest accepts only letters, digits and underscores
// there, which every name in the table meets.
INSTANTIATE_TEST_SUITE_P(Settings, CreationChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

using CreationTest = TAppFolderTest;

// The inner scope makes sure the module has been destroyed before the settings are read back. The
// test expects the Database Path written at the start to still be there, unchanged by start-up or
// destruction.
TEST_F(CreationTest, MissingCommonFolderEndsTheApplicationAndKeepsTheSettings) {
  WriteIniString(GetSettingsFile(), QStringLiteral("Directories"), QStringLiteral("Database Path"), AppFolder);
  QDir(AppFolder + QStringLiteral("/Common")).removeRecursively();
  {
    TDM_FieldData dm;
    EXPECT_TRUE(dm.TerminateRequested());
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot initialize the common database.")));
  }
  EXPECT_EQ(Settings(QStringLiteral("Directories"), QStringLiteral("Database Path")), AppFolder);
}

TEST_F(CreationTest, UnreadableCatalogueEndsTheApplication) {
  // The catalogue file is overwritten with plain text, so the common folder exists but its table
  // cannot be read.
  QFile catalogue(CommonFile(QStringLiteral("Databases.db")));
  ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
  catalogue.write("not a table at all");
  catalogue.close();
  TDM_FieldData dm;
  EXPECT_TRUE(dm.TerminateRequested());
  // Exactly one message is expected, so the failure is reported once and not again by later steps.
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot open the tables.")));
}

// The module is built, pointed at its own path, opened and given a year filter. It is then
// destroyed at the end of the braces, and destruction is expected to write both values to the
// settings.
TEST_F(CreationTest, DestructionWritesTheSettingsAndClosesTheTables) {
  QString path;
  {
    TDM_FieldData dm;
    ASSERT_TRUE(SetDatabasePath(dm.dbFieldData, dm.DatabasePath));
    ASSERT_TRUE(dm.OpenTables());
    dm.YearFilter = QStringLiteral("1999");
    path = dm.DatabasePath;
  }
  EXPECT_EQ(Settings(QStringLiteral("Defaults"), QStringLiteral("Year Filter")), QStringLiteral("1999"));
  EXPECT_EQ(Settings(QStringLiteral("Directories"), QStringLiteral("Database Path")), path);
  // The next start opens the same database.
  TDM_FieldData again;
  EXPECT_EQ(again.DatabasePath, path);
}

// OpenDatabaseAtStartUp first calls OnUpgradeDatabase with the description and the folder. A false
// result ends it with no message of its own and no tables opened. A true result goes on to connect
// and open. Removing the folder makes the connect step fail with exactly one message.
TEST_F(CreationTest, StartUpUpgradesConnectsAndOpensOrEndsTheApplication) {
  TDM_FieldData dm;
  QStringList upgraded;
  bool upgradeResult = false;
  dm.OnUpgradeDatabase = [&](const QString& d, const QString& f) {
    upgraded << d + QLatin1Char('|') + f;
    return upgradeResult;
  };
  EXPECT_FALSE(dm.OpenDatabaseAtStartUp());  // a failed upgrade has reported itself
  EXPECT_EQ(upgraded, QStringList{kMain + QLatin1Char('|') + dm.DatabasePath});
  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_FALSE(dm.tblFields.Active());

  upgradeResult = true;
  EXPECT_TRUE(dm.OpenDatabaseAtStartUp());
  EXPECT_TRUE(dm.tblFields.Active());
  EXPECT_TRUE(dm.tblWaterSourceList.Active());
  // tblFieldsSearch is the one table left closed after start-up, matching the Tag test below.
  EXPECT_FALSE(dm.tblFieldsSearch.Active());

  QDir(dm.DatabasePath).removeRecursively();
  EXPECT_FALSE(dm.OpenDatabaseAtStartUp());
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("Error: cannot initialize the database."));
  EXPECT_FALSE(dm.tblFields.Active());
}

// ---- groups of tables

using TablesTest = TDataModuleTest;

// Components() yields the 35 tables in creation order. The positions checked are 0 for tblFields,
// 7 for tblOptions, 28 for tblFieldsSearch and last for tblApplicatorsList. Every table has Tag 0
// and is open, except tblFieldsSearch, which has Tag 3 and is closed.
TEST_F(TablesTest, EveryTableObjectIsSetUpInCreationOrder) {
  QStringList names;
  for (TTable* table : DM->Components()) names << table->Name();
  ASSERT_EQ(names.size(), 35);
  EXPECT_EQ(names.first(), QStringLiteral("tblFields"));
  EXPECT_EQ(names.indexOf(QStringLiteral("tblOptions")), 7);
  EXPECT_EQ(names.indexOf(QStringLiteral("tblFieldsSearch")), 28);
  EXPECT_EQ(names.last(), QStringLiteral("tblApplicatorsList"));
  for (TTable* table : DM->Components()) {
    const bool search = table == &DM->tblFieldsSearch;
    EXPECT_EQ(table->Tag(), search ? 3 : 0) << table->Name().toStdString();
    EXPECT_EQ(table->Active(), !search) << table->Name().toStdString();
  }
  // The data source and master-source links are checked by object identity, so a source pointing
  // at a different table would fail here.
  EXPECT_EQ(DM->datFertilitization.DataSet(), &DM->tblFertilization);
  EXPECT_EQ(DM->tblCropChecking.MasterSource(), &DM->datCrops);
  EXPECT_EQ(DM->tblPrecipitation.MasterSource(), &DM->datFields);
  EXPECT_EQ(DM->tblCrops.IndexName(), QStringLiteral("SI_Seeding_Date"));
}

// ListDisplayFields returns field names, not labels. From the fifth name on, the chemical list's
// labels differ from the names; for example, "REI Hours" shows as "REI (hours)".
TEST_F(TablesTest, PricedListsShowTheirColumnsUnderTheirLabels) {
  EXPECT_EQ(DM->ListDisplayFields(DM->tblChemicalsList),
            (QStringList{"Chemical", "Chemical Group", "CostPerUnit", "DefaultUnits", "Registration Number",
                         "Active Ingredients", "Restricted Use", "REI Hours", "PHI Days"}));
  QStringList labels;
  for (const QString& field : DM->ListDisplayFields(DM->tblChemicalsList).mid(4))
    labels << DM->tblChemicalsList.FieldByName(field).DisplayLabel();
  EXPECT_EQ(labels, (QStringList{"Registration No.", "Active Ingredients", "Restricted Use", "REI (hours)", "PHI (days)"}));
  EXPECT_EQ(DM->ListDisplayFields(DM->tblFertilizerTypeList), (QStringList{"Fertilizer Type", "CostPerUnit", "DefaultUnits"}));
  // The key column is hidden, and the display widths are checked: 10 for cost, 20 for the chemical
  // name, 30 for the crop name.
  EXPECT_FALSE(DM->tblChemicalsList.FieldByName(QStringLiteral("Chemical ID")).Visible());
  const TField& cost = DM->tblChemicalsList.FieldByName(QStringLiteral("CostPerUnit"));
  EXPECT_EQ(cost.DisplayLabel(), QStringLiteral("Cost Per Unit"));
  EXPECT_EQ(cost.DisplayWidth(), 10);
  EXPECT_EQ(DM->tblChemicalsList.FieldByName(QStringLiteral("Chemical")).DisplayWidth(), 20);
  EXPECT_EQ(DM->ListDisplayFields(DM->tblCropList), QStringList{"Crop"});
  EXPECT_EQ(DM->tblCropList.FieldByName(QStringLiteral("Crop")).DisplayWidth(), 30);
}

TEST_F(TablesTest, MissingOptionsTableFailsNamingItAndLeavesTheEarlierTablesOpen) {
  // Every table is closed first, so OpenTables starts from scratch.
  ASSERT_TRUE(SetTablesActive(*DM, 0, false));
  for (TTable* table : DM->Components()) EXPECT_FALSE(table->Active());
  // Re-setting the common database path makes it let go of its files, so Options.db can be
  // deleted.
  SetDatabasePath(DM->dbCommon, GetCommonFolder());  // drop the open file handles
  ASSERT_TRUE(QFile::remove(CommonFile(QStringLiteral("Options.db"))));

  // Opening walks the tables in order and stops at tblOptions. The test expects tblIDTable open
  // and tblReportsList still closed. The message names the table and the module.
  EXPECT_FALSE(DM->OpenTables());
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(
      QStringLiteral("Error: cannot open the \"tblOptions\" table in the data module: \"DM_FieldData\".\r\n\r\n"
                     "Please close down the application and try again.")));
  EXPECT_TRUE(DM->tblIDTable.Active());
  EXPECT_FALSE(DM->tblReportsList.Active());
  // A cursor depth of 0 shows the busy cursor was restored on the failure path too.
  EXPECT_EQ(Ui.CursorDepth, 0);
}

// SaveAllChanges posts a pending edit and leaves the table in browse mode, with the row stored in
// the file.
TEST_F(TablesTest, SaveAllChangesPostsPendingEditsAndNamesTheFirstFailure) {
  AddField(QStringLiteral("North 40"));
  ASSERT_TRUE(DM->tblFields.Edit());
  DM->tblFields.FieldByName(QStringLiteral("Field Description")).SetAsString(QStringLiteral("by the creek"));
  EXPECT_TRUE(SaveAllChanges(*DM, 0));
  EXPECT_EQ(DM->tblFields.State(), TTableState::dsBrowse);
  EXPECT_EQ(Rows(QStringLiteral("Fields.DB"), QStringLiteral("\"Field Description\" = 'by the creek'")), 1);

  // A catalogue row without a path breaks the row rule. Two messages are expected: the rule's own
  // text, then the one naming tblDatabases.
  ASSERT_TRUE(DM->tblDatabases.Append());
  DM->tblDatabases.FieldByName(QStringLiteral("Description")).SetAsString(QStringLiteral("No path"));
  EXPECT_FALSE(SaveAllChanges(*DM, 0));
  ASSERT_EQ(Ui.Messages.size(), 2u);
  EXPECT_EQ(Ui.Messages[1].Text, QStringLiteral("Error: cannot save the changes to the \"tblDatabases\" table in the "
                                                "data module: \"DM_FieldData\"."));
  // Cancelling ends the rejected insert so later tests start in browse mode.
  DM->tblDatabases.Cancel();
  EXPECT_EQ(Ui.CursorDepth, 0);
}

// ---- switching databases

using OpenDatabaseTest = TDataModuleTest;

// A folder that does not exist gives a warning, not an error. Its text uses bare \r line breaks.
// The current database stays open and unchanged.
TEST_F(OpenDatabaseTest, MissingFolderWarnsAndKeepsTheCurrentDatabase) {
  const QString current = DM->DatabasePath;
  QString description = QStringLiteral("Gone");
  QString folder = AppFolder + QStringLiteral("/Gone");
  EXPECT_FALSE(DM->OpenDatabase(description, folder));
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Warning);
  EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("The following database does not exist:\r\rDescription: Gone\rDatabase Path: ") +
                                     folder + QStringLiteral("\r\rPlease select a different database to open."));
  EXPECT_EQ(DM->DatabasePath, current);
  EXPECT_TRUE(DM->tblFields.Active());
}

// With both arguments empty, OpenDatabase asks the selection dialog. The fake dialog has no queued
// answer, which counts as a cancel: false, no message, tables untouched.
TEST_F(OpenDatabaseTest, EmptyChoiceAsksTheDialogAndCancelChangesNothing) {
  QString description, folder;
  EXPECT_FALSE(DM->OpenDatabase(description, folder));  // no queued answer: cancelled
  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_TRUE(DM->tblFields.Active());
}

// The description contains quotes and a semicolon. The test expects it to reach the settings and
// the upgrade callback character for character.
TEST_F(OpenDatabaseTest, SwitchRecordsTheChoiceUpgradesAndReopens) {
  ASSERT_TRUE(DM->CreateNewDatabase(QStringLiteral("Second \"farm\"; DROP TABLE x")));
  const QString second = DM->tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
  AddField(QStringLiteral("Only in the first"));
  QStringList upgraded;
  DM->OnUpgradeDatabase = [&](const QString& d, const QString& f) {
    upgraded << d + QLatin1Char('|') + f;
    return true;
  };
  // Queues the answer the selection dialog will return. OpenDatabase writes the chosen folder back
  // into its reference argument.
  Ui.Databases = {{QStringLiteral("Second \"farm\"; DROP TABLE x"), second}};
  QString description, folder;
  ASSERT_TRUE(DM->OpenDatabase(description, folder));
  EXPECT_EQ(folder, second);
  EXPECT_EQ(DM->DatabasePath, second);
  EXPECT_EQ(upgraded, QStringList{QStringLiteral("Second \"farm\"; DROP TABLE x|") + second});
  EXPECT_EQ(Settings(QStringLiteral("Information"), QStringLiteral("Database Description")),
            QStringLiteral("Second \"farm\"; DROP TABLE x"));
  EXPECT_TRUE(DM->tblFields.Active());
  // The field added before the switch lives only in the first database, so the new one shows no
  // rows.
  EXPECT_EQ(DM->tblFields.RecordCount(), 0);
  EXPECT_TRUE(Ui.Messages.empty());

  // CloseDatabase closes the field tables but keeps the catalogue open, so another database can
  // still be chosen.
  ASSERT_TRUE(DM->CloseDatabase());
  EXPECT_FALSE(DM->tblFields.Active());
  EXPECT_TRUE(DM->tblDatabases.Active());
}

TEST_F(OpenDatabaseTest, DatabasePathHasOneTrailingSeparator) {
  DM->DatabasePath = QStringLiteral("/farm/Db1");
  // One separator is appended, so "/farm/Db1" becomes "/farm/Db1/". An empty path stays empty
  // rather than becoming "/".
  EXPECT_EQ(DM->GetDatabasePath(), QStringLiteral("/farm/Db1/"));
  DM->DatabasePath.clear();
  EXPECT_EQ(DM->GetDatabasePath(), QString());
}

// ---- the catalogue

using CatalogueTest = TDataModuleTest;

TEST_F(CatalogueTest, NewDatabaseGetsATimeStampedFolderFromTheTemplate) {
  const QDateTime before = QDateTime::currentDateTime();
  ASSERT_TRUE(DM->CreateNewDatabase(QStringLiteral("Rented land")));
  const QString folder = DM->tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
  EXPECT_EQ(DM->tblDatabases.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("Rented land"));
  EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsBrowse);
  const QString name = QFileInfo(folder).fileName();
  EXPECT_EQ(QFileInfo(folder).absolutePath(), AppFolder);
  // mid(9) drops the nine characters of "Database_", and the rest must parse in the
  // MM_dd_yyyy_hh_mm_ss format.
  const QDateTime stamp = QDateTime::fromString(name.mid(9), QStringLiteral("MM_dd_yyyy_hh_mm_ss"));
  EXPECT_TRUE(name.startsWith(QStringLiteral("Database_")) && stamp.isValid()) << name.toStdString();
  // The stamp must lie within two seconds of the time taken before creation.
  EXPECT_LE(std::abs(stamp.secsTo(before)), 2);
  // At least 14 tables must have been extracted from the template into the new folder.
  EXPECT_TRUE(GetTableList(folder).size() >= 14);
  EXPECT_TRUE(Ui.Messages.empty());
  // CreateNewDatabase only adds the catalogue row and the folder; the module stays on its current
  // database.
  EXPECT_NE(DM->DatabasePath, folder);  // the new database is not opened
}

TEST_F(CatalogueTest, CreationFailuresReportTheirMessages) {
  // The template cannot be extracted.
  ASSERT_TRUE(QFile::remove(CommonFile(QStringLiteral("EmptyACRTables.zip"))));
  EXPECT_FALSE(DM->CreateNewDatabase(QStringLiteral("No template")));
  ASSERT_FALSE(Ui.Messages.empty());
  // Without the template archive, creation fails with the uncompress message as the last one
  // shown.
  EXPECT_EQ(Ui.Messages.back().Text, QStringLiteral("Error: uncompressing file.  \r\n"));

  // The folder cannot be made.
  Ui.Clear();
  // Owner read and execute only, so no subfolder can be made. Write permission is given back
  // straight after the call so later cleanup can delete the folder.
  QFile(AppFolder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const int rows = DM->tblDatabases.RecordCount();
  EXPECT_FALSE(DM->CreateNewDatabase(QStringLiteral("Read-only")));
  QFile(AppFolder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Root ignores these permission bits and creation may succeed, so the failure checks run only
  // for other users.
  if (::getuid() != 0) {
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot create database path: ") + AppFolder +
                                               QStringLiteral("/Database_")));
    // A failed creation adds no catalogue row and leaves the table in browse mode.
    EXPECT_EQ(DM->tblDatabases.RecordCount(), rows);
    EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsBrowse);
  }
}

// The look-up ends a pending edit first and stands on the exact description only.
TEST_F(CatalogueTest, LocateDatabaseFindsTheExactDescription) {
  // Edit puts the catalogue in edit mode. LocateDatabase is expected to end that edit and move to
  // the matching row.
  ASSERT_TRUE(DM->CreateNewDatabase(QStringLiteral("Rented land")));
  const QString rented = DM->tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
  ASSERT_TRUE(DM->tblDatabases.Edit());
  EXPECT_TRUE(DM->LocateDatabase(QStringLiteral("Rented land")));
  EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsBrowse);
  EXPECT_EQ(DM->tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString(), rented);
  EXPECT_TRUE(DM->LocateDatabase(kMain));
  EXPECT_EQ(DM->tblDatabases.FieldByName(QStringLiteral("Description")).AsString(), kMain);
  // Matching is case-sensitive and an empty description finds nothing.
  EXPECT_FALSE(DM->LocateDatabase(QStringLiteral("rented land")));
  EXPECT_FALSE(DM->LocateDatabase(QString()));
}

TEST_F(CatalogueTest, RowRulesKeepTheRowForTheUserToMend) {
  ASSERT_TRUE(DM->tblDatabases.Append());
  DM->tblDatabases.FieldByName(QStringLiteral("Description")).SetAsString(QStringLiteral("Blank path"));
  // A blank path is refused with one message, and the row stays in insert mode so the user can fix
  // it.
  EXPECT_FALSE(PostTable(DM->tblDatabases));
  EXPECT_EQ(Ui.Texts(), QStringList{QStringLiteral("The Database path cannot be blank.\rPlease enter or select a proper "
                                                   "path for the new database or cancel the new record.")});
  EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsInsert);

  Ui.Clear();
  // A description equal to an existing row's is refused even with a valid path. The row again
  // stays in insert mode.
  DM->tblDatabases.FieldByName(QStringLiteral("Description")).SetAsString(kMain);
  DM->tblDatabases.FieldByName(QStringLiteral("Database Path")).SetAsString(AppFolder);
  EXPECT_FALSE(PostTable(DM->tblDatabases));
  ASSERT_FALSE(Ui.Messages.empty());
  EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("The current database description already exists.\rPlease enter a "
                                                "different description or cancel the current record."));
  EXPECT_EQ(DM->tblDatabases.State(), TTableState::dsInsert);
  DM->tblDatabases.Cancel();
}

}  // namespace

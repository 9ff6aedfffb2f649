/*
 * Checks how the program's folders are decided and prepared. DecideAppFolders takes the program's
 * folder, whether it may write there and the user's data folder, and returns three folders:
 * program, shipped files and data. GetUserDataFolder follows XDG_DATA_HOME. The fixture builds a
 * read-only shipped tree under a temporary root and installs the decided folders with
 * SetAppFolders. PrepareAppFolder then fills the data folder, and the path getters are checked
 * against one tree or the other. TearDown calls SetAppFolder(QString()) so later tests see the
 * default app folder again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ScriptedUserInterface.h"
#include "TempAppFolder.h"
#include "pACRCommon.h"
#include "pAppFolderSetup.h"

namespace {

// Where the folders of a program lie, for the layouts a program is started from.
TEST(AppFolderDecision, PackageStagedAndReadOnlyFolders) {
  // Only lib, share and staged are created below. The user's data folder is left missing, since
  // DecideAppFolders just names it.
  QTemporaryDir root;
  const QString user = root.filePath("home/.local/share/Acreline");
  const QString lib = root.filePath("usr/lib/acreline");
  const QString share = root.filePath("usr/share/acreline");
  const QString staged = root.filePath("build/release/Acreline");
  // The opt/lib/acreline case has no share/acreline beside it and gets all three folders equal to
  // the program folder. This shows that the package answer needs the share folder to exist.
  ASSERT_TRUE(QDir().mkpath(lib) && QDir().mkpath(share) && QDir().mkpath(staged));

  // Writable tells DecideAppFolders whether the program's own folder can be written. Under lib the
  // answer is the same either way, and a trailing slash is tolerated. A staged folder keeps
  // everything in place unless it cannot be written, and then only Data moves to the user's
  // folder.
  struct {
    const char* Case;
    QString Program;
    bool Writable;
    TAppFolders Expected;
  } const cases[] = {
      {"from the package, also when root may write there", lib, true, {lib, share, user}},
      {"from the package", lib + "/", false, {lib, share, user}},
      {"a writable staged folder", staged, true, {staged, staged, staged}},
      {"a staged folder it cannot write", staged, false, {staged, staged, user}},
      {"lib/acreline without share/acreline beside", root.filePath("opt/lib/acreline"), true,
       {root.filePath("opt/lib/acreline"), root.filePath("opt/lib/acreline"), root.filePath("opt/lib/acreline")}},
  };
  // Each field is compared apart, with the case text streamed so a failure names its row.
  for (const auto& c : cases) {
    const TAppFolders f = DecideAppFolders(c.Program, c.Writable, user);
    EXPECT_EQ(f.Program, c.Expected.Program) << c.Case;
    EXPECT_EQ(f.Shipped, c.Expected.Shipped) << c.Case;
    EXPECT_EQ(f.Data, c.Expected.Data) << c.Case;
  }
}

TEST(AppFolderDecision, UserDataFolderFollowsXdgDataHome) {
  // The old value is saved and put back, and isNull tells "unset" from "set to empty", so later
  // tests see the environment unchanged.
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/acreline-xdg/share");
  EXPECT_EQ(GetUserDataFolder(), "/tmp/acreline-xdg/share/Acreline");
  if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", saved);
}

// Shipped and data folders apart, as for a program run from the package.
class AppFolderSetup : public ::testing::Test {
protected:
  void SetUp() override {
    // Six shipped files, each holding "shipped " plus its own relative name, so a copy can be
    // traced back to its source.
    for (const char* f : {"Common/IDTable.db", "Common/EmptyACRTables.zip", "Local/Local.db", "Reports/A.SRW",
                          "TblDef/Tables.db", "License.txt"}) {
      QDir().mkpath(QFileInfo(Shipped(f)).path());
      ASSERT_TRUE(WriteBytes(Shipped(f), QByteArray("shipped ") + f));
      // Shipped files belong to root: read-only for the user.
      QFile::setPermissions(Shipped(f), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // The order is program, shipped, data. The data folder does not exist yet, so PrepareAppFolder
    // must create it.
    SetAppFolders({Root.filePath("lib"), Root.filePath("share"), Data()});
  }
  void TearDown() override { SetAppFolder(QString()); }
  QString Shipped(const QString& name) const { return Root.filePath("share/" + name); }
  // With no name this gives the folder itself, with no trailing slash, as GetAppFolder reports it.
  QString Data(const QString& name = QString()) const {
    return Root.filePath("home/.local/share/Acreline") + (name.isEmpty() ? "" : "/" + name);
  }
  QTemporaryDir Root;
};

TEST_F(AppFolderSetup, FirstStartCopiesTheUsersFoldersAndReadsTheRestWhereShipped) {
  // Once set, the app folder is the data folder, even before it exists.
  EXPECT_EQ(GetAppFolder(), Data());
  ASSERT_TRUE(PrepareAppFolder());
  for (const char* f : {"Common/IDTable.db", "Local/Local.db", "Reports/A.SRW"}) {
    EXPECT_EQ(ReadBytes(Data(f)), QByteArray("shipped ") + f) << f;
    // The copies must be writable although their sources are read-only.
    EXPECT_TRUE(QFileInfo(Data(f)).isWritable()) << f;
  }
  // TblDef and License.txt are not copied. Their getters below point into the shipped tree, as do
  // the empty-tables archive and UpdateCommonTables.
  EXPECT_FALSE(QFileInfo::exists(Data("TblDef")));
  EXPECT_FALSE(QFileInfo::exists(Data("License.txt")));
  EXPECT_EQ(GetTableDefinitionsFolder(), Shipped("TblDef/"));
  EXPECT_EQ(GetEmptyTablesArchive(), Shipped("Common/EmptyACRTables.zip"));
  EXPECT_EQ(GetLicenseFile(), Shipped("License.txt"));
  EXPECT_EQ(GetUpdateCommonTablesFolder(), Shipped("UpdateCommonTables"));
  EXPECT_EQ(GetCommonFolder(), Data("Common"));
  EXPECT_EQ(GetSettingsFile(), Data("ACR_Settings.ini"));
  EXPECT_EQ(GetBackupFolder(), Data("Backup/"));
}

// Setup: Common already exists, and a Local.partial folder is left over from an interrupted copy.
TEST_F(AppFolderSetup, LaterStartsKeepTheUsersFilesAndRedoACopyCutShort) {
  ASSERT_TRUE(QDir().mkpath(Data("Common")));
  ASSERT_TRUE(WriteBytes(Data("Common/IDTable.db"), "the user's"));
  // A first start ended while it copied Local.
  ASSERT_TRUE(QDir().mkpath(Data("Local.partial")));
  ASSERT_TRUE(WriteBytes(Data("Local.partial/Half.db"), "half"));
  ASSERT_TRUE(PrepareAppFolder());
  // An existing Common folder is left as it is, with nothing added (the zip is not copied in).
  EXPECT_EQ(ReadBytes(Data("Common/IDTable.db")), "the user's");
  EXPECT_FALSE(QFileInfo::exists(Data("Common/EmptyACRTables.zip")));
  // Local is copied fresh. The leftover .partial folder and its Half.db are gone and are not
  // carried into Local.
  EXPECT_EQ(ReadBytes(Data("Local/Local.db")), "shipped Local/Local.db");
  EXPECT_FALSE(QFileInfo::exists(Data("Local/Half.db")));
  EXPECT_FALSE(QFileInfo::exists(Data("Local.partial")));

  // A newer program's ready reports reach the user's folder; the user's own are never replaced.
  ASSERT_TRUE(WriteBytes(Data("Reports/A.SRW"), "changed by the user"));
  ASSERT_TRUE(WriteBytes(Shipped("Reports/B.SRW"), "new"));
  // Reports are merged on a later start: a shipped B.SRW is added, but an A.SRW already in the
  // data folder is kept.
  ASSERT_TRUE(PrepareAppFolder());
  EXPECT_EQ(ReadBytes(Data("Reports/A.SRW")), "changed by the user");
  EXPECT_EQ(ReadBytes(Data("Reports/B.SRW")), "new");
}

TEST_F(AppFolderSetup, AFolderThatCannotBeMadeIsReported) {
  // Created before the call, so the boxes PrepareAppFolder shows are recorded in ui.Texts().
  TScriptedUserInterface ui;
  ASSERT_TRUE(QDir().mkpath(Root.filePath("home/.local/share")));
  // A plain file in place of the data folder makes the folder impossible to create.
  ASSERT_TRUE(WriteBytes(Data(), "a file in the folder's place"));
  EXPECT_FALSE(PrepareAppFolder());
  // The error log lies in that folder too: the box says so after the message.
  ASSERT_EQ(ui.Texts().size(), 2);
  EXPECT_EQ(ui.Texts()[1], "Error: cannot log the latest error.");
  EXPECT_TRUE(ui.Texts()[0].startsWith("Error: cannot prepare the application folder: " + Data()))
      << ui.Texts()[0].toStdString();
}

TEST(AppFolderSetupPortable, AFolderThatShipsItsOwnDataIsLeftAsItIs) {
  // Here one folder serves as program, shipped and data folder at once, so PrepareAppFolder has
  // nothing to copy and adds no entries.
  TTempAppFolder app;
  ASSERT_TRUE(PrepareAppFolder());
  EXPECT_TRUE(QDir(app.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace

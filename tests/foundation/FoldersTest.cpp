/*
 * Checks the path getters against the app folder. Each returns the app folder plus a fixed tail,
 * some with a trailing slash. Only the Pictures, Backup, Temp and TempLists getters create their
 * folder, and they answer empty when it cannot be made. The app folder is the executable's folder
 * unless SetAppFolder sets another, and a trailing slash is trimmed except on "/".
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <functional>

#include "TempAppFolder.h"
#include "pACRCommon.h"

namespace {

// Tail starts with "/", and its first part names the folder checked for creation. PrintTo makes a
// failing case print its routine's name.
struct TPathCase {
  friend void PrintTo(const TPathCase& c, std::ostream* os) { *os << c.Routine; }
  const char* Routine;
  std::function<QString()> Get;
  const char* Tail;  // the result after the application folder
  bool Creates;
};

class PathForms : public ::testing::TestWithParam<TPathCase> {};

TEST_P(PathForms, ResultFormAndCreation) {
  TTempAppFolder app;
  const TPathCase& c = GetParam();
  const QString result = c.Get();
  EXPECT_EQ(result, app.Path() + c.Tail) << c.Routine;
  // For "/Settings/ACRGrid.ini" this gives "Settings", and for "/Backup/" it gives "Backup".
  const QString folder = QString(c.Tail).section('/', 1, 1);
  EXPECT_EQ(QFileInfo(app.File(folder)).isDir(), c.Creates) << c.Routine;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PathForms,
    ::testing::Values(TPathCase{"GetCommonFolder", GetCommonFolder, "/Common", false},
                      TPathCase{"GetLocalFolder", GetLocalFolder, "/Local", false},
                      TPathCase{"GetUpdateCommonTablesFolder", GetUpdateCommonTablesFolder, "/UpdateCommonTables", false},
                      TPathCase{"GetSettingsFolder", GetSettingsFolder, "/Settings", false},
                      TPathCase{"GetGridSettingsFile", GetGridSettingsFile, "/Settings/ACRGrid.ini", false},
                      TPathCase{"GetSettingsFile", GetSettingsFile, "/ACR_Settings.ini", false},
                      TPathCase{"GetErrorLogFile", GetErrorLogFile, "/ErrorLog.txt", false},
                      TPathCase{"GetPicturesFolder", GetPicturesFolder, "/Pictures", true},
                      TPathCase{"GetBackupFolder", GetBackupFolder, "/Backup/", true},
                      TPathCase{"GetTempFolder", GetTempFolder, "/Temp/", true},
                      TPathCase{"GetTempListsFolder", GetTempListsFolder, "/TempLists/", true}),
    [](const auto& info) { return std::string(info.param.Routine); });

TEST(Folders, CreatingRoutinesAnswerEmptyWhenTheFolderCannotBeMade) {
  TTempAppFolder app;
  // A plain file in the folder's place: it neither exists as a folder nor can be made.
  for (const char* name : {"Pictures", "Backup", "Temp", "TempLists"}) ASSERT_TRUE(WriteBytes(app.File(name), "x"));
  EXPECT_EQ(GetPicturesFolder(), "");
  EXPECT_EQ(GetBackupFolder(), "");
  EXPECT_EQ(GetTempFolder(), "");
  EXPECT_EQ(GetTempListsFolder(), "");

  // Creating goes one level only, so with "missing" absent the backup folder cannot be made and
  // neither level appears.
  SetAppFolder(app.File("missing/deeper"));  // one level only: the parent is missing too
  EXPECT_EQ(GetBackupFolder(), "");
  EXPECT_FALSE(QFileInfo::exists(app.File("missing")));
}

TEST(Folders, TableDefinitionsFolderIsNeverCreated) {
  TTempAppFolder app;
  // An absent TblDef gives "" and is not created. Once present it is returned with a trailing
  // slash.
  EXPECT_EQ(GetTableDefinitionsFolder(), "");
  EXPECT_FALSE(QFileInfo::exists(app.File("TblDef")));
  ASSERT_TRUE(QDir(app.Path()).mkdir("TblDef"));
  EXPECT_EQ(GetTableDefinitionsFolder(), app.Path() + "/TblDef/");
}

TEST(Folders, AppFolderIsTheExecutablesUnlessSet) {
  EXPECT_EQ(GetAppFolder(), QCoreApplication::applicationDirPath());
  // The trailing slash is trimmed here but "/" stays as it is, and tails are joined without
  // doubling the slash. An empty value goes back to the executable's folder.
  SetAppFolder("/tmp/some/where/");
  EXPECT_EQ(GetAppFolder(), "/tmp/some/where");
  SetAppFolder("/");
  EXPECT_EQ(GetAppFolder(), "/");
  EXPECT_EQ(GetCommonFolder(), "/Common");
  SetAppFolder("");
  EXPECT_EQ(GetAppFolder(), QCoreApplication::applicationDirPath());
}

TEST(Folders, AddTrailingBackslash) {
  // Empty stays empty, and an existing trailing slash is not doubled.
  const std::pair<QString, QString> cases[] = {{"", ""}, {"/", "/"}, {"/a/b/", "/a/b/"}, {"/a/b", "/a/b/"}, {"b", "b/"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(AddTrailingBackslash(in), out) << in.toStdString();
}

TEST(Folders, WindowsFolderHoldsTheDesktopOpener) {
  // Only checks that the folder is named and exists.
  const QString folder = GetWindowsFolder();
  EXPECT_FALSE(folder.isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace

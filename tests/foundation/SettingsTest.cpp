/*
 * Checks how ReadSettings and WriteSettings treat ACR_Settings.ini in a temporary application
 * folder: the defaults on first start, a database folder that has disappeared, a settings path
 * that cannot be written, and a file over the size limit. Results are read back through the
 * TACRSettings fields and, where the file matters, through its exact bytes.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "ScriptedUserInterface.h"
#include "TempAppFolder.h"
#include "pIniFile.h"
#include "pSettings.h"

namespace {

TEST(Settings, FirstStartWritesTheDefaults) {
  TTempAppFolder app;
  TACRSettings s;
  ASSERT_TRUE(ReadSettings(s));
  // The default year filter is the current year, so the expectation is computed when the test
  // runs.
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_EQ(s.DatabasePath, "");
  EXPECT_EQ(s.DatabaseDescription, "Main Database");
  EXPECT_EQ(s.ReportsPath, app.Path() + "/Reports");
  EXPECT_EQ(s.YearFilter, year);
  // Comparing the exact bytes fixes the order of sections and keys, and shows the empty database
  // path is still written as a key.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(app.File("ACR_Settings.ini"))),
            "[Directories]\n"
            "Database Path=\n"
            "Reports Path=" + app.Path() + "/Reports\n"
            "[Information]\n"
            "Database Description=Main Database\n"
            "[Defaults]\n"
            "Year Filter=" + year + "\n");
}

TEST(Settings, AGoneDatabaseFolderIsDroppedInMemoryOnly) {
  TTempAppFolder app;
  ASSERT_TRUE(QDir(app.Path()).mkdir("Reports"));
  // The fields are, in order, database path, description, reports path and year filter; the "gone"
  // folder is not created until later.
  TACRSettings written{app.File("gone"), "North Farm", app.File("Reports"), "2004"};
  ASSERT_TRUE(WriteSettings(written));
  const QByteArray file = ReadBytes(app.File("ACR_Settings.ini"));

  TACRSettings s;
  ASSERT_TRUE(ReadSettings(s));
  EXPECT_EQ(s.DatabasePath, "");
  EXPECT_EQ(s.DatabaseDescription, "");
  EXPECT_EQ(s.ReportsPath, app.File("Reports"));
  EXPECT_EQ(s.YearFilter, "2004");
  // The cleared path and description exist only in memory, so the file still holds them and they
  // come back once the folder exists.
  EXPECT_EQ(ReadBytes(app.File("ACR_Settings.ini")), file);

  ASSERT_TRUE(QDir(app.Path()).mkdir("gone"));
  ASSERT_TRUE(ReadSettings(s));
  EXPECT_EQ(s.DatabasePath, app.File("gone"));
  EXPECT_EQ(s.DatabaseDescription, "North Farm");
}

TEST(Settings, AnUnwritableFileGivesFalseAndKeepsTheValues) {
  TTempAppFolder app;
  // A folder with the settings file's name cannot be opened as a file, yet ReadSettings still
  // fills in the defaults.
  ASSERT_TRUE(QDir(app.Path()).mkdir("ACR_Settings.ini"));
  TACRSettings s;
  EXPECT_FALSE(ReadSettings(s));
  EXPECT_EQ(s.DatabaseDescription, "Main Database");
  EXPECT_EQ(s.ReportsPath, app.Path() + "/Reports");
  EXPECT_FALSE(WriteSettings(s));
}

TEST(Settings, AnOversizedFileIsReportedAndKeptWhileTheDefaultsStandIn) {
  TTempAppFolder app;
  TScriptedUserInterface ui;
  const QString file = app.File("ACR_Settings.ini");
  // The real setting comes first and the padding is an INI comment line, so only the size can make
  // the read fail; the year check below shows the 1999 was never used.
  const QByteArray bytes = "[Defaults]\nYear Filter=1999\n;" + QByteArray(kMaxIniFileBytes, ' ');
  ASSERT_TRUE(WriteBytes(file, bytes));
  TACRSettings s;
  EXPECT_FALSE(ReadSettings(s));
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_EQ(ui.Messages[0].Text, "Error: the settings file " + file +
                                     " is larger than 1 MB and cannot be read.\rThe program uses the default "
                                     "settings and leaves the file as it is.");
  EXPECT_EQ(s.DatabaseDescription, "Main Database");
  EXPECT_EQ(s.YearFilter, QString::number(QDate::currentDate().year()));
  EXPECT_FALSE(WriteSettings(s));
  EXPECT_EQ(ReadBytes(file), bytes);
}

}  // namespace

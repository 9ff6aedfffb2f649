#include <gtest/gtest.h>

#include <QDate>

#include "TempAppFolder.h"
#include "pIniFile.h"
#include "pSettings.h"

namespace {

TEST(Settings, FirstStartWritesTheDefaults) {
  TTempAppFolder app;
  TACRSettings s;
  ASSERT_TRUE(ReadSettings(s));
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_EQ(s.DatabasePath, "");
  EXPECT_EQ(s.DatabaseDescription, "Main Database");
  EXPECT_EQ(s.ReportsPath, app.Path() + "/Reports");
  EXPECT_EQ(s.YearFilter, year);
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
  TACRSettings written{app.File("gone"), "North Farm", app.File("Reports"), "2004"};
  ASSERT_TRUE(WriteSettings(written));
  const QByteArray file = ReadBytes(app.File("ACR_Settings.ini"));

  TACRSettings s;
  ASSERT_TRUE(ReadSettings(s));
  EXPECT_EQ(s.DatabasePath, "");
  EXPECT_EQ(s.DatabaseDescription, "");
  EXPECT_EQ(s.ReportsPath, app.File("Reports"));
  EXPECT_EQ(s.YearFilter, "2004");
  EXPECT_EQ(ReadBytes(app.File("ACR_Settings.ini")), file);

  ASSERT_TRUE(QDir(app.Path()).mkdir("gone"));
  ASSERT_TRUE(ReadSettings(s));
  EXPECT_EQ(s.DatabasePath, app.File("gone"));
  EXPECT_EQ(s.DatabaseDescription, "North Farm");
}

TEST(Settings, AnUnwritableFileGivesFalseAndKeepsTheValues) {
  TTempAppFolder app;
  ASSERT_TRUE(QDir(app.Path()).mkdir("ACR_Settings.ini"));
  TACRSettings s;
  EXPECT_FALSE(ReadSettings(s));
  EXPECT_EQ(s.DatabaseDescription, "Main Database");
  EXPECT_EQ(s.ReportsPath, app.Path() + "/Reports");
  EXPECT_FALSE(WriteSettings(s));
}

}  // namespace

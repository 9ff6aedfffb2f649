// A temporary application folder made from the staged Common folder, with the data
// module created on it and the scripted user interface answering.
#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ScriptedUserInterface.h"
#include "dFieldData.h"
#include "dFieldDataScreen.h"
#include "eField.h"
#include "eTransaction.h"
#include "pCommon.h"

// Copies the staged Common folder (tables and template archive) into Folder.
inline void CopyStagedCommon(const QString& appFolder) {
  const QString staged = QStringLiteral(ACR_STAGED_APP_DIR "/Common");
  QDir().mkpath(appFolder + QStringLiteral("/Common"));
  for (const QString& name : QDir(staged).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + name, appFolder + QStringLiteral("/Common/") + name)) << name.toStdString();
}

// Runs one SQL statement on a table file directly (to damage or inspect it).
inline QString RawSql(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  QString result;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
  return result;
}

// Holds the write lock of a table file, as another program would.
class TFileLock {
public:
  explicit TFileLock(const QString& file) {
    sqlite3_open(file.toUtf8().constData(), &FDb);
    Locked = sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~TFileLock() {
    sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(FDb);
  }
  bool Locked = false;

private:
  sqlite3* FDb = nullptr;
};

// A screen that records what the rules asked of it.
class TFakeFieldDataScreen final : public IFieldDataScreen {
public:
  QStringList Calls;
  bool PicturesPage = false;
  bool PriorEnabled = true;
  bool NextEnabled = true;
  QString Picture;
  void FocusFieldName() override { Calls << QStringLiteral("FocusFieldName"); }
  void FocusFieldCommentsDate() override { Calls << QStringLiteral("FocusFieldCommentsDate"); }
  void FocusCrop() override { Calls << QStringLiteral("FocusCrop"); }
  void SetPriorCropEnabled(bool enabled) override { PriorEnabled = enabled; }
  void SetNextCropEnabled(bool enabled) override { NextEnabled = enabled; }
  bool PicturesPageActive() const override { return PicturesPage; }
  void LoadPicture(const QString& path) override {
    Picture = path;
    Calls << QStringLiteral("LoadPicture");
  }
};

class TAppFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Temp.isValid());
    AppFolder = Temp.path();
    CopyStagedCommon(AppFolder);
    SetAppFolder(AppFolder);
  }
  void TearDown() override { SetAppFolder(QString()); }

  QString CommonFile(const QString& name) const { return FindTableFile(AppFolder + QStringLiteral("/Common"), name); }
  QString Settings(const QString& section, const QString& key) const {
    return ReadIniString(GetSettingsFile(), section, key);
  }

  QTemporaryDir Temp;
  QString AppFolder;
  TScriptedUserInterface Ui;
};

// The data module created on a fresh application folder ("Main Database" made from the
// template) with its field database connected and every table open.
class TDataModuleTest : public TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    if (HasFatalFailure()) return;
    DM = std::make_unique<TDM_FieldData>();
    ASSERT_FALSE(DM->TerminateRequested()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(SetDatabasePath(DM->dbFieldData, DM->DatabasePath));
    ASSERT_TRUE(DM->OpenTables()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
    Ui.Clear();
  }
  void TearDown() override {
    DM.reset();
    TAppFolderTest::TearDown();
  }

  QString FieldFile(const QString& name) const { return FindTableFile(DM->DatabasePath, name); }
  qint64 Counter() const { return RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("SELECT \"ID\" FROM data")).toLongLong(); }
  qint64 Rows(const QString& file, const QString& where = QString()) const {
    return RawSql(FieldFile(file), QStringLiteral("SELECT count(*) FROM data") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLongLong();
  }

  // Appends and posts a field; returns its ID.
  qint64 AddField(const QString& name) {
    EXPECT_TRUE(DM->tblFields.Append());
    DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
    EXPECT_TRUE(DM->tblFields.Post());
    return DM->tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger();
  }
  // Appends and posts a crop of the current field; returns its ID.
  qint64 AddCrop(const QString& crop, const QDate& seeded = QDate()) {
    EXPECT_TRUE(DM->tblCrops.Append());
    DM->tblCrops.FieldByName(QStringLiteral("Crop")).SetAsString(crop);
    if (seeded.isValid()) DM->tblCrops.FieldByName(QStringLiteral("Seeding Date")).SetAsDateTime(QDateTime(seeded, QTime()));
    EXPECT_TRUE(DM->tblCrops.Post());
    return DM->tblCrops.FieldByName(QStringLiteral("Crop ID")).AsInteger();
  }

  std::unique_ptr<TDM_FieldData> DM;
};

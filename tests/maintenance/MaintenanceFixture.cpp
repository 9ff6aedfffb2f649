/*
 * Sets up the disposable application folder and the opened data module that the maintenance tests
 * start from, plus file and table helpers. TAppFolderTest::SetUp copies the staged program folders
 * that exist into a QTemporaryDir and makes it the application folder; TearDown resets that to an
 * empty path. TDataModuleTest::SetUp then creates the module and, asserting each step, writes its
 * database info, upgrades, sets the database path and opens the tables. Its TearDown undoes this
 * in reverse order.
 */
#include "MaintenanceFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dFieldData.h"
#include "eDatabase.h"
#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pUpdateACR.h"
#include "pZip.h"

namespace {

// Recreates the tree under To: subfolders by recursion, files with QFile::copy, which does not
// overwrite, so To is expected to hold none of these names yet. A failed copy ends only the
// current recursion level, because ASSERT_TRUE returns from this void function, but the test is
// still marked failed.
void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  const QDir source(from);
  for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(info.fileName());
    if (info.isDir())
      CopyTree(info.filePath(), target);
    else
      ASSERT_TRUE(QFile::copy(info.filePath(), target)) << target.toStdString();
  }
}

}  // namespace

void TAppFolderTest::SetUp() {
  ASSERT_TRUE(FDir.isValid());
  const QString staged = QStringLiteral(ACR_STAGED_APP_DIR);
  for (const char* folder : {"Common", "TblDef", "TblDefCommon", "UpdateCommonTables", "Local"}) {
    const QString from = QDir(staged).filePath(QString::fromLatin1(folder));
    if (QFileInfo(from).isDir()) CopyTree(from, App(QString::fromLatin1(folder)));
  }
  SetAppFolder(FDir.path());
}

void TAppFolderTest::TearDown() { SetAppFolder(QString()); }

// Joins Relative onto the temporary folder, e.g. App("Common") gives "<temp>/Common"; nothing is
// created.
QString TAppFolderTest::App(const QString& relative) const { return QDir(FDir.path()).filePath(relative); }

// A missing or unopenable file reads as an empty string, the same as an empty file; bytes are
// decoded as UTF-8.
QString ReadText(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

void WriteText(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
  f.write(bytes);
}

QStringList FileNames(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

void CopyFiles(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& name : QDir(from).entryList(QDir::Files)) {
    // QFile::copy refuses to overwrite, so an existing target is removed first; only top-level
    // files are copied, not subfolders.
    QFile::remove(QDir(to).filePath(name));
    ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
  }
}

TFieldDef Field(const QString& name, TFieldType type, int size, bool required) {
  TFieldDef def;
  def.Name = name;
  def.DataType = type;
  def.Size = size;
  def.Required = required;
  return def;
}

void TDataModuleTest::SetUp() {
  TAppFolderTest::SetUp();
  DM = std::make_unique<TDM_FieldData>();
  ASSERT_FALSE(DM->TerminateRequested()) << FUI.Texts().join("|").toStdString();
  ASSERT_FALSE(DM->DatabasePath.isEmpty());
  ASSERT_TRUE(WriteDatabaseInfo(DM->DatabaseDescription, DM->DatabasePath));
  InstallDatabaseUpgrade(*DM);
  ASSERT_TRUE(UpgradeDatabase(*DM, DM->DatabaseDescription, DM->DatabasePath));
  ASSERT_TRUE(SetDatabasePath(DM->dbFieldData, DM->DatabasePath));
  ASSERT_TRUE(DM->OpenTables()) << FUI.Texts().join("|").toStdString();
  // Start-up messages are dropped so each test's expectations on FUI cover only its own actions.
  FUI.Clear();
}

void TDataModuleTest::TearDown() {
  DM.reset();
  TAppFolderTest::TearDown();
}

QString TDataModuleTest::AddDatabase(const QString& description) {
  // A folder of our own: two databases created within one second would share a folder.
  const QString path = App(QStringLiteral("Farm ") + description);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning QString; the
  // folder is filled from the EmptyACRTables.zip template in the common folder.
  EXPECT_TRUE(UnzipAll(path, GetCommonFolder() + QStringLiteral("/EmptyACRTables.zip")));
  EXPECT_TRUE(WriteDatabaseInfo(description, path));
  TTable& catalogue = DM->tblDatabases;
  catalogue.Append();
  catalogue.FieldByName(QStringLiteral("Description")).SetAsString(description);
  catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(path);
  EXPECT_TRUE(PostTable(catalogue));
  return path;
}

QString TDataModuleTest::CurrentPath() const { return DM->DatabasePath; }

void TDataModuleTest::AddField(const QString& folder, int id, const QString& name) {
  TDatabase db;
  db.SetPath(folder);
  db.Connect();
  TTable fields(&db, QStringLiteral("Fields.DB"));
  fields.Open();
  fields.Append();
  fields.FieldByName(QStringLiteral("Field ID")).SetAsInteger(id);
  fields.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
  fields.Post();
}

QStringList TDataModuleTest::FieldNames(const QString& folder) {
  TDatabase db;
  db.SetPath(folder);
  db.Connect();
  TTable fields(&db, QStringLiteral("Fields.DB"));
  fields.Open();
  QStringList names;
  for (fields.First(); !fields.Eof(); fields.Next()) names << fields.FieldByName(QStringLiteral("Field Name")).AsString();
  return names;
}

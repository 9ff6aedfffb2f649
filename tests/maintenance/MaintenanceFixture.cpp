#include "MaintenanceFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pACRCommon.h"

namespace {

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

QString TAppFolderTest::App(const QString& relative) const { return QDir(FDir.path()).filePath(relative); }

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

#include "pACRCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString gAppFolderOverride;

QString StripTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

QString AppSubfolder(const char* name) { return AddTrailingBackslash(GetAppFolder()) + QLatin1String(name); }

// The folder when it exists or one level of it can be made; else empty.
QString EnsureFolder(const char* name) {
  const QString path = AppSubfolder(name);
  if (QFileInfo(path).isDir()) return path;
  if (QDir().mkdir(path)) return path;
  return {};
}

}  // namespace

QString GetAppFolder() {
  if (!gAppFolderOverride.isEmpty()) return gAppFolderOverride;
  QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return StripTrailingSlash(QDir::cleanPath(folder));
}

void SetAppFolder(const QString& folder) {
  gAppFolderOverride = folder.isEmpty() ? QString() : StripTrailingSlash(QDir::cleanPath(folder));
}

QString AddTrailingBackslash(const QString& path) {
  if (path.isEmpty() || path.endsWith('/')) return path;
  return path + '/';
}

QString GetCommonFolder() { return AppSubfolder("Common"); }
QString GetLocalFolder() { return AppSubfolder("Local"); }
QString GetUpdateCommonTablesFolder() { return AppSubfolder("UpdateCommonTables"); }
QString GetSettingsFolder() { return AppSubfolder("Settings"); }
QString GetGridSettingsFile() { return AddTrailingBackslash(GetSettingsFolder()) + kGridSettingsFileName; }

QString GetPicturesFolder() { return EnsureFolder("Pictures"); }
QString GetBackupFolder() { return AddTrailingBackslash(EnsureFolder("Backup")); }
QString GetTempFolder() { return AddTrailingBackslash(EnsureFolder("Temp")); }
QString GetTempListsFolder() { return AddTrailingBackslash(EnsureFolder("TempLists")); }

QString GetTableDefinitionsFolder() {
  const QString path = AppSubfolder("TblDef");
  return QFileInfo(path).isDir() ? AddTrailingBackslash(path) : QString();
}

QString GetWindowsFolder() {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty()) return QFileInfo(opener).absolutePath();
  return QStringLiteral("/usr/bin");
}

QString GetSettingsFile() { return AddTrailingBackslash(GetAppFolder()) + kSettingsFileName; }
QString GetErrorLogFile() { return AddTrailingBackslash(GetAppFolder()) + kErrorLogFileName; }

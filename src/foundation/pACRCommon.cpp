/*
 * Works out the process's program, shipped-files and data folders, and builds the paths of the
 * subfolders and files inside them. An override set through SetAppFolders wins whenever its data
 * folder is non-empty. Before the application object exists, all three folders are the current
 * directory. After that, the folders are decided once by DecideAppFolders and kept for the rest of
 * the process. Every path accessor goes through CurrentFolders, so an override set later still
 * takes effect.
 */
#include "pACRCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

TAppFolders gOverride;

QString StripTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

QString CleanFolder(const QString& folder) { return StripTrailingSlash(QDir::cleanPath(folder)); }

// This process's folders: decided once, when the application object exists.
TAppFolders CurrentFolders() {
  if (!gOverride.Data.isEmpty()) return gOverride;
  // This result is not cached, so calls made after the application object exists decide the
  // folders properly.
  if (!QCoreApplication::instance()) {
    const QString here = CleanFolder(QDir::currentPath());
    return {here, here, here};
  }
  // The static is built once, so later changes to the program folder's writability are not seen.
  static const TAppFolders decided = [] {
    const QString program = QCoreApplication::applicationDirPath();
    return DecideAppFolders(program, QFileInfo(program).isWritable(), GetUserDataFolder());
  }();
  return decided;
}

QString AppSubfolder(const char* name) { return AddTrailingBackslash(GetAppFolder()) + QLatin1String(name); }
QString ShippedEntry(const char* name) { return AddTrailingBackslash(GetShippedFolder()) + QLatin1String(name); }

// The folder when it exists or one level of it can be made; else empty.
QString EnsureFolder(const char* name) {
  const QString path = AppSubfolder(name);
  if (QFileInfo(path).isDir()) return path;
  // mkdir makes one level only, so a missing data folder makes this return empty.
  if (QDir().mkdir(path)) return path;
  return {};
}

}  // namespace

TAppFolders DecideAppFolders(const QString& programFolder, bool programFolderWritable, const QString& userDataFolder) {
  const QString program = CleanFolder(programFolder);
  const QString user = CleanFolder(userDataFolder);
  // The share folder lies two levels above the program folder.
  const QString share = CleanFolder(program + QStringLiteral("/../../share/acreline"));
  // The installed layout applies only when the program folder has the checked lib suffix and the
  // share folder exists. Shipped files then come from share, and data goes to the user folder.
  if (program.endsWith(QLatin1String("/lib/acreline")) && QFileInfo(share).isDir()) return {program, share, user};
  // Otherwise everything is in the program folder, with data moving to the user folder only when
  // the program folder is not writable.
  return {program, program, programFolderWritable ? program : user};
}

QString GetUserDataFolder() {
  return CleanFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Acreline"));
}

QString GetAppFolder() { return CurrentFolders().Data; }
QString GetShippedFolder() { return CurrentFolders().Shipped; }
QString GetProgramFolder() { return CurrentFolders().Program; }

void SetAppFolder(const QString& folder) { SetAppFolders({folder, folder, folder}); }

void SetAppFolders(const TAppFolders& folders) {
  auto clean = [](const QString& folder) { return folder.isEmpty() ? QString() : CleanFolder(folder); };
  // Empty parts stay empty, and an empty data folder leaves the decided folders in force.
  gOverride = {clean(folders.Program), clean(folders.Shipped), clean(folders.Data)};
}

QString AddTrailingBackslash(const QString& path) {
  // An empty path stays empty, so a failed EnsureFolder still yields "" rather than "/".
  if (path.isEmpty() || path.endsWith('/')) return path;
  return path + '/';
}

QString GetCommonFolder() { return AppSubfolder("Common"); }
QString GetLocalFolder() { return AppSubfolder("Local"); }
QString GetUpdateCommonTablesFolder() { return ShippedEntry("UpdateCommonTables"); }
QString GetSettingsFolder() { return AppSubfolder("Settings"); }
QString GetGridSettingsFile() { return AddTrailingBackslash(GetSettingsFolder()) + kGridSettingsFileName; }

QString GetPicturesFolder() { return EnsureFolder("Pictures"); }
QString GetBackupFolder() { return AddTrailingBackslash(EnsureFolder("Backup")); }
QString GetTempFolder() { return AddTrailingBackslash(EnsureFolder("Temp")); }
QString GetTempListsFolder() { return AddTrailingBackslash(EnsureFolder("TempLists")); }

QString GetTableDefinitionsFolder() {
  const QString path = ShippedEntry("TblDef");
  // Empty when the folder does not exist.
  return QFileInfo(path).isDir() ? AddTrailingBackslash(path) : QString();
}

QString GetEmptyTablesArchive() { return ShippedEntry("Common/EmptyACRTables.zip"); }

QString GetWindowsFolder() {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  // The folder of xdg-open when it is on the search path, otherwise /usr/bin.
  if (!opener.isEmpty()) return QFileInfo(opener).absolutePath();
  return QStringLiteral("/usr/bin");
}

QString GetSettingsFile() { return AddTrailingBackslash(GetAppFolder()) + kSettingsFileName; }
QString GetErrorLogFile() { return AddTrailingBackslash(GetAppFolder()) + kErrorLogFileName; }
QString GetLicenseFile() { return ShippedEntry(kLicenseFileName); }
QString GetReadmeFile() { return ShippedEntry(kReadmeFileName); }

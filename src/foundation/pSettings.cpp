/*
 * Fills a TACRSettings from the settings file through the ini helpers, replaces missing or
 * unusable values with defaults, and writes most of those defaults back. WriteSettings stores all
 * four values. Each write-back is chained with && into one result, so after the first failed write
 * the remaining writes are skipped, while the values in memory are still repaired.
 */
#include "pSettings.h"

#include <QDate>
#include <QFileInfo>

#include "pACRCommon.h"
#include "pErrorLog.h"
#include "pIniFile.h"

namespace {
const QString kDirectories = QStringLiteral("Directories");
const QString kInformation = QStringLiteral("Information");
const QString kDefaults = QStringLiteral("Defaults");
const QString kDatabasePath = QStringLiteral("Database Path");
const QString kDatabaseDescription = QStringLiteral("Database Description");
const QString kReportsPath = QStringLiteral("Reports Path");
const QString kYearFilter = QStringLiteral("Year Filter");

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }
}  // namespace

bool ReadSettings(TACRSettings& s) {
  const QString file = GetSettingsFile();
  // Such a file is neither read nor written over: the defaults below stand in for it.
  if (IniFileTooLarge(file))
    LogError(QStringLiteral("Error: the settings file ") + file +
                 QStringLiteral(" is larger than 1 MB and cannot be read.\rThe program uses the default settings "
                                "and leaves the file as it is."),
             QStringLiteral("pSettings"));
  s.DatabasePath = ReadIniString(file, kDirectories, kDatabasePath);
  s.DatabaseDescription = ReadIniString(file, kInformation, kDatabaseDescription);
  s.ReportsPath = ReadIniString(file, kDirectories, kReportsPath);
  s.YearFilter = ReadIniString(file, kDefaults, kYearFilter);

  bool ok = true;
  if (s.DatabasePath.isEmpty()) {
    s.DatabaseDescription = QStringLiteral("Main Database");
    // The path written here is the empty one just read, together with the new description.
    ok = ok && WriteIniString(file, kDirectories, kDatabasePath, s.DatabasePath);
    ok = ok && WriteIniString(file, kInformation, kDatabaseDescription, s.DatabaseDescription);
  } else if (!FolderExists(s.DatabasePath)) {
    // Nothing is written here: the stored path stays in the file, and only this copy is cleared.
    s.DatabasePath.clear();
    s.DatabaseDescription.clear();
  }
  // An empty path also counts as missing, because FolderExists is false for it.
  if (!FolderExists(s.ReportsPath)) {
    s.ReportsPath = AddTrailingBackslash(GetAppFolder()) + QStringLiteral("Reports");
    ok = ok && WriteIniString(file, kDirectories, kReportsPath, s.ReportsPath);
  }
  if (s.YearFilter.isEmpty()) {
    // Padded to four digits, so a year 987 would give "0987".
    s.YearFilter = QString::number(QDate::currentDate().year()).rightJustified(4, '0');
    ok = ok && WriteIniString(file, kDefaults, kYearFilter, s.YearFilter);
  }
  return ok;
}

bool WriteSettings(const TACRSettings& s) {
  const QString file = GetSettingsFile();
  return WriteIniString(file, kDirectories, kDatabasePath, s.DatabasePath) &&
         WriteIniString(file, kInformation, kDatabaseDescription, s.DatabaseDescription) &&
         WriteIniString(file, kDirectories, kReportsPath, s.ReportsPath) &&
         WriteIniString(file, kDefaults, kYearFilter, s.YearFilter);
}

#include "pAppFolderSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pACRCommon.h"
#include "pErrorLog.h"

namespace {

// Copies each plain file of From that To lacks into To (made when missing); true when From is
// missing.
bool CopyMissingFiles(const QString& from, const QString& to) {
  const QDir source(from);
  if (!source.exists()) return true;
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString target = QDir(to).filePath(file.fileName());
    if (QFileInfo::exists(target)) continue;
    if (!QFile::copy(file.filePath(), target)) return false;
    // Shipped files may be read-only; the user's copies are the user's to change.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
  }
  return true;
}

QString Shipped(const char* name) { return AddTrailingBackslash(GetShippedFolder()) + QLatin1String(name); }
QString Own(const char* name) { return AddTrailingBackslash(GetAppFolder()) + QLatin1String(name); }

// The shipped folder Name copied whole into the application folder, unless it is there.
bool CopyFolderOnce(const char* name) {
  if (QFileInfo::exists(Own(name)) || !QFileInfo(Shipped(name)).isDir()) return true;
  const QString scratch = Own(name) + QStringLiteral(".partial");
  QDir(scratch).removeRecursively();
  return CopyMissingFiles(Shipped(name), scratch) && QDir().rename(scratch, Own(name));
}

}  // namespace

bool PrepareAppFolder() {
  const QString folder = GetAppFolder();
  if (QDir::cleanPath(folder) == QDir::cleanPath(GetShippedFolder())) return true;
  const bool ready = QDir().mkpath(folder) && CopyFolderOnce("Common") && CopyFolderOnce("Local") &&
                     CopyMissingFiles(Shipped("Reports"), Own("Reports"));
  if (!ready)
    LogError(QStringLiteral("Error: cannot prepare the application folder: ") + folder +
                 QStringLiteral("\r\nPlease contact Norvale for support."),
             QStringLiteral("AppFolder"));
  return ready;
}

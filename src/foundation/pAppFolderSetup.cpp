#include "pAppFolderSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pACRCommon.h"
#include "pErrorLog.h"

namespace {

// The shipped folder Name copied whole into the application folder, unless it is there.
bool CopyFolderOnce(const QString& name) {
  const QString from = AddTrailingBackslash(GetShippedFolder()) + name;
  const QString to = AddTrailingBackslash(GetAppFolder()) + name;
  if (QFileInfo::exists(to) || !QFileInfo(from).isDir()) return true;
  const QString scratch = to + QStringLiteral(".partial");
  QDir(scratch).removeRecursively();
  return CopyMissingFiles(from, scratch) && QDir().rename(scratch, to);
}

}  // namespace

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

bool PrepareAppFolder() {
  const QString folder = GetAppFolder();
  if (QDir::cleanPath(folder) == QDir::cleanPath(GetShippedFolder())) return true;
  bool ready = QDir().mkpath(folder);
  for (const char* name : {"Common", "Local", "Reports"}) ready = ready && CopyFolderOnce(QLatin1String(name));
  if (!ready)
    LogError(QStringLiteral("Error: cannot prepare the application folder: ") + folder +
                 QStringLiteral("\r\nPlease contact Norvale for support."),
             QStringLiteral("AppFolder"));
  return ready;
}

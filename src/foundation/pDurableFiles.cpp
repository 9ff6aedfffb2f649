/*
 * Wraps POSIX renames, deletions, folder creation and whole-file writes so that each passes a
 * crash point first and, where asked, is made durable by fsync of the file and of the folders
 * whose entries changed. A durable write counts as one crash step, its rename, because its
 * temporary file is created and removed with plain system calls.
 */
#include "pDurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pCrashPoint.h"

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString FolderOf(const QString& path) {
  QString folder = QFileInfo(path).absolutePath();
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

bool SyncDescriptorOf(const QByteArray& path, int flags) {
  const int fd = ::open(path.constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do {
    // fsync is retried when a signal interrupts it; the descriptor is closed either way and only
    // the sync's result counts.
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  ::close(fd);
  return rc == 0;
}

bool SyncBoth(const QString& from, const QString& to) {
  const QString toFolder = FolderOf(to);
  const QString fromFolder = FolderOf(from);
  bool ok = SyncFolder(toFolder);
  // The sync of From's folder runs before the &&, so both folders are synced even when the first
  // fails.
  if (fromFolder != toFolder) ok = SyncFolder(fromFolder) && ok;
  return ok;
}

}  // namespace

bool SyncFolder(const QString& folder) { return SyncDescriptorOf(Native(folder), O_RDONLY | O_DIRECTORY); }

bool SyncFile(const QString& file) { return SyncDescriptorOf(Native(file), O_RDONLY); }

bool SyncFolderFiles(const QString& folder) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
    if (!SyncFile(dir.filePath(name))) return false;
  return SyncFolder(folder);
}

bool RenameFile(const QString& from, const QString& to, bool sync) {
  CrashPoint("rename");
  // The crash point comes before the rename, so a kill at this step leaves From in place.
  if (::rename(Native(from).constData(), Native(to).constData()) != 0) return false;
  return !sync || SyncBoth(from, to);
}

bool RenameFileNoReplace(const QString& from, const QString& to, bool sync) {
  CrashPoint("rename");
  const QByteArray source = Native(from);
  const QByteArray target = Native(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
    // File systems without the flag: a check, then the plain rename (one program, one thread).
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat st {};
    // A dangling link at To also counts as existing, because lstat does not follow it.
    if (::lstat(target.constData(), &st) == 0) return false;
    if (::rename(source.constData(), target.constData()) != 0) return false;
  }
  return !sync || SyncBoth(from, to);
}

bool RemoveFile(const QString& path) {
  CrashPoint("delete");
  const QByteArray name = Native(path);
  if (::unlink(name.constData()) == 0) return true;
  // A file that is already gone counts as success, so cleanup can be repeated after a crash.
  return errno == ENOENT;
}

bool RemoveFolder(const QString& folder) {
  // With no folder present no crash point is counted; a plain file at that name gives false.
  if (!QFileInfo(folder).isDir()) return !QFileInfo::exists(folder);
  CrashPoint("delete");
  return QDir(folder).removeRecursively();
}

bool MakeFolder(const QString& folder) {
  CrashPoint("create");
  if (::mkdir(Native(folder).constData(), 0777) != 0) return false;
  // The result reflects only mkdir, whatever the parent's sync returns; a folder that already
  // exists gives false.
  SyncFolder(FolderOf(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())));
  return true;
}

QString DurableWriteTempName(const QString& path) {
  const QFileInfo info(path);
  return QDir(info.path()).filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".acr-new"));
}

bool WriteFileDurably(const QString& path, const QByteArray& bytes) {
  const QString temp = DurableWriteTempName(path);
  const QByteArray tempName = Native(temp);
  ::unlink(tempName.constData());
  const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  qsizetype written = 0;
  bool ok = true;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, so the loop cannot spin.
    if (n <= 0) ok = false;
    else written += n;
  }
  // Syncing before the rename means Path never names a file whose bytes are still only in memory.
  if (ok) {
    int rc;
    do {
      rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ok = rc == 0;
  }
  // close runs even after a failure, and its own error also fails the write.
  ok = (::close(fd) == 0) && ok;
  if (!ok || !RenameFile(temp, path, true)) {
    ::unlink(tempName.constData());
    return false;
  }
  return true;
}

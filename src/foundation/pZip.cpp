#include "pZip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "pACRCommon.h"
#include "pDurableFiles.h"
#include "pErrorLog.h"
#include "pUserInterface.h"

namespace {

const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");
// An archive being written is called <archive> + this until it is complete.
const QString kPartialSuffix = QStringLiteral(".acr-partial");
// The scratch folder an extraction writes into, inside its destination.
const QString kScratchName = QStringLiteral(".acr-unzip");

void KeepWindowsResponsive(zip_t*, double, void*) { UI().ProcessEvents(); }

struct TZipCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

// ---------------------------------------------------------------- creating

// A partial archive or the temporary file the zip library writes beside it ("<name>.XXXXXX").
bool IsPartialArchiveName(const QString& name) {
  static const QRegularExpression partial(QStringLiteral("\\.acr-partial(\\.[A-Za-z0-9]{6})?$"));
  return partial.match(name).hasMatch();
}

// Removes what an interrupted ZipFolder left in Folder.
void RemoveInterruptedArchives(const QString& folder) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsPartialArchiveName(name)) RemoveFile(dir.filePath(name));
}

bool AddFile(zip_t* za, const QString& path, const QString& entryName) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error);
  zip_error_fini(&error);
  if (!src) return false;
  const zip_int64_t index = zip_file_add(za, entryName.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(src);
    return false;
  }
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0)
    zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(st.st_mode & 0xFFFF) << 16);
  return zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) == 0;
}

// (path, entry name) of every plain file to archive, in a stable order.
std::vector<std::pair<QString, QString>> FilesToArchive(const QString& folder, bool includeSubfolders,
                                                         const QString& archivePath) {
  std::vector<std::pair<QString, QString>> files;
  const QDir root(folder);
  if (!root.exists()) return files;
  const QString archiveAbsolute = QFileInfo(archivePath).absoluteFilePath();
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                  includeSubfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.absoluteFilePath() == archiveAbsolute || IsPartialArchiveName(info.fileName())) continue;
    files.emplace_back(info.absoluteFilePath(),
                       includeSubfolders ? root.relativeFilePath(info.absoluteFilePath()) : info.fileName());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return files;
}

// ---------------------------------------------------------------- extracting

// An entry expanding to more than this, and to more than kMaxRatio times its compressed
// size, is refused as a zip bomb.
constexpr zip_uint64_t kBombSize = 100ull * 1024 * 1024;
constexpr zip_uint64_t kMaxRatio = 1000;

struct TEntry {
  zip_uint64_t Index;
  QString BaseName;
  zip_uint64_t Size;
  time_t Mtime;
};

bool IsAbsolute(const QString& name) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  return name.startsWith('/') || name.startsWith('\\') || drive.match(name).hasMatch();
}

bool IsLink(zip_uint8_t opsys, zip_uint32_t attributes) {
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The entries to extract; false when the archive cannot be read or holds an entry that
// is unsafe or would expand beyond reason.
bool CollectEntries(zip_t* za, const QRegularExpression* match, std::vector<TEntry>& out) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return false;
  QSet<QString> seen;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE))
      return false;
    const QString name = QString::fromUtf8(st.name);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) != 0) return false;
    if (name.isEmpty() || IsAbsolute(name) || IsLink(opsys, attributes)) return false;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (parts.contains(QStringLiteral(".."))) return false;
    if (name.endsWith('/') || name.endsWith('\\')) continue;  // a stored folder
    const QString base = parts.last();
    if (base == QLatin1String(".")) return false;
    if (match && !match->match(base).hasMatch()) continue;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return false;
    if (st.size > kBombSize && st.size > kMaxRatio * st.comp_size) return false;
    const QString key = base.toCaseFolded();
    if (seen.contains(key)) return false;
    seen.insert(key);
    out.push_back({i, base, st.size, (st.valid & ZIP_STAT_MTIME) ? st.mtime : time_t(0)});
  }
  return true;
}

// Writes one entry into Folder as a new file with the user's default permissions (never
// the archive's), checking its length and checksum; its writing to disk is started.
bool ExtractEntry(zip_t* za, const QString& folder, const TEntry& e) {
  const QString target = AddTrailingBackslash(folder) + e.BaseName;
  zip_file_t* zf = zip_fopen_index(za, e.Index, 0);
  if (!zf) return false;
  QFile out(target);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  zip_uint64_t total = 0;
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += static_cast<zip_uint64_t>(n);
    if (total > e.Size || out.write(buffer.data(), n) != n) ok = false;
  }
  if (zip_fclose(zf) != 0) ok = false;  // a wrong checksum shows here
  ok = ok && total == e.Size;
  if (out.isOpen()) {
    ok = out.flush() && ok;
    // Writing to disk starts now, while the next entry is decompressed; it is waited for
    // before anything is moved in.
    if (ok) ::sync_file_range(out.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    out.close();
  }
  if (!ok) return false;
  if (e.Mtime > 0) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = e.Mtime;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
  }
  return true;
}

// Opens and checks the archive and extracts the entries that match Pattern (all when it is
// empty) into Folder, which exists and holds none of their names. False when the archive is
// refused; Folder then holds whatever came out. Extracted receives the entries written.
bool ExtractInto(const QString& folder, const QString& archiveName, const QString& pattern,
                 std::vector<TEntry>* extracted = nullptr) {
  int error = 0;
  TZipPtr za(zip_open(QFile::encodeName(archiveName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!za) return false;

  std::unique_ptr<QRegularExpression> match;
  if (!pattern.isEmpty())
    match = std::make_unique<QRegularExpression>(QRegularExpression::wildcardToRegularExpression(pattern),
                                                 QRegularExpression::CaseInsensitiveOption);
  std::vector<TEntry> entries;
  if (!CollectEntries(za.get(), match.get(), entries)) return false;

  zip_uint64_t needed = 0;
  for (const auto& e : entries) needed += e.Size;
  const QStorageInfo storage(folder);
  if (storage.isValid() && static_cast<zip_uint64_t>(storage.bytesAvailable()) < needed) return false;

  for (const auto& e : entries) {
    if (!ExtractEntry(za.get(), folder, e)) return false;
    UI().ProcessEvents();
  }
  if (extracted) *extracted = std::move(entries);
  return true;
}

// Everything is extracted and checked in a scratch folder inside the destination, and only
// then moved in: a refused archive leaves the destination as it was (a destination made
// here is removed again).
bool Extract(const QString& destinationFolder, const QString& archiveName, const QString& pattern,
             const QString& errorMessage) {
  bool made = false;
  if (!QFileInfo(destinationFolder).isDir()) {
    if (!MakeFolder(destinationFolder)) {
      LogError(errorMessage, QStringLiteral("pCommon."));
      return false;
    }
    made = true;
  }
  const QString destination = AddTrailingBackslash(destinationFolder);
  const QString scratch = destination + kScratchName;
  auto refuse = [&] {
    RemoveFolder(scratch);
    if (made) QDir().rmdir(destinationFolder);
    return false;
  };
  // The scratch folder of an interrupted extraction goes first.
  if (!RemoveFolder(scratch) || !MakeFolder(scratch)) return refuse();
  std::vector<TEntry> entries;
  if (!ExtractInto(scratch, archiveName, pattern, &entries) || entries.empty()) return refuse();
  for (const auto& e : entries) {
    const QFileInfo target(destination + e.BaseName);
    if (target.isDir() && !target.isSymLink()) return refuse();
  }
  // Every file is on disk before any of them is moved in.
  for (const auto& e : entries)
    if (!SyncFile(AddTrailingBackslash(scratch) + e.BaseName)) return refuse();
  // A rename replaces a file of the same name (a link itself, never what it points to).
  for (const auto& e : entries)
    if (!RenameFile(AddTrailingBackslash(scratch) + e.BaseName, destination + e.BaseName, false)) {
      RemoveFolder(scratch);
      return false;
    }
  SyncFolder(destinationFolder);
  RemoveFolder(scratch);
  return true;
}

}  // namespace

bool ZipFolder(const QString& folder, const QString& archiveName, bool includeSubfolders) {
  if (QFileInfo::exists(archiveName) && !QFile::remove(archiveName)) return false;
  const QString archive = WithZipExtension(archiveName);
  RemoveInterruptedArchives(QFileInfo(archive).absolutePath());
  const auto files = FilesToArchive(folder, includeSubfolders, archive);
  if (files.empty()) {
    QFile::remove(archive);
    return false;
  }
  // Written under a partial name and renamed once complete and on disk.
  const QString partial = archive + kPartialSuffix;
  int error = 0;
  TZipPtr za(zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!za) return false;
  zip_register_progress_callback_with_state(za.get(), 0.01, KeepWindowsResponsive, nullptr, nullptr);
  for (const auto& [path, entry] : files)
    if (!AddFile(za.get(), path, entry)) return false;
  if (zip_close(za.get()) != 0) {
    RemoveInterruptedArchives(QFileInfo(archive).absolutePath());
    return false;
  }
  za.release();
  if (!SyncFile(partial) || !RenameFile(partial, archive, true)) {
    RemoveFile(partial);
    return false;
  }
  return true;
}

bool UnzipAll(const QString& destinationFolder, const QString& archiveName) {
  const QString archive = WithZipExtension(archiveName);
  return Extract(destinationFolder, archive, QString(),
                 QStringLiteral("Error: cannot extract all files in zip file: ") + archive + QStringLiteral(" to: ") +
                     destinationFolder + kSupport);
}

bool UnzipFile(const QString& destinationFolder, const QString& archiveName, const QString& fileName) {
  if (fileName.isEmpty()) return false;
  return Extract(destinationFolder, archiveName, fileName,
                 QStringLiteral("Error: cannot extract file: ") + fileName + QStringLiteral(" in zip file: ") +
                     archiveName + QStringLiteral(" to: ") + destinationFolder + kSupport);
}

QString WithZipExtension(const QString& name) {
  return name.contains(QLatin1String(".zip"), Qt::CaseSensitive) ? name : name + QStringLiteral(".zip");
}

bool ExtractArchive(const QString& emptyFolder, const QString& archiveFile) {
  std::vector<TEntry> entries;
  return QFileInfo(emptyFolder).isDir() && ExtractInto(emptyFolder, archiveFile, QString(), &entries) &&
         !entries.empty();
}

QString ExtractionScratchName() { return kScratchName; }

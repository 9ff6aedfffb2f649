/*
 * Maps a connection's table names to files in one folder and hands out a single shared TTableFile
 * for each path. The folder comes from the PATH parameter; Connect only checks that the folder
 * exists, and OpenTableFile connects on demand. OpenTableFile finds the file through FindTableFile
 * without regard to letter case and reuses a live handle from FFiles. Table objects register
 * themselves here; Disconnect and the destructor close them newest first and drop the list of
 * files.
 */
#include "eDatabase.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "eErrors.h"
#include "eTable.h"
#include "eTableFile.h"
#include "eTablePrivate.h"

namespace {

// Refuses any name that could reach outside the folder: a separator of either kind, "." or "..",
// or an embedded NUL character.
bool HasFolderPart(const QString& name) {
  return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
         name == QLatin1String(".") || name.contains(QChar(0));
}

QString WithExtension(const QString& name) {
  // "Crops" becomes "Crops.db", while "Crops.DB" and "Crops.bak" are kept as given.
  if (QFileInfo(name).suffix().isEmpty()) return name + QStringLiteral(".db");
  return name;
}

}  // namespace

QString FindTableFile(const QString& folder, const QString& tableName) {
  const QString name = tableName.trimmed();
  if (name.isEmpty() || HasFolderPart(name))
    throw EDatabaseError(QStringLiteral("Table name \"%1\": a table is named by its file name only, without a folder").arg(tableName),
                         EDatabaseError::ekNotFound);
  const QString wanted = WithExtension(name);
  const QDir dir(folder);
  // An exact match is tried first, then a scan that ignores letter case, so "crops" finds
  // "Crops.DB". When nothing matches, the path where the wanted file would be is returned.
  if (QFileInfo::exists(dir.filePath(wanted))) return QDir::cleanPath(dir.filePath(wanted));
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& e : entries)
    if (e.compare(wanted, Qt::CaseInsensitive) == 0) return QDir::cleanPath(dir.filePath(e));
  return QDir::cleanPath(dir.filePath(wanted));
}

QStringList GetTableList(const QString& folder, bool withExtension) {
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists())
    throw EDatabaseError(QStringLiteral("Folder %1: the folder does not exist").arg(folder), EDatabaseError::ekNotFound);
  if (!QFileInfo(folder).isReadable())
    throw EDatabaseError(QStringLiteral("Folder %1: the folder cannot be read").arg(folder), EDatabaseError::ekReadOnly);
  QStringList out;
  for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
    // The size check skips a file named just ".db". Cutting three characters keeps the rest of the
    // name in its stored letter case, so "Crops.DB" gives "Crops".
    if (!e.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) || e.size() <= 3) continue;
    out << (withExtension ? e : e.left(e.size() - 3));
  }
  return out;
}

TDatabase::TDatabase(const QString& databaseName) : FDatabaseName(databaseName) {}

TDatabase::~TDatabase() {
  // Tables are closed newest first. Detaching then runs over a copy, because SetDatabase(nullptr)
  // takes the table out of FTables.
  for (auto it = FTables.rbegin(); it != FTables.rend(); ++it) (*it)->d->ForceClose();
  FFiles.clear();
  FConnected = false;
  for (TTable* t : std::vector<TTable*>(FTables)) t->SetDatabase(nullptr);
}

void TDatabase::SetParams(const QStringList& params) {
  if (FConnected)
    throw EDatabaseError(QStringLiteral("Database %1: cannot change the parameters while connected").arg(FDatabaseName),
                         EDatabaseError::ekState);
  FParams = params;
}

void TDatabase::SetPath(const QString& folder) { SetParams({QStringLiteral("PATH=") + folder}); }

QString TDatabase::Path() const {
  for (const QString& p : FParams) {
    const int eq = p.indexOf(QLatin1Char('='));
    if (eq > 0 && p.left(eq).trimmed().compare(QLatin1String("PATH"), Qt::CaseInsensitive) == 0) {
      QString folder = p.mid(eq + 1).trimmed();
      // Trailing separators of either kind are cut, but a lone separator is kept: "D:/Data\\"
      // gives "D:/Data". Keys are trimmed and compared without regard to case, and the first PATH
      // line wins.
      while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
      return folder;
    }
  }
  return QString();
}

void TDatabase::Connect() {
  if (FConnected) return;
  const QString folder = Path();
  if (folder.isEmpty())
    throw EDatabaseError(QStringLiteral("Database %1: no folder given (PATH=)").arg(FDatabaseName), EDatabaseError::ekNotFound);
  if (!QFileInfo(folder).isDir())
    throw EDatabaseError(QStringLiteral("Folder %1: the folder does not exist").arg(folder), EDatabaseError::ekNotFound);
  // No file is opened here; each table file opens on first use in OpenTableFile.
  FConnected = true;
}

void TDatabase::Disconnect() {
  // Every table goes, whatever its BeforeClose says: the files are let go.
  for (auto it = FTables.rbegin(); it != FTables.rend(); ++it)
    if ((*it)->Active()) {
      (*it)->Close();
      (*it)->d->ForceClose();
    }
  // FFiles holds only weak references, so clearing it does not close a file that some other holder
  // still keeps.
  FFiles.clear();
  FConnected = false;
}

QString TDatabase::TableFilePath(const QString& tableName) const { return FindTableFile(Path(), tableName); }

bool TDatabase::TableExists(const QString& tableName) const { return QFileInfo(TableFilePath(tableName)).isFile(); }

QStringList TDatabase::GetTableList(bool withExtension) const { return ::GetTableList(Path(), withExtension); }

std::shared_ptr<TTableFile> TDatabase::OpenTableFile(const QString& tableName) {
  if (!FConnected) Connect();
  const QString path = TableFilePath(tableName);
  // Expired entries are pruned so the list does not grow without end. Paths are compared exactly,
  // which works because FindTableFile returns the same spelling for an existing file each time.
  FFiles.erase(std::remove_if(FFiles.begin(), FFiles.end(), [](const auto& e) { return e.second.expired(); }), FFiles.end());
  for (auto& [p, f] : FFiles)
    if (p == path)
      if (auto shared = f.lock()) return shared;
  auto file = std::make_shared<TTableFile>(path);
  FFiles.emplace_back(path, file);
  return file;
}

void TDatabase::RegisterTable(TTable* table) {
  // Registering the same table twice adds it only once.
  if (std::find(FTables.begin(), FTables.end(), table) == FTables.end()) FTables.push_back(table);
}

void TDatabase::UnregisterTable(TTable* table) { FTables.erase(std::remove(FTables.begin(), FTables.end(), table), FTables.end()); }

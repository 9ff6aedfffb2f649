/*
 * Records a multi-file deletion or restore as a small ini file before it runs, and finishes or
 * takes back whichever of them a crash interrupted. Each record is built with AddLine, written
 * with WriteFileDurably and read back one key at a time with ReadIniString. The restore record is
 * kept in the application folder and holds a Committed flag: FinishInterruptedRestore calls
 * CompleteRestore to roll a committed restore forward and UndoRestore to take an uncommitted one
 * back. RecoverDatabaseFolder prepares one database folder before it opens: it removes scratch and
 * half-written files, keeps a restore's scratch folders only when the recorded restore targets
 * that folder, and then finishes a recorded deletion and boundary import.
 */
#include "pRecovery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "dFieldData.h"
#include "eField.h"
#include "eRepair.h"
#include "eTable.h"
#include "pCommon.h"
#include "pBoundaryStore.h"
#include "pCommonDB.h"

namespace {

const QString kSource = QStringLiteral("DM_FieldData");
const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");
const QString kDeletionSection = QStringLiteral("Deletion");
const QString kRestoreSection = QStringLiteral("Restore");

QString YesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// "Key="value"" lines of one section: every value quoted, so that ReadIniString gives it
// back exactly (blanks at its ends included). False for a value that would break a line.
bool AddLine(QByteArray& text, const QString& key, const QString& value) {
  // A line break inside the value would end the line early and make the rest read as another key,
  // so such a value is refused and nothing is added.
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) return false;
  text += (key + QStringLiteral("=\"") + value + QStringLiteral("\"\r\n")).toUtf8();
  return true;
}

// Two spellings of one folder give the same key: "D:/Fields/Farm/" and "D:/Fields/x/../Farm" both
// become "D:/Fields/Farm". Letter case is kept as given.
QString SameFolderKey(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

QString PendingDeletionFile(const QString& databaseFolder) {
  return QDir(databaseFolder).filePath(QString::fromLatin1(kPendingDeletionFileName));
}

// The catalogue holds Description with Path (added when it has no such row).
bool EnsureCatalogued(TDM_FieldData& dataModule, const QString& description, const QString& path) {
  TTable& catalogue = dataModule.tblDatabases;
  try {
    // When the description is already catalogued, the call succeeds only if that row points at the
    // same folder. A row that points elsewhere makes the call fail, and the row is left unchanged.
    if (dataModule.LocateDatabase(description))
      return SameFolderKey(catalogue.FieldByName(QStringLiteral("Database Path")).AsString()) == SameFolderKey(path);
    catalogue.Append();
    catalogue.FieldByName(QStringLiteral("Description")).SetAsString(description);
    catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(path);
    if (PostTable(catalogue)) return true;
    // The appended row is cancelled after a failed post, so the catalogue does not stay in insert
    // state.
    catalogue.Cancel();
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace

// ---- deletions

bool WritePendingDeletion(const QString& databaseFolder, const TPendingDeletion& deletion) {
  QStringList crops;
  // The crop IDs are joined by commas: crops 12 and 40 give Crops="12,40". An empty list gives an
  // empty value, which the reader turns back into an empty list because it skips empty parts.
  for (qint64 crop : deletion.Crops) crops << QString::number(crop);
  QByteArray text = "[" + kDeletionSection.toUtf8() + "]\r\n";
  AddLine(text, QStringLiteral("Kind"),
          deletion.Kind == TPendingDeletion::pdField ? QStringLiteral("Field") : QStringLiteral("Crop"));
  AddLine(text, QStringLiteral("ID"), QString::number(deletion.ID));
  AddLine(text, QStringLiteral("Crops"), crops.join(QLatin1Char(',')));
  return WriteFileDurably(PendingDeletionFile(databaseFolder), text);
}

bool ReadPendingDeletion(const QString& databaseFolder, TPendingDeletion& deletion) {
  const QString file = PendingDeletionFile(databaseFolder);
  if (!QFileInfo(file).isFile()) return false;
  const QString kind = ReadIniString(file, kDeletionSection, QStringLiteral("Kind"));
  bool ok = false;
  // The output is reset first, so nothing left in the caller's struct mixes with the record's
  // values. When the read fails partway, the struct keeps whatever was read up to that point.
  deletion = {};
  if (kind == QLatin1String("Field"))
    deletion.Kind = TPendingDeletion::pdField;
  else if (kind == QLatin1String("Crop"))
    deletion.Kind = TPendingDeletion::pdCrop;
  else
    return false;
  // The ID must parse as a 64-bit integer. A missing or empty value fails the parse, so the record
  // counts as unreadable.
  deletion.ID = ReadIniString(file, kDeletionSection, QStringLiteral("ID")).toLongLong(&ok);
  if (!ok) return false;
  const QString crops = ReadIniString(file, kDeletionSection, QStringLiteral("Crops"));
  for (const QString& crop : crops.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    // One entry that is not a number, such as the "x" in "12,x", makes the whole record
    // unreadable. The crops read before it stay in deletion.Crops.
    deletion.Crops << crop.toLongLong(&ok);
    if (!ok) return false;
  }
  return true;
}

bool PendingDeletionExists(const QString& databaseFolder) { return QFileInfo::exists(PendingDeletionFile(databaseFolder)); }

bool RemovePendingDeletion(const QString& databaseFolder) { return RemoveFile(PendingDeletionFile(databaseFolder)); }

// ---- restores

QString RestoreJournalFile() {
  return AddTrailingBackslash(GetAppFolder()) + QString::fromLatin1(kRestoreJournalFileName);
}

bool WriteRestoreJournal(const TRestoreJournal& journal) {
  QByteArray text = "[" + kRestoreSection.toUtf8() + "]\r\n";
  // The && chain stops at the first value that contains a line break, and then no file is written.
  // File names are joined with '/', which a name returned by DatabaseFiles does not contain.
  const bool ok = AddLine(text, QStringLiteral("Description"), journal.Description) &&
                  AddLine(text, QStringLiteral("Destination"), journal.Destination) &&
                  AddLine(text, QStringLiteral("Incoming"), journal.Incoming) &&
                  AddLine(text, QStringLiteral("Held"), journal.Held) &&
                  AddLine(text, QStringLiteral("New Folder"), YesNo(journal.NewFolder)) &&
                  AddLine(text, QStringLiteral("New Row"), YesNo(journal.NewRow)) &&
                  AddLine(text, QStringLiteral("Committed"), YesNo(journal.Committed)) &&
                  AddLine(text, QStringLiteral("Files"), journal.Files.join(QLatin1Char('/')));
  return ok && WriteFileDurably(RestoreJournalFile(), text);
}

bool ReadRestoreJournal(TRestoreJournal& journal) {
  const QString file = RestoreJournalFile();
  if (!QFileInfo(file).isFile()) return false;
  // Each key is read from the file again. A flag counts as set only when its text is exactly
  // "Yes".
  auto read = [&file](const char* key) { return ReadIniString(file, kRestoreSection, QLatin1String(key)); };
  journal = {};
  journal.Description = read("Description");
  journal.Destination = read("Destination");
  journal.Incoming = read("Incoming");
  journal.Held = read("Held");
  journal.NewFolder = read("New Folder") == QLatin1String("Yes");
  journal.NewRow = read("New Row") == QLatin1String("Yes");
  journal.Committed = read("Committed") == QLatin1String("Yes");
  journal.Files = read("Files").split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Every folder of a restore is absolute; a record without them is not one of ours.
  return QDir::isAbsolutePath(journal.Destination) && QDir::isAbsolutePath(journal.Incoming) &&
         (journal.NewFolder || QDir::isAbsolutePath(journal.Held));
}

bool RemoveRestoreJournal() { return RemoveFile(RestoreJournalFile()); }

// For an existing destination "D:/Fields/Farm" the scratch folder is
// "D:/Fields/Farm/.acr-restore-new". For a new folder it is the sibling
// "D:/Fields/.Farm.acr-restore-new", which can later be renamed into place.
QString RestoreIncomingFolder(const QString& destination, bool newFolder) {
  const QString cleaned = QDir::cleanPath(destination);
  if (!newFolder) return cleaned + QStringLiteral("/.acr-restore-new");
  const QFileInfo info(cleaned);
  return QDir(info.path()).filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".acr-restore-new"));
}

QString RestoreHeldFolder(const QString& destination) {
  return QDir::cleanPath(destination) + QStringLiteral("/.acr-restore-old");
}

QStringList DatabaseFiles(const QString& folder) {
  // The list is sorted by name and leaves out symbolic links. The regular expression drops every
  // name that starts with '.', so hidden half-written records are never moved by a restore.
  return QDir(folder)
      .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name)
      .filter(QRegularExpression(QStringLiteral("^[^.]")));
}

bool CompleteRestore(TDM_FieldData& dataModule, const TRestoreJournal& journal) {
  // A record that is not committed, or that lists no files, is never rolled forward.
  if (!journal.Committed || journal.Files.isEmpty()) return false;
  const QDir destination(journal.Destination);
  const QDir incoming(journal.Incoming);
  if (journal.NewFolder) {
    // While Incoming still exists, the rename to the destination has not happened yet. When
    // Incoming is gone, an existing destination shows that the rename already took place; when
    // neither folder exists, the call fails.
    if (QFileInfo(journal.Incoming).isDir()) {
      // Renamed in one step; a folder that appeared meanwhile is never replaced.
      if (!RenameFileNoReplace(journal.Incoming, QDir::cleanPath(journal.Destination), true)) return false;
    } else if (!QFileInfo(journal.Destination).isDir()) {
      return false;
    }
  } else {
    if (!destination.exists()) return false;
    // The new files move in only once every old one is set aside; while all of them still
    // wait in Incoming, the old ones may be half moved.
    bool started = false;
    // started turns true as soon as any listed file is missing from Incoming, which means the
    // move-in phase has begun. Until then the set-aside step is repeated, and it moves only the
    // plain files still left in the destination.
    for (const QString& name : journal.Files) started = started || !QFileInfo::exists(incoming.filePath(name));
    if (!started) {
      if (!QFileInfo(journal.Held).isDir() && !MakeFolder(journal.Held)) return false;
      const QDir held(journal.Held);
      for (const QString& name : DatabaseFiles(journal.Destination))
        if (!RenameFile(destination.filePath(name), held.filePath(name), false)) return false;
      // Both folders are synced before any new file moves in, so the set-aside reaches the disk
      // first.
      SyncFolder(journal.Held);
      SyncFolder(journal.Destination);
    }
    // Only files still in Incoming are moved, so a second run continues from the point where the
    // first one stopped.
    for (const QString& name : journal.Files)
      if (QFileInfo::exists(incoming.filePath(name)) &&
          !RenameFile(incoming.filePath(name), destination.filePath(name), false))
        return false;
    SyncFolder(journal.Destination);
  }
  // The catalogue row is added only once the files are in place. If this fails, the record stays
  // and the next start-up tries again.
  if (journal.NewRow && !EnsureCatalogued(dataModule, journal.Description, journal.Destination)) return false;
  // The record is removed before the scratch folders. A crash between the two leaves folders with
  // no record, and RecoverDatabaseFolder removes those.
  RemoveRestoreJournal();
  if (!journal.NewFolder) RemoveFolder(journal.Held);
  RemoveFolder(journal.Incoming);
  return true;
}

bool UndoRestore(const TRestoreJournal& journal) {
  // An uncommitted restore changed nothing outside its scratch folder, so only the cleanup below
  // is needed.
  if (journal.Committed) {
    if (journal.NewFolder) {
      // Destination is renamed back only when Incoming is gone and Destination exists, which is
      // exactly the case where the forward rename already happened.
      if (!QFileInfo(journal.Incoming).isDir() && QFileInfo(journal.Destination).isDir() &&
          !RenameFileNoReplace(QDir::cleanPath(journal.Destination), journal.Incoming, true))
        return false;
    } else {
      const QDir destination(journal.Destination);
      const QDir incoming(journal.Incoming);
      // Files that were moved in go back to Incoming; files still in Incoming, or absent from both
      // folders, are skipped. After that, every file found in Held returns to the destination.
      for (const QString& name : journal.Files)
        if (!QFileInfo::exists(incoming.filePath(name)) && QFileInfo::exists(destination.filePath(name)) &&
            !RenameFile(destination.filePath(name), incoming.filePath(name), false))
          return false;
      const QDir held(journal.Held);
      for (const QString& name : DatabaseFiles(journal.Held))
        if (!RenameFile(held.filePath(name), destination.filePath(name), false)) return false;
      SyncFolder(journal.Destination);
    }
  }
  // If the record cannot be removed, the scratch folders are kept and false is returned, so the
  // next start-up finds a complete record again.
  if (!RemoveRestoreJournal()) return false;
  if (!journal.NewFolder) RemoveFolder(journal.Held);
  RemoveFolder(journal.Incoming);
  return true;
}

bool FinishInterruptedRestore(TDM_FieldData& dataModule) {
  if (!QFileInfo::exists(RestoreJournalFile())) return true;
  TRestoreJournal journal;
  const bool read = ReadRestoreJournal(journal);
  // In every failing path the record stays on disk. The report names the destination when the
  // record could be read, and the record file itself when it could not.
  const bool done = read && (journal.Committed ? CompleteRestore(dataModule, journal) : UndoRestore(journal));
  if (!done) {
    LogError(QStringLiteral("Error: cannot finish the interrupted restore of the database: ") +
                 (read ? journal.Destination : RestoreJournalFile()) + kSupport,
             kSource);
  }
  return done;
}

// ---- at opening

void RecoverProgramFolders() {
  // Each folder is handled separately: an exception from one is swallowed and does not stop the
  // other.
  for (const QString& folder : {GetCommonFolder(), GetLocalFolder()}) {
    try {
      RecoverTableFiles(folder);
    } catch (...) {
    }
  }
}

bool RecoverDatabaseFolder(const QString& folder) {
  // An empty or missing folder has nothing to recover, so the call counts as a success.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return true;
  try {
    RecoverTableFiles(folder);
  } catch (...) {
  }
  const QDir dir(folder);
  RemoveFolder(dir.filePath(ExtractionScratchName()));
  // The pattern matches hidden names that start with '.', have at least one more character, and
  // end in ".acr-new".
  static const QRegularExpression halfWritten(QStringLiteral("^\\..+\\.acr-new$"));
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (halfWritten.match(name).hasMatch()) RemoveFile(dir.filePath(name));
  TRestoreJournal journal;
  // The restore scratch folders inside this folder are kept only when the recorded restore targets
  // this same folder; otherwise they are leftovers and are removed.
  const bool restoring = ReadRestoreJournal(journal) && SameFolderKey(journal.Destination) == SameFolderKey(folder);
  if (!restoring) {
    RemoveFolder(RestoreIncomingFolder(folder, false));
    RemoveFolder(RestoreHeldFolder(folder));
  }
  // A boundary import is finished only after the deletion has been finished successfully.
  return FinishPendingDeletion(folder) && FinishPendingBoundaryImport(folder);
}

// Operations that span files, recorded before they change anything, and finished at the
// next opening when a crash (a kill, a power cut) interrupted them: see docs/storage.md,
// "Crash safety". Each record is a small ini file written and synced in one step
// (WriteFileDurably); the routine that finishes an interrupted operation is the same one
// the operation itself runs, so both paths are one.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDM_FieldData;

// ---- deleting a field or a crop with everything that hangs from it

inline constexpr const char* kPendingDeletionFileName = "DeletionInProgress.ini";

struct TPendingDeletion {
  enum TKind { pdField, pdCrop };
  TKind Kind = pdField;
  qint64 ID = 0;          // the field's or the crop's record ID
  QList<qint64> Crops;    // a field's crops, as listed before anything was deleted

  bool operator==(const TPendingDeletion&) const = default;
};

// Records the deletion in the database folder; the deletion commits nothing before.
bool WritePendingDeletion(const QString& databaseFolder, const TPendingDeletion& deletion);
// False when no deletion is recorded, or the record cannot be read.
bool ReadPendingDeletion(const QString& databaseFolder, TPendingDeletion& deletion);
bool PendingDeletionExists(const QString& databaseFolder);
// The record goes once every file is committed (not synced: should the removal be lost, the
// deletion runs once more and finds nothing left to delete; record IDs are never reused).
bool RemovePendingDeletion(const QString& databaseFolder);
// Deletes again every record the recorded deletion removes, in one batch of transactions,
// then removes the record: the records already gone stay gone, the others go. Tables missing
// from the folder are passed over. True when nothing was recorded or the deletion is done;
// otherwise reports, keeps the record (the next opening tries again) and returns false.
// (Defined with the deletion rules, dFieldDataRules.cpp.)
bool FinishPendingDeletion(const QString& databaseFolder);

// ---- restoring a backup archive into a database folder

// The record of a restore in progress: one at a time, in the application folder, because
// the folder it concerns may be missing or half moved.
inline constexpr const char* kRestoreJournalFileName = "RestoreInProgress.ini";

struct TRestoreJournal {
  QString Description;   // the catalogue description of the restored database
  QString Destination;   // the database folder restored into
  QString Incoming;      // the scratch folder holding the extracted and checked files
  QString Held;          // where the destination's old files are set aside (not for a new folder)
  bool NewFolder = false;  // the destination does not exist: Incoming is renamed to it
  bool NewRow = false;     // a catalogue row is added for it once its files are in place
  // False while the archive is extracted and checked: an interruption is undone (the
  // scratch folder goes, nothing else changed). True once everything is checked and the
  // old database closed: an interruption is finished.
  bool Committed = false;
  QStringList Files;       // the plain files of Incoming when committed

  bool operator==(const TRestoreJournal&) const = default;
};

QString RestoreJournalFile();
bool WriteRestoreJournal(const TRestoreJournal& journal);
// False when no restore is recorded, or the record cannot be read.
bool ReadRestoreJournal(TRestoreJournal& journal);
bool RemoveRestoreJournal();

// The scratch folders of a restore into Destination: inside it when it exists, beside it
// (hidden) when it is a new folder.
QString RestoreIncomingFolder(const QString& destination, bool newFolder);
QString RestoreHeldFolder(const QString& destination);
// The plain files of a database folder, those a restore replaces: every file whose name
// does not start with "." (the scratch folders and half-written records are hidden).
QStringList DatabaseFiles(const QString& folder);

// Rolls a committed restore forward: the destination's old plain files are set aside in
// Held, the files of Incoming moved in (or Incoming renamed to a new destination), the
// folder synced, the catalogue row added when asked for, the record removed, the scratch
// folders removed. Every step looks at what is already done, so it can run again after an
// interruption at any point. False when a step fails (the record stays).
bool CompleteRestore(TDM_FieldData& dataModule, const TRestoreJournal& journal);
// Takes a restore back: files already moved in go back to Incoming, the old files come back
// from Held, the scratch folders and the record go. False when a step fails.
bool UndoRestore(const TRestoreJournal& journal);
// At start-up, before a database is chosen: an interrupted restore is finished when it was
// committed and undone otherwise. True when none was recorded or it is dealt with;
// otherwise reports and returns false.
bool FinishInterruptedRestore(TDM_FieldData& dataModule);

// ---- at opening

// The program's own table folders (Common, Local), before the catalogue is opened: table
// files set aside by an interrupted repair or creation are put back (RecoverTableFiles).
void RecoverProgramFolders();
// A field database folder, before it is upgraded and its tables opened: table files set
// aside by an interrupted repair or creation are put back, the scratch folders of an
// interrupted extraction or restore and the half-written records of WriteFileDurably are
// removed, an interrupted deletion is finished. False when the deletion cannot be finished
// (reported).
bool RecoverDatabaseFolder(const QString& folder);

// Backing a field database folder up into a zip archive and restoring one, with the two
// commands of the main window's Utilities menu that start them.
#pragma once

#include <QString>

class TDM_FieldData;

enum TMaintenanceResult { mtrFailed, mtrCancelled, mtrDone };

// Archives every plain file of DatabasePath into DestinationFolder + FileName (or
// "Backup_" + time stamp + ".zip" when FileName is empty; a default name already taken in
// that second gets "_1", "_2", ... so no earlier backup is replaced). Pending edits are
// stored first and DatabaseInfo.dat receives the description and path. A missing
// DatabasePath is mtrDone with an empty ArchiveName; ArchiveName is the file written.
TMaintenanceResult BackupDatabase(TDM_FieldData& dataModule, const QString& description, const QString& databasePath,
                                  QString& archiveName, const QString& fileName, const QString& destinationFolder);

// Restores ArchiveFile: the description and path come from the archive's own
// DatabaseInfo.dat (the user is asked for a description when it has none). When the
// catalogue holds the description, the user chooses: replace that database (its folder is
// overwritten after a temporary backup in Temp), restore the archive as a new database under
// a description typed then (blank and catalogued ones refused), or cancel (mtrCancelled,
// nothing changed). A new description goes to the archive's folder, or to a new "DB_"
// folder when that folder exists, is not an absolute path, cannot be made one level deep or
// is one of the program's folders.
//
// Crash safe (pRecovery.h): the restore is recorded first; the archive is extracted into a
// scratch folder (inside the destination, or beside a new one) and every table in it must
// open as a table file and pass the check of VerifyTable (SQLite's quick check: every page
// and tree read), or the restore is refused naming the file and nothing changes. Only then is the old database closed and the record committed:
// the old files are set aside, the new ones moved in (a new folder is renamed into place in
// one step), and a new description is catalogued once its folder is complete. A crash
// before the commit is undone at the next start, one after it is finished, so the folder
// holds the old database or the restored one, never a mix. Once the current database was
// closed, the destination is opened at the end however the restore went (the database that
// was open, when a new folder did not come about).
TMaintenanceResult RestoreDatabase(TDM_FieldData& dataModule, const QString& archiveFile);

// "&Backup Current Database": asks for the archive name, backs up the current database
// and opens it again. True when the current database is open again afterwards.
bool mnuiBackupDatabaseClick(TDM_FieldData& dataModule);

// "Restore Database": confirmation, archive choice, RestoreDatabase and its outcome shown.
TMaintenanceResult mnuiRestoreDatabaseClick(TDM_FieldData& dataModule);

// File steps that a crash cannot leave half done: every operation that spans files takes
// its steps through these routines (docs/storage.md, "Crash safety"). Each one is one
// step of the crash tests' seam (pCrashPoint.h).
//
// A rename is atomic: after a crash the name holds either the old file or the new one.
// Syncing a folder makes its renames, creations and deletions survive a power cut.
#pragma once

#include <QByteArray>
#include <QString>

// Flushes the entries of Folder (names created, renamed or removed in it) to disk.
bool SyncFolder(const QString& folder);
// Flushes the content of a file to disk.
bool SyncFile(const QString& file);
// Flushes every plain file of Folder, then the folder itself.
bool SyncFolderFiles(const QString& folder);

// Renames From to To (a file or a folder), replacing a file of that name. With Sync the
// folder of To, and the folder of From when it differs, are synced afterwards.
bool RenameFile(const QString& from, const QString& to, bool sync = true);
// As RenameFile, but never replaces anything: false when To exists.
bool RenameFileNoReplace(const QString& from, const QString& to, bool sync = true);

// Deletes a file (not synced: callers delete only what a crash may leave behind).
// True when no file of that name is left.
bool RemoveFile(const QString& path);
// Deletes a folder with everything below it. True when it is gone.
bool RemoveFolder(const QString& folder);

// Makes one folder level and syncs its parent. True when the folder was made now.
bool MakeFolder(const QString& folder);

// Writes Bytes to Path all at once: into a hidden file beside it (".<name>.acr-new"),
// synced, renamed over Path, and the folder synced. A crash leaves the old file or the new
// one, never a part; the hidden file of an interrupted write is the only leftover.
bool WriteFileDurably(const QString& path, const QByteArray& bytes);
// The hidden name WriteFileDurably writes first.
QString DurableWriteTempName(const QString& path);

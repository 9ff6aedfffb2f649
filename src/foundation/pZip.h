// Zip archives of a folder's files (deflate, level 9).
#pragma once

#include <QString>

// Archives the files of Folder (with IncludeSubfolders, those of its subfolders too, stored
// with their relative paths; without, the folder's own files by name). ".zip" is appended
// when ArchiveName does not contain it (case-sensitive). An existing archive is replaced.
// The archive is written as "<archive>.acr-partial" and renamed once complete and on disk;
// what an interrupted run left in the archive's folder is removed first. True when at
// least one file went in; otherwise no archive is left behind.
bool ZipFolder(const QString& folder, const QString& archiveName, bool includeSubfolders);

// The archive name ZipFolder and UnzipAll use for Name: Name + ".zip" when Name does not
// contain ".zip" (case-sensitive).
QString WithZipExtension(const QString& name);

// Extracts every file of the archive into DestinationFolder by its base name (stored folders
// are not recreated), replacing files of the same name, read-only ones included. ".zip" is
// appended as for ZipFolder. A missing destination is created one level deep; when that
// fails the error is reported.
//
// All or nothing: every entry is extracted and checked (length and checksum) in a scratch
// folder inside the destination (".acr-unzip") and only then moved in. An archive that is
// corrupt, whose entries are absolute, climb with "..", are links or repeat a name, or
// that would expand past the free space, or an entry to more than 1,000 times its
// compressed size and over 100 MB, extracts nothing: the destination stays byte for byte
// as it was (a destination made here is removed again). Extracted files get the user's
// default permissions, never the archive's; they keep the stored modification time.
// True when at least one file was extracted.
bool UnzipAll(const QString& destinationFolder, const QString& archiveName);

// As UnzipAll for the entries whose base name matches FileName (wildcards "*" and "?",
// letter case ignored); ArchiveName is used unchanged.
bool UnzipFile(const QString& destinationFolder, const QString& archiveName, const QString& fileName);

// Extracts every entry of ArchiveFile (used as given) straight into EmptyFolder, an empty
// scratch folder of the caller's, with the checks of UnzipAll. The files' writing to disk
// is started, not waited for (SyncFolderFiles waits, once the caller has done its own
// checks meanwhile). False when the archive is refused or holds no file; the caller then
// removes the folder.
bool ExtractArchive(const QString& emptyFolder, const QString& archiveFile);

// The name of the scratch folder UnzipAll works in inside its destination.
QString ExtractionScratchName();

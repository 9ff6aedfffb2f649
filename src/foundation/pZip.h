// Zip archives of a folder's files (deflate, level 9).
#pragma once

#include <QString>

// Archives the files of Folder (with IncludeSubfolders, those of its subfolders too, stored
// with their relative paths; without, the folder's own files by name). ".zip" is appended
// when ArchiveName does not contain it (case-sensitive). An existing archive is replaced.
// True when at least one file went in; otherwise no archive is left behind.
bool ZipFolder(const QString& folder, const QString& archiveName, bool includeSubfolders);

// The archive name ZipFolder and UnzipAll use for Name: Name + ".zip" when Name does not
// contain ".zip" (case-sensitive).
QString WithZipExtension(const QString& name);

// Extracts every file of the archive into DestinationFolder by its base name (stored folders
// are not recreated), replacing files of the same name, read-only ones included. ".zip" is
// appended as for ZipFolder. A missing destination is created one level deep; when that
// fails the error is reported. An archive that is corrupt, or whose entries are absolute,
// climb with "..", are links or repeat a name, extracts nothing. True when at least one
// file was extracted.
bool UnzipAll(const QString& destinationFolder, const QString& archiveName);

// As UnzipAll for the entries whose base name matches FileName (wildcards "*" and "?",
// letter case ignored); ArchiveName is used unchanged.
bool UnzipFile(const QString& destinationFolder, const QString& archiveName, const QString& fileName);

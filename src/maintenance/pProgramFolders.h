// Folders whose files belong to the program rather than to one field database.
#pragma once

#include <QString>

// True for the application, shipped and program folders, a folder above one of them, and their
// subfolders named Common, TblDef, TblDefCommon, UpdateCommonTables, Local, Settings, Pictures,
// Backup, Temp, TempLists, Reports. Removing or restoring a database never empties one.
bool IsProgramFolder(const QString& folder);

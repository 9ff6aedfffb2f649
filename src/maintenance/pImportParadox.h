// Importing a field database kept in Paradox table files, with the lists of a Paradox
// common folder, into a new catalogued database.
#pragma once

#include <QString>

#include "pBackupRestore.h"

class TDM_FieldData;

// Full name of the helper program that reads one Paradox table (beside the executable).
QString GetParadoxReaderProgram();

// Imports the Paradox tables of SourceFolder into a new database described by Description,
// and, when CommonFolder is not empty, appends the rows of its Paradox list tables whose
// text is not yet in the common list. The tables are read by the helper program (each run
// limited to ReaderTimeLimitMs), the user confirms what was read, the new database is built
// and upgraded in a scratch folder of Temp and catalogued only when complete; the list rows
// are committed with it. A failure or a No leaves the catalogue, the common lists and the
// current database as they were. NewFolder receives the new database's folder; the summary
// is shown and written to ImportLog.txt there.
TMaintenanceResult ImportParadoxDatabase(TDM_FieldData& dataModule, const QString& sourceFolder,
                                         const QString& commonFolder, const QString& description,
                                         QString& newFolder, int readerTimeLimitMs = 120000);

// "Import Paradox Database...": asks for the folder, the description and optionally a
// common folder, then imports. The current database stays open.
TMaintenanceResult mnuiImportParadoxDatabaseClick(TDM_FieldData& dataModule);

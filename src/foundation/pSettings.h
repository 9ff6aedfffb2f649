// The four values of ACR_Settings.ini and the two operations that read and write them.
// The data module keeps its own copy of the values and calls these at its creation,
// after every switch of the current database and at its destruction.
#pragma once

#include <QString>

struct TACRSettings {
  QString DatabasePath;         // [Directories] Database Path
  QString DatabaseDescription;  // [Information] Database Description
  QString ReportsPath;          // [Directories] Reports Path
  QString YearFilter;           // [Defaults] Year Filter
};

// Reads the settings file of the application folder and repairs what is missing or unusable:
// an empty database path makes the description "Main Database" (both written back); a path
// whose folder is gone clears both in memory only; a missing reports folder becomes the
// application folder's "Reports" and an empty year the current year (each written back).
// False when a write-back fails; the values read so far stay. A file larger than
// kMaxIniFileBytes is reported (LogError) and read as empty; it is never written over.
bool ReadSettings(TACRSettings& settings);

// Writes the four values in the order Database Path, Database Description, Reports Path,
// Year Filter. False when any write fails.
bool WriteSettings(const TACRSettings& settings);

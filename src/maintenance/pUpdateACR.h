// The version check and upgrade of a field database when it is opened, and the record of
// the program version kept in each database folder (DatabaseInfo.dat).
#pragma once

#include <QDate>
#include <QString>

class TDM_FieldData;

inline constexpr const char* kDatabaseInfoFileName = "DatabaseInfo.dat";
inline constexpr const char* kUpdateLogFileName = "UpdateLogFile.txt";
inline constexpr const char* kDatabaseInfoSection = "Database Info";

// True when InfoFile is missing, names another program file (compared after upper-casing)
// or another version (compared exactly), or cannot be read.
bool DatabaseNeedsUpgrade(const QString& infoFile);

// Brings the database in DatabasePath up to the running version when DatabaseNeedsUpgrade
// says so: a safety backup in Temp, the structure updates of the field and the common
// database, the seeding date strings, new list rows, the merge of the shipped common
// tables, the ID counter, and a new DatabaseInfo.dat. True when no upgrade was due or it
// completed (the user is told); false after the failure was reported. The steps' lines are
// appended to UpdateLogFile.txt however the upgrade ended.
bool UpgradeDatabase(TDM_FieldData& dataModule, const QString& description, const QString& databasePath);

// Makes every opening of a field database by the data module run UpgradeDatabase first.
void InstallDatabaseUpgrade(TDM_FieldData& dataModule);

// Writes Application, Version, Database Description, Database Path and Table Definitions
// Path into DatabaseInfo.dat of DatabasePath; reports and returns false when it cannot.
bool WriteDatabaseInfo(const QString& description, const QString& databasePath);

// Sets "SeedingDateString" of every row of Crops in DatabasePath to "Seeding Date" as
// yyyymmdd (empty without a date), all rows in one transaction. On failure reports it and
// throws EAbort.
bool UpdateSeedingDateStrings(const QString& databasePath);

// Fills the empty list tables of the database from the template archive's copies.
bool UpdateNewLists(const QString& databasePath);

// Merges the rows of every table of UpdateCommonTables into the common table of the same
// name: a row replaces the common row with the same first field, new rows are added.
bool MergeCommonTables();

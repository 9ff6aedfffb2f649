// Checking, repairing and re-indexing every table file of a folder.
#pragma once

#include <QString>
#include <QStringList>

class TDM_FieldData;

// Outcome of a folder pass: every table done, at least one table failed, the pass failed.
enum : unsigned char { optDone = 4, optTableFailed = 1, optFailed = 0 };

// Repairs, then re-indexes, every "*.db" table of Folder: optDone when both passes did,
// optTableFailed when either did not, optFailed when the folder cannot be listed.
unsigned char OptimizeFolder(const QString& folder);

// Verifies each listed table file of Folder (names with extension) and rebuilds it when it
// is damaged; a table that cannot be verified or rebuilt makes the outcome optTableFailed
// and the pass goes on. Files that vanished are skipped. Shows "Optimizing tables...".
unsigned char RepairTables(const QString& folder, const QStringList& tables);
// Regenerates every index of each listed table. Shows "Re-indexing tables...".
unsigned char ReindexTables(const QString& folder, const QStringList& tables);

// "&Optimize Databases": after the confirmation, closes the current database, optimizes its
// folder, the Local folder and the Common folder, tells the outcome of the current folder,
// and opens the current database again however the work ended.
void mnuiOptimizeDatabasesClick(TDM_FieldData& dataModule);

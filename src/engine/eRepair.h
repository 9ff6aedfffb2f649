// Checking and mending table files.
#pragma once

#include <QString>
#include <QStringList>

// How thoroughly VerifyTable reads the file: vdFull is SQLite's integrity check (every
// page, every row against every index); vdQuick its quick check (every page and the
// structure of every tree, without matching index entries to rows), a few times faster.
enum class TVerifyDepth { vdFull, vdQuick };

// Checks a table file: the SQLite integrity check and this engine's metadata. Returns
// true when sound; otherwise false and, when Problem is given, what is wrong. Raises
// EDatabaseError only when the file cannot be opened at all (missing, locked).
bool VerifyTable(const QString& filePath, QString* problem = nullptr, TVerifyDepth depth = TVerifyDepth::vdFull);

// Verifies the file and, when it is damaged, rebuilds it from its own structure,
// keeping every row that can still be read; the rebuilt file is packed. A sound file is
// left as it is. Returns true when a rebuild took place. The rebuilt file is written as
// "<name>.rebuild" and swapped in when complete; the damaged original is kept beside the
// file as "<name>.damaged" until the rebuilt one is in place. EDatabaseError when the file
// cannot be rebuilt (its structure is unreadable, it is locked, the folder is read-only).
bool RepairTable(const QString& filePath);

// Puts back what an interrupted RepairTable or CreateTable left in Folder: a table whose
// file is missing gets the complete one of "<name>.rebuild" (the rebuilt file, when it
// passes VerifyTable) and "<name>.damaged" (the original) back under its name; beside a
// table that is in place the two are leftovers and are removed, as is every
// "<name>.creating". Returns the names of the tables put back.
QStringList RecoverTableFiles(const QString& folder);

// Regenerates every index of the table (primary and secondary).
void ReindexTable(const QString& filePath);

// Packs the file: gives free pages back to the file system.
void PackTable(const QString& filePath);

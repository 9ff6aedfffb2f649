// Crash tests in the manner of SQLite's: a child process (a fork of this test program) runs
// one operation and is killed (SIGKILL) at its Nth file step, for every N until the
// operation completes; after each kill a fresh start runs in this process, and the checks
// must hold. The kill point is the seam of pCrashPoint.h (ACRELINE_CRASH_AT_STEP).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// An operation the child runs on an installation (an application folder).
struct TCrashScenario {
  const char* Name;
  // Builds the installation the operation starts from (in this process, app folder set).
  void (*Prepare)(const QString& appFolder);
  // Runs the operation in the child; true when it reports success.
  bool (*Run)(const QString& appFolder);
  // Whether the fresh start must always end at the state after the operation (an upgrade
  // is simply run again); otherwise the state before is as good.
  bool AlwaysFinished;
};

const TCrashScenario* FindCrashScenario(const QString& name);
extern const TCrashScenario kCrashScenarios[];
extern const int kCrashScenarioCount;

// How a child ended.
struct TChildOutcome {
  bool Killed = false;    // by SIGKILL at the crash point
  bool Finished = false;  // returned normally with status 0
  int Status = -1;        // exit status when it returned, signal number when killed otherwise
  int Steps = -1;         // file steps the operation took (Finished only)
  bool Succeeded = false; // the operation reported success (Finished only)
};

// Runs the scenario in a child process on AppFolder, killed at step CrashAt (0: never):
// the child sets ACRELINE_CRASH_AT_STEP to CrashAt just before the operation starts, so that
// step 1 is the operation's first file step.
TChildOutcome RunChild(const QString& scenario, const QString& appFolder, int crashAt);

// What the checks compare: the catalogue (description -> path), and for every catalogued
// folder and the Common folder, every table's rows in row order.
struct TInstallationState {
  QMap<QString, QString> Catalogue;
  QMap<QString, QString> Tables;  // "<folder key>/<table file, lower case>" -> rows as text
  bool operator==(const TInstallationState&) const = default;
};

// A fresh start on AppFolder, as the program makes one: the data module is created, the
// current database recovered, upgraded when due and opened. Returns the texts shown.
QStringList FreshStart(const QString& appFolder, bool* opened);

// The state of the installation; Problems receives every broken rule: a table of a
// catalogued folder missing or failing the integrity check, a catalogued folder missing,
// a record of an unfinished operation or a scratch folder left, the counter behind the IDs.
TInstallationState CheckInstallation(const QString& appFolder, QStringList& problems);

// Copies a folder tree (files and folders, hidden ones included).
bool CopyTree(const QString& from, const QString& to);

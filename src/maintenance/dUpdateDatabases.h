// Brings the tables of a database folder in line with the definition tables of a
// definitions folder: creates missing tables, appends missing fields, changes fields whose
// description differs, and adds or replaces indexes. Never deletes a table or a field.
// What it does is collected as log lines; one successful run replaces the log file with them.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "eFieldDefs.h"
#include "pTableDefinitions.h"

class TLogFile;
class TTableStructure;

enum TFieldStatus { fsChanged, fsUnchanged, fsNew, fsError };

// One run's working state: the definitions of the folder, the table being changed and
// the field description being compared. Created for one run and freed at its end.
class TdmodUpdateDatabases {
public:
  explicit TdmodUpdateDatabases(TLogFile& log);
  ~TdmodUpdateDatabases();
  TdmodUpdateDatabases(const TdmodUpdateDatabases&) = delete;
  TdmodUpdateDatabases& operator=(const TdmodUpdateDatabases&) = delete;

  // Both folders with a trailing "/". Handles every table of Tables.DB in "Table ID"
  // order; stops at the first table that fails. Reports Error 91 itself.
  bool UpdateAllTables(const QString& definitionsFolder, const QString& databaseFolder);
  // An existing table: its fields, then its indexes. Reports Error 92 itself.
  bool UpdateTableStructure(const QString& databaseFolder, const QString& tableName, int tableID);
  // Compares the working descriptor with the table set by UpdateTableStructure.
  TFieldStatus GetFieldStatus();
  // Reports Error 93 itself.
  bool AddIndexesToTable(const QString& databaseFolder, const QString& tableName, int tableID);
  // A table missing from the folder. Reports Error 93 itself.
  bool CreateNewTable(const QString& databaseFolder, const QString& tableName, int tableID);
  // A file at the table's name that is not a table file: the user is told its name and
  // asked whether to repair it. Yes rebuilds it (RepairTable) or, when nothing of its
  // structure can be read, keeps it as "<file>.damaged-<time stamp>" and creates the table
  // anew from its definition. No, or a repair that fails, is reported: false.
  bool RepairDamagedTable(const QString& databaseFolder, const QString& filePath, const TTableDefinition& definition);

  // The working descriptor (filled from each field row) and the table being changed.
  TFieldDef& Descriptor() { return FDescriptor; }
  void SetRestructureTable(const QString& filePath);

private:
  const TTableDefinition& Definition(int tableID) const;
  void StepCurrent(const QString& caption);

  TLogFile& FLog;
  QList<TTableDefinition> FDefinitions;
  QHash<int, qsizetype> FByID;
  std::unique_ptr<TTableStructure> FRestructureTable;
  TFieldDef FDescriptor;
  // The two-bar progress: the current table's bar and the entire run's bar.
  QString FEntireCaption;
  int FCurrentMax = 0;
  int FCurrentStep = 0;
  int FEntireStep = 0;
};

// One run over DefinitionsFolder and DatabaseFolder (taken as given for the log header and
// with a trailing "/" for the work). On success LogFile is replaced by the run's lines and
// the result is true; on failure the log file is left as it was.
bool UpdateDatabaseStructures(const QString& definitionsFolder, const QString& databaseFolder,
                              const QString& logFile);

// The program's full file name as written to the logs and DatabaseInfo.dat.
QString GetApplicationFileName();
// GetFileVersionText of the running program, read once.
QString GetApplicationVersionText();

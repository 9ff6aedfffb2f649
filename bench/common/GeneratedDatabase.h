// A large field database for the benchmarks, generated from the staged template archive.
//
// The generated set lives in a cache folder under /tmp and is made once per size and per
// template: later calls (and later benchmark programs) reuse it. It holds
//   <cache>/App/        a copy of the staged application folder's Common/, TblDef/,
//                       TblDefCommon/, UpdateCommonTables/ and an empty Local/; the
//                       catalogue Databases.db has one row, "Main Database", naming
//                       <cache>/FieldData, and the IDTable.db counter is above every ID used;
//   <cache>/FieldData/  the field database: the tables of EmptyACRTables.zip with
//                       Fields rows, CropsPerField crops per field, and DetailRows rows
//                       spread evenly over the eleven detail tables (four under the fields,
//                       seven under the crops; Disposals.db stays empty).
// No DatabaseInfo.dat is written: opening the database through the data module runs the
// version upgrade first unless the benchmark writes one.
//
// Values are deterministic: the same sizes give the same rows. Every record ID is unique,
// every child names an existing parent, list-valued fields hold values of the shipped
// lists, "SeedingDateString" matches "Seeding Date", and "Cost" is rate times cost per unit.
#pragma once

#include <QString>

struct TGeneratedDatabaseSize {
  int Fields = 5000;
  int CropsPerField = 10;
  int DetailRows = 400000;
};

// A farm of Fields fields in the default proportions: 10 crops and 80 detail rows a field.
inline TGeneratedDatabaseSize FarmOf(int fields) { return {fields, 10, fields * 80}; }

struct TGeneratedDatabase {
  QString AppFolder;       // the application folder copy (SetAppFolder points the program at it)
  QString DatabaseFolder;  // the field database folder
  int Fields = 0;
  int Crops = 0;
  int DetailRows = 0;
  int LastID = 0;          // the largest record ID used (the counter's value)
};

// The cached set of this size, generated first when missing. Benchmarks that only read may
// use it in place; those that change data work on a CopyGeneratedDatabase. Aborts the
// program with a message on stderr when the staged template is missing or a write fails.
TGeneratedDatabase GeneratedDatabase(const TGeneratedDatabaseSize& size = {});

// A private copy of the cached set of this size in Folder (created; emptied first), with
// the catalogue row pointing at the copy's field database.
TGeneratedDatabase CopyGeneratedDatabase(const QString& folder, const TGeneratedDatabaseSize& size = {});

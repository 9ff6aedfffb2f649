/*
 * Stores a batch of imported field boundaries so that an interruption can be finished later.
 * StoreBoundaryImport assigns record IDs, writes the batch as a JSON record in the database
 * folder, applies it with ApplyBoundaryImport inside one transaction over Fields.DB and
 * FieldBoundaries.DB, and then removes the record. When a failure comes after committing began,
 * FinishFromRecord replays the record, either at once or through FinishPendingBoundaryImport at
 * the next opening. A replay gives the same rows because the IDs and the timestamp are fixed in
 * the record, fields already present are skipped, and boundaries are replaced by field.
 */
#include "pBoundaryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eQuery.h"
#include "eTable.h"
#include "eTransaction.h"
#include "pCommon.h"
#include "pCommonDB.h"

namespace {

// The source name passed to LogError with the report of a failed finish.
const QString kSource = QStringLiteral("DM_FieldData");
const QString kFields = QStringLiteral("Fields.DB");
const QString kBoundaries = QStringLiteral("FieldBoundaries.DB");

QString RecordFile(const QString& databaseFolder) {
  return QDir(databaseFolder).filePath(QString::fromLatin1(kPendingBoundaryImportFileName));
}

// Every Field ID in Fields.DB, read once before any append, as the set of fields that need no new
// row.
QSet<qint64> FieldIDs(TDatabase& database) {
  QSet<qint64> ids;
  TQuery query(database);
  query.Open(TSelectStatement().From(kFields).Column(QStringLiteral("Field ID")));
  for (; !query.Eof(); query.Next()) ids.insert(query.Value(0).toLongLong());
  return ids;
}

// Stores every item inside one transaction per file, committed one after the other. Run
// again over what it already stored it gives the same rows: a new field already there is
// kept, a size is set again, the field's boundary is replaced again.
// Committing is set once the commits start: a failure from then on may have left some
// files committed.
void ApplyBoundaryImport(TDatabase& database, const TBoundaryImport& import, bool* committing = nullptr) {
  // Locks both files for the whole batch; a throw anywhere before the commit skips it.
  TMultiFileTransaction transaction(database, {kFields, kBoundaries});
  transaction.Begin();
  const QSet<qint64> existing = FieldIDs(database);
  TTable fields(&database, kFields);
  TTable boundaries(&database, kBoundaries);
  fields.Open();
  boundaries.Open();
  TQuery query(database);
  for (const TBoundaryImportItem& item : import.Items) {
    // A replay finds a new field stored by an earlier partial run in existing, and so does not
    // append it a second time.
    if (!existing.contains(item.FieldID)) {
      // An item without a name is expected to be a field that already exists, so its absence is an
      // error rather than a reason to create a field.
      if (item.FieldName.isEmpty())
        throw EDatabaseError(QStringLiteral("the field with the ID %1 does not exist").arg(item.FieldID),
                             EDatabaseError::ekNotFound);
      fields.Append();
      fields.FieldByName(QStringLiteral("Field ID")).SetAsInteger(item.FieldID);
      fields.FieldByName(QStringLiteral("Field Name")).SetAsString(item.FieldName);
      fields.FieldByName(QStringLiteral("Size Units")).SetAsString(item.SizeUnits);
      fields.FieldByName(QStringLiteral("Leased")).SetAsString(QStringLiteral("N"));
      fields.FieldByName(QStringLiteral("Date Entered")).SetAsDateTime(import.Imported);
      fields.FieldByName(QStringLiteral("Date Last Modified")).SetAsDateTime(import.Imported);
      if (!fields.Post()) throw EDatabaseError(QStringLiteral("the new field could not be stored"), EDatabaseError::ekGeneral);
    }
    // The size is set by an update on the ID, so a field appended just above is updated too, and
    // repeating the update writes the same values.
    if (item.SetSize)
      query.ExecSQL(TUpdateStatement()
                        .Table(kFields)
                        .Set(QStringLiteral("Size"), TSqlExpr::Value(item.Size))
                        .Set(QStringLiteral("Date Last Modified"), TSqlExpr::Value(import.Imported))
                        .Filter(TSqlExpr::FieldEquals(QStringLiteral("Field ID"), item.FieldID)));
    // Deleting every boundary of the field first makes the import a replacement. On a replay it
    // also removes the copy stored by the earlier run, which is then appended again with the same
    // BoundaryID.
    transaction.Execute(TDeleteStatement().From(kBoundaries).Filter(ParentCondition(QStringLiteral("Field ID"), item.FieldID)));
    boundaries.Append();
    boundaries.FieldByName(QStringLiteral("Boundary ID")).SetAsInteger(item.BoundaryID);
    boundaries.FieldByName(QStringLiteral("Field ID")).SetAsInteger(item.FieldID);
    boundaries.FieldByName(QStringLiteral("Geometry")).SetAsString(item.Geometry);
    boundaries.FieldByName(QStringLiteral("Source")).SetAsString(item.Source);
    boundaries.FieldByName(QStringLiteral("Imported")).SetAsDateTime(import.Imported);
    boundaries.FieldByName(QStringLiteral("Area Hectares")).SetAsFloat(item.AreaHectares);
    boundaries.FieldByName(QStringLiteral("Perimeter Metres")).SetAsFloat(item.PerimeterMetres);
    if (!boundaries.Post()) throw EDatabaseError(QStringLiteral("the boundary could not be stored"), EDatabaseError::ekGeneral);
  }
  fields.Close();
  boundaries.Close();
  // Set before Commit, so the caller can tell a failure during committing, which may leave some
  // files committed, from one that stored nothing.
  if (committing) *committing = true;
  transaction.Commit();
}

}  // namespace

namespace {
// Stores the recorded import again, on a connection of its own, and removes the record.
// True when nothing is recorded or the import is done.
bool FinishFromRecord(const QString& databaseFolder) {
  // No record file means no interrupted import.
  if (!QFileInfo::exists(RecordFile(databaseFolder))) return true;
  TBoundaryImport import;
  // Recorded in one step: a record that cannot be read was never complete, and nothing
  // was committed after it.
  if (!ReadPendingBoundaryImport(databaseFolder, import)) return RemoveFile(RecordFile(databaseFolder));
  try {
    // A connection of its own, opened on the folder only for the replay.
    TDatabase database;
    database.SetPath(databaseFolder);
    database.Connect();
    ApplyBoundaryImport(database, import);
    // The result of the removal is not checked; a leftover record would be replayed at the next
    // opening to the same rows.
    RemoveFile(RecordFile(databaseFolder));
    return true;
  } catch (...) {
    // Any failure keeps the record for the next attempt.
    return false;
  }
}
}  // namespace

// IDs are written as JSON numbers, which are doubles; IDs from GetNextIDs are at most 0x7fffffff
// and so read back exactly.
bool WritePendingBoundaryImport(const QString& databaseFolder, const TBoundaryImport& import) {
  QJsonArray items;
  for (const TBoundaryImportItem& item : import.Items)
    items.append(QJsonObject{{QStringLiteral("FieldID"), double(item.FieldID)},
                             {QStringLiteral("FieldName"), item.FieldName},
                             {QStringLiteral("SizeUnits"), item.SizeUnits},
                             {QStringLiteral("SetSize"), item.SetSize},
                             {QStringLiteral("Size"), item.Size},
                             {QStringLiteral("BoundaryID"), double(item.BoundaryID)},
                             {QStringLiteral("Geometry"), item.Geometry},
                             {QStringLiteral("Source"), item.Source},
                             {QStringLiteral("AreaHectares"), item.AreaHectares},
                             {QStringLiteral("PerimeterMetres"), item.PerimeterMetres}});
  // Imported keeps its milliseconds, so a replay stamps the rows with the time the first attempt
  // used.
  const QJsonObject record{{QStringLiteral("Imported"), import.Imported.toString(Qt::ISODateWithMs)},
                           {QStringLiteral("Items"), items}};
  return WriteFileDurably(RecordFile(databaseFolder), QJsonDocument(record).toJson(QJsonDocument::Compact));
}

// False when the file is missing or is not a JSON object, or when the timestamp or any item's IDs
// are unusable; import is reset first, so after false it may be partly filled.
bool ReadPendingBoundaryImport(const QString& databaseFolder, TBoundaryImport& import) {
  QFile file(RecordFile(databaseFolder));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonObject record = document.object();
  import = {};
  import.Imported = QDateTime::fromString(record.value(QStringLiteral("Imported")).toString(), Qt::ISODateWithMs);
  if (!import.Imported.isValid()) return false;
  for (const QJsonValue& value : record.value(QStringLiteral("Items")).toArray()) {
    const QJsonObject o = value.toObject();
    TBoundaryImportItem item;
    item.FieldID = qint64(o.value(QStringLiteral("FieldID")).toDouble());
    item.FieldName = o.value(QStringLiteral("FieldName")).toString();
    item.SizeUnits = o.value(QStringLiteral("SizeUnits")).toString();
    item.SetSize = o.value(QStringLiteral("SetSize")).toBool();
    item.Size = o.value(QStringLiteral("Size")).toDouble();
    item.BoundaryID = qint64(o.value(QStringLiteral("BoundaryID")).toDouble());
    item.Geometry = o.value(QStringLiteral("Geometry")).toString();
    item.Source = o.value(QStringLiteral("Source")).toString();
    item.AreaHectares = o.value(QStringLiteral("AreaHectares")).toDouble();
    item.PerimeterMetres = o.value(QStringLiteral("PerimeterMetres")).toDouble();
    // A written record always has its IDs assigned, so an ID below 1 marks a record that cannot be
    // replayed.
    if (item.FieldID < 1 || item.BoundaryID < 1) return false;
    import.Items.push_back(item);
  }
  return true;
}

bool StoreBoundaryImport(TDatabase& fieldDatabase, TTable& idTable, TBoundaryImport& import, QString& error) {
  error.clear();
  if (import.Items.empty()) return true;
  // The timestamp is fixed here once, so the first attempt and any replay write the same Date
  // Entered, Date Last Modified and Imported values.
  if (!import.Imported.isValid()) import.Imported = QDateTime::currentDateTime();
  int wanted = 0;
  // A new field (FieldID 0) needs two IDs, one for the field and one for its boundary; an existing
  // field needs one. Example: items [new, existing 7] want 3; with first 100 the new field gets
  // 100, its boundary 101, and field 7's boundary 102.
  for (const TBoundaryImportItem& item : import.Items) wanted += item.FieldID == 0 ? 2 : 1;
  const int first = GetNextIDs(idTable, QStringLiteral("ID"), wanted);
  // GetNextIDs returns 0 on any failure, and never returns 0 as a valid first ID.
  if (first == 0) {
    error = QStringLiteral("Error: cannot get new record IDs from the ID table.");
    return false;
  }
  qint64 next = first;
  for (TBoundaryImportItem& item : import.Items) {
    if (item.FieldID == 0) item.FieldID = next++;
    item.BoundaryID = next++;
  }
  const QString folder = fieldDatabase.Path();
  // The record is written before any change, so every committed change has a record to finish
  // from.
  if (!WritePendingBoundaryImport(folder, import)) {
    error = QStringLiteral("Error: cannot write the record of the import in the folder ") + folder + QStringLiteral(".");
    return false;
  }
  bool committing = false;
  try {
    ApplyBoundaryImport(fieldDatabase, import, &committing);
  } catch (const std::exception& e) {
    if (!committing) {
      // Nothing was committed: the record goes.
      RemoveFile(RecordFile(folder));
      error = QStringLiteral("Error: cannot store the field boundaries.\r") + QString::fromUtf8(e.what());
      return false;
    }
    // Some files may be committed: the import is finished from its record, now or at the
    // next opening.
    if (!FinishFromRecord(folder)) {
      error = QStringLiteral("Error: the import of the field boundaries was interrupted.\rIt is finished the next "
                             "time the database is opened.");
      return false;
    }
    return true;
  }
  // Everything is committed, so the record is no longer needed.
  RemoveFile(RecordFile(folder));
  return true;
}

// Run when a database folder is opened. It finishes or discards an interrupted import, and logs
// when the record has to wait for a later opening.
bool FinishPendingBoundaryImport(const QString& databaseFolder) {
  if (FinishFromRecord(databaseFolder)) return true;
  LogError(QStringLiteral("Error: cannot finish the import of field boundaries, which was interrupted.\r\nIt is "
                          "tried again the next time the database is opened.\r\nPlease contact Norvale for support."),
           kSource);
  return false;
}

/*
 * Creates table files and changes the structure of existing ones. CreateTable writes a complete
 * file under "<name>.creating" and only then renames it into place. TTableStructure keeps the
 * fields as stored next to an edited copy. AppendField and ReplaceField change only the copy, and
 * Apply rebuilds the data table from it inside an exclusive transaction, refusing when the stored
 * fields changed after loading. AddIndex and DeleteIndex change the file at once.
 */
#include "eStructure.h"

#include <QFile>
#include <QFileInfo>

#include "eErrors.h"
#include "eSqlite.h"
#include "eTableFile.h"
#include "eValues.h"
#include "pDurableFiles.h"

namespace {

// Splits a field list the way an index does, by wrapping it in a nameless index.
QStringList SplitFields(const QString& list) { return TIndexDef{QString(), list, 0}.FieldList(); }

// Two lists match when their split fields agree in order, compared without regard to case.
bool SameFieldList(const QString& a, const QString& b) {
  return SplitFields(a).join(QLatin1Char(';')).compare(SplitFields(b).join(QLatin1Char(';')), Qt::CaseInsensitive) == 0;
}

// Opens a file for a structure change: exclusive, and only when nothing of ours has it open.
std::unique_ptr<TSqliteDb> OpenForChange(const QString& path) {
  if (!QFileInfo(path).isFile())
    throw EDatabaseError(path, QStringLiteral("the table file does not exist"), EDatabaseError::ekNotFound);
  TableFormat::CheckNotOpen(path);
  auto db = std::make_unique<TSqliteDb>(path, false, false);
  TableFormat::CheckFormat(*db);
  TableFormat::Configure(*db);
  return db;
}

}  // namespace

QString CreatingTableName(const QString& filePath) { return filePath + QStringLiteral(".creating"); }

void CreateTable(const QString& filePath, const TFieldDefs& fields, const TIndexDefs& indexes) {
  if (QFileInfo::exists(filePath))
    throw EDatabaseError(filePath, QStringLiteral("the table file already exists"), EDatabaseError::ekGeneral);
  // All fields and indexes are validated before any file is touched.
  TableFormat::ValidateFields(filePath, fields);
  for (const TIndexDef& i : indexes) TableFormat::ValidateIndex(filePath, fields, TableFormat::NormalizeIndex(i));
  // Made complete under another name and only then renamed into place, so a crash never
  // leaves a part of a table at the table's name.
  const QString creating = CreatingTableName(filePath);
  auto removeCreating = [&creating] {
    QFile::remove(creating);
    QFile::remove(creating + QStringLiteral("-journal"));
  };
  // A stale ".creating" file and its journal are removed so the new file starts empty.
  removeCreating();  // left by an interrupted creation
  try {
    {
      // The inner block closes the handle before the rename, so the file is complete on disk when
      // it takes the name.
      TSqliteDb db(creating, false, true);
      TableFormat::Configure(db);
      TSqlTransaction tx(db);
      TableFormat::CreateMetadata(db);
      TableFormat::CreateDataTable(db, TableFormat::DataTable(), fields);
      TableFormat::WriteFields(db, fields);
      for (const TIndexDef& i : indexes) TableFormat::CreateIndex(db, fields, i);
      tx.Commit();
    }
    // The rename never replaces a file: if the name was taken in the meantime, the error says so.
    if (!RenameFileNoReplace(creating, filePath, true))
      throw EDatabaseError(filePath,
                           QFileInfo::exists(filePath) ? QStringLiteral("the table file already exists")
                                                       : QStringLiteral("the new table file cannot be put in place"),
                           EDatabaseError::ekGeneral);
  } catch (...) {
    removeCreating();
    throw;
  }
}

TTableStructure::TTableStructure(const QString& filePath) : FFilePath(filePath) { Reload(); }

void TTableStructure::Reload() {
  TTableFile file(FFilePath, true);
  // FStored is the structure on disk and FFields the edited copy; they start equal, with nothing
  // pending.
  FStored = file.Fields();
  FFields = FStored;
  FPending = false;
}

// Positions count from 1, one more than FindField's index.
int TTableStructure::FieldPosition(const QString& name) const { return TableFormat::FindField(FFields, name) + 1; }

TFieldDef TTableStructure::Field(int position) const {
  if (position < 1 || position > FFields.size())
    throw EDatabaseError(FFilePath, QStringLiteral("no field at position %1").arg(position), EDatabaseError::ekNotFound);
  return FFields[position - 1];
}

void TTableStructure::AppendField(const TFieldDef& def) {
  // Validation runs on a copy, so a refused change leaves the current fields as they were.
  TFieldDefs next = FFields;
  next << def;
  TableFormat::ValidateFields(FFilePath, next);
  FFields = next;
  FPending = true;
}

void TTableStructure::ReplaceField(int position, const TFieldDef& def) {
  if (position < 1 || position > FFields.size())
    throw EDatabaseError(FFilePath, QStringLiteral("no field at position %1").arg(position), EDatabaseError::ekNotFound);
  TFieldDefs next = FFields;
  next[position - 1] = def;
  TableFormat::ValidateFields(FFilePath, next);
  FFields = next;
  FPending = true;
}

void TTableStructure::Apply(bool pack) {
  if (!FPending) {
    if (pack) {
      auto db = OpenForChange(FFilePath);
      db->Exec(QStringLiteral("VACUUM"));
    }
    return;
  }
  auto db = OpenForChange(FFilePath);
  {
    TSqlTransaction tx(*db, "BEGIN EXCLUSIVE");
    const TFieldDefs onDisk = TableFormat::ReadFields(*db);
    // The file must still hold the fields loaded into FStored; if another change came in between,
    // Apply refuses with ekState rather than overwrite it.
    if (onDisk != FStored)
      throw EDatabaseError(FFilePath, QStringLiteral("the structure was changed by someone else; read it again"),
                           EDatabaseError::ekState);
    const TIndexDefs indexes = TableFormat::ReadIndexes(*db);

    // New table with the new fields; rows copied with their ids, values converted.
    const QString fresh = QuoteIdent(QStringLiteral("acr_rebuild"));
    // A rebuild table left by an earlier attempt is dropped first.
    db->Exec(QStringLiteral("DROP TABLE IF EXISTS ") + fresh);
    TableFormat::CreateDataTable(*db, fresh, FFields);
    QStringList oldCols, newCols, marks;
    for (const TFieldDef& f : FStored) oldCols << QuoteIdent(f.Name);
    for (const TFieldDef& f : FFields) {
      newCols << QuoteIdent(f.Name);
      marks << QStringLiteral("?");
    }
    TStatement read(db->Handle(),
                    QStringLiteral("SELECT rowid, %1 FROM %2").arg(oldCols.join(QStringLiteral(", ")), TableFormat::DataTable()),
                    FFilePath);
    TStatement write(db->Handle(),
                     QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (?, %3)")
                         .arg(fresh, newCols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     FFilePath);
    while (read.Step()) {
      write.Reset();
      write.Bind(1, read.ColumnInt(0));
      for (int i = 0; i < FFields.size(); ++i) {
        // Fields map by position: new field i takes the value of old field i, so a replaced field
        // keeps its data under its new definition, and an appended field (i at or past the old
        // count) gets NULL.
        const int from = i < FStored.size() ? i : -1;
        QVariant value;
        if (from >= 0) {
          // The stored value is read with the old definition, converted to the new one and written
          // in the new form; a single value that cannot convert aborts the whole transaction,
          // naming its record id and value.
          const QVariant native = StorageToNative(FStored[from], read.Column(from + 1));
          QVariant converted;
          QString error;
          if (!ToNative(FFields[i], native, converted, error))
            throw EDatabaseError(FFilePath,
                                 QStringLiteral("record %1 cannot keep its value '%2': %3")
                                     .arg(read.ColumnInt(0))
                                     .arg(NativeToText(FStored[from], native), error),
                                 EDatabaseError::ekValidation);
          value = NativeToStorage(FFields[i], converted);
        }
        write.Bind(i + 2, value);
      }
      write.Step();
    }
    // The read statement is reset so it no longer holds the old table, which SQLite will not drop
    // while a statement is active on it.
    read.Reset();
    db->Exec(QStringLiteral("DROP TABLE ") + TableFormat::DataTable());
    db->Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, TableFormat::DataTable()));
    // Indexes again, following renamed fields.
    db->Exec(QStringLiteral("DELETE FROM acr_indexes"));
    for (TIndexDef index : indexes) {
      QStringList list;
      // Index fields are renamed by position: if an index named old field 2 "Code" and field 2 is
      // now "CropCode", the index gets "CropCode"; names not found are kept as they are.
      for (const QString& f : index.FieldList()) {
        const int at = TableFormat::FindField(FStored, f);
        list << (at >= 0 ? FFields[at].Name : f);
      }
      index.Fields = list.join(QLatin1Char(';'));
      TableFormat::CreateIndex(*db, FFields, index);
    }
    TableFormat::WriteFields(*db, FFields);
    tx.Commit();
  }
  // VACUUM runs after the commit, since SQLite refuses it inside a transaction.
  if (pack) db->Exec(QStringLiteral("VACUUM"));
  FStored = FFields;
  FPending = false;
}

TIndexDefs TTableStructure::Indexes() const {
  TTableFile file(FFilePath, true);
  return file.Indexes();
}

QStringList TTableStructure::IndexNames() const {
  QStringList out;
  for (const TIndexDef& i : Indexes())
    if (!i.IsPrimary()) out << i.Name;
  return out;
}

bool TTableStructure::FindIndexForFields(const QString& fields, TIndexDef& found) const {
  const TIndexDefs all = Indexes();
  for (const TIndexDef& i : all)
    if (SameFieldList(i.Fields, fields)) {
      found = i;
      return true;
    }
  const QStringList wanted = SplitFields(fields);
  // An empty wanted list is matched only exactly, never as a prefix.
  if (wanted.isEmpty()) return false;
  // Otherwise an index whose leading fields are the wanted ones counts: "A" finds an index on
  // "A;B".
  for (const TIndexDef& i : all) {
    const QStringList have = i.FieldList();
    if (have.size() < wanted.size()) continue;
    bool prefix = true;
    for (int k = 0; k < wanted.size() && prefix; ++k) prefix = have[k].compare(wanted[k], Qt::CaseInsensitive) == 0;
    if (prefix) {
      found = i;
      return true;
    }
  }
  return false;
}

void TTableStructure::AddIndex(const TIndexDef& def) {
  auto db = OpenForChange(FFilePath);
  TSqlTransaction tx(*db, "BEGIN EXCLUSIVE");
  // The fields are read from the file, so this object's pending edits are not seen by the new
  // index.
  TableFormat::CreateIndex(*db, TableFormat::ReadFields(*db), def);
  tx.Commit();
}

void TTableStructure::DeleteIndex(const QString& name) {
  auto db = OpenForChange(FFilePath);
  TSqlTransaction tx(*db, "BEGIN EXCLUSIVE");
  for (const TIndexDef& i : TableFormat::ReadIndexes(*db))
    if (i.Name.compare(name, Qt::CaseInsensitive) == 0) {
      TableFormat::DropIndex(*db, i);
      tx.Commit();
      return;
    }
  // When nothing matched, the throw lets the transaction roll back; an empty name is reported as a
  // missing primary index.
  throw EDatabaseError(FFilePath,
                       name.isEmpty() ? QStringLiteral("the table has no primary index")
                                      : QStringLiteral("index \"%1\" not found").arg(name),
                       EDatabaseError::ekNotFound);
}

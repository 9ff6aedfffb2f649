#include "eTableFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "eValues.h"

namespace {
// Table files open in this process, by absolute path.
QHash<QString, int>& OpenFiles() {
  // Counts TTableFile objects per file key: the constructor adds one, the destructor removes one
  // and erases the entry at zero.
  static QHash<QString, int> files;
  return files;
}
QString FieldsTable() { return QString::fromLatin1(TableStorage::kFieldsTable); }
// canonicalFilePath resolves links and is empty for a file that does not exist, so the absolute
// path is the fallback; two paths to the same existing file then share one count.
QString FileKey(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
}  // namespace

namespace TableFormat {

// value() yields 0 for a key never counted, so a file no TTableFile holds passes.
void CheckNotOpen(const QString& path) {
  if (OpenFiles().value(FileKey(path)) > 0)
    throw EDatabaseError(path, QStringLiteral("the table is open; close it first"), EDatabaseError::ekLocked);
}

QString DataTable() { return QuoteIdent(QString::fromLatin1(TableStorage::kDataTable)); }

// The journal mode is set only on writable connections; synchronous=FULL is set on both kinds.
void Configure(TSqliteDb& db) {
  if (!db.ReadOnly()) db.Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
  db.Exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

// A locked file is rethrown as it is, so the caller sees a busy file. Any other failure reading
// acr_meta, such as the table being absent, becomes ekNotOurs. A missing format row leaves format
// empty, so the comparison below rejects it.
void CheckFormat(TSqliteDb& db) {
  QString format;
  try {
    TStatement st(db.Handle(), QStringLiteral("SELECT value FROM acr_meta WHERE key='format'"), db.Path());
    if (st.Step()) format = st.Column(0).toString();
  } catch (const EDatabaseError& e) {
    if (e.Kind() == EDatabaseError::ekLocked) throw;
    throw EDatabaseError(db.Path(), QStringLiteral("not a table file of this program (no table metadata)"),
                         EDatabaseError::ekNotOurs);
  }
  if (format != QLatin1String(kFormatName))
    throw EDatabaseError(db.Path(), QStringLiteral("not a table file of this program (unknown format)"),
                         EDatabaseError::ekNotOurs);
}

// Ordering by position makes the returned list follow file order, which is also the order
// WriteFields numbers from 1. NULL text columns read back as empty strings.
TFieldDefs ReadFields(TSqliteDb& db) {
  TFieldDefs out;
  TStatement st(db.Handle(),
                QStringLiteral("SELECT name, type, size, required, min_value, max_value, default_value, picture "
                               "FROM %1 ORDER BY position")
                    .arg(FieldsTable()),
                db.Path());
  while (st.Step()) {
    TFieldDef f;
    f.Name = st.Column(0).toString();
    f.DataType = FieldTypeFromStorageName(st.Column(1).toString());
    f.Size = int(st.ColumnInt(2));
    f.Required = st.ColumnInt(3) != 0;
    f.MinValue = st.Column(4).toString();
    f.MaxValue = st.Column(5).toString();
    f.DefaultValue = st.Column(6).toString();
    f.Picture = st.Column(7).toString();
    if (f.DataType == TFieldType::ftUnknown)
      throw EDatabaseError(db.Path(), QStringLiteral("field \"%1\" has an unknown type").arg(f.Name),
                           EDatabaseError::ekNotOurs);
    out << f;
  }
  // A file whose field list is empty is treated as foreign, not as an empty table.
  if (out.isEmpty()) throw EDatabaseError(db.Path(), QStringLiteral("the table has no fields"), EDatabaseError::ekNotOurs);
  return out;
}

TIndexDefs ReadIndexes(TSqliteDb& db) {
  TIndexDefs out;
  // Rows whose options have the lowest bit set come first; the rest follow in the order they were
  // inserted (rowid).
  TStatement st(db.Handle(), QStringLiteral("SELECT name, fields, options FROM acr_indexes ORDER BY options & 1 DESC, rowid"),
                db.Path());
  while (st.Step()) out << TIndexDef{st.Column(0).toString(), st.Column(1).toString(), unsigned(st.ColumnInt(2))};
  return out;
}

// Builds the three metadata tables, then writes the format and version rows. acr_indexes keys on
// name with NOCASE, so two index names that differ only in case collide.
void CreateMetadata(TSqliteDb& db) {
  db.Exec(QStringLiteral(
                "CREATE TABLE acr_meta(key TEXT PRIMARY KEY, value TEXT);"
                "CREATE TABLE %1(position INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
                "size INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0, min_value TEXT, max_value TEXT, "
                "default_value TEXT, picture TEXT);"
                "CREATE TABLE acr_indexes(name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, fields TEXT NOT NULL, "
                "options INTEGER NOT NULL, sqlite_name TEXT NOT NULL);")
              .arg(FieldsTable()));
  TStatement st(db.Handle(), QStringLiteral("INSERT INTO acr_meta(key, value) VALUES (?, ?)"), db.Path());
  st.BindAll({QStringLiteral("format"), QString::fromLatin1(kFormatName)});
  st.Step();
  // Reset lets the same prepared insert be bound and stepped a second time.
  st.Reset();
  st.BindAll({QStringLiteral("version"), QString::number(kFormatVersion)});
  st.Step();
}

// Replaces the whole field list. Positions run 1..n in the given order. Empty MinValue, MaxValue,
// DefaultValue and Picture are stored as NULL.
void WriteFields(TSqliteDb& db, const TFieldDefs& fields) {
  db.Exec(QStringLiteral("DELETE FROM %1").arg(FieldsTable()));
  TStatement st(db.Handle(),
                QStringLiteral("INSERT INTO %1(position, name, type, size, required, min_value, max_value, "
                               "default_value, picture) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(FieldsTable()),
                db.Path());
  int pos = 1;
  for (const TFieldDef& f : fields) {
    st.Reset();
    st.BindAll({qint64(pos++), f.Name, FieldTypeName(f.DataType), qint64(f.Size), qint64(f.Required ? 1 : 0),
                f.MinValue.isEmpty() ? QVariant() : QVariant(f.MinValue),
                f.MaxValue.isEmpty() ? QVariant() : QVariant(f.MaxValue),
                f.DefaultValue.isEmpty() ? QVariant() : QVariant(f.DefaultValue),
                f.Picture.isEmpty() ? QVariant() : QVariant(f.Picture)});
    st.Step();
  }
}

void CreateDataTable(TSqliteDb& db, const QString& quotedTableName, const TFieldDefs& fields) {
  QStringList cols;
  for (const TFieldDef& f : fields) cols << QuoteIdent(f.Name) + QLatin1Char(' ') + ColumnDeclType(f.DataType);
  db.Exec(QStringLiteral("CREATE TABLE %1(%2)").arg(quotedTableName, cols.join(QStringLiteral(", "))));
}

// The primary index always gets the same SQLite name, so a file has at most one. A secondary index
// is prefixed, e.g. "ByName" becomes "acr_ix_ByName".
QString SqliteIndexName(const TIndexDef& index) {
  if (index.IsPrimary()) return QStringLiteral("acr_primary");
  return QStringLiteral("acr_ix_") + index.Name;
}

int FindField(const TFieldDefs& fields, const QString& name) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The field list is re-joined with ';'. A primary index loses its name and gets exactly
// primary|unique. A secondary keeps only unique and descending, and always gains case-insensitive.
TIndexDef NormalizeIndex(const TIndexDef& index) {
  TIndexDef out = index;
  out.Fields = index.FieldList().join(QLatin1Char(';'));
  if (index.IsPrimary()) {
    out.Name.clear();
    out.Options = ixPrimary | ixUnique;
  } else {
    out.Options = (index.Options & (ixUnique | ixDescending)) | ixCaseInsensitive;
  }
  return out;
}

// A secondary index needs a non-blank name, and every index needs at least one field. Each named
// field must exist, matched without regard to case.
void ValidateIndex(const QString& file, const TFieldDefs& fields, const TIndexDef& index) {
  if (!index.IsPrimary() && index.Name.trimmed().isEmpty())
    throw EDatabaseError(file, QStringLiteral("a secondary index needs a name"), EDatabaseError::ekGeneral);
  const QStringList list = index.FieldList();
  if (list.isEmpty())
    throw EDatabaseError(file, QStringLiteral("index \"%1\" names no field").arg(index.Name), EDatabaseError::ekGeneral);
  for (const QString& f : list)
    if (FindField(fields, f) < 0)
      throw EDatabaseError(file, QStringLiteral("index \"%1\" names the unknown field \"%2\"").arg(index.Name, f),
                           EDatabaseError::ekNotFound);
}

// Normalizes before validating, so the checks and the stored row see the cleaned name, fields and
// options.
void CreateIndex(TSqliteDb& db, const TFieldDefs& fields, const TIndexDef& raw) {
  const TIndexDef index = NormalizeIndex(raw);
  ValidateIndex(db.Path(), fields, index);
  QStringList cols;
  for (const QString& f : index.FieldList()) {
    const TFieldDef& def = fields[FindField(fields, f)];
    QString c = QuoteIdent(def.Name);
    // NOCASE on text columns of secondary indexes carries out the case-insensitive flag that
    // NormalizeIndex always sets. Primary index columns keep the default collation.
    if (!index.IsPrimary() && IsTextType(def.DataType)) c += QStringLiteral(" COLLATE NOCASE");
    // Descending applies to every column of the index, not to single fields.
    if (index.Options & ixDescending) c += QStringLiteral(" DESC");
    cols << c;
  }
  {
    // Runs before CREATE INDEX, so a duplicate creates nothing. A primary index is stored with its
    // cleared name, so this lookup finds any existing primary entry.
    TStatement exists(db.Handle(), QStringLiteral("SELECT 1 FROM acr_indexes WHERE name = ?"), db.Path());
    exists.Bind(1, index.Name);
    if (exists.Step())
      throw EDatabaseError(db.Path(),
                           index.IsPrimary() ? QStringLiteral("the table already has a primary index")
                                             : QStringLiteral("index \"%1\" already exists").arg(index.Name),
                           EDatabaseError::ekGeneral);
  }
  db.Exec(QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
              .arg((index.Options & ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
                   QuoteIdent(SqliteIndexName(index)), DataTable(), cols.join(QStringLiteral(", "))));
  TStatement st(db.Handle(), QStringLiteral("INSERT INTO acr_indexes(name, fields, options, sqlite_name) VALUES (?, ?, ?, ?)"),
                db.Path());
  st.BindAll({index.Name, index.Fields, qint64(index.Options), SqliteIndexName(index)});
  st.Step();
}

// IF EXISTS lets the metadata row be removed even when the SQLite index is already gone. A primary
// entry is matched by the cleared name that CreateIndex stored.
void DropIndex(TSqliteDb& db, const TIndexDef& index) {
  db.Exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteIdent(SqliteIndexName(index))));
  TStatement st(db.Handle(), QStringLiteral("DELETE FROM acr_indexes WHERE name = ?"), db.Path());
  st.Bind(1, index.IsPrimary() ? QString() : index.Name);
  st.Step();
}

// Rejects an empty list, blank names, names holding NUL, and names that repeat without regard to
// case (e.g. "Crop" and "CROP"). It also rejects unknown types, Alpha sizes outside 1..255 and
// negative sizes.
void ValidateFields(const QString& file, const TFieldDefs& fields) {
  if (fields.isEmpty()) throw EDatabaseError(file, QStringLiteral("a table needs at least one field"), EDatabaseError::ekGeneral);
  QSet<QString> seen;
  for (const TFieldDef& f : fields) {
    if (f.Name.trimmed().isEmpty())
      throw EDatabaseError(file, QStringLiteral("a field has no name"), EDatabaseError::ekGeneral);
    if (f.Name.contains(QChar(0)))
      throw EDatabaseError(file, QStringLiteral("field name holds a NUL character"), EDatabaseError::ekGeneral);
    const QString key = f.Name.toLower();
    if (seen.contains(key))
      throw EDatabaseError(file, QStringLiteral("field \"%1\" appears twice").arg(f.Name), EDatabaseError::ekGeneral);
    seen.insert(key);
    if (f.DataType == TFieldType::ftUnknown)
      throw EDatabaseError(file, QStringLiteral("field \"%1\" has an unknown type").arg(f.Name), EDatabaseError::ekGeneral);
    if (f.DataType == TFieldType::ftAlpha && (f.Size < 1 || f.Size > 255))
      throw EDatabaseError(file, QStringLiteral("Alpha field \"%1\" needs a size from 1 to 255").arg(f.Name),
                           EDatabaseError::ekGeneral);
    if (f.Size < 0)
      throw EDatabaseError(file, QStringLiteral("field \"%1\" has a negative size").arg(f.Name), EDatabaseError::ekGeneral);
    // Each non-empty Min, Max and Default text must convert to the field's type through ToNative,
    // or the table is refused with ekValidation.
    for (const QString& check : {f.MinValue, f.MaxValue, f.DefaultValue}) {
      if (check.isEmpty()) continue;
      QVariant native;
      QString error;
      if (!ToNative(f, check, native, error))
        throw EDatabaseError(file, QStringLiteral("validity check of field \"%1\": %2").arg(f.Name, error),
                             EDatabaseError::ekValidation);
    }
  }
}

}  // namespace TableFormat

// The missing-file and permission checks come before SQLite opens the path. The file opens
// read-only when asked, or when it is not writable.
TTableFile::TTableFile(const QString& path, bool readOnly) : FPath(path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile())
    throw EDatabaseError(path, QStringLiteral("the table file does not exist"), EDatabaseError::ekNotFound);
  if (!info.isReadable())
    throw EDatabaseError(path, QStringLiteral("the file cannot be read (no permission)"), EDatabaseError::ekReadOnly);
  const bool ro = readOnly || !info.isWritable();
  FDb = std::make_unique<TSqliteDb>(path, ro, false);
  TableFormat::CheckFormat(*FDb);
  TableFormat::Configure(*FDb);
  ReloadStructure();
  ++OpenFiles()[FileKey(path)];
}

TTableFile::~TTableFile() {
  const QString key = FileKey(FPath);
  auto it = OpenFiles().find(key);
  // Erases the entry once its count drops to zero, so CheckNotOpen passes again.
  if (it != OpenFiles().end() && --it.value() <= 0) OpenFiles().erase(it);
}

// Rereads fields and indexes and clears the database object's cache. FGeneration rises by one on
// each reload, including the first.
void TTableFile::ReloadStructure() {
  FFields = TableFormat::ReadFields(*FDb);
  FIndexes = TableFormat::ReadIndexes(*FDb);
  FDb->ClearCache();
  ++FGeneration;
}

// Returns -1 when no field has that name without regard to case.
int TTableFile::FieldIndex(const QString& name) const { return TableFormat::FindField(FFields, name); }

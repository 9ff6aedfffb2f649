/*
 * Implements a browsable, editable cursor over one table file held in an SQLite database: TTable
 * is the public face and TTablePrivate holds its state. Opening reads the field definitions and
 * resolves a sort order (from an index name or a field list), a master-detail link and an optional
 * filter. It then loads the view, which is the ordered list of matching rowids; row values are
 * fetched one rowid at a time. Edits collect in a buffer that WriteRecord turns into an INSERT or
 * UPDATE and then slots back into the view. A master move only marks the view stale, and Sync
 * reloads it on the next read; attached data sources are told of state, record and field changes,
 * and event handlers can veto steps by throwing EAbort.
 */
#include "eTable.h"

#include <algorithm>

#include <QHash>

#include "eDataSource.h"
#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eTablePrivate.h"
#include "eValues.h"
#include "pExceptions.h"

namespace {
// Most rows ViewValue keeps in RowCache; reaching the limit empties the whole cache rather than
// evicting single rows.
constexpr size_t kRowCacheLimit = 512;
}  // namespace

// ---------------------------------------------------------------- private helpers

QString TTablePrivate::FileLabel() const {
  // Tries, in turn, the open file's path, the path the database maps the table name to (a lookup
  // error is swallowed), and finally the bare table name, so error messages always name something.
  if (File) return File->Path();
  if (Db) {
    try {
      return Db->TableFilePath(TableName);
    } catch (const EDatabaseError&) {
    }
  }
  return TableName;
}

void TTablePrivate::Raise(const QString& cause, EDatabaseError::TKind kind) const {
  throw EDatabaseError(FileLabel(), cause, kind);
}

void TTablePrivate::CheckActive() const {
  // Guard used before any cursor or write operation; a closed table reports ekState.
  if (State == TTableState::dsInactive) Raise(QStringLiteral("table %1 is closed").arg(Name), EDatabaseError::ekState);
}

void TTablePrivate::CheckWritable() const {
  if (ReadOnly) Raise(QStringLiteral("table %1 is read-only").arg(Name), EDatabaseError::ekReadOnly);
  // Both the table's own read-only setting and the opened file's read-only state block writes.
  if (File && File->ReadOnly()) Raise(QStringLiteral("the file is read-only"), EDatabaseError::ekReadOnly);
}

// Returns false only when the handler throws EAbort, which is how handlers veto a step; other
// exceptions propagate to the caller. A missing handler counts as consent.
bool TTablePrivate::RunEvent(const std::function<void(TTable&)>& handler) {
  if (!handler) return true;
  try {
    handler(*q);
  } catch (const EAbort&) {
    return false;
  }
  return true;
}

void TTablePrivate::ResolveOrder() {
  // Statements prepared for the old order are dropped first, because LoadView reuses a prepared
  // ViewStmt once it exists.
  ForgetStatements();
  Order.clear();
  const TIndexDefs& indexes = File->Indexes();
  // A named index wins over IndexFieldNames. Only secondary indexes are matched by name
  // (case-insensitively), and their text fields sort without case, as secondary indexes compare
  // text.
  if (!IndexName.isEmpty()) {
    const auto it = std::find_if(indexes.begin(), indexes.end(), [&](const TIndexDef& i) {
      return !i.IsPrimary() && i.Name.compare(IndexName, Qt::CaseInsensitive) == 0;
    });
    if (it == indexes.end()) Raise(QStringLiteral("index \"%1\" not found").arg(IndexName), EDatabaseError::ekNotFound);
    for (const QString& f : it->FieldList()) {
      const int i = File->FieldIndex(f);
      // Only a named index can make a term descending, through its ixDescending option.
      Order.push_back({i, IsTextType(Defs[i].DataType), (it->Options & ixDescending) != 0});
    }
    return;
  }
  QStringList fields;
  bool primary = false;
  // For a field list "A;B", text sorts case-insensitively unless the list equals the primary
  // index's field list, ignoring case. For example "Name" with primary index "Name" sorts
  // case-sensitively, while "Name" with primary index "Id" uses NOCASE.
  if (!IndexFieldNames.isEmpty()) {
    fields = TIndexDef{QString(), IndexFieldNames, 0}.FieldList();
    for (const TIndexDef& i : indexes)
      if (i.FieldList().join(QLatin1Char(';')).compare(fields.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0) {
        primary = i.IsPrimary();
        break;
      }
  } else {
    // With neither a name nor a field list, the primary index's fields give the order; a table
    // without one leaves Order empty and the view sorts by rowid alone.
    for (const TIndexDef& i : indexes)
      if (i.IsPrimary()) {
        fields = i.FieldList();
        primary = true;
      }
  }
  for (const QString& f : fields) {
    const int i = File->FieldIndex(f);
    if (i < 0) Raise(QStringLiteral("field \"%1\" not found").arg(f), EDatabaseError::ekNotFound);
    Order.push_back({i, !primary && IsTextType(Defs[i].DataType), false});
  }
}

void TTablePrivate::ResolveLink() {
  ForgetStatements();
  // Clearing MasterLoaded makes the next LoadView or MasterChanged take fresh master values.
  LinkFields.clear();
  MasterLoaded = false;
  if (!Master) return;
  const QStringList masterFields = TIndexDef{QString(), MasterFields, 0}.FieldList();
  MasterFieldNames = masterFields;
  if (masterFields.isEmpty()) Raise(QStringLiteral("the master link names no master field"), EDatabaseError::ekGeneral);
  QStringList detailFields;
  // Detail fields come from IndexFieldNames, else from the named index's resolved order, else the
  // master field names are reused. Only the first masterFields.size() detail fields link:
  // MasterFields "CustNo" with IndexFieldNames "CustNo;OrderDate" links CustNo alone.
  if (!IndexFieldNames.isEmpty()) {
    detailFields = TIndexDef{QString(), IndexFieldNames, 0}.FieldList();
  } else if (!IndexName.isEmpty()) {
    for (const TOrderTerm& t : Order) detailFields << Defs[t.Field].Name;
  } else {
    detailFields = masterFields;
  }
  if (detailFields.size() < masterFields.size())
    Raise(QStringLiteral("the index has fewer fields than the master link \"%1\"").arg(MasterFields), EDatabaseError::ekGeneral);
  for (int k = 0; k < masterFields.size(); ++k) {
    const int i = File->FieldIndex(detailFields[k]);
    if (i < 0) Raise(QStringLiteral("field \"%1\" not found").arg(detailFields[k]), EDatabaseError::ekNotFound);
    LinkFields.push_back(i);
  }
}

// Reads conditions of the form field op value joined by "and", into terms holding storage-form
// values. For example, [Name] = 'O''Brien' and Age>=30 yields (Name, "=", O'Brien) and (Age, ">=",
// 30). Any other syntax raises ekGeneral naming the filter text.
void TTablePrivate::ParseFilter(const QString& text, std::vector<TFilterTerm>& terms) const {
  terms.clear();
  int p = 0;
  const int n = int(text.size());
  const auto skip = [&] {
    while (p < n && text[p].isSpace()) ++p;
  };
  const auto fail = [&](const QString& why) {
    Raise(QStringLiteral("cannot read the filter \"%1\": %2").arg(text, why), EDatabaseError::ekGeneral);
  };
  skip();
  // An all-blank filter gives no terms, so filtering on it matches every row.
  if (p >= n) return;
  for (;;) {
    skip();
    QString name;
    // A bracketed name may hold spaces or symbols; a bare name runs over letters, digits and
    // underscores only.
    if (p < n && text[p] == QLatin1Char('[')) {
      const int close = int(text.indexOf(QLatin1Char(']'), p + 1));
      if (close < 0) fail(QStringLiteral("missing ]"));
      name = text.mid(p + 1, close - p - 1);
      p = close + 1;
    } else {
      const int start = p;
      while (p < n && (text[p].isLetterOrNumber() || text[p] == QLatin1Char('_'))) ++p;
      name = text.mid(start, p - start);
    }
    if (name.isEmpty()) fail(QStringLiteral("a field name is expected"));
    const int field = File->FieldIndex(name);
    if (field < 0) fail(QStringLiteral("unknown field \"%1\"").arg(name));
    skip();
    QString op;
    // Two-character operators are tried before one-character ones, so "<=" is not read as "<"
    // followed by "=". "!=" is stored as "<>" so WhereClause sees a single spelling.
    for (const char* cand : {"<>", "!=", "<=", ">=", "=", "<", ">"}) {
      const QString c = QString::fromLatin1(cand);
      if (text.mid(p, c.size()) == c) {
        op = c == QLatin1String("!=") ? QStringLiteral("<>") : c;
        p += int(c.size());
        break;
      }
    }
    if (op.isEmpty()) fail(QStringLiteral("a comparison is expected after [%1]").arg(name));
    skip();
    QString literal;
    bool quoted = false;
    // Single or double quotes open a literal; a doubled quote inside stands for one quote
    // character.
    if (p < n && (text[p] == QLatin1Char('\'') || text[p] == QLatin1Char('"'))) {
      const QChar q = text[p++];
      quoted = true;
      for (;;) {
        if (p >= n) fail(QStringLiteral("unclosed quotation"));
        if (text[p] == q) {
          if (p + 1 < n && text[p + 1] == q) {
            literal += q;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        literal += text[p++];
      }
    } else {
      // An unquoted value runs to the next blank, so a value containing spaces must be quoted.
      const int start = p;
      while (p < n && !text[p].isSpace()) ++p;
      literal = text.mid(start, p - start);
      if (literal.isEmpty()) fail(QStringLiteral("a value is expected"));
    }
    Q_UNUSED(quoted);
    QVariant native;
    QString error;
    // The literal is checked against the field's type here, so a bad value fails when the filter
    // is set, not when rows are read.
    if (!ToNative(Defs[field], literal, native, error)) fail(error);
    terms.push_back({field, op, NativeToStorage(Defs[field], native)});
    skip();
    if (p >= n) break;
    const QString word = text.mid(p, 3);
    // After each condition only the word "and" (any case) followed by a blank or the end may
    // continue the text.
    if (word.compare(QLatin1String("and"), Qt::CaseInsensitive) != 0 || (p + 3 < n && !text[p + 3].isSpace()))
      fail(QStringLiteral("only conditions joined by \"and\" are understood"));
    p += 3;
  }
}

// Gives one value per link field, converted to the detail field's storage form when ToNative
// accepts the master value, else passed through raw. A closed master or a missing master field
// yields an invalid value for that slot.
QVariantList TTablePrivate::CurrentMasterValues() const {
  QVariantList out;
  TTable* m = Master ? Master->DataSet() : nullptr;
  for (size_t k = 0; k < LinkFields.size(); ++k) {
    QVariant v;
    if (m && m->Active()) {
      if (TField* f = m->FindField(MasterFieldNames.value(int(k)))) {
        QVariant native;
        QString error;
        if (ToNative(Defs[LinkFields[k]], f->Value(), native, error)) v = NativeToStorage(Defs[LinkFields[k]], native);
        else v = f->Value();
      }
    }
    out << v;
  }
  return out;
}

// Appends one "= ?" per link field and one comparison per filter term, joined by AND. For example,
// a link on CustNo with master value 7 plus the filter Age >= 30 gives WHERE CustNo = ? AND Age >=
// ? with params [7, 30].
void TTablePrivate::WhereClause(QString& sql, QVariantList& params) const {
  QStringList parts;
  for (size_t k = 0; k < LinkFields.size(); ++k) {
    parts << QuoteIdent(Defs[LinkFields[k]].Name) + QStringLiteral(" = ?");
    params << MasterValues.value(int(k));
  }
  if (Filtered)
    for (const TFilterTerm& t : FilterTerms) {
      const QString col = QuoteIdent(Defs[t.Field].Name);
      // A null filter value binds no parameter: "=" becomes IS NULL, "<>" becomes IS NOT NULL, and
      // any other operator becomes the constant 0, which matches no row.
      if (!t.Value.isValid()) {
        if (t.Op == QLatin1String("=")) parts << col + QStringLiteral(" IS NULL");
        else if (t.Op == QLatin1String("<>")) parts << col + QStringLiteral(" IS NOT NULL");
        else parts << QStringLiteral("0");
        continue;
      }
      parts << col + QLatin1Char(' ') + t.Op + QStringLiteral(" ?");
      params << t.Value;
    }
  if (!parts.isEmpty()) sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Must yield exactly the parameters WhereClause binds, in the same order, skipping null filter
// values, because LoadView rebinds the cached ViewStmt with this list.
QVariantList TTablePrivate::WhereParams() const {
  QVariantList params;
  for (size_t k = 0; k < LinkFields.size(); ++k) params << MasterValues.value(int(k));
  if (Filtered)
    for (const TFilterTerm& t : FilterTerms)
      if (t.Value.isValid()) params << t.Value;
  return params;
}

void TTablePrivate::LoadView() {
  RowCache.clear();
  // Link values are sampled here and remembered as KnownMasterValues, so MasterChanged can skip
  // reloads when the master has not really moved.
  if (Master) {
    MasterValues = CurrentMasterValues();
    KnownMasterValues = MasterValues;
    MasterLoaded = true;
  }
  Stale = false;
  QVariantList params;
  if (!ViewStmt) {
    QString sql = QStringLiteral("SELECT rowid FROM ") + TableFormat::DataTable();
    WhereClause(sql, params);
    QStringList order;
    for (const TOrderTerm& t : Order)
      order << QuoteIdent(Defs[t.Field].Name) + (t.NoCase ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                   (t.Descending ? QStringLiteral(" DESC") : QString());
    // rowid ends every ORDER BY so rows with equal keys keep a fixed order; PlaceInView breaks
    // ties the same way.
    order << QStringLiteral("rowid");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    ViewSql = sql;
    // The SQL is built once and kept as ViewStmt; later loads only rebind fresh parameters.
    ViewStmt = &File->Db().Cached(sql);
  } else {
    params = WhereParams();
  }
  TStatement& st = *ViewStmt;
  st.Reset();
  st.BindAll(params);
  View.clear();
  while (st.Step()) View.push_back(st.ColumnInt(0));
  st.Reset();
}

void TTablePrivate::Sync() {
  // Only a stale, open table reloads. After the reload the cursor is placed on the first row,
  // since the old position belongs to the old view.
  if (!Stale || State == TTableState::dsInactive) return;
  LoadView();
  Pos = View.empty() ? -1 : 0;
  Bof = true;
  Eof = View.empty();
  LoadCurrent();
}

// Returns one native value per field; a rowid that no longer exists yields all-invalid values
// instead of an error.
QVariantList TTablePrivate::FetchRow(qint64 rowid) const {
  TStatement* st = RowStmt;
  if (!st) {
    QStringList cols;
    for (const TFieldDef& f : Defs) cols << QuoteIdent(f.Name);
    st = &File->Db().Cached(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QStringLiteral(", ")), TableFormat::DataTable()));
    // The prepared statement is stored through const_cast so const readers such as ViewValue can
    // reuse it.
    const_cast<TTablePrivate*>(this)->RowStmt = st;
  }
  st->Reset();
  st->Bind(1, rowid);
  QVariantList out;
  out.reserve(Defs.size());
  if (st->Step()) {
    for (int i = 0; i < Defs.size(); ++i) out << StorageToNative(Defs[i], st->Column(i));
  } else {
    for (int i = 0; i < Defs.size(); ++i) out << QVariant();
  }
  st->Reset();
  return out;
}

// Returns the order columns in stored form, not converted, to be compared against a key built with
// NativeToStorage. An empty order yields an empty list.
QVariantList TTablePrivate::FetchOrderKey(qint64 rowid) const {
  QStringList cols;
  for (const TOrderTerm& t : Order) cols << QuoteIdent(Defs[t.Field].Name);
  QVariantList out;
  if (cols.isEmpty()) return out;
  TStatement& st = File->Db().Cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                         .arg(cols.join(QStringLiteral(", ")), TableFormat::DataTable()));
  st.Bind(1, rowid);
  if (st.Step())
    for (int i = 0; i < int(Order.size()); ++i) out << st.Column(i);
  st.Reset();
  return out;
}

void TTablePrivate::LoadCurrent() {
  if (Pos >= 0 && Pos < int(View.size())) Current = FetchRow(View[size_t(Pos)]);
  else Current.clear();
}

// Tells whether a row passes the current link and filter, by adding "rowid = ?" to the same WHERE
// clause the view uses.
bool TTablePrivate::RowInView(qint64 rowid) const {
  QString sql = QStringLiteral("SELECT 1 FROM ") + TableFormat::DataTable();
  QVariantList params;
  WhereClause(sql, params);
  sql += params.isEmpty() && !sql.contains(QLatin1String(" WHERE ")) ? QStringLiteral(" WHERE rowid = ?")
                                                                     : QStringLiteral(" AND rowid = ?");
  params << rowid;
  TStatement& st = File->Db().Cached(sql);
  st.BindAll(params);
  const bool found = st.Step();
  st.Reset();
  return found;
}

// Position at which a row with this order key and id belongs in the view (binary search,
// one keyed read per step).
int TTablePrivate::PlaceInView(qint64 rowid, const QVariantList& key) const {
  // The comparison mirrors LoadView's ORDER BY: each term honours NoCase and Descending, and equal
  // keys fall back to rowid order.
  const auto less = [&](qint64 other) {  // other row sorts before the new one
    const QVariantList k = FetchOrderKey(other);
    for (size_t i = 0; i < Order.size(); ++i) {
      int c = CompareStored(k.value(int(i)), key.value(int(i)), Order[i].NoCase);
      if (Order[i].Descending) c = -c;
      if (c != 0) return c < 0;
    }
    return other < rowid;
  };
  int lo = 0, hi = int(View.size());
  // With no order terms the view is sorted by rowid alone. For example, in a view [3, 8, 12] a new
  // rowid 10 lands at position 2.
  if (Order.empty()) {
    return int(std::lower_bound(View.begin(), View.end(), rowid) - View.begin());
  }
  // Each binary-search step reads one row's key, so placing a row in a view of 1000 takes about 10
  // reads.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (less(View[size_t(mid)])) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

QVariant TTablePrivate::FieldValue(int index) const {
  // Reading a field may reload a stale view first, which is why this const method casts away
  // const.
  const_cast<TTablePrivate*>(this)->Sync();
  // During edit or insert the unposted buffer is shown instead of the stored row.
  if (State == TTableState::dsEdit || State == TTableState::dsInsert) return Buffer.value(index);
  return Current.value(index);
}

void TTablePrivate::SetFieldValue(int index, const QVariant& value) {
  CheckActive();
  TField& field = *Fields[size_t(index)];
  if (State != TTableState::dsEdit && State != TTableState::dsInsert)
    Raise(QStringLiteral("table %1 is not in edit or insert state (field \"%2\")").arg(Name, field.FieldName()),
          EDatabaseError::ekState);
  if (field.ReadOnly()) Raise(QStringLiteral("field \"%1\" is read-only").arg(field.FieldName()), EDatabaseError::ekReadOnly);
  QVariant native;
  QString error;
  // The value is converted to the field's native type before storing; a failed conversion raises
  // ekValidation and leaves the buffer unchanged.
  if (!ToNative(Defs[index], value, native, error)) Raise(error, EDatabaseError::ekValidation);
  Buffer[index] = native;
  // Changed marks the columns the UPDATE in WriteRecord will write; Modified makes CheckBrowseMode
  // post rather than cancel.
  Changed[size_t(index)] = true;
  Modified = true;
  NotifyField(&field);
}

// Each active detail is asked to post or cancel before the master moves. It iterates over a copy
// because handlers run by CheckBrowseMode may change the detail list.
bool TTablePrivate::DetailsToBrowse() {
  for (TDataSource* ds : Sources)
    for (TTable* detail : std::vector<TTable*>(ds->FDetails))
      if (detail->Active() && !detail->CheckBrowseMode()) return false;
  return true;
}

void TTablePrivate::MasterChanged(bool force) {
  if (State == TTableState::dsInactive || !Master) return;
  const QVariantList values = CurrentMasterValues();
  // Unless forced, nothing happens when the link values equal those last loaded.
  if (!force && MasterLoaded && values == KnownMasterValues) return;
  if (State != TTableState::dsBrowse) q->CheckBrowseMode();
  // When the edit cannot be posted or cancelled normally, the buffer is discarded so the table can
  // still follow its master.
  if (State != TTableState::dsBrowse) DropPending();
  // Read lazily: a master that moves twice before anyone looks costs one read.
  KnownMasterValues = values;
  MasterLoaded = true;
  Stale = true;
  RowCache.clear();
  NotifyRecord();
}

void TTablePrivate::Validate() const {
  for (int i = 0; i < Defs.size(); ++i) {
    QVariant stored;
    QString error;
    // Every field is checked by CheckStoreValue before any SQL runs, so a bad value leaves the
    // file untouched.
    if (!CheckStoreValue(Defs[i], Buffer[i], stored, error)) Raise(error, EDatabaseError::ekValidation);
  }
}

void TTablePrivate::WriteRecord() {
  CheckWritable();
  Validate();
  TSqliteDb& db = File->Db();
  const bool inserting = State == TTableState::dsInsert;
  for (int i = 0; i < Defs.size(); ++i) {
    // An empty or null AutoInc field takes the column's maximum plus one: an empty table gives 0 +
    // 1 = 1, and a maximum of 41 gives 42.
    if (Defs[i].DataType != TFieldType::ftAutoInc || (Buffer[i].isValid() && !Buffer[i].isNull())) continue;
    TStatement& st = db.Cached(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                                   .arg(QuoteIdent(Defs[i].Name), TableFormat::DataTable()));
    st.Step();
    Buffer[i] = st.ColumnInt(0);
    st.Reset();
  }
  qint64 rowid = 0;
  if (inserting) {
    QStringList cols, marks;
    QVariantList params;
    // An insert writes every column, including nulls; an update writes only the columns flagged in
    // Changed.
    for (int i = 0; i < Defs.size(); ++i) {
      cols << QuoteIdent(Defs[i].Name);
      marks << QStringLiteral("?");
      params << NativeToStorage(Defs[i], Buffer[i]);
    }
    TStatement& st = db.Cached(QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                                   .arg(TableFormat::DataTable(), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    st.BindAll(params);
    st.Step();
    st.Reset();
    rowid = db.LastInsertRowId();
  } else {
    rowid = View[size_t(Pos)];
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < Defs.size(); ++i)
      if (Changed[size_t(i)]) {
        sets << QuoteIdent(Defs[i].Name) + QStringLiteral(" = ?");
        params << NativeToStorage(Defs[i], Buffer[i]);
      }
    if (!sets.isEmpty()) {
      params << rowid;
      TStatement& st = db.Cached(
          QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(TableFormat::DataTable(), sets.join(QStringLiteral(", "))));
      st.BindAll(params);
      st.Step();
      st.Reset();
      // Zero changed rows means the rowid no longer exists, so the edit is reported as ekNotFound
      // instead of passing silently.
      if (db.Changes() == 0) Raise(QStringLiteral("the record was deleted by another user"), EDatabaseError::ekNotFound);
    }
  }
  // Put the stored row in its place in the view.
  RowCache.clear();
  // An edited row is removed from the view and reinserted at its sorted place, because its key
  // fields may have changed.
  if (!inserting) View.erase(View.begin() + Pos);
  // With no link and no filter terms every row belongs in the view, so the RowInView query is
  // skipped.
  const bool unfiltered = LinkFields.empty() && (!Filtered || FilterTerms.empty());
  if (unfiltered || RowInView(rowid)) {
    QVariantList key;
    for (const TOrderTerm& t : Order) key << NativeToStorage(Defs[t.Field], Buffer[t.Field]);
    const int at = PlaceInView(rowid, key);
    View.insert(View.begin() + at, rowid);
    Pos = at;
    // Current is rebuilt from the buffer rather than read back; values ToNative rejects keep their
    // buffered form. detach gives Current its own copy before the buffer is cleared.
    Current = Buffer;
    Current.detach();
    for (int i = 0; i < Defs.size(); ++i) {  // read back as stored
      QVariant native;
      QString error;
      if (ToNative(Defs[i], Buffer[i], native, error)) Current[i] = native;
    }
  } else {
    // A written row that the filter or link now excludes leaves the view; the cursor stays at the
    // same index, clamped to the new end, or -1 when the view is empty.
    Pos = std::min(Pos, int(View.size()) - 1);
    LoadCurrent();
  }
  Buffer.clear();
  Modified = false;
  State = TTableState::dsBrowse;
  Bof = View.empty();
  Eof = View.empty();
}

// Discards the buffer without events or notifications; callers fire those themselves.
void TTablePrivate::DropPending() {
  Buffer.clear();
  Modified = false;
  if (State == TTableState::dsEdit || State == TTableState::dsInsert) State = TTableState::dsBrowse;
}

void TTablePrivate::Scrolled() {
  if (q->AfterScroll) RunEvent(q->AfterScroll);
}

void TTablePrivate::NotifyRecord() {
  // Notifications iterate over copies of the source list, so a data source may detach itself while
  // being notified.
  for (TDataSource* ds : QList<TDataSource*>(Sources)) ds->NotifyRecordChanged();
}

void TTablePrivate::NotifyState() {
  for (TDataSource* ds : QList<TDataSource*>(Sources)) ds->NotifyStateChanged();
}

void TTablePrivate::NotifyField(TField* field) {
  for (TDataSource* ds : QList<TDataSource*>(Sources)) ds->NotifyFieldChanged(field);
}

// ---------------------------------------------------------------- TTable

TTable::TTable(TDatabase* database, const QString& tableName) : d(std::make_unique<TTablePrivate>(this)) {
  d->TableName = tableName;
  SetDatabase(database);
}

// The destructor closes without running BeforeClose, leaves its master's detail list, and clears
// the Master pointer of each table that uses one of its data sources as master.
TTable::~TTable() {
  if (Active()) {
    d->DropPending();
    d->State = TTableState::dsInactive;
    d->File.reset();
  }
  if (d->Master) {
    auto& det = d->Master->FDetails;
    det.erase(std::remove(det.begin(), det.end(), this), det.end());
  }
  for (TDataSource* ds : QList<TDataSource*>(d->Sources)) {
    ds->FDataSet = nullptr;
    for (TTable* detail : ds->FDetails) detail->d->Master = nullptr;
    ds->FDetails.clear();
  }
  if (d->Db) d->Db->UnregisterTable(this);
}

QString TTable::Name() const { return d->Name; }
void TTable::SetName(const QString& name) { d->Name = name; }
int TTable::Tag() const { return d->Tag; }
void TTable::SetTag(int tag) { d->Tag = tag; }
TDatabase* TTable::Database() const { return d->Db; }

void TTable::SetDatabase(TDatabase* database) {
  if (database == d->Db) return;
  // The connection is fixed while the table is open.
  if (Active()) d->Raise(QStringLiteral("cannot change the connection of an open table"), EDatabaseError::ekState);
  if (d->Db) d->Db->UnregisterTable(this);
  d->Db = database;
  if (d->Db) d->Db->RegisterTable(this);
}

QString TTable::TableName() const { return d->TableName; }

void TTable::SetTableName(const QString& name) {
  if (Active()) d->Raise(QStringLiteral("cannot change the table name of an open table"), EDatabaseError::ekState);
  d->TableName = name;
}

QString TTable::FileName() const { return d->FileLabel(); }

void TTable::Open() {
  if (Active()) return;
  if (!d->Db) throw EDatabaseError(QStringLiteral("Table %1: no database connection").arg(d->Name), EDatabaseError::ekState);
  // Everything that can fail runs inside the try block, so a failed open leaves the table inactive
  // with no file, view or cached statements.
  try {
    d->File = d->Db->OpenTableFile(d->TableName);
    d->Defs = d->File->Fields();
    // Keep the presentation settings of fields that exist again under the same name.
    QHash<QString, TField*> old;
    std::vector<std::unique_ptr<TField>> previous = std::move(d->Fields);
    for (auto& f : previous) old.insert(f->FieldName().toLower(), f.get());
    d->Fields.clear();
    for (int i = 0; i < d->Defs.size(); ++i) {
      auto f = std::make_unique<TField>(*this, i, d->Defs[i]);
      if (TField* o = old.value(d->Defs[i].Name.toLower())) {
        f->SetReadOnly(o->ReadOnly());
        f->SetVisible(o->Visible());
        // A label equal to the field name is treated as the default and not carried over.
        f->SetDisplayLabel(o->DisplayLabel() == o->FieldName() ? QString() : o->DisplayLabel());
        f->SetDisplayWidth(o->DisplayWidth());
      }
      d->Fields.push_back(std::move(f));
    }
    d->ResolveOrder();
    d->ResolveLink();
    // A filter is parsed only while Filtered is set; an unparsable filter makes Open fail.
    if (d->Filtered) d->ParseFilter(d->FilterText, d->FilterTerms);
    d->LoadView();
  } catch (...) {
    d->ForgetStatements();
    d->File.reset();
    d->View.clear();
    throw;
  }
  d->State = TTableState::dsBrowse;
  // A fresh view starts on its first row with Bof set; Eof is set only when there are no rows.
  d->Pos = d->View.empty() ? -1 : 0;
  d->Bof = true;
  d->Eof = d->View.empty();
  d->LoadCurrent();
  d->NotifyState();
  d->NotifyRecord();
  // AfterOpen runs last, after state and record notifications have gone out.
  if (AfterOpen) d->RunEvent(AfterOpen);
}

void TTable::Close() {
  if (!Active()) return;
  // A BeforeClose handler throwing EAbort keeps the table open.
  if (!d->RunEvent(BeforeClose)) return;
  d->ForceClose();
}

// Closes without asking BeforeClose; any unposted edit is discarded.
void TTablePrivate::ForceClose() {
  if (State == TTableState::dsInactive) return;
  DropPending();
  State = TTableState::dsInactive;
  View.clear();
  RowCache.clear();
  Pos = -1;
  Bof = Eof = true;
  Current.clear();
  MasterLoaded = false;
  Stale = false;
  ForgetStatements();
  File.reset();
  NotifyState();
  NotifyRecord();
}

bool TTable::Active() const { return d->State != TTableState::dsInactive; }

void TTable::SetActive(bool active) {
  if (active) Open();
  else Close();
}

TTableState TTable::State() const { return d->State; }
bool TTable::ReadOnly() const { return d->ReadOnly; }

void TTable::SetReadOnly(bool value) {
  // Read-only can change only while the table is closed.
  if (Active()) d->Raise(QStringLiteral("cannot change read-only of an open table"), EDatabaseError::ekState);
  d->ReadOnly = value;
}

void TTable::First() {
  d->CheckActive();
  d->Sync();
  // Any pending edit is posted or cancelled before moving; if that fails, the cursor stays put.
  if (!CheckBrowseMode()) return;
  d->Pos = d->View.empty() ? -1 : 0;
  d->Bof = true;
  d->Eof = d->View.empty();
  d->LoadCurrent();
  d->Scrolled();
  d->NotifyRecord();
}

void TTable::Last() {
  d->CheckActive();
  d->Sync();
  if (!CheckBrowseMode()) return;
  d->Pos = int(d->View.size()) - 1;
  d->Eof = true;
  d->Bof = d->View.empty();
  d->LoadCurrent();
  d->Scrolled();
  d->NotifyRecord();
}

void TTable::Next() {
  d->CheckActive();
  d->Sync();
  // At the last row Next only sets Eof, without moving or firing AfterScroll; a second call
  // returns at once.
  if (d->Eof) return;
  if (!CheckBrowseMode()) return;
  d->Bof = d->Eof = false;
  if (d->Pos + 1 < int(d->View.size())) {
    ++d->Pos;
    d->LoadCurrent();
    d->Scrolled();
  } else {
    d->Eof = true;
  }
  d->NotifyRecord();
}

void TTable::Prior() {
  d->CheckActive();
  d->Sync();
  // Mirrors Next: at the first row only Bof is set.
  if (d->Bof) return;
  if (!CheckBrowseMode()) return;
  d->Bof = d->Eof = false;
  if (d->Pos > 0) {
    --d->Pos;
    d->LoadCurrent();
    d->Scrolled();
  } else {
    d->Bof = true;
  }
  d->NotifyRecord();
}

bool TTable::Bof() const {
  d->Sync();
  return d->Bof;
}

bool TTable::Eof() const {
  d->Sync();
  return d->Eof;
}

int TTable::RecordCount() const {
  d->Sync();
  return Active() ? int(d->View.size()) : 0;
}

// A pending insert counts as a row, so an empty table in insert state is not empty.
bool TTable::IsEmpty() const { return RecordCount() == 0 && d->State != TTableState::dsInsert; }

int TTable::RecNo() const {
  d->Sync();
  // 1-based position; 0 when closed, in insert state, or with no current row.
  return (Active() && d->State != TTableState::dsInsert && d->Pos >= 0) ? d->Pos + 1 : 0;
}

void TTable::Refresh() {
  d->CheckActive();
  d->Sync();
  if (!CheckBrowseMode()) return;
  // The current row is found again by its rowid after the reload. If it has gone, the old index is
  // kept, clamped into the new view.
  const qint64 keep = d->Pos >= 0 ? d->View[size_t(d->Pos)] : 0;
  d->LoadView();
  const auto it = std::find(d->View.begin(), d->View.end(), keep);
  if (it != d->View.end()) d->Pos = int(it - d->View.begin());
  else d->Pos = std::min(std::max(d->Pos, 0), int(d->View.size()) - 1);
  d->Bof = d->View.empty();
  d->Eof = d->View.empty();
  d->LoadCurrent();
  d->NotifyRecord();
}

void TTable::SetRecNo(int recNo) {
  d->CheckActive();
  d->Sync();
  if (!CheckBrowseMode() || d->View.empty()) return;
  // Out-of-range numbers clamp: with 10 rows, 0 goes to row 1 and 99 goes to row 10.
  d->Pos = std::clamp(recNo, 1, int(d->View.size())) - 1;
  d->Bof = d->Eof = false;
  d->LoadCurrent();
  d->Scrolled();
  d->NotifyRecord();
}

QVariant TTable::ViewValue(int recNo, int fieldIndex) const {
  d->Sync();
  if (!Active() || recNo < 1 || recNo > int(d->View.size()) || fieldIndex < 0 || fieldIndex >= d->Defs.size())
    return QVariant();
  // The current row is served from the buffer or from Current, so a grid shows unposted edits;
  // other rows come from FetchRow through RowCache.
  if (recNo - 1 == d->Pos) {
    if (d->State == TTableState::dsEdit) return d->Buffer.value(fieldIndex);
    if (d->State == TTableState::dsBrowse) return d->Current.value(fieldIndex);
  }
  const qint64 rowid = d->View[size_t(recNo - 1)];
  auto it = d->RowCache.find(rowid);
  if (it == d->RowCache.end()) {
    if (d->RowCache.size() >= kRowCacheLimit) d->RowCache.clear();
    it = d->RowCache.emplace(rowid, d->FetchRow(rowid)).first;
  }
  return it->second.value(fieldIndex);
}

// A bookmark is the row's rowid; 0 means there is no row to mark.
qint64 TTable::Bookmark() const {
  d->Sync();
  if (!Active() || d->Pos < 0 || d->State == TTableState::dsInsert) return 0;
  return d->View[size_t(d->Pos)];
}

bool TTable::GotoBookmark(qint64 bookmark) {
  d->CheckActive();
  d->Sync();
  const auto it = std::find(d->View.begin(), d->View.end(), bookmark);
  if (it == d->View.end() || bookmark == 0) return false;
  // The view is searched again after CheckBrowseMode, because posting an edit may have moved or
  // removed the row.
  if (!CheckBrowseMode()) return false;
  const auto again = std::find(d->View.begin(), d->View.end(), bookmark);
  if (again == d->View.end()) return false;
  d->Pos = int(again - d->View.begin());
  d->Bof = d->Eof = false;
  d->LoadCurrent();
  d->Scrolled();
  d->NotifyRecord();
  return true;
}

bool TTable::Insert() {
  d->CheckActive();
  d->Sync();
  d->CheckWritable();
  if (!CheckBrowseMode()) return false;
  if (!d->RunEvent(BeforeInsert)) return false;
  d->Buffer.clear();
  for (const TFieldDef& def : d->Defs) {
    QVariant native;
    QString error;
    // A default is used only when ToNative accepts it; otherwise the field starts null.
    if (!def.DefaultValue.isEmpty() && ToNative(def, def.DefaultValue, native, error)) d->Buffer << native;
    else d->Buffer << QVariant();
  }
  // Link fields are preset from the master, so the new row stays in the detail view.
  if (d->Master) {
    const QVariantList values = d->CurrentMasterValues();
    for (size_t k = 0; k < d->LinkFields.size(); ++k)
      d->Buffer[d->LinkFields[k]] = StorageToNative(d->Defs[d->LinkFields[k]], values.value(int(k)));
  }
  // Every column is flagged for writing. Modified stays false, so an untouched insert is cancelled
  // rather than posted by CheckBrowseMode.
  d->Changed.assign(size_t(d->Defs.size()), true);
  d->Modified = false;
  d->State = TTableState::dsInsert;
  d->Bof = d->Eof = false;
  d->NotifyState();
  d->NotifyRecord();
  try {
    // If AfterInsert vetoes or throws, the insert is undone and the former current row shown
    // again, unless the handler already left insert state.
    if (!d->RunEvent(AfterInsert)) {
      if (d->State == TTableState::dsInsert) {
        d->DropPending();
        d->LoadCurrent();
        d->NotifyState();
        d->NotifyRecord();
      }
      return false;
    }
  } catch (...) {
    if (d->State == TTableState::dsInsert) {
      d->DropPending();
      d->LoadCurrent();
      d->NotifyState();
      d->NotifyRecord();
    }
    throw;
  }
  return true;
}

bool TTable::Append() {
  d->CheckActive();
  d->Sync();
  d->CheckWritable();
  if (!CheckBrowseMode()) return false;
  // Moves to the last row before inserting; WriteRecord still places the new row by the order key.
  if (!d->View.empty()) {
    d->Pos = int(d->View.size()) - 1;
    d->LoadCurrent();
  }
  return Insert();
}

bool TTable::Edit() {
  d->CheckActive();
  d->Sync();
  if (d->State == TTableState::dsEdit || d->State == TTableState::dsInsert) return true;
  d->CheckWritable();
  // Editing an empty view turns into an insert.
  if (d->View.empty()) return Insert();
  if (!d->RunEvent(BeforeEdit)) return false;
  // The row is re-read so the edit starts from the file's current values.
  d->LoadCurrent();  // fresh from the file
  d->Buffer = d->Current;
  d->Changed.assign(size_t(d->Defs.size()), false);
  d->Modified = false;
  d->State = TTableState::dsEdit;
  d->NotifyState();
  try {
    // A veto from AfterEdit cancels through Cancel, so BeforeCancel and AfterCancel run; any other
    // exception drops the buffer without those events.
    if (!d->RunEvent(AfterEdit)) {
      Cancel();
      return false;
    }
  } catch (...) {
    d->DropPending();
    d->NotifyState();
    throw;
  }
  return true;
}

bool TTable::Post() {
  d->CheckActive();
  if (d->State != TTableState::dsEdit && d->State != TTableState::dsInsert) return true;
  if (!d->RunEvent(BeforePost)) return false;
  // If WriteRecord fails, OnPostError may choose daFail (rethrow), daAbort (return false) or
  // another action, which retries the write while the table is still editing.
  for (;;) {
    try {
      d->WriteRecord();
      break;
    } catch (const std::exception& e) {
      // EAbort thrown during the write ends the post quietly, with the edit still pending.
      if (dynamic_cast<const EAbort*>(&e)) return false;
      TDataAction action = TDataAction::daFail;
      if (OnPostError) {
        try {
          OnPostError(*this, e, action);
        } catch (const EAbort&) {
          action = TDataAction::daAbort;
        }
      }
      if (action == TDataAction::daFail) throw;
      if (action == TDataAction::daAbort) return false;
      if (d->State != TTableState::dsEdit && d->State != TTableState::dsInsert) return false;
    }
  }
  d->NotifyState();
  d->NotifyRecord();
  if (AfterPost) d->RunEvent(AfterPost);
  return true;
}

void TTable::Cancel() {
  if (d->State != TTableState::dsEdit && d->State != TTableState::dsInsert) return;
  if (!d->RunEvent(BeforeCancel)) return;
  d->DropPending();
  // Bof stays set only when it was set at the first row, or when the view is empty.
  d->Bof = d->View.empty() || (d->Pos <= 0 && d->Bof);
  d->Eof = d->View.empty();
  d->LoadCurrent();
  d->NotifyState();
  d->NotifyRecord();
  if (AfterCancel) d->RunEvent(AfterCancel);
}

bool TTable::Delete() {
  d->CheckActive();
  d->Sync();
  // Deleting in insert state only discards the unposted row.
  if (d->State == TTableState::dsInsert) {
    Cancel();
    return true;
  }
  if (d->View.empty() || d->Pos < 0)
    d->Raise(QStringLiteral("Cannot perform this operation on an empty dataset"), EDatabaseError::ekState);
  d->CheckWritable();
  // Details must reach browse state before their master row disappears.
  if (!d->DetailsToBrowse()) return false;
  if (!d->RunEvent(BeforeDelete)) return false;
  const qint64 rowid = d->View[size_t(d->Pos)];
  TStatement& st = d->File->Db().Cached(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(TableFormat::DataTable()));
  st.Bind(1, rowid);
  st.Step();
  st.Reset();
  d->RowCache.erase(rowid);
  d->View.erase(d->View.begin() + d->Pos);
  // The cursor stays at the same index, which now holds the following row; deleting the last row
  // moves it to the new last row, and an empty view gives -1.
  if (d->Pos >= int(d->View.size())) d->Pos = int(d->View.size()) - 1;
  d->DropPending();
  d->Bof = d->View.empty();
  d->Eof = d->View.empty();
  d->LoadCurrent();
  d->NotifyState();
  d->NotifyRecord();
  if (AfterDelete) d->RunEvent(AfterDelete);
  d->Scrolled();
  return true;
}

// Returns true only when the table ends in browse state: a modified edit is posted and an
// unmodified one cancelled. A failed post or a vetoed cancel gives false.
bool TTable::CheckBrowseMode() {
  d->CheckActive();
  if (!d->DetailsToBrowse()) return false;
  if (d->State == TTableState::dsEdit || d->State == TTableState::dsInsert) {
    if (d->Modified) return Post() && d->State == TTableState::dsBrowse;
    Cancel();
  }
  return d->State == TTableState::dsBrowse;
}

bool TTable::Modified() const { return d->Modified; }

int TTable::FieldCount() const { return int(d->Fields.size()); }

// Raises ekNotFound for an index outside 0 to FieldCount()-1 instead of returning null.
TField& TTable::Fields(int index) const {
  if (index < 0 || index >= int(d->Fields.size()))
    d->Raise(QStringLiteral("field index %1 out of range").arg(index), EDatabaseError::ekNotFound);
  return *d->Fields[size_t(index)];
}

TField& TTable::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) d->Raise(QStringLiteral("field \"%1\" not found in %2").arg(name, d->Name), EDatabaseError::ekNotFound);
  return *f;
}

// Names compare without regard to case; the first match wins and null means absent.
TField* TTable::FindField(const QString& name) const {
  for (const auto& f : d->Fields)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

// While the table is closed, the definitions come from a temporary TTableFile opened on the mapped
// path.
TFieldDefs TTable::FieldDefs() const {
  if (d->File) return d->File->Fields();
  if (!d->Db) return {};
  TTableFile file(d->Db->TableFilePath(d->TableName), true);
  return file.Fields();
}

TIndexDefs TTable::IndexDefs() const {
  if (d->File) return d->File->Indexes();
  if (!d->Db) return {};
  TTableFile file(d->Db->TableFilePath(d->TableName), true);
  return file.Indexes();
}

QString TTable::IndexName() const { return d->IndexName; }

void TTable::SetIndexName(const QString& name) {
  // Nothing changes when the name is unchanged and no field list is in use; setting a name always
  // clears IndexFieldNames.
  if (name == d->IndexName && d->IndexFieldNames.isEmpty()) return;
  ApplyOrder(name, QString());
}

// While the table is closed the settings are only stored. While it is open, a failure to reach
// browse state or to resolve the new order restores the old settings and order, then rethrows.
void TTable::ApplyOrder(const QString& indexName, const QString& indexFieldNames) {
  const QString oldName = d->IndexName, oldFields = d->IndexFieldNames;
  d->IndexName = indexName;
  d->IndexFieldNames = indexFieldNames;
  if (!Active()) return;
  try {
    // EAbort is thrown here so the restore path below also covers a refused post.
    if (!CheckBrowseMode()) throw EAbort();
    d->ResolveOrder();
    d->ResolveLink();
  } catch (...) {
    d->IndexName = oldName;
    d->IndexFieldNames = oldFields;
    d->ResolveOrder();
    d->ResolveLink();
    // The view was not reloaded, so its loaded master values are marked as still current.
    d->MasterLoaded = true;
    throw;
  }
  // Cleared so the Refresh below takes fresh master values for the new link.
  d->MasterLoaded = false;
  Refresh();
}

QString TTable::IndexFieldNames() const { return d->IndexFieldNames; }

void TTable::SetIndexFieldNames(const QString& fields) {
  if (fields == d->IndexFieldNames && d->IndexName.isEmpty()) return;
  ApplyOrder(QString(), fields);
}

TDataSource* TTable::MasterSource() const { return d->Master; }

void TTable::SetMasterSource(TDataSource* source) {
  if (source == d->Master) return;
  // Pointing a table at a data source of its own is refused with ekGeneral.
  if (source && source->DataSet() == this)
    d->Raise(QStringLiteral("a table cannot be its own master"), EDatabaseError::ekGeneral);
  if (Active() && !CheckBrowseMode()) return;
  if (d->Master) {
    auto& det = d->Master->FDetails;
    det.erase(std::remove(det.begin(), det.end(), this), det.end());
  }
  d->Master = source;
  if (source) source->FDetails.push_back(this);
  if (Active()) {
    d->ResolveLink();
    // force makes the view reload even when the new master's link values equal the old ones.
    d->MasterChanged(true);
  }
}

QString TTable::MasterFields() const { return d->MasterFields; }

void TTable::SetMasterFields(const QString& fields) {
  if (fields == d->MasterFields) return;
  d->MasterFields = fields;
  if (Active() && d->Master) {
    d->ResolveLink();
    d->MasterChanged(true);
  }
}

QString TTable::Filter() const { return d->FilterText; }

void TTable::SetFilter(const QString& text) {
  // The new text is parsed before CheckBrowseMode, so a bad filter throws and keeps the old filter
  // and any pending edit. Otherwise the text is only stored and is parsed when filtering is
  // switched on or the table opens.
  if (Active() && d->Filtered) {
    std::vector<TFilterTerm> terms;
    d->ParseFilter(text, terms);
    if (!CheckBrowseMode()) return;
    d->FilterText = text;
    d->FilterTerms = std::move(terms);
    d->ForgetStatements();
    d->LoadView();
    First();
    return;
  }
  d->FilterText = text;
}

bool TTable::Filtered() const { return d->Filtered; }

void TTable::SetFiltered(bool value) {
  if (value == d->Filtered) return;
  if (Active()) {
    std::vector<TFilterTerm> terms;
    // Switching filtering off needs no parse; the empty term list then matches every row.
    if (value) d->ParseFilter(d->FilterText, terms);
    if (!CheckBrowseMode()) return;
    d->Filtered = value;
    d->FilterTerms = std::move(terms);
    d->ForgetStatements();
    d->LoadView();
    First();
    return;
  }
  d->Filtered = value;
}

namespace {
bool Matches(const TFieldDef& def, const QVariant& native, const QVariant& wanted, const TLocateOptions& o) {
  const Qt::CaseSensitivity cs = o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Exact matches on non-text fields compare stored forms, so "7" finds 7 and a null value finds
  // null rows. If the wanted value does not convert, the text comparison below is used.
  if (o.Match == TLocateMatch::lmExact && !IsTextType(def.DataType)) {
    QVariant w;
    QString error;
    if (ToNative(def, wanted, w, error)) {
      if (!w.isValid()) return !native.isValid() || native.isNull();
      return CompareStored(NativeToStorage(def, native), NativeToStorage(def, w), false) == 0;
    }
  }
  // Other matches compare the displayed text: lmFromBeginning with "Sm" finds "Smith", and
  // lmAnywhere with "mit" finds it too.
  const QString text = NativeToText(def, native);
  const QString want = wanted.toString();
  switch (o.Match) {
    case TLocateMatch::lmExact:
      return text.compare(want, cs) == 0;
    case TLocateMatch::lmFromBeginning:
      return text.startsWith(want, cs);
    case TLocateMatch::lmAnywhere:
      return text.contains(want, cs);
  }
  return false;
}

bool LocateFrom(TTablePrivate& d, int start, const QString& fieldName, const QVariant& value, const TLocateOptions& o) {
  const int field = d.File->FieldIndex(fieldName);
  if (field < 0) d.Raise(QStringLiteral("field \"%1\" not found").arg(fieldName), EDatabaseError::ekNotFound);
  // Rows matching the link and filter are read in one query and their hits remembered; the view is
  // then walked from start, so the first hit follows the view's order.
  if (start >= int(d.View.size())) return false;
  // One pass over the view's values of that field.
  QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(QuoteIdent(d.Defs[field].Name), TableFormat::DataTable());
  QVariantList params;
  d.WhereClause(sql, params);
  TStatement& st = d.File->Db().Cached(sql);
  st.BindAll(params);
  std::unordered_map<qint64, bool> hit;
  while (st.Step())
    if (Matches(d.Defs[field], StorageToNative(d.Defs[field], st.Column(1)), value, o)) hit.emplace(st.ColumnInt(0), true);
  st.Reset();
  // A start of -1 (no current row) is raised to 0.
  for (int i = std::max(start, 0); i < int(d.View.size()); ++i)
    if (hit.count(d.View[size_t(i)])) {
      d.Pos = i;
      d.Bof = d.Eof = false;
      d.LoadCurrent();
      d.Scrolled();
      d.NotifyRecord();
      return true;
    }
  return false;
}
}  // namespace

bool TTable::Locate(const QString& fieldName, const QVariant& value, TLocateOptions options) {
  d->CheckActive();
  d->Sync();
  if (!CheckBrowseMode()) return false;
  return LocateFrom(*d, 0, fieldName, value, options);
}

bool TTable::LocateNext(const QString& fieldName, const QVariant& value, TLocateOptions options) {
  d->CheckActive();
  d->Sync();
  if (!CheckBrowseMode()) return false;
  // The search starts after the current row, so repeated calls step through the matches in view
  // order.
  return LocateFrom(*d, d->Pos + 1, fieldName, value, options);
}

const QList<TDataSource*>& TTable::DataSources() const { return d->Sources; }


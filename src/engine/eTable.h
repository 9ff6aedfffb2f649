// The table object: a cursor over one table file of a connection.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QVariant>

#include "eFieldDefs.h"

class TDatabase;
class TDataSource;
class TField;
struct TTablePrivate;

enum class TTableState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a post-error handler asks for: raise the error to the caller (daFail, the default),
// abandon the store silently (daAbort), or store again (daRetry).
enum class TDataAction { daFail, daAbort, daRetry };

enum class TLocateMatch { lmExact, lmFromBeginning, lmAnywhere };
struct TLocateOptions {
  TLocateMatch Match = TLocateMatch::lmExact;
  bool CaseSensitive = false;
};

// A table object shows the rows of its current view: the table file's rows in the order
// of its index, restricted by the master link and the filter. It keeps the ordered list
// of the view's row ids and reads one row's values when that row becomes current, so
// RecordCount, First, Last, Next and Prior cost no scan. A detail table reads its rows
// again on first use after its master moved, so a master that moves twice before anyone
// looks at the detail costs one indexed select.
//
// Movement marks: First sets Bof and clears Eof; Last the reverse; an empty view sets
// both. Next (Prior) does nothing while Eof (Bof) is set; otherwise it clears both marks
// and moves one row, or, when there is no row in that direction, stays and sets the mark.
//
// Auto-post: moving to another row, a move of the master, Insert/Append and Refresh first
// finish a pending edit or insert: a changed record is posted, an unchanged new record is
// dropped. Close drops pending changes.
//
// Events. Each is optional. A handler that throws EAbort abandons the operation silently
// (the method returns false or does nothing); any other exception abandons it and reaches
// the caller. Contracts:
//   BeforeInsert  - before a new record is made; the table is still on the old record.
//   AfterInsert   - the new record exists (state insert, defaults and master values set,
//                   Modified false); field writes here count as changes, so such a record is
//                   posted when the table moves off it. Any exception here drops the new record.
//   BeforeEdit / AfterEdit - around the switch to edit state.
//   BeforePost    - before the write; may change fields; EAbort keeps the record in
//                   edit or insert state.
//   AfterPost     - after a successful write; the table is in browse state on the record.
//   OnPostError   - the write failed (key violation, validation, I/O). Action starts as
//                   daFail; the handler may Cancel() the record. daRetry writes again
//                   (BeforePost does not run again).
//   BeforeCancel / AfterCancel - around Cancel of a pending edit or insert.
//   BeforeDelete  - before a stored record is deleted; EAbort keeps it.
//   AfterDelete   - after the deletion; the table stands on the next row (or the prior).
//   AfterOpen / BeforeClose - around Open and Close.
//   AfterScroll   - after the current row changed by a move.
class TTable {
public:
  explicit TTable(TDatabase* database = nullptr, const QString& tableName = QString());
  virtual ~TTable();
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;

  // Identity.
  QString Name() const;  // object name, e.g. "tblCrops"
  void SetName(const QString& name);
  int Tag() const;       // group number of the data module
  void SetTag(int tag);
  TDatabase* Database() const;
  void SetDatabase(TDatabase* database);  // only while closed
  QString TableName() const;              // as given, e.g. "Crops.DB"
  void SetTableName(const QString& name); // only while closed
  QString FileName() const;               // full path of the file (resolved without regard to case)

  // Opening. Open raises EDatabaseError naming the file when it is missing, not a
  // table file, locked, or when the index / master / filter settings do not fit it.
  void Open();
  void Close();
  bool Active() const;
  void SetActive(bool active);
  TTableState State() const;
  bool ReadOnly() const;
  void SetReadOnly(bool value);  // only while closed; a read-only table refuses every change

  // Navigation.
  void First();
  void Last();
  void Next();
  void Prior();
  bool Bof() const;
  bool Eof() const;
  int RecordCount() const;  // rows in the current view (a new record not yet posted is not counted)
  bool IsEmpty() const;
  int RecNo() const;        // 1-based position in the view; 0 without a current stored row
  void Refresh();           // re-reads the view, staying on the current row when it still exists
  // Moves to a 1-based position of the view (clamped); marks as after a move.
  void SetRecNo(int recNo);
  // Reads a field of any row of the view without moving (grids); recNo is 1-based.
  QVariant ViewValue(int recNo, int fieldIndex) const;
  // The current stored row's id (0 without one), and a move back to it; false when gone from the view.
  qint64 Bookmark() const;
  bool GotoBookmark(qint64 bookmark);

  // Editing; each returns false when a handler abandoned it with EAbort.
  bool Insert();   // new record before the current one
  bool Append();   // new record at the end
  bool Edit();     // on an empty view starts an insert
  bool Post();     // true also when there was nothing to post
  void Cancel();
  bool Delete();   // a record being inserted is just dropped
  // Posts a changed record and drops an unchanged new one; true when the table is in browse state afterwards.
  bool CheckBrowseMode();
  bool Modified() const;  // a field was written since Edit / Insert

  // Fields of the open table, in file order.
  int FieldCount() const;
  TField& Fields(int index) const;
  TField& FieldByName(const QString& name) const;  // EDatabaseError naming the field when absent
  TField* FindField(const QString& name) const;    // name compared without regard to case
  TFieldDefs FieldDefs() const;                     // also while closed (reads the file)
  TIndexDefs IndexDefs() const;                     // also while closed (reads the file)

  // Order: by a named secondary index, or by a field list "A;B". Setting one clears
  // the other; empty both = the primary index (or file order without one).
  QString IndexName() const;
  void SetIndexName(const QString& name);
  QString IndexFieldNames() const;
  void SetIndexFieldNames(const QString& fields);

  // Master link: the view holds only rows whose index fields (IndexName's leading fields,
  // or IndexFieldNames) equal the master's MasterFields ("Field ID" or "A;B") on its
  // current record. The table follows every record change of the master.
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* source);
  QString MasterFields() const;
  void SetMasterFields(const QString& fields);

  // Filter text: conditions "[Field] op value" joined by "and"; op one of = <> < <= > >=;
  // value a number or a quoted text ('..' or ".."). Values are bound, never spliced.
  // A text the engine cannot read raises EDatabaseError when filtering is on.
  QString Filter() const;
  void SetFilter(const QString& text);
  bool Filtered() const;
  void SetFiltered(bool value);

  // Finds the first row of the view (Locate) or the first after the current one
  // (LocateNext) whose field matches the value; makes it current and returns true, else
  // stays and returns false. A pending edit is finished first.
  bool Locate(const QString& fieldName, const QVariant& value, TLocateOptions options = {});
  bool LocateNext(const QString& fieldName, const QVariant& value, TLocateOptions options = {});

  // Data sources bound to this table (managed by TDataSource).
  const QList<TDataSource*>& DataSources() const;

  // Events (see the contracts above).
  std::function<void(TTable&)> AfterOpen;
  std::function<void(TTable&)> BeforeClose;
  std::function<void(TTable&)> BeforeInsert;
  std::function<void(TTable&)> AfterInsert;
  std::function<void(TTable&)> BeforeEdit;
  std::function<void(TTable&)> AfterEdit;
  std::function<void(TTable&)> BeforePost;
  std::function<void(TTable&)> AfterPost;
  std::function<void(TTable&)> BeforeCancel;
  std::function<void(TTable&)> AfterCancel;
  std::function<void(TTable&)> BeforeDelete;
  std::function<void(TTable&)> AfterDelete;
  std::function<void(TTable&)> AfterScroll;
  std::function<void(TTable&, const std::exception&, TDataAction&)> OnPostError;

private:
  // Sets the order (a named index or a field list); when the table is open the view is
  // read again, and on failure the old order stays.
  void ApplyOrder(const QString& indexName, const QString& indexFieldNames);

  friend class TField;
  friend class TDataSource;
  friend class TDatabase;
  std::unique_ptr<TTablePrivate> d;
};

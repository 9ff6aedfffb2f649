// The table object's inner state, shared by eTable.cpp, eField.cpp and eDataSource.cpp.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QList>
#include <QString>
#include <QVariant>

#include "eField.h"
#include "eTable.h"
#include "eTableFile.h"

class TDataSource;

struct TOrderTerm {
  int Field;
  bool NoCase;
  bool Descending;
};

struct TFilterTerm {
  int Field;
  QString Op;      // = <> < <= > >=
  QVariant Value;  // stored form; invalid means NULL
};

struct TTablePrivate {
  explicit TTablePrivate(TTable* q) : q(q) {}

  TTable* q;
  QString Name;
  QString TableName;
  int Tag = 0;
  TDatabase* Db = nullptr;
  bool ReadOnly = false;

  std::shared_ptr<TTableFile> File;
  TFieldDefs Defs;
  std::vector<std::unique_ptr<TField>> Fields;

  TTableState State = TTableState::dsInactive;
  std::vector<qint64> View;  // row ids of the current view, in order
  int Pos = -1;              // index into View; -1 without a current row
  bool Bof = true;
  bool Eof = true;
  QVariantList Current;      // native values of the current stored row
  QVariantList Buffer;       // native values being edited or inserted
  std::vector<bool> Changed;
  bool Modified = false;

  QString IndexName;
  QString IndexFieldNames;
  std::vector<TOrderTerm> Order;

  TDataSource* Master = nullptr;
  QString MasterFields;
  std::vector<int> LinkFields;      // detail fields matched to the master fields
  QStringList MasterFieldNames;     // MasterFields split
  QVariantList MasterValues;        // stored form; the values the view was loaded for
  QVariantList KnownMasterValues;   // the master's values last seen (loaded or pending)
  bool MasterLoaded = false;
  bool Stale = false;               // the master moved; the view is read again on first use

  QString FilterText;
  bool Filtered = false;
  std::vector<TFilterTerm> FilterTerms;

  QList<TDataSource*> Sources;

  mutable std::unordered_map<qint64, QVariantList> RowCache;  // for ViewValue

  // Statements of the current configuration, made on first use.
  QString ViewSql;
  TStatement* ViewStmt = nullptr;
  TStatement* RowStmt = nullptr;
  void ForgetStatements() {
    ViewSql.clear();
    ViewStmt = nullptr;
    RowStmt = nullptr;
  }

  // Helpers (eTable.cpp).
  QString FileLabel() const;
  void CheckActive() const;
  void CheckWritable() const;
  [[noreturn]] void Raise(const QString& cause, EDatabaseError::TKind kind) const;
  void ResolveOrder();
  void ResolveLink();
  void ParseFilter(const QString& text, std::vector<TFilterTerm>& terms) const;
  QVariantList CurrentMasterValues() const;
  void WhereClause(QString& sql, QVariantList& params) const;
  QVariantList WhereParams() const;  // the values WhereClause binds, without the text
  void LoadView();
  void Sync();  // reads the view again when the master moved since
  QVariantList FetchRow(qint64 rowid) const;
  QVariantList FetchOrderKey(qint64 rowid) const;
  void LoadCurrent();
  bool RowInView(qint64 rowid) const;
  int PlaceInView(qint64 rowid, const QVariantList& key) const;
  QVariant FieldValue(int index) const;
  void SetFieldValue(int index, const QVariant& value);
  bool DetailsToBrowse();
  void MasterChanged(bool force);
  void WriteRecord();
  void Validate() const;
  void DropPending();
  void ForceClose();  // Close without the BeforeClose event, which could refuse
  void Scrolled();
  void NotifyRecord();
  void NotifyState();
  void NotifyField(TField* field);
  bool RunEvent(const std::function<void(TTable&)>& handler);
};

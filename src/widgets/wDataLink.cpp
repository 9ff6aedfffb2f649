/*
 * Keeps a registry from each data source to the links bound to it, so that the static UpdateRecord
 * can run the commit routine of every control on that source. SetDataSource keeps this registry
 * current. Each link turns the source's record, field and state signals into DataChanged and
 * StateChanged. FWriting suppresses DataChanged while the link's own edit or write is running, so
 * the control keeps what the user typed. Edit and Write catch table errors, report them once
 * through ShowDataError and return false.
 */
#include "wDataLink.h"

#include <QHash>
#include <QList>

#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pExceptions.h"
#include "pUserInterface.h"
#include "wFieldText.h"

namespace {

// A function-local static, built on first use and shared by all links.
QHash<TDataSource*, QList<TFieldDataLink*>>& Registry() {
  static QHash<TDataSource*, QList<TFieldDataLink*>> links;
  return links;
}

}  // namespace

void ShowDataError(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;
  ErrorBox(QString::fromUtf8(error.what()));
}

bool StorePendingOrDrop(TTable& table, TDataSource* source, const QString& message, const QString& logSource) {
  // Nothing to store when the table is closed or browsing, which counts as success.
  if (!table.Active() || (table.State() != TTableState::dsEdit && table.State() != TTableState::dsInsert)) return true;
  // Commit routines of the bound controls run before the post, so their pending text is included.
  if (TFieldDataLink::UpdateRecord(source) && PostTable(table)) return true;
  LogError(message, logSource);
  try {
    table.Cancel();
  } catch (const std::exception&) {
    // Closing drops it anyway.
  }
  return false;
}

TFieldDataLink::TFieldDataLink(QObject* parent) : QObject(parent) {}

TFieldDataLink::~TFieldDataLink() {
  // Blocked so that detaching emits no DataChanged or StateChanged to the control that owns this
  // link.
  blockSignals(true);  // the control owning the link is being destroyed
  SetDataSource(nullptr);
}

void TFieldDataLink::SetDataSource(TDataSource* source) {
  if (FSource == source) return;
  if (FSource) {
    disconnect(FSource, nullptr, this, nullptr);
    Registry()[FSource].removeAll(this);
  }
  // Prunes every source whose list has become empty, not just the one being left.
  for (auto it = Registry().begin(); it != Registry().end();) it = it->isEmpty() ? Registry().erase(it) : std::next(it);
  FSource = source;
  if (FSource) {
    Registry()[source].append(this);
    connect(source, &TDataSource::RecordChanged, this, &TFieldDataLink::SourceRecordChanged);
    connect(source, &TDataSource::FieldChanged, this, &TFieldDataLink::SourceFieldChanged);
    connect(source, &TDataSource::StateChanged, this, &TFieldDataLink::SourceStateChanged);
    connect(source, &QObject::destroyed, this, [this] { SetDataSource(nullptr); });
  }
  emit StateChanged();
  emit DataChanged();
}

void TFieldDataLink::SetFieldName(const QString& name) {
  FFieldName = name;
  emit StateChanged();
  emit DataChanged();
}

TTable* TFieldDataLink::Table() const { return FSource ? FSource->DataSet() : nullptr; }

TField* TFieldDataLink::Field() const {
  TTable* t = Table();
  return (t && t->Active() && !FFieldName.isEmpty()) ? t->FindField(FFieldName) : nullptr;
}

bool TFieldDataLink::ReadOnly() const {
  const TField* f = Field();
  // An autoincrement field is always shown read-only.
  return !f || f->DataSet().ReadOnly() || f->ReadOnly() || f->DataType() == TFieldType::ftAutoInc;
}

QVariant TFieldDataLink::Value() const {
  const TField* f = Field();
  return f ? f->Value() : QVariant();
}

QString TFieldDataLink::Text() const {
  const TField* f = Field();
  return f ? DisplayText(f->DataType(), f->Value()) : QString();
}

bool TFieldDataLink::Edit() {
  TTable* t = Table();
  if (!t || ReadOnly()) return false;
  // The previous flag is restored rather than cleared, so a nested Edit inside Write keeps
  // suppression on.
  const bool was = FWriting;
  FWriting = true;
  bool ok = false;
  try {
    ok = t->Edit();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
  FWriting = was;
  return ok;
}

bool TFieldDataLink::Write(const QVariant& value) {
  if (!Edit()) return false;
  TField* f = Field();
  if (!f) return false;
  const bool was = FWriting;
  // Suppresses DataChanged from the field's own change signal, so the control keeps the text as
  // typed.
  FWriting = true;
  bool ok = true;
  try {
    f->SetValue(value);
  } catch (const std::exception& e) {
    ShowDataError(e);
    ok = false;
  }
  FWriting = was;
  return ok;
}

bool TFieldDataLink::UpdateRecord(TDataSource* source) {
  // Iterates over a copy, so a commit routine that rebinds a link cannot disturb the loop. It
  // stops at the first refusal.
  const QList<TFieldDataLink*> links = Registry().value(source);
  for (TFieldDataLink* link : links)
    if (link->OnCommit && !link->OnCommit()) return false;
  return true;
}

void TFieldDataLink::SourceRecordChanged() {
  if (!FWriting) emit DataChanged();
}

void TFieldDataLink::SourceFieldChanged(TField* field) {
  // Field names are compared ignoring case.
  if (!FWriting && field && field->FieldName().compare(FFieldName, Qt::CaseInsensitive) == 0) emit DataChanged();
}

void TFieldDataLink::SourceStateChanged() {
  // Sent even during an own write, since entering edit state can change ReadOnly.
  emit StateChanged();
  if (!FWriting) emit DataChanged();
}

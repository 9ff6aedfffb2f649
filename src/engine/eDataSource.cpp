/*
 * Keeps a data source listed in its table's source list and passes on the table's record, field
 * and state notices. Detail tables linked through the source are told first; then, if the source
 * is enabled, the Qt signals are emitted.
 */
#include "eDataSource.h"

#include <algorithm>

#include "eTablePrivate.h"

TDataSource::TDataSource(TTable* dataSet, QObject* parent) : QObject(parent) { SetDataSet(dataSet); }

TDataSource::~TDataSource() {
  // Detach silently: whatever listened may already be gone.
  for (TTable* detail : FDetails) detail->d->Master = nullptr;
  FDetails.clear();
  if (FDataSet) FDataSet->d->Sources.removeAll(this);
  FDataSet = nullptr;
}

void TDataSource::SetDataSet(TTable* dataSet) {
  if (dataSet == FDataSet) return;
  if (FDataSet) FDataSet->d->Sources.removeAll(this);
  FDataSet = dataSet;
  if (FDataSet) FDataSet->d->Sources.append(this);
  // The loop runs over a copy, so it is not disturbed if a detail's MasterChanged changes
  // FDetails. The details are told about the new table even when the source is disabled.
  for (TTable* detail : std::vector<TTable*>(FDetails)) detail->d->MasterChanged(true);
  if (FEnabled) {
    emit StateChanged();
    emit RecordChanged();
  }
}

TTableState TDataSource::State() const { return FDataSet ? FDataSet->State() : TTableState::dsInactive; }

void TDataSource::NotifyRecordChanged() {
  for (TTable* detail : std::vector<TTable*>(FDetails)) detail->d->MasterChanged(false);
  if (FEnabled) emit RecordChanged();
}

void TDataSource::NotifyFieldChanged(TField* field) {
  for (TTable* detail : std::vector<TTable*>(FDetails)) detail->d->MasterChanged(false);
  if (FEnabled) emit FieldChanged(field);
}

void TDataSource::NotifyStateChanged() {
  if (FEnabled) emit StateChanged();
}

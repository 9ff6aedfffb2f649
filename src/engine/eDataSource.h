// A data source: what controls and rules bind to, on one table object.
#pragma once

#include <vector>

#include <QObject>

#include "eTable.h"

// Signals every change of its table's current record and of a field value. When a
// signal arrives, DataSet()->State() already shows the table's new state.
class TDataSource : public QObject {
  Q_OBJECT
public:
  explicit TDataSource(TTable* dataSet = nullptr, QObject* parent = nullptr);
  ~TDataSource() override;

  TTable* DataSet() const { return FDataSet; }
  void SetDataSet(TTable* dataSet);
  // The table's state; dsInactive without a table.
  TTableState State() const;
  // A disabled source sends no signals.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }

signals:
  // The current record changed: open, close, scroll, refresh, insert, post, cancel, delete.
  void RecordChanged();
  // One field of the current record was written.
  void FieldChanged(TField* field);
  // The table's state changed (browse / edit / insert / inactive).
  void StateChanged();

private:
  friend class TTable;
  friend struct TTablePrivate;
  void NotifyRecordChanged();
  void NotifyFieldChanged(TField* field);
  void NotifyStateChanged();

  TTable* FDataSet = nullptr;
  bool FEnabled = true;
  std::vector<TTable*> FDetails;  // tables whose master link runs through this source
};

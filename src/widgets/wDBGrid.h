// Record grid: a table view over TDBGridModel that moves the table with its current row.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTableView>

#include "wDBGridModel.h"

class TDBGridDelegate;

// The grid's current row is the table's current record: clicking or moving to a row moves
// the table (which stores a pending edit by its own rule), and a move of the table moves
// the grid. Cells are edited in place by a data-aware control bound to the grid's data
// source and the column's field, shown over the cell while it is edited: a text box unless
// SetColumnEditor gave the column its own control (lookup box, date box, free combo, check
// box). Enter and Tab move to the next cell; Escape leaves the cell and, outside a cell,
// cancels the record's pending changes. The Insert key starts a record (TTable::Append)
// and the Delete key deletes the current one after ConfirmDelete's question (none when
// empty), so the data module's rules, guards and confirmations run as for any command.
class TDBGrid : public QTableView {
  Q_OBJECT
public:
  explicit TDBGrid(QWidget* parent = nullptr);
  ~TDBGrid() override;

  TDBGridModel* Model() const { return FModel; }
  TDataSource* DataSource() const { return FModel->DataSource(); }
  void SetDataSource(TDataSource* source);
  // Columns in order; widths in characters, titles with "~" for a second line.
  void SetColumns(const QList<TDBGridColumn>& columns);

  // Makes Editor (a data-aware control of this layer) the cell editor of the column of
  // FieldName. The grid binds it to its data source and that field, takes ownership,
  // and keeps it hidden except over the cell being edited.
  void SetColumnEditor(const QString& fieldName, QWidget* editor);
  QWidget* ColumnEditor(const QString& fieldName) const;

  // Read-only look: whole rows selected, no editing, no Insert or Delete key.
  void SetReadOnly(bool value);
  bool ReadOnly() const { return FModel->ReadOnly(); }

  // The question the Delete key asks first (Yes deletes); empty: no question.
  void SetConfirmDelete(const QString& question) { FConfirmDelete = question; }

  // The editor of the cell being edited, or null.
  QWidget* ActiveEditor() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  friend class TDBGridDelegate;
  void FollowTable();
  void ApplyWidths();
  void InsertRecord();
  void DeleteRecord();
  void MoveToNextCell();

  TDBGridModel* FModel;
  TDBGridDelegate* FDelegate;
  QHash<QString, QPointer<QWidget>> FEditors;  // by field name, lower case
  QString FConfirmDelete = QStringLiteral("Delete the current record?");
  bool FFollowing = false;
};

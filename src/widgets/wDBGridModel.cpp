/*
 * Presents the data source's table as a flat table model: one row per record, plus one extra row
 * at the end while a record is inserted. The columns come from SetColumns or, when none were
 * given, from every visible field. Rebuild resolves the column list against the open table into
 * FShown and FFieldIndexes, two parallel lists, and resets the model. Refresh, driven by the
 * source's record and state signals, resets only when the row count changes and otherwise reports
 * every cell changed; FieldWritten repaints the current row. Rebuild and Refresh both end with
 * RowsRefreshed, which the grid uses to follow the table.
 */
#include "wDBGridModel.h"

#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "wFieldText.h"

TDBGridModel::TDBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDBGridModel::SetDataSource(TDataSource* source) {
  // Every connection from the old source to this model is dropped before the new source is
  // attached.
  if (FSource) disconnect(FSource, nullptr, this, nullptr);
  FSource = source;
  if (source) {
    connect(source, &TDataSource::RecordChanged, this, &TDBGridModel::Refresh);
    connect(source, &TDataSource::StateChanged, this, &TDBGridModel::Refresh);
    connect(source, &TDataSource::FieldChanged, this, &TDBGridModel::FieldWritten);
    // A destroyed source detaches the model, which then rebuilds empty.
    connect(source, &QObject::destroyed, this, [this] { SetDataSource(nullptr); });
  }
  Rebuild();
}

TTable* TDBGridModel::Table() const { return FSource ? FSource->DataSet() : nullptr; }

void TDBGridModel::SetColumns(const QList<TDBGridColumn>& columns) {
  FColumns = columns;
  Rebuild();
}

// Returns the resolved columns, with default widths and titles filled in, not the list that was
// passed in.
QList<TDBGridColumn> TDBGridModel::Columns() const { return FShown; }

int TDBGridModel::ColumnOf(const QString& fieldName) const {
  for (int i = 0; i < FShown.size(); ++i)
    if (FShown[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// An out-of-range column yields a default column, so an empty name and a width of 0.
QString TDBGridModel::ColumnField(int column) const { return FShown.value(column).FieldName; }

int TDBGridModel::ColumnWidth(int column) const { return FShown.value(column).Width; }

bool TDBGridModel::ColumnHoldsDigits(int column) const {
  const TTable* t = Table();
  const int fi = FieldIndex(column);
  if (!t || !t->Active() || fi < 0) return false;
  const TFieldType type = t->Fields(fi).DataType();
  // The grid sizes such columns by the widest digit.
  return IsIntegerType(type) || IsFloatType(type) || IsDateTimeType(type);
}

int TDBGridModel::FieldIndex(int column) const { return FFieldIndexes.value(column, -1); }

int TDBGridModel::ViewRows() const {
  const TTable* t = Table();
  if (!t || !t->Active()) return 0;
  // Example: 12 records while inserting gives 13 rows.
  return t->RecordCount() + (t->State() == TTableState::dsInsert ? 1 : 0);
}

bool TDBGridModel::IsInsertRow(int row) const {
  const TTable* t = Table();
  // The insert row is the one just past the stored records: row 12 when there are 12.
  return t && t->Active() && t->State() == TTableState::dsInsert && row == t->RecordCount();
}

int TDBGridModel::CurrentRow() const {
  const TTable* t = Table();
  if (!t || !t->Active()) return -1;
  if (t->State() == TTableState::dsInsert) return t->RecordCount();
  return t->RecNo() - 1;
}

void TDBGridModel::Rebuild() {
  beginResetModel();
  FShown.clear();
  FFieldIndexes.clear();
  const TTable* t = Table();
  if (t && t->Active()) {
    // With no columns given, the visible fields are appended to FColumns itself, so later rebuilds
    // keep this list.
    if (FColumns.isEmpty()) {
      for (int i = 0; i < t->FieldCount(); ++i)
        if (t->Fields(i).Visible()) FColumns.append({t->Fields(i).FieldName(), 0, QString()});
    }
    for (const TDBGridColumn& c : FColumns) {
      const TField* f = t->FindField(c.FieldName);
      // Fields the table lacks are dropped, so FShown may be shorter than FColumns while
      // FFieldIndexes stays parallel to FShown.
      if (!f) continue;
      TDBGridColumn shown = c;
      // A width of 0 or less takes the field's display width, and an empty title takes its label.
      if (shown.Width <= 0) shown.Width = f->DisplayWidth();
      if (shown.Title.isEmpty()) shown.Title = f->DisplayLabel();
      FShown.append(shown);
      FFieldIndexes.append(f->Index());
    }
  } else {
    // Without an open table the columns show as given, with index -1, so headers have titles and
    // cells stay empty.
    FShown = FColumns;
    for (int i = 0; i < FColumns.size(); ++i) FFieldIndexes.append(-1);
  }
  FRows = ViewRows();
  endResetModel();
  emit RowsRefreshed();
}

void TDBGridModel::Refresh() {
  const TTable* t = Table();
  // Columns built while the table was closed have index -1 and are rebuilt once it is open; so is
  // a table that has no columns at all.
  const bool columnsStale = t && t->Active() && !FShown.isEmpty() && FFieldIndexes.value(0) < 0;
  if (columnsStale || (t && t->Active() && FShown.isEmpty() && FColumns.isEmpty())) {
    Rebuild();
    return;
  }
  const int rows = ViewRows();
  // A changed row count (a record added or deleted, or the insert row appearing) needs a reset.
  // Otherwise every cell and the row markers repaint, since the current record or the table state
  // may have changed.
  if (rows != FRows) {
    beginResetModel();
    FRows = rows;
    endResetModel();
  } else if (rows > 0 && !FShown.isEmpty()) {
    emit dataChanged(index(0, 0), index(rows - 1, int(FShown.size()) - 1));
    emit headerDataChanged(Qt::Vertical, 0, rows - 1);
  }
  emit RowsRefreshed();
}

void TDBGridModel::FieldWritten() {
  const int row = CurrentRow();
  // Only the current row can hold the written field.
  if (row >= 0 && row < FRows && !FShown.isEmpty())
    emit dataChanged(index(row, 0), index(row, int(FShown.size()) - 1));
}

int TDBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TDBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FShown.size()); }

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
  const TTable* t = Table();
  if (!index.isValid() || !t || !t->Active() || index.row() >= FRows) return QVariant();
  const int fi = FieldIndex(index.column());
  if (fi < 0) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole: {
      // The insert row is not stored yet, so it shows the fields' current values; other rows read
      // record row + 1.
      const QVariant v = IsInsertRow(index.row()) ? t->Fields(fi).Value() : t->ViewValue(index.row() + 1, fi);
      return DisplayText(t->Fields(fi).DataType(), v);
    }
    case Qt::TextAlignmentRole: {
      const TFieldType type = t->Fields(fi).DataType();
      // Numbers are right aligned; dates and text are left aligned.
      return QVariant::fromValue(Qt::AlignVCenter | (IsFloatType(type) || IsIntegerType(type) ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::ForegroundRole:
      if (RowTextColor) {
        // The callback gets the row's record number; an invalid colour falls back to the default.
        const QColor c = RowTextColor(RecNoOfRow(index.row()));
        if (c.isValid()) return c;
      }
      return QVariant();
    default:
      return QVariant();
  }
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal) {
    QString title = FShown.value(section).Title;
    // "~" starts a second line: "Unit~price" shows on two lines.
    return title.replace(QLatin1Char('~'), QLatin1Char('\n'));
  }
  // The current row is marked "*" while inserting, "I" while editing and with a triangle while
  // browsing; without an open table CurrentRow is -1, so no section matches.
  if (section == CurrentRow()) {
    const TTable* t = Table();
    if (t->State() == TTableState::dsInsert) return QStringLiteral("*");
    return t->State() == TTableState::dsEdit ? QStringLiteral("I") : QStringLiteral("\u25B6");
  }
  return QString();
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  const TTable* t = Table();
  const int fi = FieldIndex(index.column());
  // A cell is editable only when the grid, table, column and field all allow it and the column has
  // a field.
  if (FReadOnly || !t || !t->Active() || t->ReadOnly() || fi < 0 || FShown.value(index.column()).ReadOnly) return f;
  const TField& field = t->Fields(fi);
  // AutoInc fields are never editable.
  if (!field.ReadOnly() && field.DataType() != TFieldType::ftAutoInc) f |= Qt::ItemIsEditable;
  return f;
}

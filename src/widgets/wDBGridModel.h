// A table model over a table object's current view, for record grids and drop-downs.
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

class TDataSource;
class TTable;

// One grid column: a field, its width in characters (0: the field's display width) and
// its title (empty: the field's display label; a "~" breaks the title onto a second line).
struct TDBGridColumn {
  QString FieldName;
  int Width = 0;
  QString Title;
  bool ReadOnly = false;  // shown only: a value the program works out
};

// Rows are the rows of the table's view, read through TTable::ViewValue only when asked
// for (a view holds no copy of the data). While the table inserts a record, that record
// is one more row at the end. The model follows the data source's signals; it never
// moves the table.
class TDBGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TDBGridModel(QObject* parent = nullptr);

  TDataSource* DataSource() const { return FSource; }
  void SetDataSource(TDataSource* source);
  TTable* Table() const;

  // Empty: every visible field of the table.
  void SetColumns(const QList<TDBGridColumn>& columns);
  QList<TDBGridColumn> Columns() const;  // as shown (filled in from the table when open)
  int ColumnOf(const QString& fieldName) const;  // -1 when not shown
  QString ColumnField(int column) const;
  int ColumnWidth(int column) const;      // characters
  // A number, date or time column: its text is mostly digits.
  bool ColumnHoldsDigits(int column) const;

  // Grid row of the table's current record (the insert row while inserting); -1 when none.
  int CurrentRow() const;
  bool IsInsertRow(int row) const;
  // The 1-based view position of a row (0 for the insert row).
  int RecNoOfRow(int row) const { return IsInsertRow(row) ? 0 : row + 1; }

  // A read-only model offers no editing.
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool ReadOnly() const { return FReadOnly; }

  // Text colour of a row, given its 1-based view position (0 for a record being
  // inserted); an invalid colour keeps the default. Selected rows keep the highlight.
  std::function<QColor(int recNo)> RowTextColor;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // The rows were read again (count changed, record moved, state changed).
  void RowsRefreshed();

private:
  void Rebuild();
  void Refresh();
  void FieldWritten();
  int ViewRows() const;
  int FieldIndex(int column) const;

  TDataSource* FSource = nullptr;
  QList<TDBGridColumn> FColumns;     // as set
  QList<TDBGridColumn> FShown;       // as shown
  QList<int> FFieldIndexes;          // field index of each shown column
  int FRows = 0;
  bool FReadOnly = false;
};

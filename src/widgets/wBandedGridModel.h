// The rows of a record grid model sorted, filtered and grouped, as a tree for the banded grid.
#pragma once

#include <vector>

#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "eFieldDefs.h"

class TDBGridModel;

enum class TSummaryKind { None, Count, Sum, Min, Max, Average };

// One column of the banded grid: a component name (the key of its saved layout), the
// bound field, title, width in pixels, whether shown, and its footer summary and format.
struct TBandedColumn {
  QString Name;
  QString FieldName;
  QString Title;
  int Width = 80;
  bool Visible = true;
  TSummaryKind Summary = TSummaryKind::None;
  // The footer text: its last "0" stands for the value ("Count is 0"); empty: the value alone.
  QString SummaryFormat;
};

// A sort key: a column (index into Columns()) and its direction.
struct TSortKey {
  int Column = 0;
  Qt::SortOrder Order = Qt::AscendingOrder;
  bool operator==(const TSortKey&) const = default;
};

// Rows are read from the source once (all of them) and again when the source's row count,
// or a stored record, changes. Top-level items are group rows when columns are grouped
// (each with its child groups or data rows and a footer row last), else the data rows.
// Grouped columns sort first, then the sort keys; equal rows keep the source's order.
// The filter keeps rows whose column text equals the chosen value, any letter case.
class TBandedGridModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum TItemKind { ikData, ikGroup, ikFooter };
  static constexpr int KindRole = Qt::UserRole + 1;

  explicit TBandedGridModel(QObject* parent = nullptr);

  TDBGridModel* Source() const { return FSource; }
  void SetSource(TDBGridModel* source);

  void SetColumns(const QList<TBandedColumn>& columns);
  const QList<TBandedColumn>& Columns() const { return FColumns; }
  int ColumnOfName(const QString& name) const;
  TFieldType ColumnType(int column) const;
  void SetSummary(int column, TSummaryKind kind);

  // Sorting and grouping. A grouped column keeps its own direction.
  QList<TSortKey> SortKeys() const { return FSort; }
  void SetSortKeys(const QList<TSortKey>& keys);
  QList<TSortKey> GroupKeys() const { return FGroups; }
  void SetGroupKeys(const QList<TSortKey>& keys);
  // Direction of a column in the sort or grouping; -1 when it is neither.
  int SortOrderOf(int column) const;

  // Filter: column -> value; an empty map shows every row.
  QMap<int, QString> Filter() const { return FFilter; }
  void SetFilter(const QMap<int, QString>& filter);
  QString FilterText() const;
  // The distinct texts of a column over all rows, sorted (empty text first when present).
  QStringList ColumnValues(int column) const;

  // Source rows shown (filtered), in the shown order: the data rows under the groups.
  const std::vector<int>& ShownRows() const { return FShown; }
  int SourceRowCount() const { return int(FValues.size()); }
  QVariant Value(int sourceRow, int column) const;
  QString Text(int sourceRow, int column) const;
  QModelIndex IndexOfSourceRow(int sourceRow, int column = 0) const;
  int SourceRowOf(const QModelIndex& index) const;  // -1 for group and footer rows
  TItemKind Kind(const QModelIndex& index) const;

  // Summary text of a column over the shown rows or over a group's rows.
  QString SummaryText(int column) const;
  QString SummaryText(int column, const QModelIndex& group) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // Rows were read again or re-arranged; the view re-applies spans and the current row.
  void Rearranged();
  // Footer sums may have changed.
  void SummariesChanged();

private:
  struct TNode {
    TItemKind Kind = ikData;
    int Parent = -1;      // node index, -1 at the top
    int Row = 0;          // row under its parent
    int SourceRow = -1;   // data rows
    int Column = -1;      // group rows: the grouped column
    int First = 0, Last = 0;  // group and footer rows: range in FShown
    std::vector<int> Children;
  };
  struct TKeys {
    bool Numeric = false;
    std::vector<double> Numbers;
    std::vector<QString> Texts;  // case-folded
    std::vector<bool> Null;
  };

  void ReadAll();
  void ReadRow(int sourceRow);
  void SourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
  void Arrange();
  void Build();
  int Compare(int column, int a, int b) const;
  QString Summary(int column, int first, int last) const;
  QString SummaryValue(int column, int first, int last) const;
  const TNode* NodeOf(const QModelIndex& index) const;

  TDBGridModel* FSource = nullptr;
  QList<TBandedColumn> FColumns;
  std::vector<int> FFieldIndexes;
  std::vector<TFieldType> FTypes;
  std::vector<std::vector<QVariant>> FValues;  // by source row, then column
  std::vector<TKeys> FKeys;                    // by column
  QList<TSortKey> FSort;
  QList<TSortKey> FGroups;
  QMap<int, QString> FFilter;
  std::vector<int> FShown;
  std::vector<TNode> FNodes;   // node 0 is the invisible root
  std::vector<int> FNodeOfRow; // by source row; -1 when filtered out
};

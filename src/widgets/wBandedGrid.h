// Banded grid: a read-only record grid that sorts, groups, filters and sums its rows.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QPointer>
#include <QWidget>

#include "wBandedGridModel.h"
#include "wFieldList.h"

class QDialog;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;
class QTreeView;
class TBandedFooter;
class TBandedHeader;
class TBandedView;
class TDataSource;
class TDBGridModel;
class TGroupPanel;

// What a saved layout holds: per column its place, visibility, width and summary; the
// sort and grouping; the band's width.
struct TBandedLayout {
  struct TColumn {
    int Index = 0;  // place among the columns, shown or not
    bool Visible = true;
    int Width = 80;
    TSummaryKind Summary = TSummaryKind::None;
  };
  QList<TColumn> Columns;  // in the order of the grid's columns
  QList<TSortKey> Sort;
  QList<TSortKey> Groups;
  int BandWidth = 0;
};

// One band of columns over a data source's table, read-only: the focused row is the table's
// current record (choosing a row moves the table; a move of the table moves the grid).
// Above the columns a group panel takes column headers dragged onto it; group rows expand
// and collapse and end with a footer row of their summaries; under the rows a footer shows
// each column's summary. A header click sorts by that column (Shift adds it to the sort,
// Ctrl removes it); the drop-down mark at a header's right end filters by one of the
// column's values (any letter case); the filter bar below clears it. Typing searches the
// focused column incrementally; Enter and Tab move to the next cell. Releasing the right
// button without Shift, Ctrl or Alt over a header or a footer cell opens its menu.
class TBandedGrid : public QWidget {
  Q_OBJECT
public:
  explicit TBandedGrid(QWidget* parent = nullptr);
  ~TBandedGrid() override;

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const;
  // The design layout: the columns and the default sort. Also the layout RestoreDefaults gives.
  void SetColumns(const QList<TBandedColumn>& columns, const QList<TSortKey>& defaultSort = {});
  void SetBandWidth(int width) { FBandWidth = width; }

  TBandedGridModel* Model() const { return FModel; }
  QTreeView* View() const;
  QWidget* GroupPanel() const;
  QWidget* Header() const;
  QWidget* Footer() const;
  QToolButton* FilterClearButton() const { return FFilterClear; }

  // Columns (indexes into the model's columns) that are shown, in the shown order.
  QList<int> ShownColumns() const;
  void SetColumnVisible(int column, bool visible);
  void MoveColumn(int column, int toPlace);  // place among all columns
  void SetColumnWidth(int column, int width);
  int ColumnWidth(int column) const;

  void SortBy(int column, Qt::SortOrder order, bool addToSort = false);
  void ClearSort(int column);  // -1: every column
  void GroupBy(int column, int position = -1);
  void Ungroup(int column);
  void SetColumnFilter(int column, const QString& value);  // an empty value drops the column's filter
  void ClearFilter();
  // Opens a column's filter drop-down: "(All)" and the column's values, 25 rows high.
  QListWidget* ShowFilterDropDown(int column);

  void FullExpand();
  void FullCollapse();
  void BestFit();
  // The customization box: a tool window on top listing the hidden columns; activating one
  // shows it again.
  QDialog* ShowCustomization();
  QMenu* HeaderMenu(int column);
  QMenu* FooterMenu(int column);

  // Source row of the focused data row; -1 on a group or footer row, or with none.
  int FocusedSourceRow() const;
  void MoveFocusedRow(TFieldListMove move);
  // Focuses the row of a source row (expanding its groups) and moves the table to it.
  void FocusSourceRow(int sourceRow);

  TBandedLayout Layout() const;
  void ApplyLayout(const TBandedLayout& layout);
  void RestoreDefaults();
  // Layout file: Load gives false and keeps the layout when the file or section is missing
  // or places no column of the grid; what the file holds is kept, key by key, and the rest
  // comes from the design. Save replaces the section, keeping the rest of the file.
  bool LoadLayout(const QString& iniFile, const QString& section);
  bool SaveLayout(const QString& iniFile, const QString& section) const;
  // When set, the layout is saved there when the grid is destroyed.
  void SetStoreFile(const QString& iniFile, const QString& section);

private:
  TBandedLayout DesignLayout() const;
  void Rearranged();
  void FollowTable();
  void RowChosen(const QModelIndex& current);
  void HeaderClicked(int column, Qt::KeyboardModifiers modifiers);
  void ShowFilterBar();
  void FillCustomization();
  // Typing over the rows: the text joins what was typed just before, and the focused column
  // is searched for it.
  void SearchTyped(const QString& text);
  bool IncrementalSearch(const QString& text);
  QModelIndex ViewIndex(int sourceRow) const;
  QString GroupPath(const QModelIndex& group) const;

  TDBGridModel* FSourceModel;
  TBandedGridModel* FModel;
  TGroupPanel* FGroupPanel;
  TBandedView* FView;
  TBandedHeader* FHeader;
  TBandedFooter* FFooter;
  QWidget* FFilterBar;
  QLabel* FFilterLabel;
  QToolButton* FFilterClear;
  QPointer<QDialog> FCustomization;
  QPointer<QListWidget> FCustomizationList;
  QHash<int, int> FHiddenWidths;  // widths of hidden columns
  QSet<QString> FCollapsed;        // group rows the user closed, by GroupPath
  bool FRestoring = false;
  QList<TBandedColumn> FDesign;
  QList<TSortKey> FDesignSort;
  int FBandWidth = 0;
  QString FStoreFile;
  QString FStoreSection;
  bool FFollowing = false;
  QString FSearch;  // typed so far
  QElapsedTimer FLastKey;
};

/*
 * Builds a read-only grid widget from stacked parts (group panel, tree view with a banded header,
 * footer and filter bar) over two models. TDBGridModel reads the data source's rows, and
 * TBandedGridModel sorts, groups, filters and sums them for the view. Signals tie the parts
 * together: a rearranged model reruns Rearranged, header and scroll changes repaint the footer,
 * and refreshed rows call FollowTable so the focus tracks the table's current record. Choosing a
 * row moves the table through RowChosen, and FFollowing stops the two directions from feeding back
 * into each other.
 */
#include "wBandedGrid.h"

#include <algorithm>

#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "eDataSource.h"
#include "eTable.h"
#include "wAccessible.h"
#include "wBandedGridParts.h"
#include "wDBGridModel.h"
#include "wDataLink.h"

TBandedGrid::TBandedGrid(QWidget* parent)
    : QWidget(parent),
      FSourceModel(new TDBGridModel(this)),
      FModel(new TBandedGridModel(this)),
      FGroupPanel(new TGroupPanel(this, this)),
      FView(new TBandedView(this, this)),
      FHeader(new TBandedHeader(this, FView)),
      FFooter(new TBandedFooter(this, this)),
      FFilterBar(new QWidget(this)),
      FFilterLabel(new QLabel(FFilterBar)),
      FFilterClear(new QToolButton(FFilterBar)) {
  QFont f = QApplication::font();
  f.setPointSize(8);
  setFont(f);
  // The grid only reads through the source model and never edits rows in it.
  FSourceModel->SetReadOnly(true);
  FModel->SetSource(FSourceModel);
  FView->setHeader(FHeader);
  FView->setModel(FModel);
  FView->setObjectName(QStringLiteral("BandedGridRows"));
  FGroupPanel->setObjectName(QStringLiteral("GroupPanel"));
  FFooter->setObjectName(QStringLiteral("Footer"));
  FFilterClear->setObjectName(QStringLiteral("FilterClear"));
  FFilterClear->setText(QStringLiteral("\u2715"));
  SetHint(FFilterClear, tr("Clear the filter"));
  FFilterLabel->setObjectName(QStringLiteral("FilterText"));

  auto* bar = new QHBoxLayout(FFilterBar);
  bar->setContentsMargins(4, 1, 4, 1);
  bar->addWidget(FFilterClear);
  bar->addWidget(FFilterLabel, 1);
  // The bar stays hidden until ShowFilterBar finds a filter text.
  FFilterBar->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FGroupPanel);
  layout->addWidget(FView, 1);
  layout->addWidget(FFooter);
  layout->addWidget(FFilterBar);

  connect(FModel, &TBandedGridModel::Rearranged, this, &TBandedGrid::Rearranged);
  connect(FModel, &TBandedGridModel::SummariesChanged, FFooter, qOverload<>(&QWidget::update));
  connect(FSourceModel, &TDBGridModel::RowsRefreshed, this, &TBandedGrid::FollowTable);
  connect(FHeader, &QHeaderView::sectionResized, FFooter, qOverload<>(&QWidget::update));
  connect(FHeader, &QHeaderView::sectionMoved, FFooter, qOverload<>(&QWidget::update));
  connect(FView->horizontalScrollBar(), &QScrollBar::valueChanged, FFooter, qOverload<>(&QWidget::update));
  connect(FFilterClear, &QToolButton::clicked, this, &TBandedGrid::ClearFilter);
  connect(FHeader, &TBandedHeader::SortClicked, this, &TBandedGrid::HeaderClicked);
  connect(FView, &TBandedView::RowChosen, this, &TBandedGrid::RowChosen);
  connect(FView, &TBandedView::SearchTyped, this, &TBandedGrid::SearchTyped);
  // FRestoring is set while Rearranged and FullCollapse expand or collapse groups by code, so only
  // the user's own opening and closing changes FCollapsed.
  connect(FView, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
    if (!FRestoring) FCollapsed.insert(GroupPath(group));
  });
  connect(FView, &QTreeView::expanded, this, [this](const QModelIndex& group) {
    if (!FRestoring) FCollapsed.remove(GroupPath(group));
  });
  // Focus given to the grid lands on the row view.
  setFocusProxy(FView);
}

TBandedGrid::~TBandedGrid() {
  // Saves only when SetStoreFile named a file; otherwise the layout is lost with the grid.
  if (!FStoreFile.isEmpty()) SaveLayout(FStoreFile, FStoreSection);
}

void TBandedGrid::SetDataSource(TDataSource* source) { FSourceModel->SetDataSource(source); }

TDataSource* TBandedGrid::DataSource() const { return FSourceModel->DataSource(); }

QTreeView* TBandedGrid::View() const { return FView; }
QWidget* TBandedGrid::GroupPanel() const { return FGroupPanel; }
QWidget* TBandedGrid::Header() const { return FHeader; }
QWidget* TBandedGrid::Footer() const { return FFooter; }

void TBandedGrid::SetColumns(const QList<TBandedColumn>& columns, const QList<TSortKey>& defaultSort) {
  FDesign = columns;
  FDesignSort = defaultSort;
  QList<TDBGridColumn> fields;
  // Each banded column becomes the source column of the same index, so a column number means the
  // same thing in both models.
  for (const TBandedColumn& c : columns) fields.append({c.FieldName, 0, c.Title});
  FSourceModel->SetColumns(fields);
  FModel->SetColumns(columns);
  // New columns start from the design layout, including defaultSort.
  RestoreDefaults();
}

QList<int> TBandedGrid::ShownColumns() const {
  QList<int> out;
  // Walks visual places and maps each to its logical column, so the result follows the screen
  // order. For example, columns 0, 1 and 2 shown as 2, 0, 1 with column 0 hidden give [2, 1].
  for (int v = 0; v < FHeader->count(); ++v) {
    const int logical = FHeader->logicalIndex(v);
    if (!FHeader->isSectionHidden(logical)) out.append(logical);
  }
  return out;
}

void TBandedGrid::SetColumnVisible(int column, bool visible) {
  // Returning when the column is already in the asked state keeps a second hide from overwriting
  // the width saved by the first.
  if (column < 0 || column >= FHeader->count() || FHeader->isSectionHidden(column) == !visible) return;
  // The width kept here is given back, and its entry dropped by take, when the column is shown
  // again.
  if (!visible) FHiddenWidths[column] = FHeader->sectionSize(column);
  FHeader->setSectionHidden(column, !visible);
  if (visible && FHiddenWidths.contains(column)) FHeader->resizeSection(column, FHiddenWidths.take(column));
  // The customization box lists the hidden columns, so it is refilled after every change.
  FillCustomization();
  FFooter->update();
}

void TBandedGrid::MoveColumn(int column, int toPlace) {
  if (column < 0 || column >= FHeader->count()) return;
  // toPlace is a visual place clamped into range. For example, 99 with 5 columns moves the column
  // to place 4.
  FHeader->moveSection(FHeader->visualIndex(column), std::clamp(toPlace, 0, FHeader->count() - 1));
}

void TBandedGrid::SetColumnWidth(int column, int width) {
  // A hidden column's width is only recorded here; SetColumnVisible applies it when the column is
  // shown.
  if (FHeader->isSectionHidden(column)) FHiddenWidths[column] = width;
  else FHeader->resizeSection(column, width);
}

int TBandedGrid::ColumnWidth(int column) const {
  // A hidden column never given a width falls back to its design width; an index beyond the design
  // gives a default TBandedColumn's width.
  return FHeader->isSectionHidden(column) ? FHiddenWidths.value(column, FDesign.value(column).Width) : FHeader->sectionSize(column);
}

void TBandedGrid::SortBy(int column, Qt::SortOrder order, bool addToSort) {
  // Without addToSort the new key replaces the whole sort. With it, a column already sorted only
  // changes its order and keeps its rank among the keys.
  QList<TSortKey> keys = addToSort ? FModel->SortKeys() : QList<TSortKey>();
  auto it = std::find_if(keys.begin(), keys.end(), [column](const TSortKey& k) { return k.Column == column; });
  if (it != keys.end()) it->Order = order;
  else keys.append({column, order});
  FModel->SetSortKeys(keys);
}

void TBandedGrid::ClearSort(int column) {
  QList<TSortKey> keys = FModel->SortKeys();
  // Any negative column makes the predicate true for every key, which clears the whole sort.
  keys.removeIf([column](const TSortKey& k) { return column < 0 || k.Column == column; });
  FModel->SetSortKeys(keys);
}

void TBandedGrid::HeaderClicked(int column, Qt::KeyboardModifiers modifiers) {
  // A click on a grouped column flips that group's order and leaves the sort alone.
  QList<TSortKey> groups = FModel->GroupKeys();
  for (TSortKey& g : groups)
    if (g.Column == column) {
      g.Order = g.Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
      FModel->SetGroupKeys(groups);
      return;
    }
  if (modifiers & Qt::ControlModifier) {
    ClearSort(column);
    return;
  }
  // A negative order means the column is unsorted. A plain click on the only sort key flips it; a
  // plain click anywhere else sorts by that column alone, ascending. Shift appends an unsorted
  // column as ascending, or flips a sorted one in place.
  const int order = FModel->SortOrderOf(column);
  const Qt::SortOrder next = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  if (modifiers & Qt::ShiftModifier) SortBy(column, order < 0 ? Qt::AscendingOrder : next, true);
  else SortBy(column, FModel->SortKeys().size() == 1 && order >= 0 ? next : Qt::AscendingOrder);
}

void TBandedGrid::GroupBy(int column, int position) {
  if (column < 0 || column >= FModel->Columns().size()) return;
  QList<TSortKey> groups = FModel->GroupKeys();
  // A column that is already sorted keeps its sort direction as its group direction.
  Qt::SortOrder order = Qt::AscendingOrder;
  for (const TSortKey& k : FModel->SortKeys())
    if (k.Column == column) order = k.Order;
  // Removing the column before inserting it keeps each column in the groups once, so grouping an
  // already grouped column moves it. A negative or too-large position appends.
  groups.removeIf([column](const TSortKey& k) { return k.Column == column; });
  groups.insert(position < 0 || position > groups.size() ? groups.size() : position, {column, order});
  FModel->SetGroupKeys(groups);
}

void TBandedGrid::Ungroup(int column) {
  QList<TSortKey> groups = FModel->GroupKeys();
  groups.removeIf([column](const TSortKey& k) { return k.Column == column; });
  FModel->SetGroupKeys(groups);
}

void TBandedGrid::SetColumnFilter(int column, const QString& value) {
  QMap<int, QString> filter = FModel->Filter();
  if (value.isEmpty()) filter.remove(column);
  else filter.insert(column, value);
  FModel->SetFilter(filter);
}

void TBandedGrid::ClearFilter() { FModel->SetFilter({}); }

QListWidget* TBandedGrid::ShowFilterDropDown(int column) {
  auto* list = new QListWidget(this);
  list->setWindowFlags(Qt::Popup);
  list->setAttribute(Qt::WA_DeleteOnClose);
  list->setObjectName(QStringLiteral("FilterDropDown"));
  list->setAccessibleName(tr("Filter values"));
  // Row 0 is "(All)"; choosing it sets an empty value, which drops the column's filter.
  list->addItem(tr("(All)"));
  list->addItems(FModel->ColumnValues(column));
  // The list is at most 25 rows high. Row height falls back to the font height plus 2 when the
  // list reports none, and the width is at least 120 px or the column's width.
  const int rows = std::min(list->count(), 25);
  const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : fontMetrics().height() + 2;
  list->resize(std::max(FHeader->sectionSize(column), 120), rows * rowHeight + 2 * list->frameWidth());
  const QString current = FModel->Filter().value(column);
  list->setCurrentRow(0);
  // Matching ignores letter case. An empty filter keeps "(All)" current, and if several values
  // match, the last one wins.
  for (int i = 1; i < list->count(); ++i)
    if (list->item(i)->text().compare(current, Qt::CaseInsensitive) == 0 && !current.isEmpty()) list->setCurrentRow(i);
  // Both a click and keyboard activation choose a value. Closing deletes the list because of
  // WA_DeleteOnClose.
  auto choose = [this, list, column](QListWidgetItem* item) {
    SetColumnFilter(column, list->row(item) == 0 ? QString() : item->text());
    list->close();
  };
  connect(list, &QListWidget::itemClicked, this, choose);
  connect(list, &QListWidget::itemActivated, this, choose);
  // The list opens just below the column's header section, in screen coordinates.
  const QPoint at = FHeader->mapToGlobal(QPoint(FHeader->sectionViewportPosition(column), FHeader->height()));
  list->move(at);
  list->show();
  list->setFocus();
  return list;
}

void TBandedGrid::ShowFilterBar() {
  const QString text = FModel->FilterText();
  FFilterLabel->setText(text);
  FFilterBar->setVisible(!text.isEmpty());
}

QString TBandedGrid::GroupPath(const QModelIndex& group) const {
  QStringList path;
  // The path runs from the top group down, joining first-column texts with the character 0x1f. A
  // group therefore keeps its FCollapsed entry across rebuilds as long as its values and nesting
  // stay the same, e.g. "North" then "Oslo".
  for (QModelIndex i = group; i.isValid(); i = i.parent()) path.prepend(FModel->data(i.siblingAtColumn(0)).toString());
  return path.join(QChar(0x1f));
}

// Group rows span the width; they show expanded unless the user closed them.
void TBandedGrid::Rearranged() {
  // Remembered closed groups are dropped when the grid is ungrouped, so a later grouping starts
  // fully open.
  const bool grouped = !FModel->GroupKeys().isEmpty();
  FView->setRootIsDecorated(grouped);
  FView->setItemsExpandable(grouped);
  if (!grouped) FCollapsed.clear();
  if (grouped) {
    // expandAll and collapse here emit the view's signals; FRestoring keeps those signals from
    // rewriting FCollapsed.
    FRestoring = true;
    FView->expandAll();
    std::function<void(const QModelIndex&)> span = [&](const QModelIndex& parent) {
      for (int r = 0; r < FModel->rowCount(parent); ++r) {
        const QModelIndex i = FModel->index(r, 0, parent);
        if (FModel->Kind(i) == TBandedGridModel::ikGroup) {
          FView->setFirstColumnSpanned(r, parent, true);
          // Reapplies the user's closed groups after everything was opened. The recursion still
          // spans the children of a closed group, so they are laid out right when it is opened.
          if (FCollapsed.contains(GroupPath(i))) FView->collapse(i);
          span(i);
        }
      }
    };
    span(QModelIndex());
    FRestoring = false;
  }
  FGroupPanel->update();
  FHeader->viewport()->update();
  FFooter->update();
  ShowFilterBar();
  // Rows may have moved, so the focus is put back on the table's record.
  FollowTable();
}

QModelIndex TBandedGrid::ViewIndex(int sourceRow) const {
  // Keeps the current column when moving to another row. With no current index it uses the first
  // shown column, or 0 when none is shown.
  const int column = FView->currentIndex().isValid() ? FView->currentIndex().column() : ShownColumns().value(0, 0);
  return FModel->IndexOfSourceRow(sourceRow, column);
}

void TBandedGrid::FollowTable() {
  const TTable* t = FSourceModel->Table();
  if (!t || !t->Active()) return;
  // RecNo counts from 1 and source rows from 0, so RecNo 1 is row 0.
  const int row = t->RecNo() - 1;
  // A row of -1 never counts as already focused.
  if (FocusedSourceRow() == row && row >= 0) return;
  const QModelIndex target = ViewIndex(row);
  // FFollowing makes RowChosen ignore the focus change this causes, so the table is not moved back
  // onto itself.
  FFollowing = true;
  if (target.isValid()) {
    // These expansions run without FRestoring, so they also remove the opened groups from
    // FCollapsed.
    for (QModelIndex p = target.parent(); p.isValid(); p = p.parent()) FView->expand(p);
    FView->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FView->scrollTo(target);
  } else {
    // When the record maps to no view row, nothing stays selected.
    FView->selectionModel()->clearSelection();
  }
  FFollowing = false;
}

void TBandedGrid::RowChosen(const QModelIndex& current) {
  // Ignored while FollowTable itself moves the focus.
  if (FFollowing) return;
  const int row = FModel->SourceRowOf(current);
  TTable* table = FSourceModel->Table();
  if (row < 0 || !table || !table->Active()) return;
  // A pending edit must be stored before moving. If storing fails, the grid returns to the table's
  // record.
  if (table->State() != TTableState::dsBrowse && !TFieldDataLink::UpdateRecord(DataSource())) {
    FollowTable();
    return;
  }
  try {
    table->SetRecNo(row + 1);
  } catch (const std::exception& e) {
    // Errors are reported here and not thrown out of the slot.
    ShowDataError(e);
  }
  // A refused move (the record could not be stored) leaves the grid on the table's record.
  if (table->RecNo() - 1 != row) FollowTable();
}

int TBandedGrid::FocusedSourceRow() const { return FModel->SourceRowOf(FView->currentIndex()); }

// Unlike FollowTable, this leaves FFollowing clear, so the resulting focus change is not held back
// from RowChosen.
void TBandedGrid::FocusSourceRow(int sourceRow) {
  const QModelIndex target = ViewIndex(sourceRow);
  if (!target.isValid()) return;
  for (QModelIndex p = target.parent(); p.isValid(); p = p.parent()) FView->expand(p);
  FView->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FView->scrollTo(target);
}

void TBandedGrid::MoveFocusedRow(TFieldListMove move) {
  const std::vector<int>& shown = FModel->ShownRows();
  if (shown.empty()) return;
  const int focused = FocusedSourceRow();
  const auto at = std::find(shown.begin(), shown.end(), focused);
  // The place is -1 when the focus is not on a shown data row.
  const int place = at == shown.end() ? -1 : int(at - shown.begin());
  int to = place;
  switch (move) {
    case TFieldListMove::First: to = 0; break;
    case TFieldListMove::Last: to = int(shown.size()) - 1; break;
    // With no focused data row, both Prior and Next go to the first row. At either end the target
    // falls out of range and nothing moves; e.g. Next at place 2 of 3 rows gives 3.
    case TFieldListMove::Prior: to = place < 0 ? 0 : place - 1; break;
    case TFieldListMove::Next: to = place < 0 ? 0 : place + 1; break;
  }
  if (to < 0 || to >= int(shown.size()) || to == place) return;
  FocusSourceRow(shown[size_t(to)]);
}

void TBandedGrid::SearchTyped(const QString& text) {
  // Typing after a pause longer than the platform's keyboard input interval starts a new search.
  if (!FLastKey.isValid() || FLastKey.elapsed() > QApplication::keyboardInputInterval()) FSearch.clear();
  FLastKey.start();
  const QString wanted = FSearch + text;
  // When the longer text matches nothing, searching again for the old text keeps that prefix and
  // its row, so a wrong key does not lose the search. Only when even that fails is the search
  // cleared.
  if (IncrementalSearch(wanted))
    FSearch = wanted;
  else if (FSearch.isEmpty() || !IncrementalSearch(FSearch))
    FSearch.clear();
}

bool TBandedGrid::IncrementalSearch(const QString& text) {
  const std::vector<int>& shown = FModel->ShownRows();
  if (shown.empty() || text.isEmpty()) return false;
  const int column = FView->currentIndex().isValid() ? FView->currentIndex().column() : ShownColumns().value(0, 0);
  const auto at = std::find(shown.begin(), shown.end(), FocusedSourceRow());
  // The search starts at the focused row itself and wraps round, so a focused row that still
  // matches stays put. With 5 rows and focus at place 3, the order is 3, 4, 0, 1, 2.
  const size_t start = at == shown.end() ? 0 : size_t(at - shown.begin());
  for (size_t i = 0; i < shown.size(); ++i) {
    const int row = shown[(start + i) % shown.size()];
    if (FModel->Text(row, column).startsWith(text, Qt::CaseInsensitive)) {
      FocusSourceRow(row);
      return true;
    }
  }
  return false;
}

void TBandedGrid::FullExpand() {
  FView->expandAll();
  // Every group is open, so none is remembered as closed.
  FCollapsed.clear();
}

void TBandedGrid::FullCollapse() {
  // Collapses under FRestoring, then records every group path by walking the whole tree, so a
  // later Rearranged keeps them all closed.
  FRestoring = true;
  FView->collapseAll();
  FRestoring = false;
  std::function<void(const QModelIndex&)> all = [&](const QModelIndex& parent) {
    for (int r = 0; r < FModel->rowCount(parent); ++r) {
      const QModelIndex i = FModel->index(r, 0, parent);
      if (FModel->Kind(i) == TBandedGridModel::ikGroup) {
        FCollapsed.insert(GroupPath(i));
        all(i);
      }
    }
  };
  all(QModelIndex());
}

void TBandedGrid::BestFit() {
  const QFontMetrics header(FHeader->font());
  const QFontMetrics cells(FView->font());
  for (int column : ShownColumns()) {
    // The width starts from the title plus the filter mark and 24 px. It then grows to fit the
    // widest cell text plus 12, over every source row, including rows the filter hides.
    int width = header.horizontalAdvance(FModel->Columns()[column].Title) + TBandedHeader::kFilterMark + 24;
    for (int r = 0; r < FModel->SourceRowCount(); ++r)
      width = std::max(width, cells.horizontalAdvance(FModel->Text(r, column)) + 12);
    // When the tree's decoration sits in this column, one indentation is added per group level
    // plus one. For example, 2 group keys with an indentation of 20 add 60 px.
    if (FView->treePosition() <= 0 && FHeader->visualIndex(column) == 0 && !FModel->GroupKeys().isEmpty())
      width += FView->indentation() * int(FModel->GroupKeys().size() + 1);
    FHeader->resizeSection(column, width);
  }
}

void TBandedGrid::FillCustomization() {
  // Nothing is filled until ShowCustomization builds the list; the QPointer turns null if the list
  // is destroyed.
  if (!FCustomizationList) return;
  FCustomizationList->clear();
  for (int c = 0; c < FModel->Columns().size(); ++c)
    if (FHeader->isSectionHidden(c)) {
      auto* item = new QListWidgetItem(FModel->Columns()[c].Title, FCustomizationList);
      // The stored column index tells the activation handler which column to show.
      item->setData(Qt::UserRole, c);
    }
}

QDialog* TBandedGrid::ShowCustomization() {
  // The box is built once and reused; the QPointer lets it be built again after it is destroyed.
  if (!FCustomization) {
    FCustomization = new QDialog(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    FCustomization->setObjectName(QStringLiteral("CustomizationBox"));
    FCustomization->setWindowTitle(tr("Customize"));
    auto* layout = new QVBoxLayout(FCustomization);
    auto* label = new QLabel(tr("&Hidden columns:"), FCustomization);
    FCustomizationList = new QListWidget(FCustomization);
    FCustomizationList->setObjectName(QStringLiteral("CustomizationList"));
    SetLabel(label, FCustomizationList);
    SetHint(FCustomizationList, tr("Double-click a column or press Enter to show it"));
    layout->addWidget(label);
    layout->addWidget(FCustomizationList);
    connect(FCustomizationList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetColumnVisible(item->data(Qt::UserRole).toInt(), true); });
    FCustomization->resize(180, 220);
  }
  FillCustomization();
  FCustomization->show();
  FCustomization->raise();
  return FCustomization;
}

QMenu* TBandedGrid::HeaderMenu(int column) {
  auto* menu = new QMenu(this);
  // The menu is deleted on close, so each call builds a new menu for the caller to show.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("HeaderMenu"));
  menu->addAction(tr("Sort &Ascending"), this, [this, column] { SortBy(column, Qt::AscendingOrder); });
  menu->addAction(tr("Sort &Descending"), this, [this, column] { SortBy(column, Qt::DescendingOrder); });
  menu->addAction(tr("&Clear Sorting"), this, [this, column] { ClearSort(column); });
  menu->addSeparator();
  menu->addAction(tr("F&ilter..."), this, [this, column] { ShowFilterDropDown(column); });
  if (!FModel->Filter().isEmpty()) menu->addAction(tr("C&lear Filter"), this, &TBandedGrid::ClearFilter);
  menu->addSeparator();
  // Ungroup is offered only when the column both reports a sort order and is among the group keys;
  // otherwise grouping is offered.
  const bool grouped = FModel->SortOrderOf(column) >= 0 &&
                       std::any_of(FModel->GroupKeys().cbegin(), FModel->GroupKeys().cend(),
                                   [column](const TSortKey& k) { return k.Column == column; });
  if (grouped) menu->addAction(tr("&Ungroup"), this, [this, column] { Ungroup(column); });
  else menu->addAction(tr("&Group By This Column"), this, [this, column] { GroupBy(column); });
  menu->addSeparator();
  menu->addAction(tr("&Remove This Column"), this, [this, column] { SetColumnVisible(column, false); });
  menu->addAction(tr("Column C&hooser"), this, [this] { ShowCustomization(); });
  menu->addSeparator();
  menu->addAction(tr("Best &Fit (all columns)"), this, &TBandedGrid::BestFit);
  return menu;
}

QMenu* TBandedGrid::FooterMenu(int column) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("FooterMenu"));
  // The action group is exclusive by default, so the summary kinds act as one choice, with the
  // column's current kind checked.
  auto* group = new QActionGroup(menu);
  const QList<QPair<QString, TSummaryKind>> kinds = {{tr("&Sum"), TSummaryKind::Sum},     {tr("M&in"), TSummaryKind::Min},
                                                     {tr("M&ax"), TSummaryKind::Max},     {tr("&Count"), TSummaryKind::Count},
                                                     {tr("A&verage"), TSummaryKind::Average}, {tr("&None"), TSummaryKind::None}};
  for (const auto& [text, kind] : kinds) {
    // The structured binding is copied into the capture as kind = kind, since C++17 lambdas cannot
    // capture structured bindings directly.
    QAction* a = menu->addAction(text, this, [this, column, kind = kind] { FModel->SetSummary(column, kind); });
    a->setCheckable(true);
    a->setChecked(FModel->Columns().value(column).Summary == kind);
    group->addAction(a);
  }
  return menu;
}

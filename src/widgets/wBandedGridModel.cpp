/*
 * Turns the rows of a record grid model into a sorted, filtered and grouped tree for a Qt item
 * view. ReadAll copies every row's column values from the source table into FValues and builds
 * per-column keys: numbers or case-folded text, plus null flags. Arrange filters the rows into
 * FShown, sorts them by group keys and then sort keys, and calls Build to lay FShown out as nodes
 * in FNodes. The index, parent, data and summary methods read only these cached vectors, so
 * setting the source, columns, keys or filter ends in Arrange, which resets the model. Group and
 * footer nodes hold a contiguous range of FShown, and summaries are computed over that slice.
 */
#include "wBandedGridModel.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include <QBrush>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "eField.h"
#include "eTable.h"
#include "wDBGridModel.h"
#include "wFieldText.h"

// The root node exists from the start, so NodeOf on an invalid index has a node to return before
// any Arrange.
TBandedGridModel::TBandedGridModel(QObject* parent) : QAbstractItemModel(parent) { FNodes.resize(1); }

void TBandedGridModel::SetSource(TDBGridModel* source) {
  // Dropping every connection from the old source stops its signals from rebuilding this model
  // after it has been replaced.
  if (FSource) disconnect(FSource, nullptr, this, nullptr);
  FSource = source;
  if (source) {
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
      ReadAll();
      Arrange();
    });
    connect(source, &QAbstractItemModel::dataChanged, this, &TBandedGridModel::SourceChanged);
  }
  // This also runs when source is null, leaving an empty model that has only the root.
  ReadAll();
  Arrange();
}

void TBandedGridModel::SetColumns(const QList<TBandedColumn>& columns) {
  // Sort keys, groups and the filter hold indexes into the old column list, so they are cleared
  // along with it.
  beginResetModel();
  FColumns = columns;
  FSort.clear();
  FGroups.clear();
  FFilter.clear();
  endResetModel();
  ReadAll();
  Arrange();
}

int TBandedGridModel::ColumnOfName(const QString& name) const {
  for (int i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TFieldType TBandedGridModel::ColumnType(int column) const {
  return column >= 0 && size_t(column) < FTypes.size() ? FTypes[size_t(column)] : TFieldType::ftUnknown;
}

void TBandedGridModel::SetSummary(int column, TSummaryKind kind) {
  if (column < 0 || column >= FColumns.size()) return;
  FColumns[column].Summary = kind;
  emit SummariesChanged();
  // Only group footers in the tree show summaries, so a rebuild is needed only when grouped.
  // Otherwise the signal alone refreshes the footer.
  if (!FGroups.isEmpty()) Arrange();
}

// Reads every stored row of the table's view (a record being inserted is not shown).
void TBandedGridModel::ReadAll() {
  const int columns = int(FColumns.size());
  FFieldIndexes.assign(size_t(columns), -1);
  FTypes.assign(size_t(columns), TFieldType::ftUnknown);
  FValues.clear();
  TTable* t = FSource ? FSource->Table() : nullptr;
  // For an inactive table, or a column whose FieldName the table lacks, the field index stays -1
  // and the type stays ftUnknown. Such a column reads as null in every row.
  if (t && t->Active()) {
    for (int c = 0; c < columns; ++c)
      if (const TField* f = t->FindField(FColumns[c].FieldName)) {
        FFieldIndexes[size_t(c)] = f->Index();
        FTypes[size_t(c)] = f->DataType();
      }
    FValues.resize(size_t(t->RecordCount()));
  }
  FKeys.assign(size_t(columns), TKeys());
  for (int c = 0; c < columns; ++c) {
    TKeys& k = FKeys[size_t(c)];
    // Numeric keys cover float, integer, date/time and logical types. Every other type sorts by
    // case-folded display text.
    k.Numeric = IsFloatType(FTypes[size_t(c)]) || IsIntegerType(FTypes[size_t(c)]) ||
                IsDateTimeType(FTypes[size_t(c)]) || FTypes[size_t(c)] == TFieldType::ftLogical;
    // Only the vector matching Numeric is sized, so Compare must test Numeric before indexing.
    if (k.Numeric) k.Numbers.resize(FValues.size());
    else k.Texts.resize(FValues.size());
    k.Null.resize(FValues.size());
  }
  for (int r = 0; r < int(FValues.size()); ++r) ReadRow(r);
}

void TBandedGridModel::ReadRow(int sourceRow) {
  TTable* t = FSource ? FSource->Table() : nullptr;
  if (!t || sourceRow < 0 || size_t(sourceRow) >= FValues.size()) return;
  std::vector<QVariant>& row = FValues[size_t(sourceRow)];
  row.resize(FColumns.size());
  for (size_t c = 0; c < row.size(); ++c) {
    const int fi = FFieldIndexes[c];
    row[c] = fi >= 0 ? t->ViewValue(sourceRow + 1, fi) : QVariant();
    TKeys& k = FKeys[c];
    k.Null[size_t(sourceRow)] = row[c].isNull();
    if (!k.Numeric) {
      // Text keys come from the display text of the value just stored. Sorting and grouping
      // therefore follow what the grid shows, regardless of letter case.
      k.Texts[size_t(sourceRow)] = Text(sourceRow, int(c)).toCaseFolded();
    } else if (row[c].typeId() == QMetaType::QDate) {
      k.Numbers[size_t(sourceRow)] = double(row[c].toDate().toJulianDay());
    } else if (row[c].typeId() == QMetaType::QDateTime) {
      k.Numbers[size_t(sourceRow)] = double(row[c].toDateTime().toMSecsSinceEpoch());
    } else if (row[c].typeId() == QMetaType::QTime) {
      k.Numbers[size_t(sourceRow)] = double(row[c].toTime().msecsSinceStartOfDay());
    } else {
      k.Numbers[size_t(sourceRow)] = row[c].toDouble();
    }
  }
}

// A move of the table signals every row; only a store or cancel can change what the rows hold.
void TBandedGridModel::SourceChanged(const QModelIndex&, const QModelIndex&) {
  TTable* t = FSource ? FSource->Table() : nullptr;
  if (!t || !t->Active()) return;
  // wasEditing becomes true whenever a change signal arrives outside browse state. Example:
  // editing sets it true, then the store or cancel signal arrives in browse, so changed is true
  // once and wasEditing goes back to false.
  const bool browsing = t->State() == TTableState::dsBrowse;
  const bool changed = browsing && property("wasEditing").toBool();
  setProperty("wasEditing", !browsing);
  // A record count that differs from FValues, after an insert or delete, also forces a full
  // re-read.
  if (changed || int(FValues.size()) != t->RecordCount()) {
    ReadAll();
    Arrange();
  }
}

void TBandedGridModel::SetSortKeys(const QList<TSortKey>& keys) {
  FSort = keys;
  Arrange();
}

void TBandedGridModel::SetGroupKeys(const QList<TSortKey>& keys) {
  FGroups = keys;
  Arrange();
}

int TBandedGridModel::SortOrderOf(int column) const {
  // Groups are checked first, matching Arrange, where a grouped column's group direction takes
  // precedence over its sort key.
  for (const TSortKey& k : FGroups)
    if (k.Column == column) return int(k.Order);
  for (const TSortKey& k : FSort)
    if (k.Column == column) return int(k.Order);
  return -1;
}

void TBandedGridModel::SetFilter(const QMap<int, QString>& filter) {
  FFilter = filter;
  Arrange();
}

QString TBandedGridModel::FilterText() const {
  QStringList parts;
  for (auto it = FFilter.cbegin(); it != FFilter.cend(); ++it)
    parts << QStringLiteral("[%1] = '%2'").arg(FColumns.value(it.key()).Title, it.value());
  return parts.join(QStringLiteral(" AND "));
}

QStringList TBandedGridModel::ColumnValues(int column) const {
  // Every source row is sorted, not only the shown ones, so filtered-out values are offered too.
  if (column < 0 || size_t(column) >= FKeys.size()) return {};
  std::vector<int> rows(FValues.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return Compare(column, a, b) < 0; });
  QStringList out;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || Compare(column, rows[i - 1], rows[i]) != 0) out << Text(rows[i], column);
  return out;
}

QVariant TBandedGridModel::Value(int sourceRow, int column) const {
  if (sourceRow < 0 || size_t(sourceRow) >= FValues.size()) return QVariant();
  return FValues[size_t(sourceRow)].size() > size_t(column) && column >= 0 ? FValues[size_t(sourceRow)][size_t(column)]
                                                                            : QVariant();
}

QString TBandedGridModel::Text(int sourceRow, int column) const {
  return DisplayText(ColumnType(column), Value(sourceRow, column));
}

// Nulls equal each other and sort before every value. Numbers compare as doubles, and texts
// compare their case-folded strings. There is no range check, so column, a and b must be valid.
int TBandedGridModel::Compare(int column, int a, int b) const {
  const TKeys& k = FKeys[size_t(column)];
  const bool na = k.Null[size_t(a)], nb = k.Null[size_t(b)];
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  if (k.Numeric) {
    const double x = k.Numbers[size_t(a)], y = k.Numbers[size_t(b)];
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return k.Texts[size_t(a)].compare(k.Texts[size_t(b)]);
}

void TBandedGridModel::Arrange() {
  beginResetModel();
  FShown.clear();
  QList<QPair<int, QString>> filter;
  for (auto it = FFilter.cbegin(); it != FFilter.cend(); ++it) filter.append({it.key(), it.value()});
  for (int r = 0; r < int(FValues.size()); ++r) {
    bool keep = true;
    for (const auto& [column, value] : filter)
      if (Text(r, column).compare(value, Qt::CaseInsensitive) != 0) {
        keep = false;
        break;
      }
    if (keep) FShown.push_back(r);
  }
  QList<TSortKey> keys = FGroups;
  // Group keys come first, then sort keys on columns that are not grouped. Example: groups [(2,
  // desc)] and sort [(2, asc), (0, asc)] give keys [(2, desc), (0, asc)].
  for (const TSortKey& k : FSort)
    if (std::none_of(FGroups.cbegin(), FGroups.cend(), [&](const TSortKey& g) { return g.Column == k.Column; }))
      keys.append(k);
  // Keys naming a column outside the list are dropped, so Compare never indexes past FKeys.
  keys.erase(std::remove_if(keys.begin(), keys.end(), [this](const TSortKey& k) { return k.Column < 0 || k.Column >= FColumns.size(); }),
             keys.end());
  if (!keys.isEmpty())
    std::stable_sort(FShown.begin(), FShown.end(), [&](int a, int b) {
      for (const TSortKey& k : keys) {
        const int c = Compare(k.Column, a, b);
        if (c != 0) return k.Order == Qt::AscendingOrder ? c < 0 : c > 0;
      }
      return false;
    });
  // The tree is rebuilt inside the reset, so attached views never see a half-built node list.
  Build();
  endResetModel();
  emit Rearranged();
  emit SummariesChanged();
}

void TBandedGridModel::Build() {
  FNodes.assign(1, TNode());
  FNodes[0].Kind = ikGroup;
  // The root spans the whole shown range. With no shown rows, Last is -1.
  FNodes[0].Last = int(FShown.size()) - 1;
  // Filtered-out rows keep -1, so IndexOfSourceRow gives an invalid index for them.
  FNodeOfRow.assign(FValues.size(), -1);
  auto addNode = [this](int parent, TNode node) {
    node.Parent = parent;
    // A new child's row under its parent is the parent's current child count.
    node.Row = int(FNodes[size_t(parent)].Children.size());
    FNodes.push_back(std::move(node));
    const int id = int(FNodes.size()) - 1;
    // The parent is looked up again after push_back, because growing FNodes can move its elements
    // and any earlier reference would dangle.
    FNodes[size_t(parent)].Children.push_back(id);
    return id;
  };
  // Groups level by level: runs of equal values of the level's column.
  std::function<void(int, int, int, int)> level = [&](int parent, int depth, int first, int last) {
    // Past the last group level, each row in [first, last] becomes a data node under the current
    // group.
    if (depth >= FGroups.size()) {
      for (int i = first; i <= last; ++i) {
        TNode n;
        n.SourceRow = FShown[size_t(i)];
        FNodeOfRow[size_t(n.SourceRow)] = addNode(parent, n);
      }
      return;
    }
    const int column = FGroups[depth].Column;
    int start = first;
    while (start <= last) {
      int end = start;
      while (end + 1 <= last && Compare(column, FShown[size_t(start)], FShown[size_t(end + 1)]) == 0) ++end;
      TNode g;
      g.Kind = ikGroup;
      g.Column = column;
      g.First = start;
      g.Last = end;
      const int id = addNode(parent, g);
      // Sub-groups or data rows are added before the footer, so the footer is always a group's
      // last child.
      level(id, depth + 1, start, end);
      TNode f;
      f.Kind = ikFooter;
      f.First = start;
      f.Last = end;
      addNode(id, f);
      start = end + 1;
    }
  };
  // With no groups, every shown row becomes a direct child of the root.
  level(0, 0, 0, int(FShown.size()) - 1);
}

const TBandedGridModel::TNode* TBandedGridModel::NodeOf(const QModelIndex& index) const {
  // An invalid index stands for the root, and a valid one carries its node id as internalId. An id
  // past FNodes gives nullptr.
  if (!index.isValid()) return &FNodes[0];
  const size_t id = size_t(index.internalId());
  return id < FNodes.size() ? &FNodes[id] : nullptr;
}

QModelIndex TBandedGridModel::IndexOfSourceRow(int sourceRow, int column) const {
  if (sourceRow < 0 || size_t(sourceRow) >= FNodeOfRow.size() || FNodeOfRow[size_t(sourceRow)] < 0) return QModelIndex();
  const int id = FNodeOfRow[size_t(sourceRow)];
  return createIndex(FNodes[size_t(id)].Row, column, quintptr(id));
}

int TBandedGridModel::SourceRowOf(const QModelIndex& index) const {
  const TNode* n = index.isValid() ? NodeOf(index) : nullptr;
  return n && n->Kind == ikData ? n->SourceRow : -1;
}

TBandedGridModel::TItemKind TBandedGridModel::Kind(const QModelIndex& index) const {
  const TNode* n = NodeOf(index);
  // An invalid index resolves to the root and reports ikGroup. An unknown id reports ikData.
  return n ? n->Kind : ikData;
}

QString TBandedGridModel::Summary(int column, int first, int last) const {
  const QString value = SummaryValue(column, first, last);
  const QString format = FColumns.value(column).SummaryFormat;
  const qsizetype zero = format.lastIndexOf(QLatin1Char('0'));
  // A format without a "0" returns the value alone, and so does an empty value for any kind but
  // Count. Example: format "Count is 0" with value "12" gives "Count is 12".
  if (zero < 0 || (value.isEmpty() && FColumns[column].Summary != TSummaryKind::Count)) return value;
  return QString(format).replace(zero, 1, value);
}

QString TBandedGridModel::SummaryValue(int column, int first, int last) const {
  if (column < 0 || column >= FColumns.size()) return QString();
  const TSummaryKind kind = FColumns[column].Summary;
  if (kind == TSummaryKind::None) return QString();
  int count = 0;
  double sum = 0, min = 0, max = 0;
  for (int i = first; i <= last; ++i) {
    const int r = FShown[size_t(i)];
    // Null values are skipped, so Count counts only non-null values.
    if (FKeys[size_t(column)].Null[size_t(r)]) continue;
    // Text columns contribute 0. Only Count gives them a result, because non-numeric columns
    // return empty text below.
    const double v = FKeys[size_t(column)].Numeric ? FKeys[size_t(column)].Numbers[size_t(r)] : 0.0;
    // The first non-null value seeds both min and max.
    if (count == 0) min = max = v;
    min = std::min(min, v);
    max = std::max(max, v);
    sum += v;
    ++count;
  }
  if (kind == TSummaryKind::Count) return QString::number(count);
  if (count == 0 || !FKeys[size_t(column)].Numeric) return QString();
  const TFieldType type = ColumnType(column);
  const double v = kind == TSummaryKind::Sum ? sum : kind == TSummaryKind::Min ? min : kind == TSummaryKind::Max ? max : sum / count;
  // Min and Max of a date/time key are internal numbers, so the text of the first row holding that
  // key is shown instead. Sum and Average fall through to plain numbers.
  if (IsDateTimeType(type) && kind != TSummaryKind::Sum && kind != TSummaryKind::Average) {
    for (int i = first; i <= last; ++i)
      if (FKeys[size_t(column)].Numbers[size_t(FShown[size_t(i)])] == v) return Text(FShown[size_t(i)], column);
  }
  // Integer columns show Sum, Min and Max in their own type. Average, and every non-integer type,
  // uses ftNumber.
  return DisplayText(IsIntegerType(type) && kind != TSummaryKind::Average ? type : TFieldType::ftNumber, QVariant(v));
}

// With no shown rows, the range is 0..-1 and the loop reads nothing.
QString TBandedGridModel::SummaryText(int column) const { return Summary(column, 0, int(FShown.size()) - 1); }

QString TBandedGridModel::SummaryText(int column, const QModelIndex& group) const {
  const TNode* n = NodeOf(group);
  // Data nodes and unknown ids give empty text.
  return n && n->Kind != ikData ? Summary(column, n->First, n->Last) : QString();
}

QModelIndex TBandedGridModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* p = NodeOf(parent);
  // Rows past the parent's children and columns outside the list give an invalid index. A valid
  // index carries the child's node id.
  if (!p || row < 0 || column < 0 || column >= FColumns.size() || size_t(row) >= p->Children.size()) return QModelIndex();
  return createIndex(row, column, quintptr(p->Children[size_t(row)]));
}

QModelIndex TBandedGridModel::parent(const QModelIndex& child) const {
  const TNode* n = child.isValid() ? NodeOf(child) : nullptr;
  // Children of the root have an invalid parent, as Qt requires for top-level items. A parent
  // index always uses column 0.
  if (!n || n->Parent <= 0) return QModelIndex();
  return createIndex(FNodes[size_t(n->Parent)].Row, 0, quintptr(n->Parent));
}

int TBandedGridModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as tree views expect.
  if (parent.isValid() && parent.column() != 0) return 0;
  const TNode* n = NodeOf(parent);
  return n ? int(n->Children.size()) : 0;
}

int TBandedGridModel::columnCount(const QModelIndex&) const { return int(FColumns.size()); }

QVariant TBandedGridModel::data(const QModelIndex& index, int role) const {
  const TNode* n = index.isValid() ? NodeOf(index) : nullptr;
  if (!n) return QVariant();
  if (role == KindRole) return int(n->Kind);
  const int column = index.column();
  switch (n->Kind) {
    case ikData:
      if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Text(n->SourceRow, column);
      if (role == Qt::TextAlignmentRole) {
        const TFieldType type = ColumnType(column);
        // Float and integer columns align right, and every other type aligns left.
        return QVariant::fromValue(Qt::AlignVCenter | (IsFloatType(type) || IsIntegerType(type) ? Qt::AlignRight : Qt::AlignLeft));
      }
      return QVariant();
    case ikGroup:
      if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // Every row of a group shares the grouped value, so the text of its first row stands for
        // all of them.
        const QString value = Text(FShown[size_t(n->First)], n->Column);
        return QStringLiteral("%1 : %2").arg(FColumns[n->Column].Title, value);
      }
      if (role == Qt::FontRole) {
        QFont f = QGuiApplication::font();
        f.setBold(true);
        return f;
      }
      if (role == Qt::BackgroundRole) return QGuiApplication::palette().button();
      return QVariant();
    case ikFooter:
      // Each column's cell shows its summary over the group's range. Columns whose summary is None
      // show empty text.
      if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Summary(column, n->First, n->Last);
      if (role == Qt::BackgroundRole) return QGuiApplication::palette().midlight();
      if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
      return QVariant();
  }
  return QVariant();
}

QVariant TBandedGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= FColumns.size()) return QVariant();
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return FColumns[section].Title;
  return QVariant();
}

Qt::ItemFlags TBandedGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // This tells views that data and footer rows never have children.
  if (Kind(index) != ikGroup) f |= Qt::ItemNeverHasChildren;
  return f;
}

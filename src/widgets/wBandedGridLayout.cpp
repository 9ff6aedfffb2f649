// The banded grid's layout: taken from the grid, given to it, kept in an ini file section.
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTreeView>

#include "pIniFile.h"
#include "wBandedGrid.h"

// Returns the grid's current state in model column order. Each entry holds the column's on-screen
// place (its header visual index), whether it is shown, its width and its summary. The model's
// sort and group keys and the band width are added, so ApplyLayout or SaveLayout can take the
// result as it is.
TBandedLayout TBandedGrid::Layout() const {
  TBandedLayout layout;
  const QHeaderView* h = View()->header();
  for (int c = 0; c < FModel->Columns().size(); ++c)
    layout.Columns.append({h->visualIndex(c), !h->isSectionHidden(c), ColumnWidth(c), FModel->Columns()[c].Summary});
  layout.Sort = FModel->SortKeys();
  layout.Groups = FModel->GroupKeys();
  layout.BandWidth = FBandWidth;
  return layout;
}

void TBandedGrid::ApplyLayout(const TBandedLayout& layout) {
  QHeaderView* h = View()->header();
  // Only the columns that both the layout and the model have are touched, so a layout with fewer
  // or more entries than the model still applies.
  const int n = int(std::min(layout.Columns.size(), FModel->Columns().size()));
  for (int c = 0; c < n; ++c) {
    // Every column is shown while widths, summaries and places are set. The layout's own
    // visibility is applied only after the moves.
    SetColumnVisible(c, true);
    h->resizeSection(c, layout.Columns[c].Width);
    FModel->SetSummary(c, layout.Columns[c].Summary);
  }
  // Places in ascending order, so that each move leaves the earlier ones in place.
  QList<int> byPlace;
  for (int c = 0; c < n; ++c) byPlace.append(c);
  // Example: Index values 2, 0, 1 for columns 0, 1, 2 sort to [1, 2, 0], so column 1 goes to place
  // 0 and column 0 ends at place 2. Equal Index values leave their order unspecified.
  std::sort(byPlace.begin(), byPlace.end(), [&](int a, int b) { return layout.Columns[a].Index < layout.Columns[b].Index; });
  // The visual index is read again on each pass because every earlier move shifts the other
  // sections' visual positions.
  for (int place = 0; place < byPlace.size(); ++place) h->moveSection(h->visualIndex(byPlace[place]), place);
  for (int c = 0; c < n; ++c) SetColumnVisible(c, layout.Columns[c].Visible);
  FBandWidth = layout.BandWidth;
  // Each of these setters re-arranges the model, so the model is arranged once per call.
  FModel->SetGroupKeys(layout.Groups);
  FModel->SetSortKeys(layout.Sort);
}

TBandedLayout TBandedGrid::DesignLayout() const {
  TBandedLayout design;
  // Each column's place equals its model index. Visibility, width and summary come from the
  // design. The current band width is kept, and the group list is left empty, so applying this
  // clears any grouping.
  for (int c = 0; c < FDesign.size(); ++c) design.Columns.append({c, FDesign[c].Visible, FDesign[c].Width, FDesign[c].Summary});
  design.Sort = FDesignSort;
  design.BandWidth = FBandWidth;
  return design;
}

void TBandedGrid::RestoreDefaults() {
  // The filter is cleared first, so the design layout shows every row.
  FModel->SetFilter({});
  ApplyLayout(DesignLayout());
}

void TBandedGrid::SetStoreFile(const QString& iniFile, const QString& section) {
  // Only the names are recorded here; nothing is read or written.
  FStoreFile = iniFile;
  FStoreSection = section;
}

namespace {

// Indexed by the numeric value of TSummaryKind, so this order must stay None through Average.
// LoadLayout and SaveLayout both map through it.
const char* const kSummaryNames[] = {"None", "Count", "Sum", "Min", "Max", "Average"};

// value is assigned even when the result is false. Text that is not an integer gives 0 and false,
// and so does a value outside [min, max].
bool ReadInt(const QString& file, const QString& section, const QString& key, int& value, int min, int max) {
  bool ok = false;
  value = ReadIniString(file, section, key).toInt(&ok);
  return ok && value >= min && value <= max;
}

}  // namespace

// Each key is read on its own: a missing or unreadable one keeps the design's value, and a
// column the file does not know (one added since it was written) takes its design place
// among the columns the file placed.
bool TBandedGrid::LoadLayout(const QString& iniFile, const QString& section) {
  // A missing file returns false and leaves the grid as it was.
  if (!QFileInfo(iniFile).isFile()) return false;
  const int n = int(FModel->Columns().size());
  TBandedLayout layout = DesignLayout();
  QList<QPair<int, TSortKey>> sorted, grouped;
  QList<QPair<int, int>> placed;  // (place in the file, column)
  QList<int> added;               // columns the file does not place
  for (int c = 0; c < n; ++c) {
    // Keys take the form "<column Name>.<Key>". For example, a column named Amount is read from
    // "Amount.Width".
    const QString name = FModel->Columns()[c].Name + QLatin1Char('.');
    const auto read = [&](const char* key, int min, int max, int fallback) {
      int value = 0;
      return ReadInt(iniFile, section, name + QLatin1String(key), value, min, max) ? value : fallback;
    };
    TBandedLayout::TColumn& col = layout.Columns[c];
    // An Index that cannot be read or lies outside 0..100000 counts as absent.
    const int index = read("Index", 0, 100000, -1);
    if (index >= 0) placed.append({index, c});
    else added.append(c);
    col.Visible = read("Visible", 0, 1, col.Visible ? 1 : 0) == 1;
    col.Width = read("Width", 1, 10000, col.Width);
    const QString summary = ReadIniString(iniFile, section, name + QStringLiteral("Summary"));
    // An empty or unknown Summary text matches no name and keeps the design's summary.
    for (int k = 0; k < 6; ++k)
      if (summary.compare(QLatin1String(kSummaryNames[k]), Qt::CaseInsensitive) == 0) col.Summary = TSummaryKind(k);
    // Sorted is 0 for none, 1 for ascending and 2 for descending, the same codes SaveLayout
    // writes.
    const int sortedKind = read("Sorted", 0, 2, 0);
    const int groupIndex = read("GroupIndex", -1, n, -1);
    const Qt::SortOrder order = sortedKind == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
    // A column with a GroupIndex becomes a group key only, and its Sorted value gives just the
    // direction. A sorted column without a readable SortedOrder gets n, so it goes after the
    // ordered ones.
    if (groupIndex >= 0) grouped.append({groupIndex, {c, order}});
    else if (sortedKind > 0) sorted.append({read("SortedOrder", -1, n, n), {c, order}});
  }
  // A section that places no column is treated as holding no layout, and nothing is applied.
  if (placed.isEmpty()) return false;
  auto byPosition = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Stable sorts keep column order among duplicate positions.
  std::stable_sort(placed.begin(), placed.end(), byPosition);
  std::stable_sort(sorted.begin(), sorted.end(), byPosition);
  std::stable_sort(grouped.begin(), grouped.end(), byPosition);
  QList<int> places;
  for (const auto& p : placed) places.append(p.second);
  // Example: the file places columns [0, 2, 3] and column 1 is added at min(1, 3) = 1, giving [0,
  // 1, 2, 3]. An added column beyond the list's length goes to its end.
  for (int c : added) places.insert(std::min(c, int(places.size())), c);
  // Places are renumbered from 0, so gaps in the file's Index values disappear.
  for (int place = 0; place < places.size(); ++place) layout.Columns[places[place]].Index = place;
  if (int width = 0; ReadInt(iniFile, section, QStringLiteral("Band0.Width"), width, 1, 100000)) layout.BandWidth = width;
  // The design sort is replaced by the file's sort keys, even when the file has none.
  layout.Sort.clear();
  for (const auto& s : sorted) layout.Sort.append(s.second);
  for (const auto& g : grouped) layout.Groups.append(g.second);
  ApplyLayout(layout);
  return true;
}

bool TBandedGrid::SaveLayout(const QString& iniFile, const QString& section) const {
  const TBandedLayout layout = Layout();
  // Apart from the row height and band width, these header keys are written with fixed values.
  QStringList lines{QLatin1Char('[') + section + QLatin1Char(']'),
                    QStringLiteral("ShowGrid=1"),
                    QStringLiteral("ShowPreviewGrid=1"),
                    QStringLiteral("BandRowCount=1"),
                    QStringLiteral("DefaultRowHeight=%1").arg(View()->fontMetrics().height() + 4),
                    QStringLiteral("HeaderPanelRowCount=1"),
                    QStringLiteral("Band0.ID=0"),
                    QStringLiteral("Band0.Visible=1"),
                    QStringLiteral("Band0.Width=%1").arg(std::max(1, layout.BandWidth)),
                    QStringLiteral("Band0.Index=0")};
  for (int c = 0; c < layout.Columns.size(); ++c) {
    const TBandedLayout::TColumn& col = layout.Columns[c];
    int sorted = 0, sortedOrder = -1, groupIndex = -1;
    for (int i = 0; i < layout.Sort.size(); ++i)
      if (layout.Sort[i].Column == c) {
        sorted = layout.Sort[i].Order == Qt::AscendingOrder ? 1 : 2;
        sortedOrder = i;
      }
    // Group keys are checked after sort keys. A column found in both therefore writes its group
    // direction, and LoadLayout then reads it as a group only.
    for (int i = 0; i < layout.Groups.size(); ++i)
      if (layout.Groups[i].Column == c) {
        sorted = layout.Groups[i].Order == Qt::AscendingOrder ? 1 : 2;
        groupIndex = i;
      }
    const QString name = FModel->Columns()[c].Name + QLatin1Char('.');
    lines << name + QStringLiteral("Index=%1").arg(col.Index) << name + QStringLiteral("BandIndex=0")
          << name + QStringLiteral("RowIndex=0") << name + QStringLiteral("StoredRowIndex=0")
          << name + QStringLiteral("Visible=%1").arg(col.Visible ? 1 : 0) << name + QStringLiteral("Width=%1").arg(col.Width)
          << name + QStringLiteral("Sorted=%1").arg(sorted) << name + QStringLiteral("SortedOrder=%1").arg(sortedOrder)
          << name + QStringLiteral("GroupIndex=%1").arg(groupIndex)
          << name + QStringLiteral("Summary=%1").arg(QLatin1String(kSummaryNames[int(col.Summary)]));
  }
  // Other sections of the file are kept as they are.
  QStringList kept;
  QFile in(iniFile);
  if (in.exists()) {
    // An existing file that cannot be read aborts the save instead of overwriting its other
    // sections.
    if (!in.open(QIODevice::ReadOnly)) return false;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(in.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
      const QString t = line.trimmed();
      if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        inSection = t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      // Blank lines are skipped only while nothing has been kept yet, which drops leading blank
      // lines.
      if (!inSection && !(kept.isEmpty() && t.isEmpty())) kept << line;
    }
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty()) kept.removeLast();
    if (!kept.isEmpty()) kept << QString();
  }
  // QSaveFile replaces the file only when commit succeeds, so a failed write leaves the old file
  // in place. Lines are joined with CRLF and end with one.
  QSaveFile out(iniFile);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write((kept + lines).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
  return out.commit();
}

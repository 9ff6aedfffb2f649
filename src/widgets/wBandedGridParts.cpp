/*
 * Paints and handles input for the banded grid's parts: its column header, its row view, the panel
 * of group buttons and the summary footer. Each part holds a pointer to the owning TBandedGrid and
 * reads the model's filter, sort keys, group keys and summaries when it paints, so no part keeps
 * its own copy of that state. User actions go back through the grid. A header click emits
 * SortClicked, a header dropped on the group panel calls GroupBy, a group button dropped on the
 * header or rows calls Ungroup, and right clicks open the grid's header or footer menus.
 */
#include "wBandedGridParts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "wBandedGrid.h"

// The row view uses this for both its base and alternate base colors, so alternating rows look the
// same.
QColor GridBackgroundColor() { return QColor(225, 247, 255); }

namespace {

// Fills a triangle 8 px wide and 5 px high, centered in r, pointing up when up is true. The
// painter's state is saved and restored, so the caller's pen and brush are unchanged.
void DrawArrow(QPainter* p, const QRect& r, bool up) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(Qt::blue);
  const QPointF c = QRectF(r).center();
  QPainterPath path;
  if (up) {
    path.moveTo(c.x() - 4, c.y() + 2);
    path.lineTo(c.x() + 4, c.y() + 2);
    path.lineTo(c.x(), c.y() - 3);
  } else {
    path.moveTo(c.x() - 4, c.y() - 2);
    path.lineTo(c.x() + 4, c.y() - 2);
    path.lineTo(c.x(), c.y() + 3);
  }
  path.closeSubpath();
  p->drawPath(path);
  p->restore();
}

// True when none of Shift, Control or Alt is held. Other modifiers are not checked.
bool NoModifiers(Qt::KeyboardModifiers m) { return !(m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)); }

}  // namespace

// ---------------------------------------------------------------- header

TBandedHeader::TBandedHeader(TBandedGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), FGrid(grid) {
  setSectionsMovable(true);
  // Qt's own section clicking is off. Sorting comes from SortClicked, emitted on release, so a
  // drag never sorts.
  setSectionsClickable(false);
  setHighlightSections(false);
  setStretchLastSection(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setMinimumSectionSize(20);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TBandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  // Qt paints the section without the rightmost kFilterMark pixels, which are kept for the filter
  // mark. Saving and restoring around it keeps any state change from reaching the mark's drawing.
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, -kFilterMark, 0), logicalIndex);
  painter->restore();
  painter->save();
  const QRect mark(rect.right() - kFilterMark + 1, rect.top(), kFilterMark, rect.height());
  painter->fillRect(mark, palette().button());
  painter->setPen(palette().color(QPalette::Dark));
  painter->drawLine(mark.topLeft(), mark.bottomLeft());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->drawLine(rect.topRight(), rect.bottomRight());
  const bool filtered = FGrid->Model()->Filter().contains(logicalIndex);
  // The mark turns blue while the column has a filter entry.
  painter->setPen(filtered ? QColor(Qt::blue) : palette().color(QPalette::ButtonText));
  painter->drawText(mark, Qt::AlignCenter, QStringLiteral("\u25BE"));
  const int order = FGrid->Model()->SortOrderOf(logicalIndex);
  // The direction arrow sits 12 px left of the mark and appears only when the column is sorted or
  // grouped.
  if (order >= 0) DrawArrow(painter, QRect(mark.left() - 12, rect.top(), 10, rect.height()), order == Qt::AscendingOrder);
  painter->restore();
}

void TBandedHeader::mousePressEvent(QMouseEvent* event) {
  const int section = logicalIndexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && section >= 0) {
    const int right = sectionViewportPosition(section) + sectionSize(section);
    // The mark is measured from the right edge, so it works only in left-to-right layouts.
    // Returning early keeps QHeaderView from starting a move or resize.
    if (event->position().x() >= right - kFilterMark && !isRightToLeft()) {
      FGrid->ShowFilterDropDown(section);
      return;
    }
  }
  // These track one left press through moves to its release. The release then decides between a
  // sort click, a move and a drop on the group panel.
  FPressed = event->button() == Qt::LeftButton ? section : -1;
  FPressPos = event->position().toPoint();
  FDragged = false;
  QHeaderView::mousePressEvent(event);
}

void TBandedHeader::mouseMoveEvent(QMouseEvent* event) {
  // The press counts as a drag once the Manhattan distance reaches the platform's drag distance.
  if (FPressed >= 0 && (event->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance())
    FDragged = true;
  if (FPressed >= 0 && event->position().y() < 0) {
    // Above the headers (towards the group panel) the section keeps its place.
    QMouseEvent still(QEvent::MouseMove, FPressPos, mapToGlobal(FPressPos), Qt::NoButton, event->buttons(), event->modifiers());
    QHeaderView::mouseMoveEvent(&still);
    return;
  }
  QHeaderView::mouseMoveEvent(event);
}

void TBandedHeader::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    QHeaderView::mouseReleaseEvent(event);
    const int section = logicalIndexAt(pos);
    // The base release runs first. The menu opens only over a section and only without Shift,
    // Control or Alt.
    if (section >= 0 && NoModifiers(event->modifiers())) FGrid->HeaderMenu(section)->popup(event->globalPosition().toPoint());
    return;
  }
  // Other buttons, and presses that started outside a section, get the default handling only.
  if (event->button() != Qt::LeftButton || FPressed < 0) {
    QHeaderView::mouseReleaseEvent(event);
    return;
  }
  const int pressed = FPressed;
  // FPressed is cleared before anything else, so no later release is taken as the end of this
  // press.
  FPressed = -1;
  QWidget* panel = FGrid->GroupPanel();
  const QPoint inPanel = panel->mapFromGlobal(event->globalPosition().toPoint());
  if (FDragged && panel->rect().contains(inPanel)) {
    // Grouping: the section stays where it was.
    QMouseEvent back(QEvent::MouseButtonRelease, FPressPos, event->globalPosition(), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    // Releasing at the press point ends Qt's section move without shifting the section.
    QHeaderView::mouseReleaseEvent(&back);
    int position = 0;
    // Counts the buttons whose centers lie left of the drop point. Example: centers at x = 40 and
    // x = 120 with a drop at x = 80 give position 1. A hidden panel gives 0.
    while (position < FGrid->Model()->GroupKeys().size() && panel->isVisible() &&
           static_cast<TGroupPanel*>(panel)->ButtonRect(position).center().x() < inPanel.x())
      ++position;
    FGrid->GroupBy(pressed, position);
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
  // A release over the pressed section with no drag is a click, and it carries the release's
  // modifiers.
  if (!FDragged && logicalIndexAt(pos) == pressed) emit SortClicked(pressed, event->modifiers());
}

// ---------------------------------------------------------------- rows

TBandedView::TBandedView(TBandedGrid* grid, QWidget* parent) : QTreeView(parent), FGrid(grid) {
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are read-only, and one whole row is selected at a time.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setExpandsOnDoubleClick(true);
  setIndentation(14);
  QPalette p = palette();
  p.setColor(QPalette::Base, GridBackgroundColor());
  p.setColor(QPalette::AlternateBase, GridBackgroundColor());
  setPalette(p);
}

// Typed text goes to SearchTyped instead of QTreeView's item search.
void TBandedView::keyboardSearch(const QString& search) { emit SearchTyped(search); }

void TBandedView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Return, Enter and Tab go to the next entry of ShownColumns, and Backtab or Shift+Tab to the
  // previous. A Tab with other modifiers is not treated as next.
  const bool next = key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Tab && event->modifiers() == Qt::NoModifier);
  const bool back = key == Qt::Key_Backtab || (key == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
  if (next || back) {
    const QList<int> shown = FGrid->ShownColumns();
    const QModelIndex current = currentIndex();
    // With no shown column or no current item, these keys are consumed and nothing moves.
    if (shown.isEmpty() || !current.isValid()) return;
    const int place = int(shown.indexOf(current.column()));
    // A current column missing from ShownColumns has place -1, so next goes to the first shown
    // column.
    const int to = place + (next ? 1 : -1);
    if (to >= 0 && to < shown.size()) {
      setCurrentIndex(current.sibling(current.row(), shown[to]));
      scrollTo(currentIndex());
    } else {
      // Past either end, the move wraps to the first or last shown column of the visible row below
      // or above, which may be a group or footer row. Example: with ShownColumns [3, 0, 2], Tab
      // from column 2 lands on column 3 of the next row.
      const QModelIndex row = next ? indexBelow(current) : indexAbove(current);
      if (row.isValid()) {
        setCurrentIndex(row.sibling(row.row(), next ? shown.first() : shown.last()));
        scrollTo(currentIndex());
      }
    }
    return;
  }
  QTreeView::keyPressEvent(event);
}

// The menu key opens the focused column's header menu.
void TBandedView::contextMenuEvent(QContextMenuEvent* event) {
  // Only the keyboard reason is handled here, so mouse context menus do nothing in the rows.
  if (event->reason() != QContextMenuEvent::Keyboard) return;
  // Without a current item, the menu uses the first shown column.
  const int column = currentIndex().isValid() ? currentIndex().column() : FGrid->ShownColumns().value(0, -1);
  if (column < 0) return;
  const QPoint at(columnViewportPosition(column), 0);
  FGrid->HeaderMenu(column)->popup(viewport()->mapToGlobal(at));
}

void TBandedView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Moving between columns of one row emits nothing. Rows with the same number under different
  // groups still differ by parent or node id.
  if (current.row() != previous.row() || current.parent() != previous.parent() || current.internalId() != previous.internalId())
    emit RowChosen(current);
}

void TBandedView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  painter->save();
  painter->setPen(palette().color(QPalette::Dark));
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  // Every row gets a bottom line. Rows other than groups also get a line at the right edge of each
  // shown column.
  if (model()->data(index, TBandedGridModel::KindRole).toInt() != TBandedGridModel::ikGroup) {
    for (int column : FGrid->ShownColumns()) {
      const int x = columnViewportPosition(column) + columnWidth(column) - 1;
      painter->drawLine(x, r.top(), x, r.bottom());
    }
  }
  painter->restore();
}

// ---------------------------------------------------------------- group panel

TGroupPanel::TGroupPanel(TBandedGrid* grid, QWidget* parent) : QWidget(parent), FGrid(grid) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Dark));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  setAccessibleName(QStringLiteral("Group panel"));
}

// The height leaves 5 px above and below a button, whose height is the font height plus 6.
QSize TGroupPanel::sizeHint() const { return QSize(200, fontMetrics().height() + 16); }

// Buttons run left to right from x = 6, each as wide as its title plus 26, with 8 px gaps.
// Example: titles of 50 and 30 px put button 0 at x 6 with width 76 and button 1 at x 90 with
// width 56. A position at or past the key count gets a zero-width rectangle at the next free x.
QRect TGroupPanel::ButtonRect(int position) const {
  const QList<TSortKey> keys = FGrid->Model()->GroupKeys();
  int x = 6;
  const int h = fontMetrics().height() + 6;
  for (int i = 0; i < keys.size(); ++i) {
    const int w = fontMetrics().horizontalAdvance(FGrid->Model()->Columns().value(keys[i].Column).Title) + 26;
    if (i == position) return QRect(x, (height() - h) / 2 + i * 0, w, h);
    x += w + 8;
  }
  return QRect(x, (height() - h) / 2, 0, h);
}

void TGroupPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QList<TSortKey> keys = FGrid->Model()->GroupKeys();
  if (keys.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               tr("Drag a column header here to group by that column"));
    return;
  }
  for (int i = 0; i < keys.size(); ++i) {
    const QRect r = ButtonRect(i);
    if (i > 0) {
      p.setPen(palette().color(QPalette::WindowText));
      // A line at mid height joins each button to the one before it.
      p.drawLine(ButtonRect(i - 1).right(), r.center().y(), r.left(), r.center().y());
    }
    p.fillRect(r, palette().button());
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r.adjusted(6, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, FGrid->Model()->Columns().value(keys[i].Column).Title);
    // The arrow in the button's right 16 px shows the group's direction.
    DrawArrow(&p, QRect(r.right() - 16, r.top(), 12, r.height()), keys[i].Order == Qt::AscendingOrder);
  }
}

void TGroupPanel::mousePressEvent(QMouseEvent* event) {
  FPressed = -1;
  const int n = int(FGrid->Model()->GroupKeys().size());
  for (int i = 0; i < n; ++i)
    if (ButtonRect(i).contains(event->position().toPoint())) FPressed = i;
}

void TGroupPanel::mouseReleaseEvent(QMouseEvent* event) {
  const int pressed = FPressed;
  FPressed = -1;
  const QList<TSortKey> keys = FGrid->Model()->GroupKeys();
  // The pressed index is checked against the current keys, since the groups may change between
  // press and release.
  if (pressed < 0 || pressed >= keys.size() || event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  QWidget* header = FGrid->Header();
  // Dropping a button onto the header or the rows removes that grouping. Releasing on the same
  // button flips its direction. A release anywhere else does nothing.
  if (header->rect().contains(header->mapFromGlobal(event->globalPosition().toPoint())) ||
      FGrid->View()->rect().contains(FGrid->View()->mapFromGlobal(event->globalPosition().toPoint()))) {
    FGrid->Ungroup(keys[pressed].Column);
  } else if (ButtonRect(pressed).contains(pos)) {
    QList<TSortKey> turned = keys;
    turned[pressed].Order = turned[pressed].Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FGrid->Model()->SetGroupKeys(turned);
  }
}

// ---------------------------------------------------------------- footer

TBandedFooter::TBandedFooter(TBandedGrid* grid, QWidget* parent) : QWidget(parent), FGrid(grid) {
  setAccessibleName(QStringLiteral("Footer"));
}

QSize TBandedFooter::sizeHint() const { return QSize(200, fontMetrics().height() + 8); }

QRect TBandedFooter::CellRect(int column) const {
  const QHeaderView* h = FGrid->View()->header();
  // The column's viewport position is mapped through the grid into footer coordinates, so cells
  // follow horizontal scrolling and column moves.
  const QPoint inGrid = FGrid->View()->viewport()->mapTo(FGrid, QPoint(h->sectionViewportPosition(column), 0));
  const int x = mapFrom(FGrid, inGrid).x();
  // Cells are inset by 1 px at the sides and 2 px at the top and bottom.
  return QRect(x + 1, 2, h->sectionSize(column) - 2, height() - 4);
}

void TBandedFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  // Cells show totals over all shown rows, right aligned. Columns whose summary is None get no
  // cell.
  for (int column : FGrid->ShownColumns()) {
    const QString text = FGrid->Model()->SummaryText(column);
    if (FGrid->Model()->Columns().value(column).Summary == TSummaryKind::None) continue;
    const QRect r = CellRect(column);
    p.setPen(palette().color(QPalette::Dark));
    p.fillRect(r, palette().base());
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, text);
  }
}

void TBandedFooter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || !NoModifiers(event->modifiers())) return;
  // Only a cell opens the footer menu. Clicks between cells, or with Shift, Control or Alt held,
  // do nothing.
  for (int column : FGrid->ShownColumns())
    if (CellRect(column).contains(event->position().toPoint())) {
      FGrid->FooterMenu(column)->popup(event->globalPosition().toPoint());
      return;
    }
}

// The pieces of the banded grid: header, rows view, group panel and footer.
#pragma once

#include <QColor>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

class TBandedGrid;

// Column headers: sort marks, a filter drop-down mark at the right end, clicks that sort,
// and a header dragged onto the group panel groups by its column.
class TBandedHeader : public QHeaderView {
  Q_OBJECT
public:
  TBandedHeader(TBandedGrid* grid, QWidget* parent);
  static constexpr int kFilterMark = 14;  // pixels at a section's right end

signals:
  // A section clicked without being dragged: the grid sorts by its column.
  void SortClicked(int column, Qt::KeyboardModifiers modifiers);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TBandedGrid* FGrid;
  int FPressed = -1;
  QPoint FPressPos;
  bool FDragged = false;
};

class TBandedView : public QTreeView {
  Q_OBJECT
public:
  TBandedView(TBandedGrid* grid, QWidget* parent);
  void keyboardSearch(const QString& search) override;

signals:
  // The current row is another one (not only another column of it).
  void RowChosen(const QModelIndex& current);
  // Text typed over the rows, to search the focused column with.
  void SearchTyped(const QString& text);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  TBandedGrid* FGrid;
};

// The grouped columns as buttons; a button dragged onto the headers ungroups its column,
// a click turns its direction.
class TGroupPanel : public QWidget {
  Q_OBJECT
public:
  TGroupPanel(TBandedGrid* grid, QWidget* parent);
  QRect ButtonRect(int position) const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TBandedGrid* FGrid;
  int FPressed = -1;
};

// Summaries under the shown columns, following the header's sections and scrolling.
class TBandedFooter : public QWidget {
  Q_OBJECT
public:
  TBandedFooter(TBandedGrid* grid, QWidget* parent);
  QSize sizeHint() const override;
  QRect CellRect(int column) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TBandedGrid* FGrid;
};

// The colours and font of the grid's look.
QColor GridBackgroundColor();

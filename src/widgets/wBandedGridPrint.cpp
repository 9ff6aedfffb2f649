/*
 * Prints the grid's model onto a paged device, page by page. It first flattens the model into
 * TPrintLine entries by walking into every group row, so every group prints expanded. It then fits
 * the shown columns to the page width with one scale factor. Lines are drawn in order, each moving
 * y down one row height. When the next row would not fit, the page number goes into the bottom
 * margin, a new page begins and the column headers repeat. The title appears only on the first
 * page, and the grand summary row closes the last page.
 */
#include "wBandedGridPrint.h"

#include <functional>

#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>

#include "wBandedGrid.h"

namespace {

// One printable row in model order. Kind picks group, data or footer drawing; Index is its
// column-0 index; Level is its group depth, which sets the left indent.
struct TPrintLine {
  TBandedGridModel::TItemKind Kind;
  QModelIndex Index;
  int Level;
};

}  // namespace

int PaintBandedGrid(const TBandedGrid& grid, QPagedPaintDevice& device, const TGridPrintSettings& settings) {
  const TBandedGridModel* model = grid.Model();
  const QList<int> columns = grid.ShownColumns();
  QList<TPrintLine> lines;
  // Depth-first, so each group's rows follow its group line. Only group rows are descended into,
  // so data rows and footers are leaves.
  std::function<void(const QModelIndex&, int)> collect = [&](const QModelIndex& parent, int level) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex i = model->index(r, 0, parent);
      lines.append({model->Kind(i), i, level});
      if (model->Kind(i) == TBandedGridModel::ikGroup) collect(i, level + 1);
    }
  };
  collect(QModelIndex(), 0);

  QPainter p(&device);
  const QPalette palette = QGuiApplication::palette();
  // At 600 dpi px is 6.25, so a 100-pixel screen column becomes 625 device units before scaling.
  const double px = device.logicalDpiX() / 96.0;  // one screen pixel on the page
  const QRect page(0, 0, device.width(), device.height());  // inside the margins
  const int pageWidth = page.width(), pageHeight = page.height();
  const int indent = int(14 * px);
  const int groups = int(model->GroupKeys().size());
  double total = groups * indent;
  for (int c : columns) total += grid.ColumnWidth(c) * px;
  // Only shrinks, never widens. With a page 4800 wide and a total of 6000, scale is 0.8, and every
  // column width and the indent shrink by that factor.
  const double scale = total > pageWidth ? pageWidth / total : 1.0;
  QList<int> left, width;
  // Offsets accumulate in double and are truncated per column, so rounding does not build up
  // across many columns. The first column starts after one indent for each grouping level.
  double x = groups * indent * scale;
  for (int c : columns) {
    left.append(int(x));
    width.append(int(grid.ColumnWidth(c) * px * scale));
    x += grid.ColumnWidth(c) * px * scale;
  }
  const int tableRight = int(x);

  QFont cellFont = QGuiApplication::font();
  cellFont.setPointSize(8);
  QFont boldFont = cellFont;
  boldFont.setBold(true);
  QFont titleFont = settings.TitleFont;
  // Only a font sized in pixels needs scaling here. pixelSize() is -1 for a point-sized font,
  // which the device already maps by its resolution.
  if (titleFont.pixelSize() > 0) titleFont.setPixelSize(int(titleFont.pixelSize() * px));
  p.setFont(cellFont);
  const int rowHeight = int(p.fontMetrics().height() * 1.5);
  // Width 0 makes a cosmetic pen, one device pixel wide at any resolution.
  const QPen gridPen(palette.color(QPalette::Dark), 0);

  int pageNumber = 1;
  int y = 0;
  const double inch = device.logicalDpiY();
  const QMarginsF margins = device.pageLayout().margins(QPageLayout::Inch);
  auto pageFooter = [&] {
    p.setFont(cellFont);
    p.setPen(Qt::black);
    // The page rect stops at the bottom margin, so adding the margin in device units reaches the
    // paper edge, and subtracting FooterFromEdge puts the text's bottom that far above it. With a
    // 0.5-inch margin, 0.25 from the edge and 600 dpi, the text ends 150 units below the page
    // area.
    const int footerTop = pageHeight + int((margins.bottom() - settings.FooterFromEdge) * inch) - rowHeight;
    p.drawText(QRect(0, footerTop, pageWidth, rowHeight), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("Page %1").arg(pageNumber));
  };
  auto headers = [&] {
    p.setFont(cellFont);
    for (int i = 0; i < columns.size(); ++i) {
      const QRect r(left[i], y, width[i], rowHeight);
      p.fillRect(r, palette.button());
      p.setPen(gridPen);
      p.drawRect(r);
      p.setPen(palette.color(QPalette::ButtonText));
      p.drawText(r.adjusted(int(3 * px), 0, -int(3 * px), 0), Qt::AlignVCenter | Qt::AlignLeft,
                 model->Columns()[columns[i]].Title);
    }
    y += rowHeight;
  };
  // Called before each line and before the grand summary, so a row is never split across pages.
  // The headers repeat at the top of each new page.
  auto newPageIfFull = [&] {
    if (y + rowHeight <= pageHeight) return;
    pageFooter();
    device.newPage();
    ++pageNumber;
    y = 0;
    headers();
  };

  p.setFont(titleFont);
  p.setPen(Qt::black);
  const int titleHeight = int(p.fontMetrics().height() * 1.6);
  // Drawn once, so only the first page carries the title above its header row.
  p.drawText(QRect(0, 0, pageWidth, titleHeight), Qt::AlignCenter, settings.Title);
  y = titleHeight;
  headers();
  for (const TPrintLine& line : lines) {
    newPageIfFull();
    // Each nesting level moves the line right by one scaled indent; data and footer cells left of
    // it are cut at lineLeft below.
    const int lineLeft = line.Level * int(indent * scale);
    if (line.Kind == TBandedGridModel::ikGroup) {
      // A group line is one cell from its indent to the table's right edge, showing the group
      // row's display text in bold.
      const QRect r(lineLeft, y, tableRight - lineLeft, rowHeight);
      p.fillRect(r, palette.button());
      p.setPen(gridPen);
      p.drawRect(r);
      p.setFont(boldFont);
      p.setPen(Qt::black);
      p.drawText(r.adjusted(int(3 * px), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, model->data(line.Index).toString());
    } else {
      const bool footer = line.Kind == TBandedGridModel::ikFooter;
      const int sourceRow = model->SourceRowOf(line.Index);
      p.setFont(cellFont);
      for (int i = 0; i < columns.size(); ++i) {
        const int l = std::max(left[i], lineLeft);
        const QRect r(l, y, left[i] + width[i] - l, rowHeight);
        p.fillRect(r, footer ? palette.midlight() : palette.base());
        p.setPen(gridPen);
        p.drawRect(r);
        // Data rows read their text from the source row; footer lines show the summary of their
        // own group, found through the parent index.
        const QString text = footer ? model->SummaryText(columns[i], line.Index.parent()) : model->Text(sourceRow, columns[i]);
        // The alignment comes from the model cell in the same row and column. Only its horizontal
        // part is kept, because the text is always centred vertically.
        const Qt::Alignment align = model->data(model->index(line.Index.row(), columns[i], line.Index.parent()),
                                                Qt::TextAlignmentRole).value<Qt::Alignment>();
        p.setPen(Qt::black);
        p.drawText(r.adjusted(int(3 * px), 0, -int(3 * px), 0), Qt::AlignVCenter | (align & Qt::AlignHorizontal_Mask),
                   text);
      }
    }
    y += rowHeight;
  }
  // The grand summary row follows the last line, with each column's overall summary right-aligned.
  newPageIfFull();
  p.setFont(cellFont);
  for (int i = 0; i < columns.size(); ++i) {
    const QRect r(left[i], y, width[i], rowHeight);
    p.fillRect(r, palette.button());
    p.setPen(gridPen);
    p.drawRect(r);
    p.setPen(Qt::black);
    p.drawText(r.adjusted(int(3 * px), 0, -int(3 * px), 0), Qt::AlignVCenter | Qt::AlignRight, model->SummaryText(columns[i]));
  }
  pageFooter();
  // pageNumber was raised once per new page, so it equals the page count.
  return pageNumber;
}

// Printing the banded grid: title, headers, every row (groups open), row footers, footer.
#pragma once

#include <QFont>
#include <QString>

class QPagedPaintDevice;
class TBandedGrid;

struct TGridPrintSettings {
  QString Title;
  QFont TitleFont;
  double HeaderFromEdge = 0.106;  // inches from the top edge of the paper: the page header
  double FooterFromEdge = 0.25;   // inches from the bottom edge: the page number
};

// Paints the grid onto Device, whose page layout is already set, page after page; the
// columns are shown ones in the shown order, narrowed to the page width when wider.
// Returns the number of pages.
int PaintBandedGrid(const TBandedGrid& grid, QPagedPaintDevice& device, const TGridPrintSettings& settings);

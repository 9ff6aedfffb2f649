// The field grid: the banded grid of all fields beside the Field Data screen's pages, its
// saved layout, print preview and exports.
#pragma once

#include <QString>

#include "wBandedGrid.h"
#include "wFieldList.h"

class QPrinter;
class TDM_FieldData;

// Read-only, on the fields data source; its layout is kept in the grid settings file under
// the section "ACRFieldGrid", read when it is made and written when it is destroyed.
class TFieldGrid : public TBandedGrid, public IFieldList {
  Q_OBJECT
public:
  TFieldGrid(TDM_FieldData& dataModule, QWidget* parent = nullptr);
  ~TFieldGrid() override;

  QWidget* Widget() override { return this; }
  void MoveFocusedRow(TFieldListMove move) override { TBandedGrid::MoveFocusedRow(move); }
  void BestFit() override { TBandedGrid::BestFit(); }
  void Customize() override { ShowCustomization(); }
  void FullExpand() override { TBandedGrid::FullExpand(); }
  void FullCollapse() override { TBandedGrid::FullCollapse(); }
  void Preview() override;
};

inline constexpr const char* kFieldGridSection = "ACRFieldGrid";

// The field grid's design columns, in their design order; the first is sorted ascending.
QList<TBandedColumn> FieldGridColumns();

// Makes the field grid (loading its saved layout, silently keeping the design layout when
// the file is missing or unreadable, and clearing any filter). The screen owns the widget.
TFieldGrid* CreateFieldGrid(TDM_FieldData& dataModule, QWidget* parent);
// The field grid that exists, or null.
TFieldGrid* ActiveFieldGrid();

// The design layout again: in the live grid when there is one (written back when it is
// destroyed), else by deleting the settings file, so that the next grid starts from it.
void ResetFieldGridLayout(TFieldGrid* grid);

// The main window's export commands: the save chooser, then every shown row (also in
// collapsed groups) with the shown columns in the shown order; a replaced file is asked
// about first. Nothing happens without a grid. Failures are reported with the command's
// error text.
void ExportFieldGrid(TFieldGrid* grid, TFieldGridExport kind);

// The writers behind the exports; each throws std::runtime_error on failure.
void WriteGridXlsx(const TBandedGrid& grid, const QString& fileName);
void WriteGridText(const TBandedGrid& grid, const QString& fileName, QChar separator);
void WriteGridHtml(const TBandedGrid& grid, const QString& fileName, const QString& title);

// The print link's page: landscape letter, margins 1 inch (left 0.394 inch). The title
// "Acreline Records" in the default face, bold, 19 pixels high.
void SetUpFieldGridPrinter(QPrinter& printer);
int PrintFieldGrid(const TBandedGrid& grid, QPrinter& printer);

/*
 * Builds the read-only field grid from a fixed column design and handles its saved layout, reset
 * and printing. CreateFieldGrid constructs the grid, loads its layout from the grid settings file,
 * registers that same file and section for storing it, and clears any filter. The constructor
 * records the grid in a guarded pointer that ActiveFieldGrid reads. Preview and PrintFieldGrid
 * share one title, and the preview repaints through PrintFieldGrid on the page set up by
 * SetUpFieldGridPrinter.
 */
#include "fFieldGrid.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QTreeView>
#include <QHBoxLayout>

#include "dFieldData.h"
#include "pACRCommon.h"
#include "wAccessible.h"
#include "wBandedGridPrint.h"

namespace {

// QPointer clears itself when the grid is destroyed, so ActiveFieldGrid yields null, never a
// dangling pointer; the most recently constructed grid wins.
QPointer<TFieldGrid> GActiveGrid;

const QString kTitle = QStringLiteral("Acreline Records");

}  // namespace

// In this list the first column counts its rows and Size sums them; only the description column
// passes false in the fifth slot.
QList<TBandedColumn> FieldGridColumns() {
  return {
      {QStringLiteral("dxDBACRGridFieldName"), QStringLiteral("Field Name"), QStringLiteral("Field Name"), 144, true,
       TSummaryKind::Count, QString()},
      {QStringLiteral("dxDBACRGridFieldDescription"), QStringLiteral("Field Description"), QStringLiteral("Field Description"),
       149, false, TSummaryKind::None, QString()},
      {QStringLiteral("dxDBACRGridSize"), QStringLiteral("Size"), QStringLiteral("Size"), 69, true, TSummaryKind::Sum, QString()},
      {QStringLiteral("dxDBACRGridSizeUnits"), QStringLiteral("Size Units"), QStringLiteral("Size Units"), 70, true,
       TSummaryKind::None, QString()},
      {QStringLiteral("dxDBACRGridLegalLandDescription"), QStringLiteral("Legal Land Description"),
       QStringLiteral("Legal Land Description"), 135, true, TSummaryKind::None, QString()},
      {QStringLiteral("dxDBACRGridLeased"), QStringLiteral("Leased"), QStringLiteral("Leased"), 63, true, TSummaryKind::None, QString()},
      {QStringLiteral("dxDBACRGridDateEntered"), QStringLiteral("Date Entered"), QStringLiteral("Date Entered"), 84, true,
       TSummaryKind::None, QString()},
      {QStringLiteral("dxDBACRGridDateLastModified"), QStringLiteral("Date Last Modified"), QStringLiteral("Date Last Modified"),
       116, true, TSummaryKind::None, QString()},
  };
}

namespace {

// Adds the "Count is 0" summary format to the first column only; the public list leaves every
// format empty.
QList<TBandedColumn> DesignColumns() {
  QList<TBandedColumn> columns = FieldGridColumns();
  columns[0].SummaryFormat = QStringLiteral("Count is 0");
  return columns;
}

}  // namespace

TFieldGrid::TFieldGrid(TDM_FieldData& dataModule, QWidget* parent) : TBandedGrid(parent) {
  setObjectName(QStringLiteral("dxDBACRGrid"));
  setAccessibleName(tr("Fields"));
  View()->setAccessibleName(tr("Fields"));
  SetBandWidth(2074);
  // The design sort is on column 0, the field name, ascending.
  SetColumns(DesignColumns(), {{0, Qt::AscendingOrder}});
  SetDataSource(&dataModule.datFields);
  GActiveGrid = this;
}

TFieldGrid::~TFieldGrid() = default;

void TFieldGrid::Preview() {
  QPrinter printer(QPrinter::HighResolution);
  SetUpFieldGridPrinter(printer);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("dxComponentPrinter_ACRGridLink"));
  preview.setWindowTitle(kTitle);
  // The preview is modal and local, so this connection and its captured this live only while exec
  // runs.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintFieldGrid(*this, *p); });
  preview.exec();
}

TFieldGrid* CreateFieldGrid(TDM_FieldData& dataModule, QWidget* parent) {
  auto* grid = new TFieldGrid(dataModule, parent);
  const QString file = GetGridSettingsFile();
  grid->LoadLayout(file, QLatin1String(kFieldGridSection));
  grid->SetStoreFile(file, QLatin1String(kFieldGridSection));
  // Clearing after loading makes the grid open unfiltered even if the saved layout carried a
  // filter.
  grid->ClearFilter();
  return grid;
}

TFieldGrid* ActiveFieldGrid() { return GActiveGrid.data(); }

void ResetFieldGridLayout(TFieldGrid* grid) {
  // With no grid, the whole settings file is removed, not just this grid's section, so anything
  // else stored there goes too.
  if (grid) grid->RestoreDefaults();
  else QFile::remove(GetGridSettingsFile());
}

void SetUpFieldGridPrinter(QPrinter& printer) {
  printer.setDocName(kTitle);
  // QMarginsF runs left, top, right, bottom, all in inches here.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.394, 1, 1, 1),
                                    QPageLayout::Inch));
}

// Returns whatever PaintBandedGrid returns; the title font is the application font made bold at 19
// pixels.
int PrintFieldGrid(const TBandedGrid& grid, QPrinter& printer) {
  TGridPrintSettings settings;
  settings.Title = kTitle;
  settings.TitleFont = QApplication::font();
  settings.TitleFont.setBold(true);
  settings.TitleFont.setPixelSize(19);
  return PaintBandedGrid(grid, printer, settings);
}

/*
 * Builds the Map page: a crop-year combo, zoom, print and save buttons over a field map, and a
 * list of fields that have no geometry. Reload runs on every show. It reads boundaries and crop
 * years, fills the map and the list, and rebuilds the year combo while keeping the chosen year. It
 * then applies that year's crops and the current field. Clicks on the map and activations in the
 * list move the Fields table to that field, and the Fields data source's RecordChanged signal
 * moves the map's outline back to the table's current record. Printing, PDF and PNG output all
 * draw through the map's Render.
 */
#include "fMapPage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "eField.h"
#include "pCommon.h"
#include "pFarmBoundaries.h"
#include "wFieldMap.h"

namespace {

const QString kSource = QStringLiteral("frmFieldData");

// The hint serves both as the tooltip and as the accessible description.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  button->setAccessibleDescription(hint);
  return button;
}

}  // namespace

TMapPage::TMapPage(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent), FDataModule(dataModule) {
  auto* strip = new QHBoxLayout;
  auto* yearLabel = new QLabel(QStringLiteral("Crop &Year:"), this);
  cboMapYear = new QComboBox(this);
  cboMapYear->setObjectName(QStringLiteral("cboMapYear"));
  cboMapYear->setToolTip(QStringLiteral("The crop year whose crops fill the fields (the year of the seeding date)"));
  cboMapYear->setAccessibleName(QStringLiteral("Crop Year:"));
  cboMapYear->setAccessibleDescription(cboMapYear->toolTip());
  yearLabel->setBuddy(cboMapYear);
  bitbtnZoomToAll = Button(this, "bitbtnZoomToAll", QStringLiteral("Zoom to &All"), QStringLiteral("Show every field on the map"));
  bitbtnZoomToField = Button(this, "bitbtnZoomToField", QStringLiteral("Zoom to &Field"),
                             QStringLiteral("Show the current field close up"));
  bitbtnPrintMap = Button(this, "bitbtnPrintMap", QStringLiteral("&Print..."), QStringLiteral("Print the map with its legend"));
  bitbtnSaveMapImage = Button(this, "bitbtnSaveMapImage", QStringLiteral("Save as &Image..."),
                              QStringLiteral("Save the map with its legend as a PNG image or a PDF document"));
  bitbtnPrintMap->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  bitbtnSaveMapImage->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  strip->addWidget(yearLabel);
  strip->addWidget(cboMapYear);
  strip->addSpacing(12);
  strip->addWidget(bitbtnZoomToAll);
  strip->addWidget(bitbtnZoomToField);
  strip->addStretch(1);
  strip->addWidget(bitbtnPrintMap);
  strip->addWidget(bitbtnSaveMapImage);

  mapFields = new TFieldMap(this);
  mapFields->setObjectName(QStringLiteral("mapFields"));
  lblNoBoundary = new QLabel(QStringLiteral("Fields without a boundary:"), this);
  lstNoBoundary = new QListWidget(this);
  lstNoBoundary->setObjectName(QStringLiteral("lstNoBoundary"));
  lstNoBoundary->setAccessibleName(lblNoBoundary->text());
  lstNoBoundary->setToolTip(QStringLiteral("Fields that have no boundary yet; import one with Utilities > Import "
                                           "Field Boundaries..."));
  lstNoBoundary->setAccessibleDescription(lstNoBoundary->toolTip());
  lstNoBoundary->setFlow(QListView::LeftToRight);
  lstNoBoundary->setWrapping(true);
  lstNoBoundary->setMaximumHeight(60);
  lblNoBoundary->setBuddy(lstNoBoundary);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->addLayout(strip);
  page->addWidget(mapFields, 1);
  page->addWidget(lblNoBoundary);
  page->addWidget(lstNoBoundary);

  // Reload blocks this signal while it refills the combo and then calls YearChanged once itself.
  connect(cboMapYear, &QComboBox::currentIndexChanged, this, &TMapPage::YearChanged);
  connect(bitbtnZoomToAll, &QPushButton::clicked, mapFields, &TFieldMap::ZoomToAll);
  // Zooms to the map's own current field, which FollowCurrentField keeps equal to the Fields
  // table's current record.
  connect(bitbtnZoomToField, &QPushButton::clicked, this, [this] { mapFields->ZoomToField(mapFields->CurrentField()); });
  connect(bitbtnPrintMap, &QPushButton::clicked, this, &TMapPage::PrintClick);
  connect(bitbtnSaveMapImage, &QPushButton::clicked, this, &TMapPage::SaveImageClick);
  connect(mapFields, &TFieldMap::FieldClicked, this, &TMapPage::FieldClicked);
  // The map's outline follows each record change of the Fields data source, whatever caused it.
  connect(&FDataModule.datFields, &TDataSource::RecordChanged, this, &TMapPage::FollowCurrentField);
  // A field picked in the list, double-clicked here, becomes current too.
  connect(lstNoBoundary, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { FieldClicked(item->data(Qt::UserRole).toLongLong()); });
}

// With an empty combo, currentData is invalid and toInt gives 0, which this page treats as "no
// year".
int TMapPage::CropYear() const { return cboMapYear->currentData().toInt(); }

void TMapPage::Reload() {
  // If reading throws, the error is logged and the empty vectors are applied, so the map, list and
  // combo are cleared. If only CropYears throws, the fields already read are still shown.
  FLoaded = true;
  std::vector<TFieldBoundary> fields;
  QList<int> years;
  try {
    fields = ReadFieldBoundaries(FDataModule.dbFieldData);
    years = CropYears(FDataModule.dbFieldData);
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Error: cannot read the field boundaries.\r") + QString::fromUtf8(e.what()), kSource);
  }
  mapFields->SetFields(fields);
  lstNoBoundary->clear();
  // Only fields with empty geometry go in the list, each carrying its FieldID for double-click.
  for (const TFieldBoundary& f : fields)
    if (f.Geometry.empty()) {
      auto* item = new QListWidgetItem(f.FieldName, lstNoBoundary);
      item->setData(Qt::UserRole, f.FieldID);
    }
  // The label and the list are hidden together when every field has a boundary.
  lblNoBoundary->setVisible(lstNoBoundary->count() > 0);
  lstNoBoundary->setVisible(lstNoBoundary->count() > 0);
  // The current year is read before clear() so the same year can be selected again after the
  // refill.
  const int keep = CropYear();
  {
    const QSignalBlocker block(cboMapYear);
    cboMapYear->clear();
    for (int year : years) cboMapYear->addItem(QString::number(year), year);
    // When the kept year is gone or was 0, the first entry is chosen. On an empty combo the index
    // stays -1 and CropYear returns 0.
    const int at = cboMapYear->findData(keep);
    cboMapYear->setCurrentIndex(at >= 0 ? at : 0);  // default: the latest year with crops
  }
  YearChanged();
  FollowCurrentField();
}

void TMapPage::YearChanged() {
  QHash<qint64, QString> crops;
  QStringList names;
  // Year 0 skips the database. Any exception is swallowed, and SetCrops still runs, so the map
  // then shows no crop fill or only what was read.
  if (const int year = CropYear()) {
    try {
      crops = CropsOfYear(FDataModule.dbFieldData, year);
      names = CropNames(FDataModule.dbFieldData);
    } catch (...) {
    }
  }
  mapFields->SetCrops(crops, names);
}

void TMapPage::FieldClicked(qint64 fieldID) {
  TTable& fields = FDataModule.tblFields;
  // ID 0, which FollowCurrentField also uses for "none", and an inactive table are ignored.
  if (!fields.Active() || fieldID == 0) return;
  try {
    // A pending edit is posted before moving. If posting fails, the table stays on the edited
    // record.
    if (fields.State() != TTableState::dsBrowse && !PostTable(fields)) return;  // the store reported
    fields.Locate(QStringLiteral("Field ID"), fieldID);
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Error: cannot move to the field.\r") + QString::fromUtf8(e.what()), kSource);
  }
}

void TMapPage::FollowCurrentField() {
  const TTable& fields = FDataModule.tblFields;
  qint64 id = 0;
  try {
    // id stays 0 when the table is closed, empty, or the field read throws.
    if (fields.Active() && fields.RecordCount() > 0)
      id = fields.FieldByName(QStringLiteral("Field ID")).AsInteger();
  } catch (...) {
  }
  mapFields->SetCurrentField(id);
}

void TMapPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The data is re-read each time the page becomes visible, so imports made elsewhere show up.
  Reload();
}

void TMapPage::PaintMap(QPagedPaintDevice& device) const {
  QPainter painter(&device);
  const QRectF page(0, 0, device.width(), device.height());
  QFont title = painter.font();
  // The title is drawn bold at 1.4 times the default size, in a band 1.6 times its line height (a
  // 20-pixel line gives a 32-pixel band). The map fills the rest of the page.
  title.setPointSizeF(title.pointSizeF() * 1.4);
  title.setBold(true);
  painter.setFont(title);
  // With no crop year the title is only "Field Map".
  const QString caption = QStringLiteral("Field Map") +
                          (CropYear() ? QStringLiteral(": crops of ") + QString::number(CropYear()) : QString());
  const double titleHeight = painter.fontMetrics().height() * 1.6;
  painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, caption);
  painter.setFont(QFont());
  mapFields->Render(painter, page.adjusted(0, titleHeight, 0, 0));
}

bool TMapPage::SaveMapImage(const QString& path) {
  TWaitCursor wait;
  bool saved = false;
  // Only a ".pdf" suffix, in any case, writes a PDF; every other extension is saved as PNG data.
  if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    QPdfWriter pdf(path);
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    pdf.setTitle(QStringLiteral("Field Map"));
    PaintMap(pdf);
    // PaintMap's painter ends when it returns, which finishes the file, so a non-empty file is
    // taken as success.
    saved = QFileInfo(path).size() > 0;
  } else {
    // The PNG is a fixed 1600 x 1200 on white with no title. Text is 1200 / 60 = 20 pixels high.
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The painter is scoped so it ends before image.save reads the image.
      QPainter painter(&image);
      QFont font = painter.font();
      font.setPixelSize(image.height() / 60);  // names and legend readable at the image's size
      painter.setFont(font);
      mapFields->Render(painter, QRectF(image.rect()));
    }
    saved = image.save(path, "PNG");
  }
  if (!saved) LogError(QStringLiteral("Error: cannot save the map to the file: ") + path, kSource);
  return saved;
}

void TMapPage::PrintClick() {
  // The preview emits paintRequested whenever it needs pages, and PaintMap draws them each time.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(QStringLiteral("Print the Field Map"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PaintMap(*p); });
  preview.exec();
}

void TMapPage::SaveImageClick() {
  const QString file = UI().ChooseSaveFile(QStringLiteral("Save the Map"), QString(), QStringLiteral("Field Map.png"),
                                           QStringLiteral("PNG image (*.png);;PDF document (*.pdf)"), QStringLiteral("png"));
  // An empty name means the user cancelled the file dialog.
  if (file.isEmpty()) return;
  // An existing file is replaced only after the user confirms.
  if (QFileInfo::exists(file) &&
      !ConfirmBox(QStringLiteral("The file: ") + file + QStringLiteral(" already exists.\rDo you want to replace it?")))
    return;
  SaveMapImage(file);
}

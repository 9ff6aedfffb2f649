/*
 * Shows a report page by page. SetReport builds the statement, opens the query and starts a
 * TReportRenderer. Pages laid out by LayOutTo are kept in FPages as line lists and are painted to
 * an image only when shown. After the first page, LayOutMore reschedules itself through zero-delay
 * timers, laying out twenty more pages each round until the renderer ends, fails or passes
 * kMaxPages. FBusy stops a nested call from re-entering the renderer during a layout, and
 * UpdateView derives the buttons, page label and note from FPages, FCurrent, FDone and FError.
 */
#include "rwPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "pUserInterface.h"
#include "rwConnection.h"
#include "rwQueryBuilder.h"
#include "wAccessible.h"

namespace {

// The button is created with the given parent, which owns it.
QToolButton* NavButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  SetHint(button, hint);
  return button;
}

}  // namespace

TReportPreview::TReportPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("rwPreview"));
  sbFirst = NavButton(QStringLiteral("sbFirstPage"), QStringLiteral("|<"), QStringLiteral("First page"), this);
  sbPrior = NavButton(QStringLiteral("sbPriorPage"), QStringLiteral("<"), QStringLiteral("Previous page"), this);
  sbNext = NavButton(QStringLiteral("sbNextPage"), QStringLiteral(">"), QStringLiteral("Next page"), this);
  sbLast = NavButton(QStringLiteral("sbLastPage"), QStringLiteral(">|"), QStringLiteral("Last page"), this);
  lblPage = new QLabel(this);
  lblPage->setObjectName(QStringLiteral("lblPage"));
  lblPage->setMinimumWidth(120);
  auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
  cbZoom = new QComboBox(this);
  cbZoom->setObjectName(QStringLiteral("cbZoom"));
  // Each entry keeps its factor as item data, which the currentIndexChanged handler reads back;
  // index 2 is 100%.
  for (int percent : {50, 75, 100, 125, 150, 200}) cbZoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
  cbZoom->setCurrentIndex(2);
  SetLabel(zoomLabel, cbZoom);
  SetHint(cbZoom, QStringLiteral("Size of the page on the screen"));

  lblNote = new QLabel(this);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setWordWrap(true);

  // Created without a parent; setWidget hands it to the scroll area.
  lblPicture = new QLabel;
  lblPicture->setObjectName(QStringLiteral("lblPicture"));
  lblPicture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblPicture->setWordWrap(true);
  scrollPage = new QScrollArea(this);
  scrollPage->setObjectName(QStringLiteral("scrollPage"));
  scrollPage->setWidget(lblPicture);
  scrollPage->setWidgetResizable(true);
  scrollPage->setBackgroundRole(QPalette::Dark);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(sbFirst), static_cast<QWidget*>(sbPrior), static_cast<QWidget*>(lblPage),
                     static_cast<QWidget*>(sbNext), static_cast<QWidget*>(sbLast), static_cast<QWidget*>(zoomLabel),
                     static_cast<QWidget*>(cbZoom)})
    bar->addWidget(w);
  bar->addWidget(lblNote, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scrollPage, 1);

  connect(sbFirst, &QToolButton::clicked, this, &TReportPreview::FirstPage);
  connect(sbPrior, &QToolButton::clicked, this, &TReportPreview::PriorPage);
  connect(sbNext, &QToolButton::clicked, this, &TReportPreview::NextPage);
  connect(sbLast, &QToolButton::clicked, this, &TReportPreview::LastPage);
  // Connected after setCurrentIndex(2), so the initial selection does not call SetZoom while the
  // widget is still being built.
  connect(cbZoom, &QComboBox::currentIndexChanged, this, [this](int index) { SetZoom(cbZoom->itemData(index).toDouble()); });
  // With no renderer yet, this shows "No report to show.".
  UpdateView();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::Clear() {
  // The renderer was built over *FDefinition and *FQuery, so it is destroyed before them.
  FRenderer.reset();
  FQuery.reset();
  FDefinition.reset();
  FPages.clear();
  // FDone true means no layout work is pending, so a LayOutMore already queued returns at once.
  FDone = true;
  FCurrent = 0;
  FError.clear();
  UpdateView();
}

bool TReportPreview::SetReport(const TReportDefinition& definition, const TReportCatalog& catalog) {
  Clear();
  // The preview keeps its own copy of the definition, so what the renderer is built over stays
  // alive however long the preview runs.
  FDefinition = std::make_unique<TReportDefinition>(definition);
  FQuery = std::make_unique<TReportQuery>();
  TRwStatement statement;
  // The branch is empty because ReportStatement has already written the reason into FError.
  if (!ReportStatement(*FDefinition, &catalog, statement, FError)) {
  } else if (!FQuery->Open(catalog, statement.Sql, statement.Parameters)) {
    FError = FQuery->Error();
  } else {
    FRenderer = std::make_unique<TReportRenderer>(*FDefinition, *FQuery, QDateTime::currentDateTime());
    if (!FRenderer->Start()) FError = FRenderer->Error();
  }
  if (!FError.isEmpty()) {
    FRenderer.reset();
    UpdateView();
    return false;
  }
  FDone = false;
  ShowPage(1);
  // The remaining pages are laid out from the event loop rather than here, so the first page shows
  // without waiting for the whole report.
  if (!FDone) QTimer::singleShot(0, this, &TReportPreview::LayOutMore);
  // ShowPage can set FError through LayOutTo (for example a read error after the first page), so
  // this can be false even though a page is shown.
  return FError.isEmpty();
}

void TReportPreview::LayOutMore() {
  if (!FRenderer || FDone) return;
  // Events let through while a page is laid out can bring this here again.
  if (!FBusy) {
    // Each idle round asks for twenty pages beyond those already known.
    LayOutTo(int(FPages.size()) + 20);
    UpdateView(false);
  }
  if (!FDone) QTimer::singleShot(0, this, &TReportPreview::LayOutMore);
}

bool TReportPreview::LayOutTo(int number) {
  // A nested call cannot lay out more; it answers from the pages already kept.
  if (FBusy) return number >= 1 && number <= int(FPages.size());
  FBusy = true;
  TCancellableWork work(QStringLiteral("Laying out the report..."));
  // The target is capped at kMaxPages + 1. With kMaxPages 1000, asking for page 1500 keeps pages
  // up to 1000 and reads a 1001st only to learn that there is more.
  while (int(FPages.size()) < std::min(number, kMaxPages + 1) && !FDone) {
    TRwPage page;
    // A false NextPage ends layout, whether the report is finished or the renderer failed; FError
    // takes whatever error the renderer reports.
    if (!FRenderer->NextPage(page)) {
      FDone = true;
      FError = FRenderer->Error();
    } else if (int(FPages.size()) == kMaxPages) {
      // One page past the limit tells that there is more; it is not kept.
      FDone = true;
      // The query is stopped because no further page will be kept.
      FQuery->Stop();
      FError = QStringLiteral("The report has more than %1 pages; print or export it to see them all.").arg(kMaxPages);
    } else {
      FPages.push_back(page);
    }
  }
  FBusy = false;
  return number >= 1 && number <= int(FPages.size());
}

bool TReportPreview::ShowPage(int number) {
  if (!FRenderer || !LayOutTo(number)) {
    UpdateView();
    return false;
  }
  FCurrent = number;
  // Reaching the last known page lays out one more, so sbNext is enabled correctly, and FDone
  // becomes true when the report ends here.
  if (number == int(FPages.size()) && !FDone) LayOutTo(number + 1);  // tells whether a next page exists
  UpdateView();
  return true;
}

void TReportPreview::FirstPage() { ShowPage(1); }
// Never goes below page 1.
void TReportPreview::PriorPage() { ShowPage(std::max(1, FCurrent - 1)); }
// Beyond the last page ShowPage fails and FCurrent stays as it was.
void TReportPreview::NextPage() { ShowPage(FCurrent + 1); }
void TReportPreview::LastPage() {
  // Lays out up to kMaxPages first, which can take long for a big report, then shows the last kept
  // page. Without a renderer, ShowPage(0) just refreshes the view and fails.
  if (FRenderer) LayOutTo(kMaxPages);
  ShowPage(int(FPages.size()));
}

void TReportPreview::SetZoom(double zoom) {
  // Limited to 0.25–4.0, a wider range than the combo box's 50–200%.
  FZoom = std::clamp(zoom, 0.25, 4.0);
  UpdateView();
}

QImage TReportPreview::PageImage(int number, double zoom) {
  if (!FRenderer || !LayOutTo(number)) return QImage();
  const QSizeF size = PageSize(*FDefinition);
  // Page points times zoom give pixels: a portrait page at 1.5 is 918 by 1188.
  QImage image(int(size.width() * zoom), int(size.height() * zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(zoom, zoom);
  FRenderer->PaintPage(painter, FPages[number - 1]);
  return image;
}

void TReportPreview::UpdateView(bool picture) {
  // A shown page is needed. After a failed SetReport the renderer is reset, so the error appears
  // in the picture area instead of the note.
  const bool any = FRenderer && FCurrent > 0;
  lblNote->setText(any ? FError : QString());
  sbFirst->setEnabled(any && FCurrent > 1);
  sbPrior->setEnabled(any && FCurrent > 1);
  sbNext->setEnabled(any && FCurrent < int(FPages.size()));
  // Last stays enabled while pages remain unknown, even when the last known page is shown.
  sbLast->setEnabled(any && (!FDone || FCurrent < int(FPages.size())));
  if (!any) {
    lblPage->clear();
    lblPicture->setPixmap(QPixmap());
    lblPicture->setText(FError.isEmpty() ? QStringLiteral("No report to show.") : FError);
    return;
  }
  lblPage->setText(FDone ? QStringLiteral("Page %1 of %2").arg(FCurrent).arg(FPages.size())
                         : QStringLiteral("Page %1").arg(FCurrent));
  // Background rounds pass false, so the label and buttons update without repainting the current
  // page.
  if (!picture) return;
  // Rendering at zoom times the screen's pixel ratio and tagging the image with that ratio keeps
  // it sharp on dense screens at the same logical size.
  const qreal ratio = devicePixelRatioF();
  QImage image = PageImage(FCurrent, FZoom * ratio);
  image.setDevicePixelRatio(ratio);
  lblPicture->setPixmap(QPixmap::fromImage(image));
}

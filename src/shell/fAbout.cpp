/*
 * Builds the About window once and reuses it in two shapes: a framed, non-modal dialog with an OK
 * button, and a borderless splash that shows only the inner panel. The guarded pointer gAbout
 * holds the one live instance, and gIsSplash records which shape it was last given. ShowAbout and
 * ShowSplash create the window on demand and restyle it, while ReleaseSplash closes it only while
 * it is in splash form. Closing or finishing the window calls Forget, which clears both globals,
 * so the next call builds a fresh window after WA_DeleteOnClose has freed the old one.
 */
#include "fAbout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <exception>

#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pUserInterface.h"

// The file version the executable carries; GetFileVersionText finds it in the file itself.
[[gnu::used]] static const char kFileVersionMarker[] = ACR_FILE_VERSION_TAG ACR_VERSION;

namespace {

// QPointer turns null by itself once the widget is deleted, so a freed window is never reused even
// if Forget did not run.
QPointer<TfrmAbout> gAbout;
// True only while the live window carries the splash flags; ReleaseSplash checks it, so a window
// already turned into the About dialog survives the end of start-up.
bool gIsSplash = false;

void CenterOnScreen(QWidget* w) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    w->move(screen->availableGeometry().center() - w->rect().center());
}

QLabel* AddLabel(QVBoxLayout* layout, const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignHCenter);
  layout->addWidget(label);
  return label;
}

}  // namespace

// QPixmap content starts undefined, so it is cleared to transparent before the SVG is drawn.
// Rendering without bounds stretches the picture over the whole size x size square.
QPixmap ProductPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  QSvgRenderer(QStringLiteral(":/Acreline.svg")).render(&p);
  return pixmap;
}

TfrmAbout::TfrmAbout() : QDialog(nullptr) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(ProductPixmap(32)));

  pnlInner = new QFrame(this);
  pnlInner->setObjectName(QStringLiteral("pnlInner"));
  pnlInner->setFrameShape(QFrame::StyledPanel);
  pnlInner->setFrameShadow(QFrame::Sunken);
  // The panel has a fixed position rather than a layout on the dialog, so each shape can crop the
  // window around it: the splash (366+18 by 238+19) shows only the panel, and the dialog (386 by
  // 295) leaves room below it for OK.
  pnlInner->setGeometry(8, 8, kPanelWidth, kPanelHeight);
  pnlInner->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(pnlInner);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(1);
  auto* icon = new QLabel;
  icon->setPixmap(ProductPixmap(40));
  icon->setAlignment(Qt::AlignHCenter);
  layout->addWidget(icon);
  lblProduct = AddLabel(layout, QStringLiteral("Acreline"), "lblProduct");
  QFont big = lblProduct->font();
  big.setPointSize(20);
  big.setBold(true);
  lblProduct->setFont(big);
  lblProduct->setStyleSheet(QStringLiteral("color: teal;"));
  lblVersion = AddLabel(layout, VersionLine(), "lblVersion");
  AddLabel(layout, QStringLiteral("For Windows 95, 98, ME, NT, XP"), "lblPlatforms");
  layout->addSpacing(4);
  AddLabel(layout, QStringLiteral("Created by:"), "lblCreatedBy");
  QLabel* maker = AddLabel(layout, QStringLiteral("Norvale"), "lblMaker");
  QFont bold = maker->font();
  bold.setBold(true);
  maker->setFont(bold);
  layout->addSpacing(4);
  AddLabel(layout, QStringLiteral("www.norvale.example"), "lblWeb");
  AddLabel(layout, QStringLiteral("support@norvale.example   sales@norvale.example"), "lblEmail");
  AddLabel(layout, QStringLiteral("Telephone: 1-555-0142"), "lblTelephone");
  layout->addStretch();

  bitbtnOK = new QPushButton(QStringLiteral("OK"), this);
  bitbtnOK->setObjectName(QStringLiteral("bitbtnOK"));
  bitbtnOK->setFont(bold);
  bitbtnOK->setToolTip(QStringLiteral("Close the About dialog box"));
  bitbtnOK->setDefault(true);
  // Centred horizontally, (386-75)/2 = 155; the top edge at 8+238+14 = 260 puts the button below
  // the splash's 257-pixel height, so the splash hides it.
  bitbtnOK->setGeometry((kClientWidth - 75) / 2, 8 + kPanelHeight + 14, 75, 25);
  connect(bitbtnOK, &QPushButton::clicked, this, &QDialog::accept);
  // finished is emitted for both accept (OK) and reject (Escape); closeEvent below covers a window
  // closed any other way.
  connect(this, &QDialog::finished, this, &TfrmAbout::Forget);
}

// A closed window is freed later; the routines make a new one from now on.
void TfrmAbout::Forget() {
  // Only the registered instance clears the globals; any other TfrmAbout leaves them untouched.
  if (gAbout == this) {
    gAbout.clear();
    gIsSplash = false;
  }
}

void TfrmAbout::closeEvent(QCloseEvent* event) {
  Forget();
  QDialog::closeEvent(event);
}

TfrmAbout* TfrmAbout::Current() { return gAbout.data(); }

QString TfrmAbout::VersionLine() {
  return QStringLiteral("Version: ") + GetFileVersionText(QCoreApplication::applicationFilePath());
}

void ShowAbout() {
  try {
    TWaitCursor wait;
    if (!gAbout) gAbout = new TfrmAbout();
    TfrmAbout* w = gAbout.data();
    const bool wasVisible = w->isVisible();
    if (gIsSplash && wasVisible) w->hide();  // a window changes its frame only while hidden
    gIsSplash = false;
    // In Qt, setWindowFlags on a visible widget hides it, which is why the check below also tests
    // isVisible again.
    w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    w->setFixedSize(TfrmAbout::kClientWidth, TfrmAbout::kClientHeight);
    // The window is centred when it was hidden before or has just been hidden by the flag change;
    // a dialog that stayed visible keeps its position.
    if (!wasVisible || !w->isVisible()) CenterOnScreen(w);
    w->show();
    w->raise();
    w->activateWindow();
  } catch (const std::exception&) {
    LogError(QStringLiteral("Error: cannot open the About form."), QStringLiteral("frmAbout"));
  }
}

void ShowSplash() {
  if (!gAbout) gAbout = new TfrmAbout();
  TfrmAbout* w = gAbout.data();
  gIsSplash = true;
  w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // The inner panel and a narrow frame; the OK button lies outside.
  w->setFixedSize(TfrmAbout::kPanelWidth + 18, TfrmAbout::kPanelHeight + 19);
  CenterOnScreen(w);
  w->show();
  // repaint paints at once, and processEvents without user input lets the splash appear during
  // start-up, before any event loop runs, while clicks and keys stay queued.
  w->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReleaseSplash() {
  if (gAbout && gIsSplash) gAbout->close();  // freed by deleteLater once pending events are handled
}

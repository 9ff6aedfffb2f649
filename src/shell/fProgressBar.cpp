/*
 * Shares one progress window through gProgress and drives it with static routines. ShowOne,
 * ShowTwo and ShowCancellable create the window when needed, size it for one bar, two bars or a
 * busy bar with Cancel, and paint it at once. Step and Update move the positions held in
 * FCurrentPos and FEntirePos, and Sync copies them to the bars. CancelPressed lets events through
 * and reads the flag set by Cancel, and Release deletes the window. With no window, Step and
 * Update do nothing and CancelPressed returns false.
 */
#include "fProgressBar.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "wAccessible.h"

namespace {

// Turns null by itself once the window is deleted, whether by Release or by WA_DeleteOnClose.
QPointer<TfrmProgressBar> gProgress;

// Keeps a position within 0..max, and a negative max counts as 0. For example, 9+3 with max 10
// gives 10, and 2-5 gives 0.
int Advance(int position, int step, int max) { return std::clamp(position + step, 0, std::max(max, 0)); }

// A bar with a maximum of 0 shows empty (Qt would animate a busy bar).
void ShowBar(QProgressBar* bar, int max, int position) {
  bar->setRange(0, std::max(max, 1));
  bar->setValue(max > 0 ? position : 0);
}

}  // namespace

TfrmProgressBar::TfrmProgressBar()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmProgressBar"));
  setWindowTitle(QStringLiteral("Progress..."));
  setAttribute(Qt::WA_DeleteOnClose);
  // (302-281)/2 = 10, which centres the 281-pixel bars and labels.
  const int left = (kClientWidth - 281) / 2;
  lblCurrent = new QLabel(this);
  lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
  lblCurrent->setWordWrap(true);
  lblCurrent->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  lblCurrent->setGeometry(left, 6, 281, 40);
  pbCurrent = new QProgressBar(this);
  pbCurrent->setObjectName(QStringLiteral("pbCurrent"));
  pbCurrent->setTextVisible(false);
  pbCurrent->setGeometry(left, 52, 281, 16);
  lblEntire = new QLabel(this);
  lblEntire->setObjectName(QStringLiteral("lblEntire"));
  lblEntire->setWordWrap(true);
  lblEntire->setGeometry(left, 78, 281, 34);
  lblEntire->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  pbEntire = new QProgressBar(this);
  pbEntire->setObjectName(QStringLiteral("pbEntire"));
  pbEntire->setTextVisible(false);
  pbEntire->setGeometry(left, 116, 281, 16);
  bitbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  bitbtnCancel->setObjectName(QStringLiteral("bitbtnCancel"));
  SetHint(bitbtnCancel, QStringLiteral("Stop the work under way"));
  bitbtnCancel->setShortcut(Qt::Key_Escape);
  // Cancel sits where the second caption would be; only ShowCancellable shows it, and that layout
  // hides lblEntire.
  bitbtnCancel->setGeometry((kClientWidth - 90) / 2, 82, 90, 28);
  bitbtnCancel->hide();
  connect(bitbtnCancel, &QPushButton::clicked, this, [this] { FCancelPressed = true; });
}

TfrmProgressBar* TfrmProgressBar::Current() { return gProgress.data(); }

TfrmProgressBar* TfrmProgressBar::Ensure() {
  if (!gProgress) gProgress = new TfrmProgressBar();
  return gProgress.data();
}

void TfrmProgressBar::SetBars(bool two) {
  // Each layout change hides Cancel again; only ShowCancellable brings it back.
  bitbtnCancel->hide();
  lblEntire->setVisible(two);
  pbEntire->setVisible(two);
  setFixedSize(kClientWidth, two ? kTwoBarHeight : kOneBarHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmProgressBar::Sync() {
  ShowBar(pbCurrent, FCurrentMax, FCurrentPos);
  ShowBar(pbEntire, FEntireMax, FEntirePos);
}

// Callers work without returning to the event loop: paint here.
void TfrmProgressBar::PaintNow() {
  if (!isVisible()) show();
  raise();
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmProgressBar::ShowOne(const QString& caption, int max) {
  TfrmProgressBar* w = Ensure();
  w->SetBars(false);
  w->lblCurrent->setText(caption);
  w->FCurrentMax = max;
  w->FCurrentPos = 0;
  w->Sync();
  w->PaintNow();
}

void TfrmProgressBar::ShowTwo(const QString& currentCaption, const QString& entireCaption, int currentMax,
                              int entireMax) {
  TfrmProgressBar* w = Ensure();
  w->SetBars(true);
  w->lblCurrent->setText(currentCaption);
  w->lblEntire->setText(entireCaption);
  w->FCurrentMax = currentMax;
  w->FCurrentPos = 0;
  w->FEntireMax = entireMax;
  w->FEntirePos = 0;
  w->Sync();
  w->PaintNow();
}

void TfrmProgressBar::Step() {
  TfrmProgressBar* w = Current();
  if (!w) return;
  w->FCurrentPos = Advance(w->FCurrentPos, 1, w->FCurrentMax);
  w->Sync();
}

void TfrmProgressBar::Update(const QString& currentCaption, const QString& entireCaption, int currentMax,
                             int currentStep, int entireStep) {
  TfrmProgressBar* w = Current();
  if (!w) return;
  w->lblCurrent->setText(currentCaption);
  w->lblEntire->setText(entireCaption);
  if (currentStep != 0) {
    // With max 10 at 8, a step of 5 stops at 10.
    w->FCurrentPos = Advance(w->FCurrentPos, currentStep, w->FCurrentMax);
  } else {
    // With a currentStep of 0: pos 10 of 10 with currentMax 0 gives pos 0 of 10, while currentMax
    // 25 gives pos 0 of 25. FEntireMax is never changed here.
    w->FCurrentPos = 0;
    if (currentMax > 0) w->FCurrentMax = currentMax;
  }
  w->FEntirePos = Advance(w->FEntirePos, entireStep, w->FEntireMax);
  w->Sync();
  w->PaintNow();
}

void TfrmProgressBar::ShowCancellable(const QString& caption) {
  TfrmProgressBar* w = Ensure();
  w->SetBars(false);
  w->setFixedSize(kClientWidth, kCancellableHeight);
  w->lblCurrent->setText(caption);
  // A 0..0 range makes Qt animate a busy bar; a later Sync turns it back into a normal bar.
  w->pbCurrent->setRange(0, 0);
  w->FCancelPressed = false;
  w->bitbtnCancel->show();
  // Qt applies a modality change only while the window is hidden, so the window is hidden first
  // and PaintNow shows it again. It stays modal until Release deletes it.
  if (!w->isModal()) {
    w->hide();
    w->setWindowModality(Qt::ApplicationModal);
  }
  w->PaintNow();
  w->activateWindow();
  w->bitbtnCancel->setFocus();
}

bool TfrmProgressBar::CancelPressed() {
  TfrmProgressBar* w = Current();
  if (!w) return false;
  // Unlike PaintNow, this also lets user input through, which is what delivers a click on Cancel.
  QCoreApplication::processEvents();
  return w->FCancelPressed;
}

void TfrmProgressBar::Release() {
  if (TfrmProgressBar* w = Current()) {
    // The pointer is cleared before deletion, so every static routine sees no window from here on.
    // Deleting directly sends no close event.
    gProgress.clear();
    w->hide();
    delete w;
  }
}

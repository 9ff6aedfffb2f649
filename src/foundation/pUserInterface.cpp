/*
 * Every request to the user goes through UI(), which returns the installed implementation or a
 * silent fallback. The free box and progress routines just forward to it. TCancellableWork objects
 * form a stack through gCurrentWork and each object's FOuter, so they must end in the reverse
 * order they began, as scoped objects do.
 */
#include "pUserInterface.h"

#include <QFileInfo>

namespace {

// Answers each box with its declining button, so ConfirmBox is false and the choosers and the
// input box report a cancel.
class TSilentUserInterface final : public IUserInterface {
public:
  TMsgAnswer MessageBox(TMsgKind, const QString&, const QString&, TMsgButtons buttons) override {
    switch (buttons) {
      case TMsgButtons::OK: return TMsgAnswer::OK;
      case TMsgButtons::YesNo: return TMsgAnswer::No;
      case TMsgButtons::YesNoCancel:
      case TMsgButtons::OKCancel: return TMsgAnswer::Cancel;
    }
    return TMsgAnswer::Cancel;
  }
  bool InputBox(const QString&, const QString&, QString&) override { return false; }
  QString ChooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString ChooseFolder(const QString&, const QString&) override { return {}; }
  bool SelectDatabase(QString&, QString&) override { return false; }
  void Beep() override {}
  void PushWaitCursor() override {}
  void PopCursor() override {}
  void ArrowCursor() override {}
  void ProcessEvents() override {}
  void ShowProgress(const QString&, int) override {}
  void ShowProgressEx(const QString&, const QString&, int, int) override {}
  void StepProgress() override {}
  void UpdateProgressEx(const QString&, const QString&, int, int, int) override {}
  void HideProgress() override {}
  void ShowCancellableProgress(const QString&) override {}
  bool ProgressCancelled() override { return false; }
};

TSilentUserInterface gSilent;
IUserInterface* gInstalled = nullptr;
TCancellableWork* gCurrentWork = nullptr;

}  // namespace

IUserInterface& UI() { return gInstalled ? *gInstalled : gSilent; }
void SetUserInterface(IUserInterface* impl) { gInstalled = impl; }

QString WithDefaultExtension(const QString& path, const QString& extension) {
  // For example, ("report", "zip") gives "report.zip", and "report.txt" is returned unchanged.
  if (extension.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + extension;
}

bool ConfirmBox(const QString& text, const QString& title) {
  return UI().MessageBox(TMsgKind::Confirmation, text, title, TMsgButtons::YesNo) == TMsgAnswer::Yes;
}
void InformationBox(const QString& text, const QString& title) {
  UI().MessageBox(TMsgKind::Information, text, title, TMsgButtons::OK);
}
void WarningBox(const QString& text, const QString& title) {
  UI().MessageBox(TMsgKind::Warning, text, title, TMsgButtons::OK);
}
void ErrorBox(const QString& text, const QString& title) {
  UI().MessageBox(TMsgKind::Error, text, title, TMsgButtons::OK);
}

void ShowProgress(const QString& caption, int max) { UI().ShowProgress(caption, max); }
void ShowProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax, int entireMax) {
  UI().ShowProgressEx(currentCaption, entireCaption, currentMax, entireMax);
}
void StepProgress() { UI().StepProgress(); }
void UpdateProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax, int currentStep,
                      int entireStep) {
  UI().UpdateProgressEx(currentCaption, entireCaption, currentMax, currentStep, entireStep);
}
void HideProgress() { UI().HideProgress(); }

// Becomes the current work and remembers the work it interrupts.
TCancellableWork::TCancellableWork(const QString& caption) : FCaption(caption), FOuter(gCurrentWork) {
  FTimer.start();
  gCurrentWork = this;
}

TCancellableWork::~TCancellableWork() {
  gCurrentWork = FOuter;
  // Only the work that showed the window hides it. Nested work never shows one, because its
  // Cancelled asks the outer work.
  if (FShown) UI().HideProgress();
}

TCancellableWork* TCancellableWork::Current() { return gCurrentWork; }

bool TCancellableWork::Cancelled() {
  // Nested work defers entirely to the outermost work, whose timer and window decide.
  if (FOuter) return FOuter->Cancelled();
  if (FCancelled) return true;
  const qint64 elapsed = FTimer.elapsed();
  // FNextAskMs starts at kShowAfterMs, so no UI call is made for the first 500 ms. A call at 520
  // ms shows the window and asks, and the next ask is at 620 ms, counted from that call rather
  // than from the previous deadline.
  if (elapsed < FNextAskMs) return false;
  FNextAskMs = elapsed + kAskEveryMs;
  if (!FShown) {
    FShown = true;
    UI().ShowCancellableProgress(FCaption);
  }
  // Once true, it stays true: the FCancelled check above returns at once without asking the window
  // again.
  FCancelled = UI().ProgressCancelled();
  return FCancelled;
}

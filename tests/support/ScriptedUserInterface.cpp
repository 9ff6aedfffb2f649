/*
 * Implements the test interface. Each call is recorded into Messages, InputPrompts, Calls or a
 * counter, and is answered from the front of its queue. Construction installs the object with
 * SetUserInterface and destruction installs nullptr. Step, update and hide progress calls are
 * recorded only while a progress window is shown, so a stray step leaves no entry.
 */
#include "ScriptedUserInterface.h"

TScriptedUserInterface::TScriptedUserInterface() { SetUserInterface(this); }
TScriptedUserInterface::~TScriptedUserInterface() { SetUserInterface(nullptr); }

QStringList TScriptedUserInterface::Texts() const {
  QStringList out;
  for (const auto& m : Messages) out << m.Text;
  return out;
}

// Clears only what was recorded. Queued answers, DefaultYes, CursorDepth and ProgressVisible stay
// as they are.
void TScriptedUserInterface::Clear() {
  Messages.clear();
  InputPrompts.clear();
  Calls.clear();
  Beeps = 0;
}

TMsgAnswer TScriptedUserInterface::MessageBox(TMsgKind kind, const QString& text, const QString& title,
                                              TMsgButtons buttons) {
  Messages.push_back({kind, text, title});
  // An OK-only box takes no queued answer, so queued answers are kept for boxes that ask
  // something.
  if (buttons == TMsgButtons::OK) return TMsgAnswer::OK;
  if (!Answers.empty()) {
    TMsgAnswer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  // With DefaultYes, OKCancel gets OK, and YesNo or YesNoCancel gets Yes. Without it, YesNo gets
  // No and any other choice gets Cancel.
  if (DefaultYes) return buttons == TMsgButtons::OKCancel ? TMsgAnswer::OK : TMsgAnswer::Yes;
  return buttons == TMsgButtons::YesNo ? TMsgAnswer::No : TMsgAnswer::Cancel;
}

bool TScriptedUserInterface::InputBox(const QString& caption, const QString& prompt, QString& value) {
  // The prompt is recorded even when no input is queued, and the box then refuses.
  InputPrompts << caption + "|" + prompt;
  if (Inputs.empty()) return false;
  auto [accepted, v] = Inputs.front();
  Inputs.pop_front();
  // A refused entry leaves value untouched, just as it is for a cancelled dialog.
  if (accepted) value = v;
  return accepted;
}

QString TScriptedUserInterface::NextFile() {
  if (Files.empty()) return {};
  QString f = Files.front();
  Files.pop_front();
  return f;
}

// The open, save and folder choosers all take their answers from the one Files queue, in call
// order.
QString TScriptedUserInterface::ChooseOpenFile(const QString& title, const QString&, const QString&) {
  Calls << "ChooseOpenFile(" + title + ")";
  return NextFile();
}
QString TScriptedUserInterface::ChooseSaveFile(const QString& title, const QString&, const QString&,
                                               const QString&, const QString& defaultExtension) {
  Calls << "ChooseSaveFile(" + title + ")";
  const QString chosen = NextFile();
  // An empty answer stands for a cancelled chooser and is returned unchanged, without an
  // extension.
  return chosen.isEmpty() ? chosen : WithDefaultExtension(chosen, defaultExtension);
}
QString TScriptedUserInterface::ChooseFolder(const QString& title, const QString&) {
  Calls << "ChooseFolder(" + title + ")";
  return NextFile();
}
bool TScriptedUserInterface::SelectDatabase(QString& description, QString& folder) {
  Calls << "SelectDatabase";
  if (Databases.empty()) return false;
  description = Databases.front().first;
  folder = Databases.front().second;
  Databases.pop_front();
  return true;
}
void TScriptedUserInterface::Beep() { ++Beeps; }
void TScriptedUserInterface::PushWaitCursor() { ++CursorDepth; }
void TScriptedUserInterface::PopCursor() {
  // Extra pops are ignored, so the depth never goes below zero.
  if (CursorDepth > 0) --CursorDepth;
}
void TScriptedUserInterface::ArrowCursor() {
  // Drops every pushed cursor at once, whatever the depth.
  CursorDepth = 0;
  Calls << "ArrowCursor";
}
void TScriptedUserInterface::ProcessEvents() {}
void TScriptedUserInterface::ShowProgress(const QString& caption, int max) {
  ProgressVisible = true;
  Calls << QString("ShowProgress(%1,%2)").arg(caption).arg(max);
}
void TScriptedUserInterface::ShowProgressEx(const QString& currentCaption, const QString& entireCaption,
                                            int currentMax, int entireMax) {
  ProgressVisible = true;
  Calls << QString("ShowProgressEx(%1,%2,%3,%4)").arg(currentCaption, entireCaption).arg(currentMax).arg(entireMax);
}
void TScriptedUserInterface::StepProgress() {
  if (ProgressVisible) Calls << "StepProgress";
}
void TScriptedUserInterface::UpdateProgressEx(const QString& currentCaption, const QString& entireCaption,
                                              int currentMax, int currentStep, int entireStep) {
  if (ProgressVisible)
    Calls << QString("UpdateProgressEx(%1,%2,%3,%4,%5)")
                 .arg(currentCaption, entireCaption)
                 .arg(currentMax)
                 .arg(currentStep)
                 .arg(entireStep);
}
void TScriptedUserInterface::HideProgress() {
  // A hide is logged only when progress was shown, but it always clears the flag.
  if (ProgressVisible) Calls << "HideProgress";
  ProgressVisible = false;
}

void TScriptedUserInterface::ShowCancellableProgress(const QString& caption) {
  ProgressVisible = true;
  Calls << QString("ShowCancellableProgress(%1)").arg(caption);
}

// CancelProgress counts only while a progress window is shown.
bool TScriptedUserInterface::ProgressCancelled() { return ProgressVisible && CancelProgress; }

// A user interface for benchmarks: every question is answered Yes (OK for a box with OK only),
// choosers are cancelled, nothing is shown; error boxes are counted and printed. Install it
// with SetUserInterface.
#pragma once

#include <cstdio>

#include "pUserInterface.h"

class TYesUserInterface final : public IUserInterface {
public:
  int Errors = 0;

  TMsgAnswer MessageBox(TMsgKind kind, const QString& text, const QString&, TMsgButtons buttons) override {
    if (kind == TMsgKind::Error) {
      ++Errors;
      std::fprintf(stderr, "error shown: %s\n", qPrintable(text));
    }
    return buttons == TMsgButtons::OK ? TMsgAnswer::OK : TMsgAnswer::Yes;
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

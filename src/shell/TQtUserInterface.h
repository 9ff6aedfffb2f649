// The Qt implementation of the user-interaction seam: real message boxes, input box,
// file choosers, the override cursor and the progress window.
#pragma once

#include <functional>

#include "pUserInterface.h"

class QWidget;

// Texts keep "\r\n" and "\r" as given; on screen both become line breaks.
QString DisplayText(const QString& text);

class TQtUserInterface final : public IUserInterface {
public:
  TQtUserInterface();   // installs itself
  ~TQtUserInterface() override;  // restores the silent default
  TQtUserInterface(const TQtUserInterface&) = delete;
  TQtUserInterface& operator=(const TQtUserInterface&) = delete;

  // The Open Database dialog lives above the shell's reach; whoever owns it sets this.
  // Without it SelectDatabase answers as cancelled.
  std::function<bool(QString& description, QString& folder)> SelectDatabaseHandler;

  // Once the program is ending (the session closes), nothing waits for the user any more:
  // boxes get their safe answer (OK, No, Cancel) and choosers answer as cancelled.
  void StopAsking() { FStopAsking = true; }

  TMsgAnswer MessageBox(TMsgKind kind, const QString& text, const QString& title, TMsgButtons buttons) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
  QString ChooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
  QString ChooseSaveFile(const QString& title, const QString& folder, const QString& fileName,
                         const QString& filter, const QString& defaultExtension) override;
  QString ChooseFolder(const QString& title, const QString& folder) override;
  bool SelectDatabase(QString& description, QString& folder) override;
  void Beep() override;
  void PushWaitCursor() override;
  void PopCursor() override;
  void ArrowCursor() override;
  void ProcessEvents() override;
  void ShowProgress(const QString& caption, int max) override;
  void ShowProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                      int entireMax) override;
  void StepProgress() override;
  void UpdateProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                        int currentStep, int entireStep) override;
  void HideProgress() override;
  void ShowCancellableProgress(const QString& caption) override;
  bool ProgressCancelled() override;

private:
  static QWidget* DialogParent();
  bool FStopAsking = false;
};

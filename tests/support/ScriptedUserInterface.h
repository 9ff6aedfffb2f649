// A user interface for tests: records every text shown and answers from queues.
// Installs itself on construction and restores the silent default on destruction.
#pragma once

#include <deque>
#include <vector>

#include "pUserInterface.h"

struct TShownMessage {
  TMsgKind Kind;
  QString Text;
  QString Title;
};

class TScriptedUserInterface final : public IUserInterface {
public:
  TScriptedUserInterface();
  ~TScriptedUserInterface() override;

  // Answers, taken in order. A box with no queued answer gets OK / Yes for OK-style
  // boxes only when DefaultYes is set; otherwise No / Cancel.
  std::deque<TMsgAnswer> Answers;
  std::deque<std::pair<bool, QString>> Inputs;  // (accepted, value) for input boxes
  std::deque<QString> Files;                    // answers of the file and folder choosers
  std::deque<std::pair<QString, QString>> Databases;  // (description, folder) for SelectDatabase; empty = cancel
  bool DefaultYes = false;

  // What was shown.
  std::vector<TShownMessage> Messages;
  QStringList InputPrompts;
  QStringList Calls;  // progress and cursor calls, e.g. "ShowProgress(Caption,10)", "HideProgress"
  int Beeps = 0;
  int CursorDepth = 0;
  bool ProgressVisible = false;
  // The answer of ProgressCancelled: the Cancel of the progress window pressed.
  bool CancelProgress = false;

  QStringList Texts() const;  // the texts of Messages, in order
  void Clear();

  TMsgAnswer MessageBox(TMsgKind kind, const QString& text, const QString& title, TMsgButtons buttons) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
  QString ChooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
  // Answers as the real chooser does: the default extension added to a name without one.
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
  QString NextFile();
};

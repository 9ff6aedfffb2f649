// The one way the lower layers talk to the user: message boxes, the input box,
// file choosers, the wait cursor and the progress window. The shell installs the
// Qt implementation at start-up; tests install a scripted one. With nothing
// installed, boxes answer their default (No / OK / Cancel) and progress calls do nothing.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

enum class TMsgKind { Confirmation, Information, Warning, Error };

// Buttons a box offers; the answer is one of them.
enum class TMsgButtons { OK, YesNo, YesNoCancel, OKCancel };
enum class TMsgAnswer { OK, Yes, No, Cancel };

class IUserInterface {
public:
  virtual ~IUserInterface() = default;

  // A modal message box. Texts keep "\r" and "\r\n" as given; an implementation
  // that displays them turns both into line breaks.
  virtual TMsgAnswer MessageBox(TMsgKind kind, const QString& text, const QString& title,
                                TMsgButtons buttons) = 0;

  // A modal input box. Returns false when the user cancels; Value holds the default on entry.
  virtual bool InputBox(const QString& caption, const QString& prompt, QString& value) = 0;

  // File choosers. Return the chosen path, or an empty text when cancelled.
  // Filter uses Qt's form: "Zip files (*.zip);;All files (*)".
  virtual QString ChooseOpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
  // The save chooser gives a chosen name without an extension DefaultExtension ("zip", no dot;
  // empty for none), as WithDefaultExtension does. It does not ask about an existing file:
  // the caller does.
  virtual QString ChooseSaveFile(const QString& title, const QString& folder, const QString& fileName,
                                 const QString& filter, const QString& defaultExtension) = 0;
  virtual QString ChooseFolder(const QString& title, const QString& folder) = 0;

  // The Open Database dialog: the user picks a catalogue entry. Returns false when cancelled;
  // on true, Description and Folder name the chosen database.
  virtual bool SelectDatabase(QString& description, QString& folder) = 0;

  virtual void Beep() = 0;

  // Cursor: a stack of overrides. PushWaitCursor shows the hourglass; PopCursor restores
  // the cursor before it; ArrowCursor drops every override.
  virtual void PushWaitCursor() = 0;
  virtual void PopCursor() = 0;
  virtual void ArrowCursor() = 0;

  // Lets pending window events through during long work.
  virtual void ProcessEvents() = 0;

  // The progress window (one or two bars); each call does nothing when the window is absent.
  virtual void ShowProgress(const QString& caption, int max) = 0;
  virtual void ShowProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                              int entireMax) = 0;
  virtual void StepProgress() = 0;
  virtual void UpdateProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                                int currentStep, int entireStep) = 0;
  virtual void HideProgress() = 0;
  // The progress window with one moving bar and a Cancel button; while it shows, the rest
  // of the program takes no input.
  virtual void ShowCancellableProgress(const QString& caption) = 0;
  // Lets pending window events through; true once Cancel of that window has been pressed.
  virtual bool ProgressCancelled() = 0;
};

// The installed implementation; never null (a silent default stands in).
IUserInterface& UI();
// Installs Impl (not owned); null restores the silent default.
void SetUserInterface(IUserInterface* impl);

// Path with "." + Extension appended when its file name has no extension (and Extension is not empty).
QString WithDefaultExtension(const QString& path, const QString& extension);

// Convenience forms of the four boxes.
bool ConfirmBox(const QString& text, const QString& title = QStringLiteral("Confirm"));  // only Yes is true
void InformationBox(const QString& text, const QString& title = QStringLiteral("Information"));
void WarningBox(const QString& text, const QString& title = QStringLiteral("Warning"));
void ErrorBox(const QString& text, const QString& title = QStringLiteral("Error"));

// Free progress routines over the installed implementation.
void ShowProgress(const QString& caption, int max);
void ShowProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax, int entireMax);
void StepProgress();
void UpdateProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                      int currentStep, int entireStep);
void HideProgress();

// Work the user may stop, such as running a report. Cancelled() is cheap enough to call
// very often: once the work has run for kShowAfterMs the progress window shows Caption
// with a Cancel button, and from then on the window is asked every kAskEveryMs. The window
// is hidden when the work ends. Work begun inside other work asks the outer one.
class TCancellableWork {
public:
  static constexpr qint64 kShowAfterMs = 500;
  static constexpr qint64 kAskEveryMs = 100;

  explicit TCancellableWork(const QString& caption);
  ~TCancellableWork();
  TCancellableWork(const TCancellableWork&) = delete;
  TCancellableWork& operator=(const TCancellableWork&) = delete;

  bool Cancelled();
  // The innermost work under way, or null.
  static TCancellableWork* Current();

private:
  QString FCaption;
  QElapsedTimer FTimer;
  qint64 FNextAskMs = kShowAfterMs;
  bool FShown = false;
  bool FCancelled = false;
  TCancellableWork* FOuter;
};

// Shows the hourglass for its lifetime and restores the previous cursor, also on failure.
class TWaitCursor {
public:
  TWaitCursor() { UI().PushWaitCursor(); }
  ~TWaitCursor() { UI().PopCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

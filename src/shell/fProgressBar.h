// The progress window: one or two bars with their captions, driven by static routines
// that do nothing while the window does not exist. At most one exists at a time.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgressBar final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 302;
  static constexpr int kOneBarHeight = 98;
  static constexpr int kTwoBarHeight = 142;
  static constexpr int kCancellableHeight = 134;

  // The window, or null when none is shown.
  static TfrmProgressBar* Current();

  // Creates the window when needed, shows it with one bar (0 to Max, at 0) and paints it.
  static void ShowOne(const QString& caption, int max);
  // The same with both bars.
  static void ShowTwo(const QString& currentCaption, const QString& entireCaption, int currentMax, int entireMax);
  // The current bar one step on, never beyond its maximum.
  static void Step();
  // Sets both captions; a non-zero CurrentStep advances the current bar, a zero one resets
  // it to 0 (and makes CurrentMax its maximum when above 0); then EntireStep advances the
  // entire bar. Every advance stops at the bar's maximum.
  static void Update(const QString& currentCaption, const QString& entireCaption, int currentMax, int currentStep,
                     int entireStep);
  // One moving bar and a Cancel button; the window is modal while it shows them.
  static void ShowCancellable(const QString& caption);
  // Lets pending events through (so Cancel can be pressed); true once it was.
  static bool CancelPressed();
  // Closes and frees the window.
  static void Release();

  // What the bars show.
  int CurrentMax() const { return FCurrentMax; }
  int CurrentPosition() const { return FCurrentPos; }
  int EntireMax() const { return FEntireMax; }
  int EntirePosition() const { return FEntirePos; }

  QLabel* lblCurrent;
  QProgressBar* pbCurrent;
  QLabel* lblEntire;
  QProgressBar* pbEntire;
  QPushButton* bitbtnCancel;

private:
  TfrmProgressBar();
  static TfrmProgressBar* Ensure();
  void SetBars(bool two);
  void Sync();
  void PaintNow();

  int FCurrentMax = 0, FCurrentPos = 0, FEntireMax = 0, FEntirePos = 0;
  bool FCancelPressed = false;
};

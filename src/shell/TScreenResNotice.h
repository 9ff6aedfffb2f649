// The screen-resolution notice of the main window (component mbACRMainFormScreenRes):
// a message box with a "Do not show this message again." check box whose state and
// result are kept per user under the key "Software\Norvale\ACR\Options".
#pragma once

#include <QSize>
#include <QString>

class TScreenResNotice {
public:
  static constexpr const char* kComponentName = "mbACRMainFormScreenRes";
  static constexpr int kResultOK = 1;

  // True for a screen narrower than 800 and at the same time lower than 600 pixels.
  static bool ScreenNeedsNotice(const QSize& screen);
  static QString Text();

  // Takes the stored check state and result when both values exist.
  void LoadSettings();
  // Shows the box unless the user has ticked "Do not show this message again.";
  // then stores the check box state and the button result.
  void Execute();

  bool Check = false;  // the check box was ticked
  int Result = 0;      // the button result of the last showing

private:
  void SaveSettings() const;
  bool FStored = false;
};

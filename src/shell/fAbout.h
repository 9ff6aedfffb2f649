// The About window, also shown borderless as the start-up splash. One instance at most;
// closing frees it.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TfrmAbout final : public QDialog {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 386;
  static constexpr int kClientHeight = 295;
  static constexpr int kPanelWidth = 366;
  static constexpr int kPanelHeight = 238;

  // The window, or null when none is shown.
  static TfrmAbout* Current();

  // "Version: " and the version text of the running executable.
  static QString VersionLine();

  QFrame* pnlInner;
  QLabel* lblProduct;
  QLabel* lblVersion;
  QPushButton* bitbtnOK;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  TfrmAbout();
  void Forget();
  friend void ShowAbout();
  friend void ShowSplash();
  friend void ReleaseSplash();
};

// Shows the About window as a non-modal dialog (bringing an open one back in dialog form).
// Reports "Error: cannot open the About form." on failure.
void ShowAbout();
// Shows the About window as the borderless splash and paints it at once.
void ShowSplash();
// Closes the splash; it is freed once pending events are handled. Nothing when none shows.
void ReleaseSplash();

// The picture of the product (the program's icon, Acreline.svg): a field in rows under the sun.
QPixmap ProductPixmap(int size);

/*
 * Implements the user-interaction seam with Qt: message and input boxes, file and folder choosers,
 * override cursor calls, and progress calls passed on to TfrmProgressBar. Each dialog is parented
 * by DialogParent and runs under a temporary arrow cursor held by TArrowWhileModal. Once
 * StopAsking has set FStopAsking, every asking method returns at once with its cancelled or
 * non-committing answer instead of showing anything. The constructor installs the object as the
 * current interface, and the destructor uninstalls it only if it is still current.
 */
#include "TQtUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "fProgressBar.h"
#include "wPicturePreview.h"

namespace {

// An arrow over a modal box even while the hourglass is showing.
class TArrowWhileModal {
public:
  // The constructor pushes onto Qt's override cursor stack and the destructor pops that entry, so
  // any cursor pushed earlier, such as the wait cursor, returns when the dialog ends; copying is
  // deleted because a copy would pop a second time.
  TArrowWhileModal() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~TArrowWhileModal() { QApplication::restoreOverrideCursor(); }
  TArrowWhileModal(const TArrowWhileModal&) = delete;
  TArrowWhileModal& operator=(const TArrowWhileModal&) = delete;
};

}  // namespace

QString DisplayText(const QString& text) {
  QString out = text;
  // The pair is replaced first: "a\r\nb" becomes "a\nb", whereas replacing single '\r' first would
  // turn it into "a\n\nb", an extra blank line.
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  out.replace('\r', '\n');
  return out;
}

TQtUserInterface::TQtUserInterface() { SetUserInterface(this); }

TQtUserInterface::~TQtUserInterface() {
  // Destroying an instance that is no longer installed leaves the one installed after it in place.
  if (&UI() == this) SetUserInterface(nullptr);
}

QWidget* TQtUserInterface::DialogParent() {
  // The active modal widget comes first, so a box raised from inside an open dialog stacks over
  // that dialog; with neither, the parent is null and the box is top-level.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

TMsgAnswer TQtUserInterface::MessageBox(TMsgKind kind, const QString& text, const QString& title,
                                        TMsgButtons buttons) {
  // Nothing is shown: OK answers OK, YesNo answers No, and both YesNoCancel and OKCancel answer
  // Cancel.
  if (FStopAsking) {
    if (buttons == TMsgButtons::OK) return TMsgAnswer::OK;
    return buttons == TMsgButtons::YesNo ? TMsgAnswer::No : TMsgAnswer::Cancel;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case TMsgKind::Confirmation: icon = QMessageBox::Question; break;
    case TMsgKind::Information: icon = QMessageBox::Information; break;
    case TMsgKind::Warning: icon = QMessageBox::Warning; break;
    case TMsgKind::Error: icon = QMessageBox::Critical; break;
  }
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
  // Yes is the default button whenever Yes is offered; otherwise Ok stays the default.
  switch (buttons) {
    case TMsgButtons::OK: break;
    case TMsgButtons::YesNo:
      standard = QMessageBox::Yes | QMessageBox::No;
      defaultButton = QMessageBox::Yes;
      break;
    case TMsgButtons::YesNoCancel:
      standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      defaultButton = QMessageBox::Yes;
      break;
    case TMsgButtons::OKCancel:
      standard = QMessageBox::Ok | QMessageBox::Cancel;
      break;
  }
  QMessageBox box(icon, title, DisplayText(text), standard, DialogParent());
  box.setDefaultButton(defaultButton);
  // Created after the box is built and held until return, so the arrow covers the whole exec.
  TArrowWhileModal arrow;
  // Cancel, and any close that returns neither Yes, No nor Ok, falls through to the button-set
  // mapping below.
  switch (box.exec()) {
    case QMessageBox::Yes: return TMsgAnswer::Yes;
    case QMessageBox::No: return TMsgAnswer::No;
    case QMessageBox::Ok: return TMsgAnswer::OK;
    default: break;
  }
  // Closed with Esc or the close box.
  switch (buttons) {
    case TMsgButtons::OK: return TMsgAnswer::OK;
    case TMsgButtons::YesNo: return TMsgAnswer::No;
    default: return TMsgAnswer::Cancel;
  }
}

bool TQtUserInterface::InputBox(const QString& caption, const QString& prompt, QString& value) {
  if (FStopAsking) return false;
  TArrowWhileModal arrow;
  bool ok = false;
  const QString text =
      QInputDialog::getText(DialogParent(), caption, DisplayText(prompt), QLineEdit::Normal, value, &ok);
  // value is overwritten only when the user accepts; on cancel it keeps the caller's starting
  // text.
  if (ok) value = text;
  return ok;
}

QString TQtUserInterface::ChooseOpenFile(const QString& title, const QString& folder, const QString& filter) {
  if (FStopAsking) return {};
  TArrowWhileModal arrow;
  // Filters that IsPictureFilter rejects get the plain static chooser with no preview.
  if (!IsPictureFilter(filter)) return QFileDialog::getOpenFileName(DialogParent(), title, folder, filter);
  // Picture choosers show the picture under the cursor beside the list.
  QFileDialog dialog(DialogParent(), title, folder, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  AttachPicturePreview(dialog);
  // selectedFiles().value(0) gives an empty string when the list is empty, the same answer as a
  // cancel.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TQtUserInterface::ChooseSaveFile(const QString& title, const QString& folder, const QString& fileName,
                                         const QString& filter, const QString& defaultExtension) {
  if (FStopAsking) return {};
  TArrowWhileModal arrow;
  // With a file name, the dialog opens on that file inside the folder, e.g. "data" and "crop.csv"
  // give "data/crop.csv"; with none, it opens on the folder alone.
  const QString start = fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
  // With DontConfirmOverwrite, the dialog itself never asks about replacing an existing file.
  const QString chosen = QFileDialog::getSaveFileName(DialogParent(), title, start, filter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  // An empty answer means cancelled and is returned untouched, so no extension is added to it.
  return chosen.isEmpty() ? chosen : WithDefaultExtension(chosen, defaultExtension);
}

QString TQtUserInterface::ChooseFolder(const QString& title, const QString& folder) {
  if (FStopAsking) return {};
  TArrowWhileModal arrow;
  return QFileDialog::getExistingDirectory(DialogParent(), title, folder);
}

bool TQtUserInterface::SelectDatabase(QString& description, QString& folder) {
  if (FStopAsking) return false;
  // With no handler set, this answers as cancelled.
  return SelectDatabaseHandler ? SelectDatabaseHandler(description, folder) : false;
}

void TQtUserInterface::Beep() { QApplication::beep(); }

void TQtUserInterface::PushWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TQtUserInterface::PopCursor() {
  // A pop with nothing pushed does nothing.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Pops the whole override stack, including cursors pushed elsewhere, leaving the normal cursor.
void TQtUserInterface::ArrowCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TQtUserInterface::ProcessEvents() { QCoreApplication::processEvents(); }

// The progress methods pass straight to TfrmProgressBar's static methods; this class keeps no
// progress state.
void TQtUserInterface::ShowProgress(const QString& caption, int max) { TfrmProgressBar::ShowOne(caption, max); }

void TQtUserInterface::ShowProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                                      int entireMax) {
  TfrmProgressBar::ShowTwo(currentCaption, entireCaption, currentMax, entireMax);
}

void TQtUserInterface::StepProgress() { TfrmProgressBar::Step(); }

void TQtUserInterface::UpdateProgressEx(const QString& currentCaption, const QString& entireCaption, int currentMax,
                                        int currentStep, int entireStep) {
  TfrmProgressBar::Update(currentCaption, entireCaption, currentMax, currentStep, entireStep);
}

void TQtUserInterface::HideProgress() { TfrmProgressBar::Release(); }

void TQtUserInterface::ShowCancellableProgress(const QString& caption) { TfrmProgressBar::ShowCancellable(caption); }

bool TQtUserInterface::ProgressCancelled() { return TfrmProgressBar::CancelPressed(); }

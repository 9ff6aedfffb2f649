/*
 * Shows a screen-resolution warning unless the user has ticked its "do not show" box, keeping that
 * choice and the box's result in per-user settings under the Options group. LoadSettings reads
 * both values, and Execute shows the box when needed and saves straight away. FStored records
 * whether the settings held both values or have been written since.
 */
#include "TScreenResNotice.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>

namespace {

// Per user: Software\Norvale\ACR under the user's settings, group Options.
QSettings OptionsStore() { return QSettings(QSettings::UserScope, QStringLiteral("Norvale"), QStringLiteral("ACR")); }

const QString kGroup = QStringLiteral("Options");
const QString kCheckValue = QStringLiteral("mbACRMainFormScreenResCheck");
const QString kResultValue = QStringLiteral("mbACRMainFormScreenResResult");

}  // namespace

// True only when both sides fall below 800 by 600: 640x480 gives true, while 1024x500 gives false
// because its width is not below 800.
bool TScreenResNotice::ScreenNeedsNotice(const QSize& screen) { return screen.width() < 800 && screen.height() < 600; }

QString TScreenResNotice::Text() {
  // The empty strings in the list become blank lines when joined with '\n'.
  return QStringList({
                         QStringLiteral("This program is best viewed with a screen resolution of 800 by 600 pixels."),
                         QString(),
                         QStringLiteral("To change your display settings do the following:"),
                         QString(),
                         QStringLiteral("1. close all your programs"),
                         QStringLiteral("2. press the Windows Start button "),
                         QStringLiteral("3. on the Settings menu, click on the Control Panel item"),
                         QStringLiteral("4. double click on the Display icon in the Control Panel"),
                         QStringLiteral("5. click on the Settings tab in the Display Properties window"),
                         QStringLiteral("6. in the Screen Area box, move the slider until the caption below says: 800 by 600 pixels"),
                         QStringLiteral("7. press the OK button."),
                     })
      .join('\n');
}

void TScreenResNotice::LoadSettings() {
  QSettings store = OptionsStore();
  store.beginGroup(kGroup);
  // Both values must be present; if either is missing, nothing is read and Check and Result keep
  // their current values.
  FStored = store.contains(kCheckValue) && store.contains(kResultValue);
  if (FStored) {
    Check = store.value(kCheckValue).toBool();
    Result = store.value(kResultValue).toInt();
  }
}

void TScreenResNotice::SaveSettings() const {
  QSettings store = OptionsStore();
  store.beginGroup(kGroup);
  store.setValue(kCheckValue, Check);
  store.setValue(kResultValue, Result);
  // sync writes to the store now, before the function returns.
  store.sync();
}

void TScreenResNotice::Execute() {
  // The box is skipped only when saved settings ask for it; a notice that was never saved shows
  // even if Check is already true.
  if (FStored && Check) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Information"), Text(), QMessageBox::Ok);
  box.setObjectName(QLatin1String(kComponentName));
  // setCheckBox gives the box ownership of the checkbox, so the checkbox is still alive when read
  // after exec and is deleted with the box.
  auto* check = new QCheckBox(QStringLiteral("Do not show this message again."));
  check->setChecked(Check);
  box.setCheckBox(check);
  box.exec();
  Check = check->isChecked();
  Result = kResultOK;  // OK is the only way out of the box
  SaveSettings();
  // Marked stored, so a later Execute in the same run follows the saved choice without reloading.
  FStored = true;
}

#include "wAccessible.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

void SetHint(QWidget* control, const QString& hint) {
  if (!control) return;
  control->setToolTip(hint);
  if (control->accessibleName().isEmpty()) control->setAccessibleName(hint);
  if (QWidget* proxy = control->focusProxy(); proxy && proxy->accessibleName().isEmpty()) proxy->setAccessibleName(hint);
}

QPushButton* HintedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  SetHint(button, hint);
  return button;
}

void SetLabel(QLabel* label, QWidget* control) {
  if (!label || !control) return;
  label->setBuddy(control);
  const QString name = PlainCaption(label->text());
  control->setAccessibleName(name);
  if (QWidget* proxy = control->focusProxy()) proxy->setAccessibleName(name);
}

QString PlainCaption(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

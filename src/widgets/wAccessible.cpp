/*
 * Keeps a control's tool tip, accessible description and accessible name in step, so that screen
 * readers say what the user sees. SetHint and SetLabel are the entry points. Describe applies a
 * hint to a control and to its focus proxy. It replaces the accessible name only when that name is
 * empty or came from the previous hint, so a name given by SetLabel stays.
 */
#include "wAccessible.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

// A button's text with a letter or a digit is a caption; one of symbols only ("\u25B6", "+")
// is a picture.
bool ShowsCaption(const QWidget* control) {
  // A control that is not a button, such as a label or a box, counts as showing no caption, so
  // Describe may name it by the hint.
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  if (!button) return false;
  const QString text = button->text();
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A control named by its previous hint takes the new one.
void Describe(QWidget* control, const QString& hint, const QString& previousHint) {
  control->setAccessibleDescription(hint);
  if (ShowsCaption(control)) return;
  const QString name = control->accessibleName();
  // Comparing with the previous tool tip lets a second SetHint rename a control that the first one
  // named. For example, hint "Add" followed by "Add row" renames it, while a different name from
  // SetLabel is kept.
  if (name.isEmpty() || name == previousHint) control->setAccessibleName(hint);
}

}  // namespace

void SetHint(QWidget* control, const QString& hint) {
  if (!control) return;
  const QString previous = control->toolTip();
  control->setToolTip(hint);
  Describe(control, hint, previous);
  if (QWidget* proxy = control->focusProxy()) Describe(proxy, hint, previous);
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
      // "&&" stands for a literal ampersand, so "Save && Close" gives "Save & Close". A lone "&"
      // is dropped, and so is a trailing one.
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

/*
 * Focus helpers: TrySetFocus checks visibility, enablement and the focus proxy's policy before
 * focusing, and DropDownCalendar walks up the parents to the enclosing date box.
 */
#include "wFocus.h"

#include <QWidget>

#include "wDBDateEdit.h"

bool TrySetFocus(QWidget* control) {
  if (!control || !control->isVisible() || !control->isEnabled()) return false;
  QWidget* target = control->focusProxy() ? control->focusProxy() : control;
  if (target->focusPolicy() == Qt::NoFocus || !target->isEnabled()) return false;
  control->setFocus(Qt::OtherFocusReason);
  return true;
}

void DropDownCalendar(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget())
    if (auto* date = qobject_cast<TDBDateEdit*>(w)) {
      date->DropDown();
      return;
    }
}

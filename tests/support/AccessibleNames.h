// The accessible names of a window's controls, as screen readers and voice control read them.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <string>

namespace accessible_names {

inline bool IsControl(const QWidget* w) {
  if (qobject_cast<const QHeaderView*>(w) || qobject_cast<const QScrollBar*>(w)) return false;
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// Parts of a composite control (a box's list, a spin box's text, a grid's cell editors) and
// Qt's own helpers are named by their owner.
inline bool IsPartOfAnother(const QWidget* w, const QWidget* window) {
  if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p))
      return true;
  return false;
}

inline QString PlainText(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && (++i >= caption.size())) break;
    out += caption[i];
  }
  return out;
}

inline QString Where(const QWidget* w, const QWidget* window) {
  QStringList path;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget())
    if (!p->objectName().isEmpty()) path.prepend(p->objectName());
  return path.join(QLatin1Char('/')) + QStringLiteral(" (") + QLatin1String(w->metaObject()->className()) +
         QLatin1Char(')');
}

}  // namespace accessible_names

// One line for each control of Window (also on pages not shown) that has no accessible name,
// that shows a caption but is named otherwise, or whose description is not its hint; empty
// when there is none. A button's text with a letter or digit is a caption; one of symbols
// only is a picture.
inline std::string AccessibleNameFaults(QWidget* window) {
  using namespace accessible_names;
  QStringList faults;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!IsControl(w) || IsPartOfAnother(w, window)) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    const QString name = a ? a->text(QAccessible::Name) : QString();
    const QString where = Where(w, window);
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) caption = PlainText(button->text());
    const bool captioned = std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (name.trimmed().isEmpty())
      faults << where + QStringLiteral(": no name");
    else if (captioned && name != caption)
      faults << where + QStringLiteral(": named \"%1\", shows \"%2\"").arg(name, caption);
    if (a && !w->toolTip().isEmpty() && a->text(QAccessible::Description) != w->toolTip())
      faults << where + QStringLiteral(": described \"%1\", hint \"%2\"").arg(a->text(QAccessible::Description), w->toolTip());
  }
  return faults.join(QLatin1Char('\n')).toStdString();
}

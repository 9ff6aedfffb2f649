// Names and hints that screen readers, UI automation and the user see.
#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Hint becomes the control's tool tip and accessible description. A control with a visible
// caption (a button's text) is named by that caption; one without a caption or a name of its
// own (an icon-only button, a box without a label) is named by the hint.
void SetHint(QWidget* control, const QString& hint);

// Makes Label the caption of Control: the label's access key focuses the control, and the
// control's accessible name becomes the label's text without the access-key mark.
void SetLabel(QLabel* label, QWidget* control);

// A push button named Name, showing Caption and Hint, that is never a dialog's default.
QPushButton* HintedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent = nullptr);

// A caption without its access-key marks ("&Field Name:" gives "Field Name:").
QString PlainCaption(const QString& caption);

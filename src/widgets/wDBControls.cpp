/*
 * Binds standard Qt editors to a field through a TFieldDataLink member, FLink. Each control
 * follows the same loop: the link's DataChanged calls ShowField, which copies the field's text
 * into the widget, and StateChanged updates the read-only or enabled state. A user change is
 * written through the link, and some failed writes make the control show the field again. Changes
 * made by ShowField itself are kept from being written back, either because the signal fires only
 * for user edits or through the FShowing guard. Only TDBEdit can hold text that is not yet a valid
 * value and commit it later: through the link's OnCommit hook, on Enter or on losing focus.
 */
#include "wDBControls.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "eField.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wFieldText.h"

// ---------------------------------------------------------------- TDBEdit

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBEdit::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, &TDBEdit::UpdateLook);
  // textEdited fires only for typing, not for the setText in ShowField, so showing the field never
  // writes back.
  connect(this, &QLineEdit::textEdited, this, &TDBEdit::UserEdited);
  // Lets the link ask this editor to commit unfinished text; a false result means it could not.
  FLink.OnCommit = [this] { return CommitEdit(); };
  UpdateLook();
}

void TDBEdit::ShowField() {
  // New field data replaces any unfinished text.
  FPending = false;
  const QString text = FLink.Text();
  // Setting the text only when it differs keeps the cursor and selection on a refresh that changes
  // nothing.
  if (text != this->text()) setText(text);
  UpdateLook();
}

void TDBEdit::UpdateLook() {
  const TField* f = FLink.Field();
  setReadOnly(FAlwaysReadOnly || FLink.ReadOnly());
  // Alpha fields with a positive size cap the length at that size; every other field uses 32767.
  setMaxLength(f && f->DataType() == TFieldType::ftAlpha && f->Size() > 0 ? f->Size() : 32767);
}

void TDBEdit::UserEdited(const QString& text) {
  const TField* f = FLink.Field();
  if (!f) return;
  QVariant value;
  QString error;
  if (!TypedValue(f->DataType(), text, value, error)) {
    // An unfinished number or date: the table goes into edit state now, the value later.
    FPending = FLink.Edit();
    // If the table cannot enter edit state, the typed text is dropped and the field shown again.
    if (!FPending) ShowField();
    return;
  }
  FPending = false;
  // A valid value is written at each keystroke. The field is shown again only when the write fails
  // and the link has no field.
  if (!FLink.Write(value) && !FLink.Field()) ShowField();
}

bool TDBEdit::CommitEdit() {
  // Nothing pending, or no field, counts as committed, so callers may go on.
  if (!FPending) return true;
  const TField* f = FLink.Field();
  if (!f) return true;
  QVariant value;
  QString error;
  if (!TypedValue(f->DataType(), text(), value, error)) {
    // The conversion's message is shown and the text stays pending, so the user can correct it.
    ErrorBox(error);
    return false;
  }
  if (!FLink.Write(value)) return false;
  FPending = false;
  return true;
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Focus taken by a popup, such as a context menu, does not commit. A failed commit takes focus
  // back, keeping the user on the bad text.
  if (event->reason() != Qt::PopupFocusReason && FPending && !CommitEdit()) setFocus();
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
  // A failed commit accepts Enter so it goes no further; otherwise QLineEdit handles the key as
  // usual.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !CommitEdit()) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

TDBText::TDBText(QWidget* parent) : TDBEdit(parent) {
  // FAlwaysReadOnly stops UpdateLook from making this control editable when the field allows
  // editing.
  FAlwaysReadOnly = true;
  setFrame(false);
  setFocusPolicy(Qt::ClickFocus);
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  setReadOnly(true);
}

// ---------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves focus rather than inserting a tab character.
  setTabChangesFocus(true);
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBMemo::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, [this] { setReadOnly(FLink.ReadOnly()); });
  connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::UserChanged);
  setReadOnly(true);
}

void TDBMemo::ShowField() {
  const QString text = FLink.Text();
  setReadOnly(FLink.ReadOnly());
  if (text == toPlainText()) return;
  // setPlainText emits textChanged; FShowing makes UserChanged ignore it, so the field's own text
  // is not written back.
  FShowing = true;
  setPlainText(text);
  FShowing = false;
}

void TDBMemo::UserChanged() {
  // A read-only memo ignores changes. Otherwise every user change writes the whole text.
  if (FShowing || isReadOnly()) return;
  if (!FLink.Write(toPlainText()) && !FLink.Field()) ShowField();
}

// ---------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBCheckBox::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, [this] { setEnabled(!FLink.ReadOnly()); });
  connect(this, &QCheckBox::clicked, this, &TDBCheckBox::UserClicked);
  // Starts disabled; ShowField and StateChanged then enable it from the link's read-only state.
  setEnabled(false);
}

void TDBCheckBox::SetValues(const QString& checked, const QString& unchecked) {
  FChecked = checked;
  FUnchecked = unchecked;
  ShowField();
}

void TDBCheckBox::ShowField() {
  setEnabled(!FLink.ReadOnly());
  // Any text other than the checked value, compared without regard to case, shows as unchecked.
  setChecked(FLink.Text().compare(FChecked, Qt::CaseInsensitive) == 0);
}

void TDBCheckBox::UserClicked(bool checked) {
  // A refused write restores the box to the field's value.
  if (!FLink.Write(checked ? FChecked : FUnchecked)) ShowField();
}

// ---------------------------------------------------------------- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), FButtons(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBRadioGroup::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, [this] { setEnabled(!FLink.ReadOnly()); });
  connect(FButtons, &QButtonGroup::idClicked, this, &TDBRadioGroup::UserChose);
  setEnabled(false);
}

void TDBRadioGroup::SetItems(const QStringList& items) {
  // Deleting a button also removes it from the group, so the new ids start at 0 and match
  // positions in FItems.
  for (QAbstractButton* b : FButtons->buttons()) delete b;
  FItems = items;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    // An item's PlainCaption is its accessible name and also the value ShowField compares and
    // UserChose writes.
    b->setAccessibleName(PlainCaption(items[i]));
    layout()->addWidget(b);
    FButtons->addButton(b, i);
  }
  ShowField();
}

void TDBRadioGroup::ShowField() {
  setEnabled(!FLink.ReadOnly());
  const QString value = FLink.Text();
  // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
  // while the states are set. A value that matches no item then leaves every button unchecked.
  FButtons->setExclusive(false);
  for (int i = 0; i < FItems.size(); ++i) FButtons->button(i)->setChecked(PlainCaption(FItems[i]) == value);
  FButtons->setExclusive(true);
}

void TDBRadioGroup::UserChose(int id) {
  // An unknown id or a refused write puts the buttons back to the field's value.
  if (id < 0 || id >= FItems.size() || !FLink.Write(PlainCaption(FItems[id]))) ShowField();
}

// ---------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Typed text is never added to the item list.
  setInsertPolicy(QComboBox::NoInsert);
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBComboBox::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, [this] { setEnabled(!FLink.ReadOnly()); });
  connect(this, &QComboBox::editTextChanged, this, &TDBComboBox::UserChanged);
  setEnabled(false);
}

void TDBComboBox::SetItems(const QStringList& items) {
  // clear and addItems change the edit text; FShowing keeps those changes from being written to
  // the field.
  FShowing = true;
  clear();
  addItems(items);
  FShowing = false;
  ShowField();
}

void TDBComboBox::ShowField() {
  setEnabled(!FLink.ReadOnly());
  const TField* f = FLink.Field();
  lineEdit()->setMaxLength(f && f->DataType() == TFieldType::ftAlpha && f->Size() > 0 ? f->Size() : 32767);
  const QString text = FLink.Text();
  if (text == currentText()) return;
  FShowing = true;
  // findText gives -1 for text not in the list, which clears the selection; setEditText then shows
  // the text anyway.
  setCurrentIndex(findText(text));
  setEditText(text);
  FShowing = false;
}

void TDBComboBox::UserChanged(const QString& text) {
  if (FShowing) return;
  // Each edit is written at once. The field is shown again only when the write fails and the link
  // has no field.
  if (!FLink.Write(text) && !FLink.Field()) ShowField();
}

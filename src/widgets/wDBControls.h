// Data-aware single-field controls: text box, read-only text, memo, check box, radio
// group and free combo. Each binds with SetDataSource / SetDataField (TDBControl), shows
// the current record's value, puts the table into edit state on the user's first change
// and writes the field as the user types. A read-only field or table, or a closed table,
// gives a read-only control.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include "wDataLink.h"

class QButtonGroup;

// Text box. The maximum length is the field's size for an Alpha field. Text fields are
// written on every keystroke; numbers and dates when the typed text reads as one, and
// otherwise when the box is left, Enter is pressed or the record is stored (a text that
// is no value is then refused with a message and stays in the box).
class TDBEdit : public QLineEdit, public TDBControl {
  Q_OBJECT
public:
  explicit TDBEdit(QWidget* parent = nullptr);
  bool CommitEdit() override;

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A read-only text never takes typing.
  bool FAlwaysReadOnly = false;

private:
  void ShowField();
  void UpdateLook();
  void UserEdited(const QString& text);
  bool FPending = false;  // typed text not yet written
};

// Read-only text: shows a field, never edits it.
class TDBText : public TDBEdit {
  Q_OBJECT
public:
  explicit TDBText(QWidget* parent = nullptr);
};

// Memo: word wrap, a vertical scroll bar, Enter starts a new line. With WantTabs a Tab
// is typed into the text instead of moving the focus.
class TDBMemo : public QPlainTextEdit, public TDBControl {
  Q_OBJECT
public:
  explicit TDBMemo(QWidget* parent = nullptr);
  void SetWantTabs(bool value) { setTabChangesFocus(!value); }

private:
  void ShowField();
  void UserChanged();
  bool FShowing = false;
};

// Check box storing ValueChecked ("Y") when ticked and ValueUnchecked ("N") when not.
class TDBCheckBox : public QCheckBox, public TDBControl {
  Q_OBJECT
public:
  explicit TDBCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);
  void SetValues(const QString& checked, const QString& unchecked);

private:
  void ShowField();
  void UserClicked(bool checked);
  QString FChecked = QStringLiteral("Y");
  QString FUnchecked = QStringLiteral("N");
};

// Radio group: one button per item; the chosen caption text is stored. A value that is
// none of the items leaves every button clear.
class TDBRadioGroup : public QGroupBox, public TDBControl {
  Q_OBJECT
public:
  explicit TDBRadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);
  void SetItems(const QStringList& items);
  QStringList Items() const { return FItems; }

private:
  void ShowField();
  void UserChose(int id);
  QStringList FItems;
  QButtonGroup* FButtons;
};

// Free combo: a drop-down of fixed items in which any other text may be typed; the text
// is stored as typed (or as chosen).
class TDBComboBox : public QComboBox, public TDBControl {
  Q_OBJECT
public:
  explicit TDBComboBox(QWidget* parent = nullptr);
  void SetItems(const QStringList& items);

private:
  void ShowField();
  void UserChanged(const QString& text);
  bool FShowing = false;
};

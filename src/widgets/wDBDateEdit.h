// Date box: a text box for a date field with a drop-down calendar.
#pragma once

#include <QWidget>

#include "wDataLink.h"

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// Dates are shown and typed in the system's short date order; two-digit years fall in
// 1950-2049. The typed text is written when the box is left, Enter is pressed or the
// record is stored: an empty box clears the field; a text that is no date is refused
// with a message and the field's value is shown again. Alt+Down or F4 opens the calendar;
// a day chosen there (click or Enter) is written at once; Escape closes it unchanged.
class TDBDateEdit : public QWidget, public TDBControl {
  Q_OBJECT
public:
  explicit TDBDateEdit(QWidget* parent = nullptr);
  bool CommitEdit() override;

  // Opens the calendar on the field's date (today when empty); nothing when read-only.
  void DropDown();
  bool CalendarShown() const;
  // Opens the calendar whenever the box receives the focus.
  void SetCalendarOnEntry(bool value) { FCalendarOnEntry = value; }

  QLineEdit* Editor() const { return FEdit; }
  QCalendarWidget* Calendar() const { return FCalendar; }

signals:
  // The calendar closed; Chosen tells whether a day was taken.
  void CloseUp(bool chosen);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowField();
  void UpdateLook();
  void CloseCalendar(bool chosen);

  QLineEdit* FEdit;
  QToolButton* FButton;
  QWidget* FPopup;
  QCalendarWidget* FCalendar;
  bool FPending = false;
  bool FCalendarOnEntry = false;
  bool FChosen = false;
};

// Focus changes of the screens.
#pragma once

class QWidget;

// Gives Control the focus. False instead of a failure when it cannot take it: null,
// hidden (also on a page that is not showing), disabled, or taking no focus.
bool TrySetFocus(QWidget* control);

// Opens the calendar of a date box; does nothing for any other control.
void DropDownCalendar(QWidget* control);

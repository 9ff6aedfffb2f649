/*
 * Implements the date box: a text box and an arrow button in one row, with a calendar in a
 * separate popup window. A keystroke asks the data link for edit state and marks the text pending;
 * CommitEdit converts pending text with TypedValue and writes it through the link, and the link
 * also calls CommitEdit when the record is stored. The event filter watches the text box (F4 or
 * Alt+Down, Enter, focus in and out) and the popup (its hide event). Every close of the calendar,
 * whether by a chosen day, Escape or an outside click, returns the focus and emits CloseUp exactly
 * once, with FChosen carrying the outcome from CloseCalendar to that hide event.
 */
#include "wDBDateEdit.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include "eField.h"
#include "pUserInterface.h"
#include "wFieldText.h"

TDBDateEdit::TDBDateEdit(QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)), FPopup(new QWidget(this, Qt::Popup)),
      FCalendar(new QCalendarWidget(FPopup)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(FEdit);
  row->addWidget(FButton);
  FButton->setArrowType(Qt::DownArrow);
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->setAccessibleName(QStringLiteral("Open the calendar"));
  // The button takes no focus, so clicking it leaves the focus in the text box and does not
  // trigger the focus-out commit.
  setFocusProxy(FEdit);
  setFocusPolicy(Qt::StrongFocus);
  auto* popupLayout = new QHBoxLayout(FPopup);
  popupLayout->setContentsMargins(0, 0, 0, 0);
  popupLayout->addWidget(FCalendar);
  FCalendar->setGridVisible(true);
  // The popup is filtered so that its hide event reports the close-up; the text box is filtered
  // for its keys and focus changes.
  FPopup->installEventFilter(this);
  FEdit->installEventFilter(this);

  connect(FButton, &QToolButton::clicked, this, &TDBDateEdit::DropDown);
  // Each keystroke asks the link for edit state; when that is refused, the field's value is shown
  // again and the typed text is lost.
  connect(FEdit, &QLineEdit::textEdited, this, [this] { FPending = FLink.Edit(); if (!FPending) ShowField(); });
  // Both activation (Enter or double click) and a single click take the day and close the
  // calendar.
  connect(FCalendar, &QCalendarWidget::activated, this, [this] { CloseCalendar(true); });
  connect(FCalendar, &QCalendarWidget::clicked, this, [this] { CloseCalendar(true); });
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBDateEdit::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, &TDBDateEdit::UpdateLook);
  // The link calls this when the record is stored, so pending text is written first; the result
  // goes back to the link.
  FLink.OnCommit = [this] { return CommitEdit(); };
  UpdateLook();
}

void TDBDateEdit::ShowField() {
  FPending = false;
  const QString text = FLink.Text();
  // The text is set only when it differs, so the cursor is not reset when nothing changed.
  if (text != FEdit->text()) FEdit->setText(text);
  UpdateLook();
}

void TDBDateEdit::UpdateLook() {
  const bool ro = FLink.ReadOnly();
  FEdit->setReadOnly(ro);
  FButton->setEnabled(!ro);
}

bool TDBDateEdit::CommitEdit() {
  // Nothing has been typed since the value was last shown, so there is nothing to write.
  if (!FPending) return true;
  const TField* f = FLink.Field();
  if (!f) return true;
  QVariant value;
  QString error;
  if (!TypedValue(f->DataType(), FEdit->text(), value, error)) {
    ErrorBox(error);
    ShowField();  // the old value stays
    return false;
  }
  // When the write fails, FPending stays set and the typed text stays in the box.
  if (!FLink.Write(value)) return false;
  FPending = false;
  // Shows the text as the link formats the stored value, so a typed date comes back in the field's
  // display form.
  FEdit->setText(FLink.Text());
  return true;
}

void TDBDateEdit::DropDown() {
  if (FLink.ReadOnly() || FPopup->isVisible()) return;
  // The calendar opens on a pending typed date if it parses, otherwise on the stored date,
  // otherwise on today.
  QDate date = FLink.Value().toDate();
  if (FPending) {
    const QDate typed = ParseShortDate(FEdit->text());
    if (typed.isValid()) date = typed;
  }
  FCalendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
  FPopup->adjustSize();
  // The popup goes under the box. If its bottom would pass the screen's usable area, it goes above
  // the box instead. Its x position is clamped to the area: with the right edge at 1919, a
  // 250-pixel popup and the box at x 1800, x becomes 1669.
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    if (at.y() + FPopup->height() > area.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - FPopup->height());
    at.setX(std::max(area.left(), std::min(at.x(), area.right() - FPopup->width())));
  }
  FPopup->move(at);
  FPopup->show();
  FCalendar->setFocus(Qt::PopupFocusReason);
}

bool TDBDateEdit::CalendarShown() const { return FPopup->isVisible(); }

void TDBDateEdit::CloseCalendar(bool chosen) {
  if (!FPopup->isVisible()) return;
  if (chosen) {
    const QDate date = FCalendar->selectedDate();
    const TField* f = FLink.Field();
    // A date field gets a QDate and any other type gets the day at midnight; FChosen is set only
    // if the write succeeded.
    FChosen = f && FLink.Write(f->DataType() == TFieldType::ftDate ? QVariant(date) : QVariant(QDateTime(date, QTime(0, 0))));
    if (FChosen) ShowField();
  }
  FPopup->hide();  // the hide event reports the close-up
}

bool TDBDateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
        DropDown();
        return true;
      }
      // A refused Enter is swallowed so the surrounding dialog does not act on it; an accepted one
      // passes on.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !CommitEdit()) return true;
    } else if (event->type() == QEvent::FocusOut) {
      // Losing the focus commits, except when the focus goes to the calendar, so pending text can
      // still seed the calendar.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !FPopup->isVisible()) CommitEdit();
    } else if (event->type() == QEvent::FocusIn) {
      // A return from the popup comes with PopupFocusReason, so it does not reopen the calendar.
      if (FCalendarOnEntry && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) DropDown();
    }
  } else if (watched == FPopup && event->type() == QEvent::Hide) {
    // Closed by a choice, by Escape or by a click outside.
    const bool chosen = FChosen;
    // Cleared before emitting so that a later close by Escape reports false.
    FChosen = false;
    FEdit->setFocus(Qt::PopupFocusReason);
    emit CloseUp(chosen);
  }
  return QWidget::eventFilter(watched, event);
}

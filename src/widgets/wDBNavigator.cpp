/*
 * Builds its buttons from kNav, a table of caption, object-name part and hint indexed by the
 * button's enum value. SetButtons creates one tool button per requested entry and wires it to
 * Click. UpdateButtons works out each button's enabled state from the table, and runs after every
 * record or state signal of the source, after SetButtons and SetDataSource, and after each click.
 * Click runs the action inside a try block, shows any failure through ShowDataError, then
 * refreshes the buttons and emits Clicked. The bookmark is kept here and is cleared whenever the
 * data source changes.
 */
#include "wDBNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "eDataSource.h"
#include "eTable.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDataLink.h"
#include "wFilterDialog.h"
#include "wLocateDialog.h"
#include "wSearchDialog.h"

namespace {

struct TNavInfo {
  TNavButton Button;
  const char* Caption;
  const char* Name;
  const char* Hint;
};

const TNavInfo kNav[] = {
    {TNavButton::nbFirst, "|\u25C0", "First", "Move to first record"},
    {TNavButton::nbPrior, "\u25C0", "Prior", "Move to prior record"},
    {TNavButton::nbNext, "\u25B6", "Next", "Move to next record"},
    {TNavButton::nbLast, "\u25B6|", "Last", "Move to last record"},
    {TNavButton::nbBack10, "\u25C0\u25C0", "Back10", "Move back 10 records"},
    {TNavButton::nbForward10, "\u25B6\u25B6", "Forward10", "Move forward 10 records"},
    {TNavButton::nbInsert, "+", "Insert", "Insert new record"},
    {TNavButton::nbDelete, "\u2212", "Delete", "Delete current record"},
    {TNavButton::nbPost, "\u2714", "Post", "Post changes of current record"},
    {TNavButton::nbCancel, "\u2716", "Cancel", "Cancel changes made to current record"},
    {TNavButton::nbRefresh, "\u21BB", "Refresh", "Refresh the contents of the dataset"},
    {TNavButton::nbSetBookmark, "\u2691", "Bookmark", "Bookmark current record"},
    {TNavButton::nbGotoBookmark, "\u21A9", "GotoBookmark", "Go back to saved bookmark"},
    {TNavButton::nbLocate, "Find", "Locate", "Locate a specific record"},
    {TNavButton::nbSearch, "Search", "Search", "Search the table"},
    {TNavButton::nbFilter, "Filter", "Filter", "Filter the dataset"},
};

// The lookup uses the enum value as the index, so the entries of kNav must stay in TNavButton
// order.
const TNavInfo& Info(TNavButton b) { return kNav[int(b)]; }

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  setAccessibleName(QStringLiteral("Record navigator"));
}

QString TDBNavigator::DefaultHint(TNavButton which) { return QString::fromUtf8(Info(which).Hint); }

void TDBNavigator::SetDataSource(TDataSource* source) {
  if (FSource) disconnect(FSource, nullptr, this, nullptr);
  FSource = source;
  // A bookmark belongs to the old table, so it is dropped.
  FBookmark = 0;
  if (source) {
    connect(source, &TDataSource::RecordChanged, this, &TDBNavigator::UpdateButtons);
    connect(source, &TDataSource::StateChanged, this, &TDBNavigator::UpdateButtons);
    // A destroyed source leaves no dangling pointer, and every button is disabled.
    connect(source, &QObject::destroyed, this, [this] { FSource = nullptr; UpdateButtons(); });
  }
  UpdateButtons();
}

void TDBNavigator::SetButtons(const QList<TNavButton>& buttons) {
  // Earlier buttons are deleted. A repeated button in the list yields two buttons, and Button
  // returns the first of them.
  for (auto& [which, button] : FButtons) delete button;
  FButtons.clear();
  for (TNavButton which : buttons) {
    const TNavInfo& info = Info(which);
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(info.Caption));
    // The object name is "nb" plus the name part, for example "nbFirst".
    b->setObjectName(QStringLiteral("nb") + QString::fromLatin1(info.Name));
    ::SetHint(b, QString::fromUtf8(info.Hint));
    // Tab focus only, so a click leaves the keyboard focus in the control being edited.
    b->setFocusPolicy(Qt::TabFocus);
    b->setMinimumSize(25, 25);
    if (which == TNavButton::nbPrior || which == TNavButton::nbNext || which == TNavButton::nbBack10 ||
        which == TNavButton::nbForward10) {
      // Held down, these buttons fire after 300 ms and then every 75 ms.
      b->setAutoRepeat(true);
      b->setAutoRepeatDelay(300);
      b->setAutoRepeatInterval(75);
    }
    connect(b, &QToolButton::clicked, this, [this, which] { Click(which); });
    layout()->addWidget(b);
    FButtons.append({which, b});
  }
  UpdateButtons();
}

QToolButton* TDBNavigator::Button(TNavButton which) const {
  for (const auto& [w, b] : FButtons)
    if (w == which) return b;
  return nullptr;
}

void TDBNavigator::SetHint(TNavButton which, const QString& hint) {
  if (QToolButton* b = Button(which)) ::SetHint(b, hint);
}

void TDBNavigator::UpdateButtons() {
  TTable* t = FSource ? FSource->DataSet() : nullptr;
  const bool active = t && t->Active();
  // Any state other than browse counts as a pending edit.
  const bool editing = active && t->State() != TTableState::dsBrowse;
  const bool canModify = active && !t->ReadOnly();
  const bool up = active && !t->Bof();
  const bool down = active && !t->Eof();
  const bool hasRecord = active && !t->IsEmpty();
  for (const auto& [which, b] : FButtons) {
    bool on = false;
    switch (which) {
      case TNavButton::nbFirst:
      case TNavButton::nbPrior:
      case TNavButton::nbBack10: on = up; break;
      case TNavButton::nbNext:
      case TNavButton::nbLast:
      case TNavButton::nbForward10: on = down; break;
      case TNavButton::nbInsert: on = canModify; break;
      case TNavButton::nbDelete: on = canModify && hasRecord; break;
      case TNavButton::nbPost:
      case TNavButton::nbCancel: on = editing; break;
      case TNavButton::nbRefresh:
      case TNavButton::nbSetBookmark: on = active && !editing; break;
      // A bookmark of 0 means none has been set.
      case TNavButton::nbGotoBookmark: on = active && !editing && FBookmark != 0; break;
      case TNavButton::nbLocate:
      case TNavButton::nbSearch:
      case TNavButton::nbFilter: on = active; break;
    }
    b->setEnabled(on);
  }
}

void TDBNavigator::Move(TNavButton which) {
  // Called only from Click, which has already checked that an active table exists.
  TTable* t = FSource->DataSet();
  switch (which) {
    case TNavButton::nbFirst: t->First(); break;
    case TNavButton::nbPrior: t->Prior(); break;
    case TNavButton::nbNext: t->Next(); break;
    case TNavButton::nbLast: t->Last(); break;
    case TNavButton::nbBack10:
      // Stops early once the beginning (or end) mark is set, so a repeated press near either end
      // moves no further.
      for (int i = 0; i < 10 && !t->Bof(); ++i) t->Prior();
      break;
    case TNavButton::nbForward10:
      for (int i = 0; i < 10 && !t->Eof(); ++i) t->Next();
      break;
    default: break;
  }
}

void TDBNavigator::Click(TNavButton which) {
  TTable* t = FSource ? FSource->DataSet() : nullptr;
  if (!t || !t->Active()) return;
  try {
    switch (which) {
      case TNavButton::nbFirst:
      case TNavButton::nbPrior:
      case TNavButton::nbNext:
      case TNavButton::nbLast:
      case TNavButton::nbBack10:
      case TNavButton::nbForward10:
        // Moving, inserting and posting first run every bound control's commit routine, and a
        // refusal cancels the action.
        if (TFieldDataLink::UpdateRecord(FSource)) Move(which);
        break;
      case TNavButton::nbInsert:
        if (TFieldDataLink::UpdateRecord(FSource)) t->Insert();
        break;
      case TNavButton::nbDelete:
        // An empty question deletes without asking.
        if (FConfirmDelete.isEmpty() || ConfirmBox(FConfirmDelete)) t->Delete();
        break;
      case TNavButton::nbPost:
        if (TFieldDataLink::UpdateRecord(FSource)) t->Post();
        break;
      case TNavButton::nbCancel: t->Cancel(); break;
      case TNavButton::nbRefresh: t->Refresh(); break;
      case TNavButton::nbSetBookmark:
        FBookmark = t->Bookmark();
        break;
      case TNavButton::nbGotoBookmark:
        if (FBookmark != 0) t->GotoBookmark(FBookmark);
        break;
      case TNavButton::nbLocate: {
        // Each dialog runs modally on the stack. DialogCreated comes before exec, so a handler can
        // configure it.
        TLocateDialog dialog(FSource, window());
        emit DialogCreated(&dialog);
        dialog.exec();
        break;
      }
      case TNavButton::nbSearch: {
        TSearchDialog dialog(FSource, window());
        emit DialogCreated(&dialog);
        dialog.exec();
        break;
      }
      case TNavButton::nbFilter: {
        TFilterDialog dialog(t, window());
        emit DialogCreated(&dialog);
        dialog.exec();
        break;
      }
    }
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
  // Runs even after a failure, since the action may have partly changed the table.
  UpdateButtons();
  emit Clicked(which);
}

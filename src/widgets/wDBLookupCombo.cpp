/*
 * Binds one field, through FLink, to a list that comes from a second data source, FListSource,
 * wrapped in a read-only TDBGridModel that feeds both the drop-down table view and an inline
 * completer. Typed text goes through UserTyped: the open style writes every change at once, while
 * the restricted style writes only an exact list entry and otherwise marks the text pending.
 * CommitEdit settles pending text on Enter, on focus loss, before the popup opens and whenever the
 * link's commit routine is run. A pick in the popup is only noted by eventFilter in FChosenRow and
 * is written in hidePopup. FShowing marks text the code sets itself, so that UserTyped ignores it.
 */
#include "wDBLookupCombo.h"

#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "pUserInterface.h"

// The list source has no table until SetLookupTable is called. The box starts disabled, and
// ShowField and StateChanged enable it only once the link has a writable field.
TDBLookupCombo::TDBLookupCombo(QWidget* parent)
    : QComboBox(parent), FListSource(new TDataSource(nullptr, this)), FListModel(new TDBGridModel(this)),
      FListView(new QTableView) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  FListModel->SetReadOnly(true);
  FListModel->SetDataSource(FListSource);
  setModel(FListModel);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->setSelectionMode(QAbstractItemView::SingleSelection);
  FListView->verticalHeader()->hide();
  FListView->horizontalHeader()->hide();
  FListView->setShowGrid(false);
  FListView->setWordWrap(false);
  FListView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setView(FListView);  // the combo takes ownership
  FListView->installEventFilter(this);
  FListView->viewport()->installEventFilter(this);
  auto* completer = new QCompleter(FListModel, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  setCompleter(completer);
  connect(&FLink, &TFieldDataLink::DataChanged, this, &TDBLookupCombo::ShowField);
  connect(&FLink, &TFieldDataLink::StateChanged, this, [this] { setEnabled(!FLink.ReadOnly()); });
  connect(this, &QComboBox::editTextChanged, this, &TDBLookupCombo::UserTyped);
  // A reset of the list model changes the combo's text, so the field's text is shown again. This
  // is skipped while the popup is open or restricted text is pending, either of which the new text
  // would overwrite.
  connect(FListModel, &QAbstractItemModel::modelReset, this, [this] {
    if (!FPopupOpen && !FPending) ShowField();
  });
  // Hooks pending restricted text into TFieldDataLink::UpdateRecord, so that moving or posting
  // from elsewhere settles it first.
  FLink.OnCommit = [this] { return CommitEdit(); };
  setEnabled(false);
}

TDBLookupCombo::~TDBLookupCombo() {
  // Disconnected first, so that a model reset caused by detaching the list table cannot reach
  // ShowField during destruction.
  disconnect(FListModel, nullptr, this, nullptr);
  FListSource->SetDataSet(nullptr);
}

void TDBLookupCombo::SetLookupTable(TTable* listTable, const QString& listField) {
  FListField = listField;
  FListSource->SetDataSet(listTable);
  // Columns set earlier by SetDropDownColumns are kept when they include the list field. For
  // example, columns {Code, Name} with list field Name stay, and the box shows column 1. Otherwise
  // the list field is shown alone.
  if (FListModel->Columns().isEmpty() || FListModel->ColumnOf(listField) < 0) FListModel->SetColumns({{listField, 0, QString()}});
  // ColumnOf gives -1 when the field is not shown, and column 0 is used then. The completer
  // matches in the same column as the box.
  setModelColumn(std::max(0, FListModel->ColumnOf(listField)));
  completer()->setCompletionColumn(modelColumn());
  ShowField();
}

TTable* TDBLookupCombo::LookupTable() const { return FListSource->DataSet(); }

void TDBLookupCombo::SetStyle(TLookupStyle style) { FStyle = style; }

void TDBLookupCombo::SetDropDownColumns(const QList<TDBGridColumn>& columns) {
  FListModel->SetColumns(columns.isEmpty() ? QList<TDBGridColumn>{{FListField, 0, QString()}} : columns);
  // Titles and grid lines appear only for more than one requested column.
  const bool several = columns.size() > 1;
  FListView->horizontalHeader()->setVisible(several);
  FListView->setShowGrid(several);
  setModelColumn(std::max(0, FListModel->ColumnOf(FListField)));
  completer()->setCompletionColumn(modelColumn());
}

QString TDBLookupCombo::ListValue(int row) const {
  // An invalid column gives an invalid index and so an empty string.
  return FListModel->index(row, FListModel->ColumnOf(FListField)).data().toString();
}

// Scans the rows in view order, ignoring case, and the first match wins. With entries "Apple",
// "apricot" and the text "ap", a prefix search gives row 0 and an exact search gives -1.
int TDBLookupCombo::FindEntry(const QString& text, bool prefix) const {
  const int rows = FListModel->rowCount();
  for (int r = 0; r < rows; ++r) {
    const QString v = ListValue(r);
    if (prefix ? v.startsWith(text, Qt::CaseInsensitive) : v.compare(text, Qt::CaseInsensitive) == 0) return r;
  }
  return -1;
}

void TDBLookupCombo::ShowField() {
  setEnabled(!FLink.ReadOnly());
  const TField* f = FLink.Field();
  // A text field limits typing to its size. Any other field gets 32767, which is Qt's default
  // line-edit limit.
  lineEdit()->setMaxLength(f && f->DataType() == TFieldType::ftAlpha && f->Size() > 0 ? f->Size() : 32767);
  // The field's value replaces any unsettled typed text.
  FPending = false;
  const QString text = FLink.Text();
  // Leaving matching text untouched avoids a needless editTextChanged and keeps the cursor where
  // it is.
  if (text == currentText()) return;
  FShowing = true;
  // The text is detached from any list row before it is set, so it need not be a list entry.
  setCurrentIndex(-1);
  setEditText(text);
  FShowing = false;
}

void TDBLookupCombo::UserTyped(const QString& text) {
  // Only the user types: the combo also changes its text when its list model is reset.
  if (FShowing || FLink.ReadOnly() || !(hasFocus() || FPopupOpen)) return;
  // Empty text clears the field even in restricted style. An open box writes whatever is typed.
  if (FStyle == lsOpen || text.isEmpty()) {
    FPending = false;
    // When there is no field, the box is reset to the field's text. A refused write to an existing
    // field leaves the typed text standing.
    if (!FLink.Write(text) && !FLink.Field()) ShowField();
    return;
  }
  // Only an exact entry is written here. Prefixes wait for commit, since inline completion is
  // still filling them in.
  const int row = FindEntry(text, false);
  if (row < 0) {  // not an entry (yet): written when the box is committed
    // The table enters edit state now, so the record counts as changed. The text counts as pending
    // only if that edit succeeded.
    FPending = FLink.Edit();
    return;
  }
  FPending = false;
  FLink.Write(ListValue(row));
}

bool TDBLookupCombo::CommitEdit() {
  if (!FPending) return true;
  FPending = false;
  const QString typed = currentText();
  // An exact match is tried first, then a prefix. With entries "Berlin" and "Bern", typing "ber"
  // has no exact match, so the prefix gives row 0, "Berlin".
  int row = FindEntry(typed, false);
  if (row < 0) row = FindEntry(typed, true);
  if (row < 0) {
    UI().Beep();
    ShowField();  // not a list value: the field keeps its value
    // Text that matches no entry is dropped with a beep but does not block storing or leaving the
    // record, so true is returned.
    return true;
  }
  const QString value = ListValue(row);
  FShowing = true;
  setEditText(value);
  FShowing = false;
  // The result is false only when the field refuses the list value.
  return FLink.Write(value);
}

void TDBLookupCombo::LocateCurrentValue() {
  TTable* list = LookupTable();
  const QString value = FLink.Text();
  // An empty field or a closed list table leaves the list where it stands.
  if (!list || !list->Active() || value.isEmpty()) return;
  try {
    list->Locate(FListField, value);
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void TDBLookupCombo::showPopup() {
  if (FLink.ReadOnly() || FPopupOpen) return;
  TTable* list = LookupTable();
  if (!list) return;
  // A pending text that the field refuses keeps the popup closed.
  if (!CommitEdit()) return;
  try {
    if (!list->Active()) list->Open();
  } catch (const std::exception& e) {
    ShowDataError(e);
    return;
  }
  emit BeforeDropDown();
  // Checked again, since BeforeDropDown handlers run in between and may leave the table closed.
  if (!list->Active()) return;
  LocateCurrentValue();
  // Cleared so that only a pick made in this popup is written.
  FChosenRow = -1;
  FPopupOpen = true;
  QComboBox::showPopup();
  // After the popup's own filters, so that a choice is seen before the popup closes.
  FListView->installEventFilter(this);
  FListView->viewport()->installEventFilter(this);
  // RecNo is 1-based and model rows follow view positions, so RecNo 5, after LocateCurrentValue,
  // highlights row 4. An empty field highlights nothing.
  const int row = list->RecNo() > 0 && !FLink.Text().isEmpty() ? list->RecNo() - 1 : -1;
  if (row >= 0) FListView->setCurrentIndex(FListModel->index(row, modelColumn()));
  int width = 0;
  for (int c = 0; c < FListModel->columnCount(); ++c) {
    // Width in characters times the average character width plus 8 pixels. For example, 10
    // characters at 7 pixels give 78. The window is widened to fit all columns plus 24 pixels, and
    // only for several columns.
    FListView->setColumnWidth(c, FListModel->ColumnWidth(c) * fontMetrics().averageCharWidth() + 8);
    width += FListView->columnWidth(c);
  }
  if (FListModel->columnCount() > 1 && view()->window()->width() < width + 24) view()->window()->resize(width + 24, view()->window()->height());
}

void TDBLookupCombo::hidePopup() {
  QComboBox::hidePopup();
  // Ignores closes of a popup this code did not open.
  if (!FPopupOpen) return;
  FPopupOpen = false;
  const int row = FChosenRow;
  FChosenRow = -1;
  TTable* list = LookupTable();
  bool chosen = false;
  if (row >= 0 && list && list->Active()) {
    const QString value = ListValue(row);
    try {
      // The list table follows the pick with a 1-based record number. A failure there is shown but
      // does not stop the value being written.
      list->SetRecNo(row + 1);
    } catch (const std::exception& e) {
      ShowDataError(e);
    }
    FShowing = true;
    setEditText(value);
    FShowing = false;
    FPending = false;
    chosen = FLink.Write(value);
  } else {
    // Without a pick, the list table returns to the entry of the field's current value.
    LocateCurrentValue();
  }
  emit CloseUp(chosen);
}

bool TDBLookupCombo::eventFilter(QObject* watched, QEvent* event) {
  // Only notes the chosen row and always passes the event on, so the popup keeps its own key and
  // mouse handling. ShortcutOverride is watched too, since Enter may arrive that way.
  if (FPopupOpen) {
    if (watched == FListView && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select) FChosenRow = FListView->currentIndex().row();
    } else if (watched == FListView->viewport() && event->type() == QEvent::MouseButtonRelease) {
      const QModelIndex at = FListView->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (at.isValid()) FChosenRow = at.row();
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void TDBLookupCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Focus moving into the combo's own popup, or loss while the popup is open, leaves the text
  // pending.
  if (!FPopupOpen && event->reason() != Qt::PopupFocusReason) CommitEdit();
}

void TDBLookupCombo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    CommitEdit();
    event->ignore();  // Enter goes on to the form or the grid
    return;
  }
  // F4 and Alt+Down open the list. Plain Down goes to the base combo.
  if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
    showPopup();
    return;
  }
  QComboBox::keyPressEvent(event);
}

/*
 * Implements the record grid, a table view over TDBGridModel, together with a private delegate
 * that edits cells through data-aware controls. A user row change goes through currentChanged,
 * which stores the pending edit and moves the table with SetRecNo. The model's RowsRefreshed
 * signal calls FollowTable to put the view back on the table's record; FFollowing keeps those
 * programmatic moves from moving the table again. Cell text is committed through
 * TDBControl::CommitEdit from the delegate. Column editors from SetColumnEditor live in FEditors
 * and are reused, hidden between edits. Insert, Delete, Enter and Escape are handled in
 * keyPressEvent only outside cell editing.
 */
#include "wDBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "eDataSource.h"
#include "eTable.h"
#include "pUserInterface.h"
#include "wDBControls.h"
#include "wDataLink.h"

// Gives each cell its data-aware control; a column's own editor is shown and hidden,
// never destroyed.
class TDBGridDelegate : public QStyledItemDelegate {
public:
  explicit TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

  // A registered column editor is moved under the cell's parent and reused. Otherwise a new
  // frameless text box is bound to the grid's source and the column's field, with the header title
  // as its accessible name and line breaks turned into spaces ("Unit~price" gives "Unit price").
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QString field = FGrid->FModel->ColumnField(index.column());
    if (QWidget* own = FGrid->ColumnEditor(field)) {
      own->setParent(parent);
      return own;
    }
    auto* edit = new TDBEdit(parent);
    edit->setFrame(false);
    edit->SetDataSource(FGrid->DataSource());
    edit->SetDataField(field);
    edit->setAccessibleName(FGrid->FModel->headerData(index.column(), Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return edit;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // Registered editors are only hidden so they survive for the next edit; any other editor is
    // destroyed the default way.
    if (FGrid->ColumnEditor(FGrid->FModel->ColumnField(index.column())) == editor) editor->hide();
    else QStyledItemDelegate::destroyEditor(editor, index);
  }
  void setEditorData(QWidget*, const QModelIndex&) const override {}  // bound controls show the field
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    // The commit result is not checked here; refusals are handled in the key filter below.
    if (auto* control = dynamic_cast<TDBControl*>(editor)) control->CommitEdit();
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter, keypad Enter and Tab commit first, and a refusal keeps the editor open. Otherwise
      // the editor closes and the grid's own MoveToNextCell picks the next cell. An editor that is
      // not a data-aware control skips the commit.
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        auto* control = dynamic_cast<TDBControl*>(editor);
        if (control && !control->CommitEdit()) return true;  // the refused text stays in the cell
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        FGrid->MoveToNextCell();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

private:
  TDBGrid* FGrid;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDBGridModel(this)), FDelegate(new TDBGridDelegate(this)) {
  setModel(FModel);
  setItemDelegate(FDelegate);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // AnyKeyPressed lets typing on a selected cell start editing it.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setWordWrap(false);
  // Row height is the font height plus 6 pixels, fixed, so every row has the same height.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row header is at least two "W" widths wide, so the row marker from the model fits.
  verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")));
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // After each model refresh the view follows the table's current record; after a reset the column
  // widths are applied again, since the columns may have changed.
  connect(FModel, &TDBGridModel::RowsRefreshed, this, &TDBGrid::FollowTable);
  connect(FModel, &QAbstractItemModel::modelReset, this, &TDBGrid::ApplyWidths);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(TDataSource* source) {
  FModel->SetDataSource(source);
  // Registered editors are rebound as well; a destroyed editor leaves a null QPointer, which casts
  // to null and is skipped.
  for (const QPointer<QWidget>& editor : FEditors)
    if (auto* control = dynamic_cast<TDBControl*>(editor.data())) control->SetDataSource(source);
}

void TDBGrid::SetColumns(const QList<TDBGridColumn>& columns) { FModel->SetColumns(columns); }

void TDBGrid::SetColumnEditor(const QString& fieldName, QWidget* editor) {
  if (!editor) return;
  // The editor lives on the viewport, hidden until a cell edit shows it over the cell. The map key
  // is lower case, so lookups ignore case, and a second editor for the same field replaces the
  // first in the map.
  editor->setParent(viewport());
  editor->hide();
  if (auto* control = dynamic_cast<TDBControl*>(editor)) {
    control->SetDataSource(DataSource());
    control->SetDataField(fieldName);
  }
  FEditors.insert(fieldName.toLower(), editor);
}

// Null when no editor was registered or it has been destroyed.
QWidget* TDBGrid::ColumnEditor(const QString& fieldName) const { return FEditors.value(fieldName.toLower()).data(); }

void TDBGrid::SetReadOnly(bool value) {
  FModel->SetReadOnly(value);
  // Read-only selects whole rows and turns off every edit trigger; FollowTable then realigns the
  // view with the table.
  setSelectionBehavior(value ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  FollowTable();
}

QWidget* TDBGrid::ActiveEditor() const {
  // While editing: the widget at the current cell if there is one, else the focused widget;
  // outside editing: null.
  return state() == QAbstractItemView::EditingState ? indexWidget(currentIndex()) ? indexWidget(currentIndex()) : focusWidget()
                                                     : nullptr;
}

// Widths in characters: the average character for text, the widest digit for numbers and
// dates (digits are wider than the average, and such a text must show whole).
void TDBGrid::ApplyWidths() {
  // Example: a column 10 characters wide with an average width of 7 and a widest digit of 8 gets
  // 10 * 8 + 8 = 88 pixels for numbers and 10 * 7 + 8 = 78 for text, 8 pixels being padding.
  const QFontMetrics metrics = fontMetrics();
  const int ch = metrics.averageCharWidth();
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
  for (int c = 0; c < FModel->columnCount(); ++c)
    setColumnWidth(c, FModel->ColumnWidth(c) * (FModel->ColumnHoldsDigits(c) ? std::max(ch, digit) : ch) + 8);
}

// Puts the grid's current row on the table's current record.
void TDBGrid::FollowTable() {
  const int row = FModel->CurrentRow();
  // Nothing to do without a current record, or when the view is already on its row; the current
  // column is kept, clamped to the last column.
  if (row < 0 || row >= FModel->rowCount()) return;
  const int column = std::max(0, currentIndex().column());
  if (currentIndex().row() == row && currentIndex().isValid()) return;
  // Set so that currentChanged does not move the table in answer to this move.
  FFollowing = true;
  const QModelIndex target = FModel->index(row, std::min(column, std::max(0, FModel->columnCount() - 1)));
  // A read-only grid selects the whole row.
  selectionModel()->setCurrentIndex(target, ReadOnly() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                       : QItemSelectionModel::ClearAndSelect);
  scrollTo(target);
  FFollowing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only user moves to another row act; column moves within a row and moves made by FollowTable
  // are ignored.
  if (FFollowing || !current.isValid() || current.row() == previous.row()) return;
  TTable* table = FModel->Table();
  // The insert row is no stored record, so there is nothing to move to.
  if (!table || !table->Active() || FModel->IsInsertRow(current.row())) return;
  // A pending edit is stored first; if that is refused, the view goes back to the table's row.
  if (table->State() != TTableState::dsBrowse && !TFieldDataLink::UpdateRecord(DataSource())) {
    FollowTable();
    return;
  }
  try {
    // Rows count from 0 and record numbers from 1: row 4 is record 5.
    table->SetRecNo(current.row() + 1);
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
  if (FModel->CurrentRow() != current.row()) {
    // The move was refused (the record could not be stored): stay with the table.
    selectionModel()->clearSelection();
    // FFollowing keeps this corrective move from re-entering the table move.
    FFollowing = true;
    const QModelIndex back = FModel->index(FModel->CurrentRow(), current.column());
    selectionModel()->setCurrentIndex(back, QItemSelectionModel::ClearAndSelect);
    FFollowing = false;
  }
}

void TDBGrid::MoveToNextCell() {
  const QModelIndex i = currentIndex();
  if (!i.isValid()) return;
  // After the last column the move goes to the first column of the next row, and in the last row
  // to the first column of the same row; a row change moves the table through currentChanged.
  if (i.column() + 1 < FModel->columnCount()) {
    setCurrentIndex(FModel->index(i.row(), i.column() + 1));
  } else if (i.row() + 1 < FModel->rowCount()) {
    setCurrentIndex(FModel->index(i.row() + 1, 0));
  } else {
    setCurrentIndex(FModel->index(i.row(), 0));
  }
}

void TDBGrid::InsertRecord() {
  TTable* table = FModel->Table();
  if (!table || !table->Active() || ReadOnly()) return;
  // The pending edit is stored before the new record starts; a refusal starts none.
  if (!TFieldDataLink::UpdateRecord(DataSource())) return;
  try {
    table->Append();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void TDBGrid::DeleteRecord() {
  TTable* table = FModel->Table();
  if (!table || !table->Active() || ReadOnly()) return;
  // An empty question deletes without asking.
  if (!FConfirmDelete.isEmpty() && !ConfirmBox(FConfirmDelete)) return;
  try {
    table->Delete();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
  // Only outside cell editing and without modifiers, so editors keep these keys and Shift or Ctrl
  // combinations reach the view.
  if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Insert:
        if (!ReadOnly()) {
          InsertRecord();
          return;
        }
        break;
      case Qt::Key_Delete:
        if (!ReadOnly()) {
          DeleteRecord();
          return;
        }
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!ReadOnly()) {
          MoveToNextCell();
          return;
        }
        break;  // a read-only grid leaves Enter to its dialog
      case Qt::Key_Escape:
        // Escape cancels only while the table is in edit or insert state; while browsing it goes
        // to the view and the dialog.
        if (TTable* table = FModel->Table(); table && table->Active() && table->State() != TTableState::dsBrowse) {
          try {
            table->Cancel();
          } catch (const std::exception& e) {
            ShowDataError(e);
          }
          return;
        }
        break;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

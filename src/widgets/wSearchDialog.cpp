/*
 * Runs the search dialog through a second data source, FSearchSource, which the grid shows and
 * every search moves; it starts on the caller's table object. Typing calls Incremental, a
 * case-insensitive prefix Locate, and record moves on FSearchSource refresh the status bar. When
 * the search table is a separate object, showEvent puts it on the caller's current record by
 * bookmark. accept moves the caller's table to the record found the same way, after finishing the
 * caller's pending edit.
 */
#include "wSearchDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDBGrid.h"
#include "wDataLink.h"

// FSearchSource is owned by the dialog and starts on the caller's own table; a separate search
// table comes only through SetSearchTable.
TSearchDialog::TSearchDialog(TDataSource* source, QWidget* parent)
    : QDialog(parent), FSource(source), FSearchSource(new TDataSource(source ? source->DataSet() : nullptr, this)),
      FSearchGroup(new QGroupBox(QStringLiteral("&Search for"), this)), FByGroup(new QGroupBox(QStringLiteral("Search &by"), this)),
      FText(new QLineEdit(FSearchGroup)), FBy(new QComboBox(FByGroup)), FGrid(new TDBGrid(this)), FStatus(new QStatusBar(this)),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(QStringLiteral("Search"));
  resize(520, 400);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  (new QVBoxLayout(FSearchGroup))->addWidget(FText);
  (new QVBoxLayout(FByGroup))->addWidget(FBy);
  top->addWidget(FSearchGroup, 2);
  top->addWidget(FByGroup, 1);
  layout->addLayout(top);
  layout->addWidget(FGrid, 1);
  layout->addWidget(FButtons);
  layout->addWidget(FStatus);
  FText->setAccessibleName(QStringLiteral("Search for"));
  FText->setToolTip(QStringLiteral("Type the beginning of the value to find"));
  FBy->setAccessibleName(QStringLiteral("Search by"));
  FBy->setToolTip(QStringLiteral("The field to search by"));
  FGrid->setAccessibleName(QStringLiteral("Records"));
  SetHint(FGrid, QStringLiteral("The records of the table"));
  SetHint(FButtons->button(QDialogButtonBox::Ok), QStringLiteral("Go to the record found"));
  SetHint(FButtons->button(QDialogButtonBox::Cancel), QStringLiteral("Close without moving"));
  FGrid->SetReadOnly(true);
  FGrid->SetDataSource(FSearchSource);
  // Focus given to the group, for example through its mnemonic, lands in the edit.
  FSearchGroup->setFocusProxy(FText);
  connect(FText, &QLineEdit::textEdited, this, &TSearchDialog::Incremental);
  // Changing the field runs the search again with the text already typed.
  connect(FBy, &QComboBox::currentTextChanged, this, [this] { Incremental(FText->text()); });
  connect(FButtons, &QDialogButtonBox::accepted, this, &TSearchDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FSearchSource, &TDataSource::RecordChanged, this, &TSearchDialog::ShowStatus);
  // Only a choice by the user is remembered; index changes made by FillFields leave FWantedField
  // alone.
  connect(FBy, &QComboBox::activated, this, [this] { FWantedField = FBy->currentText(); });
  FillFields();
  // Applies the default options to the widgets.
  SetOptions(FOptions);
  FText->setFocus();
}

// Detaches the table from FSearchSource before the dialog's children, FSearchSource among them,
// are destroyed.
TSearchDialog::~TSearchDialog() { FSearchSource->SetDataSet(nullptr); }

TTable* TSearchDialog::SearchTable() const { return FSearchSource->DataSet(); }

void TSearchDialog::SetSearchTable(TTable* table) {
  FSearchSource->SetDataSet(table);
  FGrid->SetDataSource(FSearchSource);
  FillFields();
}

void TSearchDialog::SetOptions(int options) {
  FOptions = options;
  // Without soOKCancel only the Close button remains, and it rejects the dialog.
  FButtons->button(QDialogButtonBox::Ok)->setVisible(options & soOKCancel);
  FButtons->button(QDialogButtonBox::Cancel)->setText((options & soOKCancel) ? QStringLiteral("Cancel") : QStringLiteral("Close"));
  FByGroup->setVisible(options & soSearchBy);
  FSearchGroup->setFlat(!(options & soGroupBoxes));
  FByGroup->setFlat(!(options & soGroupBoxes));
  FStatus->setVisible(options & soStatusBar);
}

void TSearchDialog::FillFields() {
  // A remembered field wins over the current one, so a field asked for while the table was closed
  // is selected again later.
  const QString keep = FWantedField.isEmpty() ? FBy->currentText() : FWantedField;
  FBy->clear();
  const TTable* t = SearchTable();
  // With no table, or a closed one, the list stays empty and Incremental does nothing.
  if (!t || !t->Active()) return;
  for (int i = 0; i < t->FieldCount(); ++i)
    if (t->Fields(i).Visible() && !IsBlobType(t->Fields(i).DataType())) FBy->addItem(t->Fields(i).FieldName());
  if (!keep.isEmpty()) SetSearchField(keep);
}

void TSearchDialog::SetSearchField(const QString& fieldName) {
  FWantedField = fieldName;
  // MatchFixedString matches the whole name in any letter case. If the name is not found, the
  // selection stays but the wish is still kept.
  const int i = FBy->findText(fieldName, Qt::MatchFixedString);
  if (i >= 0) FBy->setCurrentIndex(i);
}

QString TSearchDialog::SearchField() const { return FBy->currentText(); }

void TSearchDialog::Incremental(const QString& text) {
  TTable* t = SearchTable();
  // Empty text does not move the record.
  if (!t || !t->Active() || text.isEmpty() || SearchField().isEmpty()) return;
  try {
    if (!t->Locate(SearchField(), text, {TLocateMatch::lmFromBeginning, false})) {
      UI().Beep();
      FStatus->showMessage(QStringLiteral("No record begins with \"%1\".").arg(text));
    }
  } catch (const std::exception& e) {
    // Errors are shown here instead of escaping into Qt's signal dispatch.
    ShowDataError(e);
  }
}

void TSearchDialog::ShowStatus() {
  const TTable* t = SearchTable();
  if (!t || !t->Active()) return;
  FStatus->showMessage(QStringLiteral("Record %1 of %2").arg(t->RecNo()).arg(t->RecordCount()));
}

QString TSearchDialog::StatusText() const { return FStatus->currentMessage(); }

void TSearchDialog::showEvent(QShowEvent* event) {
  FillFields();
  TTable* search = SearchTable();
  TTable* own = FSource ? FSource->DataSet() : nullptr;
  // When both sides share one table object, it is already on the caller's record.
  if (search && own && search != own && search->Active() && own->Active()) {
    try {
      // A zero bookmark means there is no current record, so nothing moves.
      if (const qint64 bookmark = own->Bookmark()) search->GotoBookmark(bookmark);
    } catch (const std::exception& e) {
      ShowDataError(e);
    }
  }
  ShowStatus();
  QDialog::showEvent(event);
}

void TSearchDialog::accept() {
  TTable* search = SearchTable();
  TTable* own = FSource ? FSource->DataSet() : nullptr;
  if (search && own && search != own && search->Active() && own->Active()) {
    // The caller's pending edit is finished first; if that fails, the dialog stays open.
    if (!TFieldDataLink::UpdateRecord(FSource)) return;
    try {
      // If the caller's table cannot reach the record, the dialog stays open with a message.
      if (const qint64 bookmark = search->Bookmark(); bookmark && !own->GotoBookmark(bookmark)) {
        InformationBox(QStringLiteral("The record found is not shown on the screen."));
        return;
      }
    } catch (const std::exception& e) {
      ShowDataError(e);
      return;
    }
  }
  QDialog::accept();
}

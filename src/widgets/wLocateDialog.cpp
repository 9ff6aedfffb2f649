/*
 * A dialog that searches a data source's table for a field value. FillFields fills the field list
 * from the active table, following FSelection and FOrder and keeping the chosen field, while the
 * other setters only change controls. Find reads those controls, stores a pending edit, then calls
 * the table's Locate or LocateNext. Search wraps Find for the First and Next buttons and always
 * closes the dialog: accepted on a match, rejected otherwise.
 */
#include "wLocateDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "eDataSource.h"
#include "eField.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDataLink.h"
#include "wFieldText.h"

TLocateDialog::TLocateDialog(TDataSource* source, QWidget* parent)
    : QDialog(parent), FSource(source), FField(new QComboBox(this)), FValue(new QLineEdit(this)),
      FExact(new QRadioButton(QStringLiteral("E&xact match"), this)),
      FBeginning(new QRadioButton(QStringLiteral("Partial match at &beginning"), this)),
      FAnywhere(new QRadioButton(QStringLiteral("Partial match &anywhere"), this)),
      FCase(new QCheckBox(QStringLiteral("Case &sensitive"), this)), FFirst(new QPushButton(QStringLiteral("&First"), this)),
      FNext(new QPushButton(QStringLiteral("&Next"), this)) {
  setWindowTitle(QStringLiteral("Locate Field Value"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* fieldLabel = new QLabel(QStringLiteral("&Field:"), this);
  auto* valueLabel = new QLabel(QStringLiteral("&Value:"), this);
  form->addRow(fieldLabel, FField);
  form->addRow(valueLabel, FValue);
  SetLabel(fieldLabel, FField);
  SetLabel(valueLabel, FValue);
  SetHint(FField, QStringLiteral("The field to search"));
  SetHint(FValue, QStringLiteral("The value to search for"));
  layout->addLayout(form);
  auto* match = new QGroupBox(QStringLiteral("Match"), this);
  auto* matchLayout = new QVBoxLayout(match);
  for (QRadioButton* b : {FExact, FBeginning, FAnywhere}) matchLayout->addWidget(b);
  // Exact match is the starting choice.
  FExact->setChecked(true);
  layout->addWidget(match);
  layout->addWidget(FCase);
  SetHint(FExact, QStringLiteral("The whole value must match"));
  SetHint(FBeginning, QStringLiteral("The field must begin with the value"));
  SetHint(FAnywhere, QStringLiteral("The field must contain the value"));
  SetHint(FCase, QStringLiteral("Upper and lower case letters must match"));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(FFirst, QDialogButtonBox::ActionRole);
  buttons->addButton(FNext, QDialogButtonBox::ActionRole);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  SetHint(FFirst, QStringLiteral("Search from the first record"));
  SetHint(FNext, QStringLiteral("Search from the record after the current one"));
  SetHint(cancel, QStringLiteral("Close without searching"));
  layout->addWidget(buttons);
  connect(FFirst, &QPushButton::clicked, this, [this] { Search(true); });
  connect(FNext, &QPushButton::clicked, this, [this] { Search(false); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FillFields();
  // First is the default button until a caller changes it.
  SetDefaultButton(dbFirst);
  FValue->setFocus();
}

void TLocateDialog::FillFields() {
  // The current name is remembered and reselected after the refill if it is still offered.
  const QString keep = FField->currentText();
  FField->clear();
  TTable* t = FSource ? FSource->DataSet() : nullptr;
  // Without an active table the list stays empty, and Find then returns false.
  if (!t || !t->Active()) return;
  QStringList names;
  for (int i = 0; i < t->FieldCount(); ++i) {
    const TField& f = t->Fields(i);
    if (IsBlobType(f.DataType())) continue;
    if (FSelection == fsVisibleFields && !f.Visible()) continue;
    names << f.FieldName();
  }
  // Without name order, the names keep the table's field order.
  if (FOrder == foByName) std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  FField->addItems(names);
  if (!keep.isEmpty()) SetSearchField(keep);
}

void TLocateDialog::SetFieldSelection(TFieldSelection value) {
  FSelection = value;
  FillFields();
}

void TLocateDialog::SetFieldOrder(TFieldOrder value) {
  FOrder = value;
  FillFields();
}

QStringList TLocateDialog::OfferedFields() const {
  QStringList out;
  for (int i = 0; i < FField->count(); ++i) out << FField->itemText(i);
  return out;
}

void TLocateDialog::SetSearchField(const QString& fieldName) {
  // The match is case-insensitive; an unknown name leaves the selection as it was.
  const int i = FField->findText(fieldName, Qt::MatchFixedString);
  if (i >= 0) FField->setCurrentIndex(i);
}

QString TLocateDialog::SearchField() const { return FField->currentText(); }
void TLocateDialog::SetSearchValue(const QString& value) { FValue->setText(value); }
QString TLocateDialog::SearchValue() const { return FValue->text(); }

void TLocateDialog::SetDefaultButton(TDefaultButton value) {
  FDefault = value;
  // Both default and auto-default are set, so Enter presses the chosen button and not the other
  // one.
  FFirst->setDefault(value == dbFirst);
  FNext->setDefault(value == dbNext);
  FFirst->setAutoDefault(value == dbFirst);
  FNext->setAutoDefault(value == dbNext);
}

void TLocateDialog::SetMatchType(TLocateMatch value) {
  (value == TLocateMatch::lmExact ? FExact : value == TLocateMatch::lmFromBeginning ? FBeginning : FAnywhere)->setChecked(true);
}

TLocateMatch TLocateDialog::MatchType() const {
  if (FBeginning->isChecked()) return TLocateMatch::lmFromBeginning;
  if (FAnywhere->isChecked()) return TLocateMatch::lmAnywhere;
  // Exact is returned whenever neither partial choice is checked.
  return TLocateMatch::lmExact;
}

void TLocateDialog::SetCaseSensitive(bool value) { FCase->setChecked(value); }
bool TLocateDialog::CaseSensitive() const { return FCase->isChecked(); }

bool TLocateDialog::FindFirst() { return Find(true); }
bool TLocateDialog::FindNext() { return Find(false); }

bool TLocateDialog::Find(bool first) {
  TTable* t = FSource ? FSource->DataSet() : nullptr;
  // With no field chosen, no search runs.
  if (!t || !t->Active() || SearchField().isEmpty()) return false;
  const TField* f = t->FindField(SearchField());
  if (!f) return false;
  QVariant value;
  QString error;
  // Exact searches convert the text to the field's type, so an invalid date is reported and no
  // search runs. Partial searches pass the raw text.
  const bool partial = MatchType() != TLocateMatch::lmExact;
  if (!partial && !TypedValue(f->DataType(), SearchValue(), value, error)) {
    ErrorBox(error);
    return false;
  }
  if (partial) value = SearchValue();
  // A pending edit in the data link's controls is written to the record first; if that fails, the
  // search stops.
  if (!TFieldDataLink::UpdateRecord(FSource)) return false;
  try {
    if (!t->CheckBrowseMode()) return false;  // a pending edit is finished first
    const TLocateOptions options{MatchType(), CaseSensitive()};
    // First searches from the first record; Next searches from the record after the current one.
    return first ? t->Locate(f->FieldName(), value, options) : t->LocateNext(f->FieldName(), value, options);
  } catch (const std::exception& e) {
    // Engine errors are shown to the user and count as no match.
    ShowDataError(e);
  }
  return false;
}

void TLocateDialog::Search(bool first) {
  if (Find(first)) {
    accept();
    return;
  }
  // The message appears only when messages are enabled; either way the dialog closes as rejected.
  if (FShowMessages) InformationBox(QStringLiteral("No record matches the search value."));
  reject();
}

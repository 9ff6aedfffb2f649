/*
 * Builds a one-condition filter from a field, an operator and a typed value, and applies it to a
 * TTable. FilterText turns the typed value into a literal through TypedValue, so the text reaching
 * SetFilter always has the form [name] op literal. accept and ClearFilter switch the table's
 * filter off, replace it, then switch it back on, combining it with FRestriction. Both close the
 * dialog as accepted, and an engine error leaves it open.
 */
#include "wFilterDialog.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "eField.h"
#include "eTable.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDataLink.h"
#include "wFieldText.h"

TFilterDialog::TFilterDialog(TTable* table, QWidget* parent)
    : QDialog(parent), FTable(table), FField(new QComboBox(this)), FOp(new QComboBox(this)), FValue(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Filter"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* fieldLabel = new QLabel(QStringLiteral("&Field:"), this);
  auto* opLabel = new QLabel(QStringLiteral("C&omparison:"), this);
  auto* valueLabel = new QLabel(QStringLiteral("&Value:"), this);
  form->addRow(fieldLabel, FField);
  form->addRow(opLabel, FOp);
  form->addRow(valueLabel, FValue);
  SetLabel(fieldLabel, FField);
  SetLabel(opLabel, FOp);
  SetLabel(valueLabel, FValue);
  SetHint(FField, QStringLiteral("The field to compare"));
  SetHint(FOp, QStringLiteral("How the field compares with the value"));
  SetHint(FValue, QStringLiteral("The value to compare with"));
  layout->addLayout(form);
  // These operators match FilterText's list exactly, so any choice here passes its check.
  FOp->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                 QStringLiteral(">=")});
  // Only an active table lists fields, and blob, memo and formatted-memo fields are left out.
  if (table && table->Active())
    for (int i = 0; i < table->FieldCount(); ++i)
      if (!IsBlobType(table->Fields(i).DataType()) && table->Fields(i).DataType() != TFieldType::ftMemo &&
          table->Fields(i).DataType() != TFieldType::ftFmtMemo)
        FField->addItem(table->Fields(i).FieldName());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* clear = buttons->addButton(QStringLiteral("C&lear"), QDialogButtonBox::ResetRole);
  SetHint(buttons->button(QDialogButtonBox::Ok), QStringLiteral("Show only the records that meet the condition"));
  SetHint(buttons->button(QDialogButtonBox::Cancel), QStringLiteral("Close without changing the filter"));
  SetHint(clear, QStringLiteral("Show all records"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TFilterDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(clear, &QPushButton::clicked, this, &TFilterDialog::ClearFilter);
  FValue->setFocus();
}

void TFilterDialog::SetField(const QString& fieldName) {
  // MatchFixedString compares case-insensitively, so "crop" selects "Crop". An unknown name leaves
  // the selection as it was.
  const int i = FField->findText(fieldName, Qt::MatchFixedString);
  if (i >= 0) FField->setCurrentIndex(i);
}
// An unknown operator falls back to the first entry, "=".
void TFilterDialog::SetComparison(const QString& op) { FOp->setCurrentIndex(std::max(0, FOp->findText(op))); }
void TFilterDialog::SetValue(const QString& value) { FValue->setText(value); }

bool TFilterDialog::FilterText(const TFieldDef& def, const QString& op, const QString& typed, QString& text, QString& error) {
  static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
                                  QStringLiteral(">"), QStringLiteral(">=")};
  // The field name is written between brackets, so a name containing ']' could not be enclosed and
  // is refused.
  if (!ops.contains(op) || def.Name.contains(QLatin1Char(']'))) {
    error = QStringLiteral("The condition cannot be used as a filter.");
    return false;
  }
  QVariant value;
  if (!TypedValue(def.DataType, typed, value, error)) return false;
  // Blank input passes TypedValue as a null value but is refused here.
  if (!value.isValid()) {
    error = QStringLiteral("Please type a value to compare with.");
    return false;
  }
  QString literal;
  switch (def.DataType) {
    case TFieldType::ftDate: literal = value.toDate().toString(Qt::ISODate); break;
    case TFieldType::ftTimestamp: literal = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
    case TFieldType::ftLogical: literal = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
    default:
      // Floats use 17 significant digits in the C locale, so the value survives the text form
      // exactly.
      if (IsIntegerType(def.DataType)) literal = QString::number(value.toLongLong());
      else if (IsFloatType(def.DataType)) literal = QLocale::c().toString(value.toDouble(), 'g', 17);
      else literal = value.toString();
  }
  const bool number = IsIntegerType(def.DataType) || IsFloatType(def.DataType);
  // Non-numbers are quoted with each quote doubled: O'Neil becomes [Crop] = 'O''Neil'.
  if (!number) literal = QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  text = QStringLiteral("[%1] %2 %3").arg(def.Name, op, literal);
  return true;
}

void TFilterDialog::accept() {
  // Without an active table or a matching field, OK does nothing and the dialog stays open.
  if (!FTable || !FTable->Active()) return;
  const TField* f = FTable->FindField(FField->currentText());
  if (!f) return;
  QString text, error;
  if (!FilterText(f->Def(), FOp->currentText(), FValue->text(), text, error)) {
    ErrorBox(error);
    FValue->setFocus();
    return;
  }
  // The owner's restriction comes first: a restriction Year = 2020 with the condition [Crop] =
  // 'Wheat' gives "Year = 2020 and [Crop] = 'Wheat'".
  if (!FRestriction.isEmpty()) text = FRestriction + QStringLiteral(" and ") + text;
  try {
    // Filtering is switched off before the text changes and back on after it.
    FTable->SetFiltered(false);
    FTable->SetFilter(text);
    FTable->SetFiltered(true);
  } catch (const std::exception& e) {
    // After an engine error the dialog stays open so the user can change the condition.
    ShowDataError(e);
    return;
  }
  QDialog::accept();
}

void TFilterDialog::ClearFilter() {
  if (!FTable) return;
  try {
    FTable->SetFiltered(false);
    FTable->SetFilter(FRestriction);
    // Filtering stays on only when a restriction exists.
    FTable->SetFiltered(!FRestriction.isEmpty());
  } catch (const std::exception& e) {
    ShowDataError(e);
    return;
  }
  // Closing as accepted tells the caller that the filter changed.
  QDialog::accept();
}

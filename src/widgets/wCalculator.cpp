/*
 * Implements the calculator register and its dialog. TCalculator keeps the typed entry as text in
 * FEntry, and FNewEntry tells whether the next digit replaces it. Results are written back into
 * FEntry through SetResult, so the display and Value() read the same string. Operators evaluate
 * strictly left to right, holding the left operand in FPending. FError makes the entry keys,
 * operators and MemoryRecall do nothing until Clear or ClearEntry resets it. The dialog builds one
 * button per key from a table; both clicks and key presses call a TCalculator method and then
 * Show, which refreshes the display and the memory mark.
 */
#include "wCalculator.h"

#include <cmath>
#include <functional>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "wAccessible.h"

// ---------------------------------------------------------------- TCalculator

void TCalculator::Digit(int digit) {
  if (FError) return;
  // A lone "0" is replaced rather than extended, so typing 0 then 5 gives "5", not "05".
  if (FNewEntry || FEntry == QLatin1String("0")) FEntry.clear();
  if (FNewEntry) FNewEntry = false;
  // The limit counts every character, including a minus sign and the point, so at most 16 are kept
  // and further digits are dropped.
  if (FEntry.size() < 16) FEntry += QChar(u'0' + digit);
}

void TCalculator::Point() {
  if (FError) return;
  // After a result or an operator, the point starts a fresh "0." entry.
  if (FNewEntry) {
    FEntry = QStringLiteral("0");
    FNewEntry = false;
  }
  // A second point is ignored.
  if (!FEntry.contains(QLatin1Char('.'))) FEntry += QLatin1Char('.');
}

void TCalculator::Backspace() {
  // A shown result cannot be edited digit by digit, so Backspace does nothing to it.
  if (FError || FNewEntry) return;
  FEntry.chop(1);
  // Deleting the last digit, or leaving only the sign, falls back to "0".
  if (FEntry.isEmpty() || FEntry == QLatin1String("-")) FEntry = QStringLiteral("0");
}

void TCalculator::Negate() {
  if (FError) return;
  const double v = -Value();
  // A result is negated by value and rewritten, keeping FNewEntry set. An entry still being typed
  // has its leading minus toggled in the text, so the digits stay as typed.
  if (FNewEntry) SetResult(v);
  else FEntry = FEntry.startsWith(QLatin1Char('-')) ? FEntry.mid(1) : QLatin1Char('-') + FEntry;
}

double TCalculator::Apply(double left, TOperator op, double right) {
  switch (op) {
    case opAdd: return left + right;
    case opSubtract: return left - right;
    case opMultiply: return left * right;
    case opDivide:
      // Division by zero raises the error and yields 0. Both callers check FError and discard that
      // 0.
      if (right == 0) FError = true;
      return right == 0 ? 0 : left / right;
    case opNone: break;
  }
  // With no operator, the right operand passes through unchanged.
  return right;
}

void TCalculator::Operator(TOperator op) {
  if (FError) return;
  // The pending operation is evaluated only when a new entry has been typed; pressing another
  // operator right after one just replaces it. For 2 + 3 × 4 =, pressing × computes 5, then =
  // gives 20.
  if (FOperator != opNone && !FNewEntry) {
    const double r = Apply(FPending, FOperator, Value());
    if (FError) return;
    SetResult(r);
  }
  // Value() now reads the result just set, so it becomes the left operand.
  FPending = Value();
  FOperator = op;
  FNewEntry = true;
}

void TCalculator::Equals() {
  if (FError || FOperator == opNone) return;
  const double r = Apply(FPending, FOperator, Value());
  // The operator is cleared even on error, so pressing = again repeats nothing.
  FOperator = opNone;
  if (!FError) SetResult(r);
}

void TCalculator::Percent() {
  if (FError) return;
  const double entry = Value();
  // For + and -, 100 + 10 % shows 10 (ten percent of 100), and = then adds it to give 110.
  // Otherwise 50 % shows 0.5. The pending operator is kept for the following =.
  const double v = (FOperator == opAdd || FOperator == opSubtract) ? FPending * entry / 100 : entry / 100;
  SetResult(v);
}

void TCalculator::SquareRoot() {
  if (FError) return;
  const double v = Value();
  // A negative number raises the error instead of taking its root.
  if (v < 0) {
    FError = true;
    return;
  }
  SetResult(std::sqrt(v));
}

void TCalculator::Clear() {
  FEntry = QStringLiteral("0");
  FNewEntry = true;
  FPending = 0;
  FOperator = opNone;
  FError = false;
}

void TCalculator::ClearEntry() {
  // In the error state CE acts as a full Clear, since clearing only the entry would not leave the
  // error.
  if (FError) {
    Clear();
    return;
  }
  FEntry = QStringLiteral("0");
  FNewEntry = true;
}

void TCalculator::MemoryRecall() {
  if (!FError) SetResult(FMemory);
}

void TCalculator::SetResult(double value) {
  // The C locale keeps the point matching Point() and the text parseable by Value(). Fifteen
  // significant digits show 1/3 as 0.333333333333333.
  FEntry = QLocale::c().toString(value, 'g', 15);
  FNewEntry = true;
}

QString TCalculator::Display() const {
  if (FError) return QStringLiteral("Error");
  return FEntry;
}

// In the error state the value is 0, which is what the memory keys and the dialog's Value() then
// see.
double TCalculator::Value() const { return FError ? 0 : QLocale::c().toDouble(FEntry); }

// ---------------------------------------------------------------- TCalculatorDialog

TCalculatorDialog::TCalculatorDialog(QWidget* parent)
    : QDialog(parent), FDisplay(new QLineEdit(this)), FMemoryMark(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Calculator"));
  auto* grid = new QGridLayout(this);
  FDisplay->setReadOnly(true);
  FDisplay->setAlignment(Qt::AlignRight);
  // The display and every button refuse focus, so each key press reaches the dialog's
  // keyPressEvent.
  FDisplay->setFocusPolicy(Qt::NoFocus);
  SetHint(FDisplay, QStringLiteral("Result"));
  FMemoryMark->setReadOnly(true);
  FMemoryMark->setFocusPolicy(Qt::NoFocus);
  // Only ever shows "M" or nothing, so a few letters' width is enough.
  FMemoryMark->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
  SetHint(FMemoryMark, QStringLiteral("Memory in use"));
  grid->addWidget(FMemoryMark, 0, 0);
  grid->addWidget(FDisplay, 0, 1, 1, 4);

  struct TKey {
    QString Caption;
    QString Hint;
    int Row, Column;
    std::function<void(TCalculator&)> Action;
  };
  // Each entry places a button at a grid row and column and names the TCalculator call it makes.
  // The list order is only the order in which buttons are created.
  const QList<TKey> keys = {
      {QStringLiteral("MC"), QStringLiteral("Clear the memory"), 1, 0, [](TCalculator& c) { c.MemoryClear(); }},
      {QStringLiteral("MR"), QStringLiteral("Recall the memory"), 2, 0, [](TCalculator& c) { c.MemoryRecall(); }},
      {QStringLiteral("MS"), QStringLiteral("Store in the memory"), 3, 0, [](TCalculator& c) { c.MemoryStore(); }},
      {QStringLiteral("M+"), QStringLiteral("Add to the memory"), 4, 0, [](TCalculator& c) { c.MemoryAdd(); }},
      {QStringLiteral("M-"), QStringLiteral("Subtract from the memory"), 5, 0, [](TCalculator& c) { c.MemorySubtract(); }},
      {QStringLiteral("C"), QStringLiteral("Clear"), 1, 1, [](TCalculator& c) { c.Clear(); }},
      {QStringLiteral("CE"), QStringLiteral("Clear the entry"), 1, 2, [](TCalculator& c) { c.ClearEntry(); }},
      {QStringLiteral("\u221A"), QStringLiteral("Square root"), 1, 3, [](TCalculator& c) { c.SquareRoot(); }},
      {QStringLiteral("%"), QStringLiteral("Percent"), 1, 4, [](TCalculator& c) { c.Percent(); }},
      {QStringLiteral("7"), QStringLiteral("7"), 2, 1, [](TCalculator& c) { c.Digit(7); }},
      {QStringLiteral("8"), QStringLiteral("8"), 2, 2, [](TCalculator& c) { c.Digit(8); }},
      {QStringLiteral("9"), QStringLiteral("9"), 2, 3, [](TCalculator& c) { c.Digit(9); }},
      {QStringLiteral("\u00F7"), QStringLiteral("Divide"), 2, 4, [](TCalculator& c) { c.Operator(TCalculator::opDivide); }},
      {QStringLiteral("4"), QStringLiteral("4"), 3, 1, [](TCalculator& c) { c.Digit(4); }},
      {QStringLiteral("5"), QStringLiteral("5"), 3, 2, [](TCalculator& c) { c.Digit(5); }},
      {QStringLiteral("6"), QStringLiteral("6"), 3, 3, [](TCalculator& c) { c.Digit(6); }},
      {QStringLiteral("\u00D7"), QStringLiteral("Multiply"), 3, 4, [](TCalculator& c) { c.Operator(TCalculator::opMultiply); }},
      {QStringLiteral("1"), QStringLiteral("1"), 4, 1, [](TCalculator& c) { c.Digit(1); }},
      {QStringLiteral("2"), QStringLiteral("2"), 4, 2, [](TCalculator& c) { c.Digit(2); }},
      {QStringLiteral("3"), QStringLiteral("3"), 4, 3, [](TCalculator& c) { c.Digit(3); }},
      {QStringLiteral("\u2212"), QStringLiteral("Subtract"), 4, 4, [](TCalculator& c) { c.Operator(TCalculator::opSubtract); }},
      {QStringLiteral("0"), QStringLiteral("0"), 5, 1, [](TCalculator& c) { c.Digit(0); }},
      {QStringLiteral("\u00B1"), QStringLiteral("Change the sign"), 5, 2, [](TCalculator& c) { c.Negate(); }},
      {QStringLiteral("."), QStringLiteral("Decimal point"), 5, 3, [](TCalculator& c) { c.Point(); }},
      {QStringLiteral("+"), QStringLiteral("Add"), 5, 4, [](TCalculator& c) { c.Operator(TCalculator::opAdd); }},
      {QStringLiteral("="), QStringLiteral("Result"), 6, 4, [](TCalculator& c) { c.Equals(); }},
  };
  for (const TKey& k : keys) {
    auto* b = new QPushButton(k.Caption, this);
    // No button may become the default, so Enter reaches keyPressEvent as = instead of clicking a
    // button.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    // The hint with its spaces removed names the button: "Square root" gives "btnSquareroot" and
    // "7" gives "btn7".
    b->setObjectName(QStringLiteral("btn") + k.Hint.simplified().remove(QLatin1Char(' ')));
    SetHint(b, k.Hint);
    grid->addWidget(b, k.Row, k.Column);
    // The action is captured by value because the key table is local to the constructor.
    connect(b, &QPushButton::clicked, this, [this, action = k.Action] {
      action(FCalc);
      Show();
    });
  }
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setAutoDefault(false);
  close->setFocusPolicy(Qt::NoFocus);
  SetHint(close, QStringLiteral("Close the calculator"));
  grid->addWidget(close, 6, 0, 1, 2);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Fills the display with the initial "0" before the dialog is shown.
  Show();
}

void TCalculatorDialog::Show() {
  FDisplay->setText(FCalc.Display());
  FMemoryMark->setText(FCalc.HasMemory() ? QStringLiteral("M") : QString());
}

void TCalculatorDialog::keyPressEvent(QKeyEvent* event) {
  const QString t = event->text();
  const int key = event->key();
  // Digits are matched by key code and everything else by the typed text, so "+" or "*" work from
  // whichever key produces them. A "," also counts as a decimal point.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) FCalc.Digit(key - Qt::Key_0);
  else if (t == QLatin1String(".") || t == QLatin1String(",")) FCalc.Point();
  else if (t == QLatin1String("+")) FCalc.Operator(TCalculator::opAdd);
  else if (t == QLatin1String("-")) FCalc.Operator(TCalculator::opSubtract);
  else if (t == QLatin1String("*")) FCalc.Operator(TCalculator::opMultiply);
  else if (t == QLatin1String("/")) FCalc.Operator(TCalculator::opDivide);
  else if (t == QLatin1String("%")) FCalc.Percent();
  else if (t == QLatin1String("=") || key == Qt::Key_Return || key == Qt::Key_Enter) FCalc.Equals();
  else if (key == Qt::Key_Backspace) FCalc.Backspace();
  else if (key == Qt::Key_Delete) FCalc.Clear();
  else {
    QDialog::keyPressEvent(event);  // Escape closes
    return;
  }
  // Only handled keys reach this refresh of the display.
  Show();
}

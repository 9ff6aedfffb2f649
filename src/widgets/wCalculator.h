// The desk calculator: its arithmetic and its modal dialog.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// A desk calculator's register logic: digits build the entry; an operator applies the
// pending one (so 2 + 3 x 4 gives 20, as on a desk machine); % takes the entry as a
// percentage of the pending operand for + and - (100 + 10 % gives 110) and as a hundredth
// for x and /; a division by zero or the root of a negative number shows "Error" until Clear.
class TCalculator {
public:
  enum TOperator { opNone, opAdd, opSubtract, opMultiply, opDivide };

  void Digit(int digit);
  void Point();
  void Backspace();
  void Negate();
  void Operator(TOperator op);
  void Equals();
  void Percent();
  void SquareRoot();
  void Clear();       // everything but the memory
  void ClearEntry();  // the entry only
  void MemoryClear() { FMemory = 0; }
  void MemoryRecall();
  void MemoryStore() { FMemory = Value(); }
  void MemoryAdd() { FMemory += Value(); }
  void MemorySubtract() { FMemory -= Value(); }
  bool HasMemory() const { return FMemory != 0; }

  QString Display() const;
  double Value() const;
  bool Failed() const { return FError; }

private:
  void SetResult(double value);
  double Apply(double left, TOperator op, double right);

  QString FEntry = QStringLiteral("0");
  bool FNewEntry = true;   // the next digit starts a new entry
  double FPending = 0;
  TOperator FOperator = opNone;
  double FMemory = 0;
  bool FError = false;
};

// Modal calculator dialog: buttons for digits, + - x /, %, square root, the memory keys
// (MC, MR, MS, M+) and clear (C, CE); the keyboard types digits, operators, "." or ",",
// Enter or "=" for the result, Backspace, Delete for clear, Escape to close. Value() is
// the displayed number when the dialog closes.
class TCalculatorDialog : public QDialog {
  Q_OBJECT
public:
  explicit TCalculatorDialog(QWidget* parent = nullptr);
  double Value() const { return FCalc.Value(); }
  QString Display() const { return FCalc.Display(); }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Show();
  TCalculator FCalc;
  QLineEdit* FDisplay;
  QLineEdit* FMemoryMark;
};

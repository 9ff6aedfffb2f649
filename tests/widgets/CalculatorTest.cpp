// The desk calculator's arithmetic, typed on the dialog's keyboard and pressed on its buttons.
#include <QPushButton>

#include "WidgetFixture.h"
#include "wCalculator.h"

// One calculator case: the keys typed and the text the display should show afterwards.
struct TCalcCase {
  const char* Keys;     // typed on the dialog
  const char* Display;  // shown afterwards
};
// Names each parameterised case by its keys in test output.
inline void PrintTo(const TCalcCase& c, std::ostream* os) { *os << c.Keys; }

class CalculatorKeysTest : public ::testing::TestWithParam<TCalcCase> {
protected:
  TScriptedUserInterface Ui;
};

TEST_P(CalculatorKeysTest, TypedSequenceShowsItsResult) {
  TCalculatorDialog dialog;
  QTest::keyClicks(&dialog, QString::fromLatin1(GetParam().Keys));
  EXPECT_EQ(dialog.Display(), QString::fromLatin1(GetParam().Display)) << GetParam().Keys;
}

// Operators apply in the order typed, so 2+3*4 is (2+3)*4 = 20. "100+10%" shows 10% of 100, which
// is 10, and "=" then adds it to make 110. A second decimal point is ignored, so 1..5 is 1.5. An
// operator followed directly by "=" reuses the display, so 6*= gives 36. Division by zero shows
// Error.
INSTANTIATE_TEST_SUITE_P(Arithmetic, CalculatorKeysTest,
                         ::testing::Values(TCalcCase{"12+30=", "42"}, TCalcCase{"2+3*4=", "20"},  // desk order
                                           TCalcCase{"7/2=", "3.5"}, TCalcCase{"0.1+0.2=", "0.3"},
                                           TCalcCase{"5-8=", "-3"}, TCalcCase{"100+10%", "10"},
                                           TCalcCase{"100+10%=", "110"}, TCalcCase{"200*5%=", "10"},
                                           TCalcCase{"1/0=", "Error"}, TCalcCase{"1..5*2=", "3"},
                                           TCalcCase{"6*=", "36"}));

TEST(CalculatorTest, ButtonsCoverRootMemoryAndClear) {
  TScriptedUserInterface ui;
  TCalculatorDialog dialog;
  // Finds the button by its hint, and the last match wins. The ASSERT returns only from the
  // lambda.
  const auto press = [&](const QString& hint) {
    QPushButton* button = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->toolTip() == hint) button = b;
    ASSERT_NE(button, nullptr) << hint.toStdString();
    button->click();
  };
  QTest::keyClicks(&dialog, QStringLiteral("81"));
  press(QStringLiteral("Square root"));
  EXPECT_EQ(dialog.Display(), QStringLiteral("9"));
  press(QStringLiteral("Store in the memory"));
  press(QStringLiteral("Clear"));
  EXPECT_EQ(dialog.Display(), QStringLiteral("0"));
  QTest::keyClicks(&dialog, QStringLiteral("4"));
  press(QStringLiteral("Add to the memory"));
  press(QStringLiteral("Recall the memory"));
  // 9 stored, the display cleared, then 4 added to the memory, makes the recalled 13.
  EXPECT_EQ(dialog.Display(), QStringLiteral("13"));
  QTest::keyClicks(&dialog, QStringLiteral("-"));
  press(QStringLiteral("Change the sign"));  // on a fresh entry: the sign of 13
  EXPECT_EQ(dialog.Display(), QStringLiteral("-13"));
  QTest::keyClick(&dialog, Qt::Key_Backspace);
  QTest::keyClicks(&dialog, QStringLiteral("25"));
  QTest::keyClick(&dialog, Qt::Key_Backspace);
  QTest::keyClick(&dialog, Qt::Key_Return);
  // Only the typed 2 remains as the second operand, as 13 - 2 shows. Return works as the equals
  // key.
  EXPECT_EQ(dialog.Display(), QStringLiteral("11"));  // 13 - 2
  EXPECT_DOUBLE_EQ(dialog.Value(), 11.0);
  QTest::keyClicks(&dialog, QStringLiteral("0"));
  press(QStringLiteral("Subtract"));
  QTest::keyClicks(&dialog, QStringLiteral("9"));
  press(QStringLiteral("Result"));
  press(QStringLiteral("Square root"));
  // 0 - 9 gives -9, and its square root shows Error.
  EXPECT_EQ(dialog.Display(), QStringLiteral("Error"));
  press(QStringLiteral("Clear the entry"));
  EXPECT_EQ(dialog.Display(), QStringLiteral("0"));
}

// Times of day and flags as the user reads and types them.
#include <QTime>
#include <gtest/gtest.h>

#include "wFieldText.h"

namespace {

struct TTypedCase {
  TFieldType Type;
  const char* Typed;
  QVariant Value;  // invalid: refused
};

TEST(FieldText, TimesAndFlagsAreReadAsTypedAndShownShort) {
  const TTypedCase cases[] = {
      {TFieldType::ftTime, "7:30", QTime(7, 30)},
      {TFieldType::ftTime, "16:45:10", QTime(16, 45, 10)},
      {TFieldType::ftTime, "4:45 pm", QTime(16, 45)},
      {TFieldType::ftTime, "25:00", QVariant()},
      {TFieldType::ftLogical, "y", true},
      {TFieldType::ftLogical, "False", false},
      {TFieldType::ftLogical, "maybe", QVariant()},
  };
  for (const TTypedCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    QVariant value;
    QString error;
    EXPECT_EQ(TypedValue(c.Type, QString::fromLatin1(c.Typed), value, error), c.Value.isValid());
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(error.isEmpty(), c.Value.isValid());
  }
  // What a time cell shows is read back as the same time.
  QVariant value;
  QString error;
  ASSERT_TRUE(TypedValue(TFieldType::ftTime, DisplayText(TFieldType::ftTime, QTime(21, 15)), value, error));
  EXPECT_EQ(value, QVariant(QTime(21, 15)));
  EXPECT_EQ(DisplayText(TFieldType::ftLogical, true), "Y");
  EXPECT_EQ(DisplayText(TFieldType::ftLogical, false), "N");
}

}  // namespace

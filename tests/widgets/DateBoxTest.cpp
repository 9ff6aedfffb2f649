// The date box: short date order, the 1950-2049 century window, refusals, the calendar.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>

#include "WidgetFixture.h"
#include "wDBDateEdit.h"
#include "wFieldText.h"
#include "wFocus.h"

// One typed text and the date the box should store for it; a default-constructed QDate marks text
// the box must refuse.
struct TDateCase {
  const char* Typed;
  QDate Stored;  // invalid: refused
};
// Lets googletest name each parameterised case by the text typed rather than by the struct's raw
// bytes.
inline void PrintTo(const TDateCase& c, std::ostream* os) { *os << c.Typed; }

class DateBoxTest : public TWidgetTest, public ::testing::WithParamInterface<TDateCase> {
protected:
  // Binds a date box to the Seeded field and adds a plain line edit beside it, so tests have a
  // second control to move focus or drop a calendar onto.
  void SetUp() override {
    TWidgetTest::SetUp();
    Box = Add(new TDBDateEdit);
    Other = Add(new QLineEdit);
    Box->SetDataSource(&Source);
    Box->SetDataField(QStringLiteral("Seeded"));
    Show();
  }
  // Focuses the box, selects the whole editor text so the typing replaces it, then presses Return
  // to commit.
  void Type(const QString& text) {
    Box->setFocus();
    Box->Editor()->selectAll();
    QTest::keyClicks(Box->Editor(), text);
    QTest::keyClick(Box->Editor(), Qt::Key_Return);
  }
  // Reads the table's field rather than the editor text, so checks see what was written and not
  // only what is shown.
  QDate Seeded() const { return Fields.FieldByName(QStringLiteral("Seeded")).Value().toDate(); }

  TDBDateEdit* Box = nullptr;
  QLineEdit* Other = nullptr;
};

// A known date is put into the field first, so a refused text can be checked against the value it
// must leave untouched.
TEST_P(DateBoxTest, TypedDateIsReadInTheShortDateOrderWithTheCenturyWindow) {
  const QDate before(2001, 5, 6);
  ASSERT_TRUE(Fields.Edit());
  Fields.FieldByName(QStringLiteral("Seeded")).SetValue(before);
  Type(QString::fromLatin1(GetParam().Typed));
  if (GetParam().Stored.isValid()) {
    EXPECT_EQ(Seeded(), GetParam().Stored);
    EXPECT_EQ(Box->Editor()->text(), FormatShortDate(GetParam().Stored));
    EXPECT_TRUE(Ui.Messages.empty());
  } else {
    EXPECT_EQ(Seeded(), before);  // the old value is kept and shown again
    // 2001-05-06 shown month first, the order the default locale gives in this fixture.
    EXPECT_EQ(Box->Editor()->text(), QStringLiteral("05/06/2001"));
    // A refusal raises exactly one message, which quotes the text as it was typed.
    EXPECT_EQ(Ui.Texts(), QStringList{QStringLiteral("'%1' is not a valid date.").arg(QString::fromLatin1(GetParam().Typed))});
  }
}

// Two-digit years fall in 1950-2049: 49 gives 2049, 50 gives 1950, 00 gives 2000 and 99 gives
// 1999. Four-digit years and dash separators are read as typed. 2/29/2023 (no leap day), month 13,
// a missing year and plain words are refused.
INSTANTIATE_TEST_SUITE_P(Cases, DateBoxTest,
                         ::testing::Values(TDateCase{"12/31/49", QDate(2049, 12, 31)}, TDateCase{"12/31/50", QDate(1950, 12, 31)},
                                           TDateCase{"1/2/00", QDate(2000, 1, 2)}, TDateCase{"1/2/99", QDate(1999, 1, 2)},
                                           TDateCase{"7-4-1776", QDate(1776, 7, 4)}, TDateCase{"2/29/2024", QDate(2024, 2, 29)},
                                           TDateCase{"2/29/2023", QDate()}, TDateCase{"13/1/20", QDate()},
                                           TDateCase{"12/31", QDate()}, TDateCase{"soon", QDate()}));

// Deleting all the text and then moving focus away stores a null rather than an invalid date, and
// raises no message.
TEST_F(DateBoxTest, EmptiedBoxClearsTheFieldAndLeavingCommits) {
  Type(QStringLiteral("3/4/21"));
  EXPECT_EQ(Seeded(), QDate(2021, 3, 4));
  Box->setFocus();
  Box->Editor()->selectAll();
  QTest::keyClick(Box->Editor(), Qt::Key_Delete);
  Other->setFocus();  // leaving the box commits it
  EXPECT_TRUE(Fields.FieldByName(QStringLiteral("Seeded")).IsNull());
  EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(DateBoxTest, CalendarWritesTheChosenDayAndReportsEveryCloseUp) {
  QSignalSpy closeUps(Box, &TDBDateEdit::CloseUp);
  // Dropping the calendar on the other control must leave the box's calendar closed.
  DropDownCalendar(Other);
  EXPECT_FALSE(Box->CalendarShown());
  DropDownCalendar(Box);
  ASSERT_TRUE(Box->CalendarShown());
  QTest::keyClick(Box->Calendar()->focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(Box->CalendarShown());
  ASSERT_EQ(closeUps.size(), 1);
  // The first argument of CloseUp is false when the calendar is dismissed with Escape, and nothing
  // is written to the field.
  EXPECT_FALSE(closeUps[0][0].toBool());
  EXPECT_TRUE(Fields.FieldByName(QStringLiteral("Seeded")).IsNull());

  // Alt+Down in the editor opens the calendar as well.
  QTest::keyClick(Box->Editor(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Box->CalendarShown());
  Box->Calendar()->setSelectedDate(QDate(2024, 4, 15));
  QTest::keyClick(Box->Calendar()->focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(Box->CalendarShown());
  ASSERT_EQ(closeUps.size(), 2);
  EXPECT_TRUE(closeUps[1][0].toBool());
  EXPECT_EQ(Seeded(), QDate(2024, 4, 15));
  EXPECT_EQ(Box->Editor()->text(), QStringLiteral("04/15/2024"));
  // Choosing a day writes into the record but does not post it, so the table stays in edit mode.
  EXPECT_EQ(Fields.State(), TTableState::dsEdit);
}

// Sets the process-wide default locale to the United Kingdom, where the short date order is day
// first, and restores the saved locale at the end.
TEST(ShortDateTest, OrderFollowsTheLocale) {
  const QLocale keep;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  EXPECT_EQ(ShortDateOrder(), TDateOrder::DMY);
  // The century window also applies when the day comes first.
  EXPECT_EQ(ParseShortDate(QStringLiteral("31/12/49")), QDate(2049, 12, 31));
  EXPECT_EQ(FormatShortDate(QDate(1950, 12, 31)), QStringLiteral("31/12/1950"));
  // EXPECT rather than ASSERT above keeps this restore running even when a check fails, so later
  // tests still see month-first order.
  QLocale::setDefault(keep);
  EXPECT_EQ(ShortDateOrder(), TDateOrder::MDY);
}

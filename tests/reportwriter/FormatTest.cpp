/*
 * Checks FormatValue, which turns a stored value and a display format into the text a report
 * shows. The currency and number patterns group thousands and round; the date patterns read ISO
 * text as a short date, a date and time, or a time. A value that does not fit its format, such as
 * text under a number format, an impossible day or a time without seconds, is shown as it was
 * given. An empty format shows a real number without a trailing ".0", and a null value shows as
 * empty text.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "TempAppFolder.h"
#include "rwFormat.h"

// One formatting case: a name for test output, the stored value, the format and the text expected.
struct TFormatCase {
  const char* Name;
  QVariant Value;
  QString Format;
  QString Shown;
};
// Prints only the name so a failed case is easy to find.
void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

class DisplayFormat : public ::testing::TestWithParam<TFormatCase> {};

// Each case holds only the value, the format and the text, so FormatValue is checked with no
// database or window.
TEST_P(DisplayFormat, ShowsTheValue) { EXPECT_EQ(FormatValue(GetParam().Value, GetParam().Format), GetParam().Shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFormat,
    ::testing::Values(
        TFormatCase{"Currency", 1234.5, "$#,#.00", "$1,234.50"},
        TFormatCase{"CurrencyNegative", -1234567.891, "$#,#.00", "-$1,234,567.89"},
        TFormatCase{"CurrencyTinyNegativeHasNoSign", -0.001, "$#,#.00", "$0.00"},
        TFormatCase{"Float", 0.5, "#,#.00", "0.50"},
        TFormatCase{"FloatFromInteger", qlonglong(12000), "#,#.00", "12,000.00"},
        TFormatCase{"NumberWithoutGrouping", 12345.678, "0.0", "12345.7"},
        TFormatCase{"NumberFormatOnText", QString("n/a"), "#,#.00", "n/a"},
        TFormatCase{"ShortDate", QString("2024-05-03"), "ddddd", "5/3/2024"},
        TFormatCase{"ShortDateOfATimestamp", QString("2024-05-03T14:30:00.000"), "ddddd", "5/3/2024"},
        TFormatCase{"DateAndTime", QString("2024-05-03T14:30:00.000"), "c", "5/3/2024 2:30 PM"},
        TFormatCase{"DateAndTimeAtMidnight", QString("2024-05-03T00:00:00"), "c", "5/3/2024"},
        TFormatCase{"Time", QString("14:30:00.000"), "t", "2:30 PM"},
        TFormatCase{"DateFormatOnText", QString("spring"), "ddddd", "spring"},
        TFormatCase{"DateThatIsNoDay", QString("2024-02-30"), "ddddd", "2024-02-30"},
        TFormatCase{"TimestampWithoutSeconds", QString("2024-05-03T14:30"), "c", "2024-05-03T14:30"},
        TFormatCase{"TimeWithoutSeconds", QString("14:30"), "t", "14:30"},
        TFormatCase{"TimestampOfADaylightSavingGap", QString("2024-03-10T02:30:00"), "c", "3/10/2024 2:30 AM"},
        TFormatCase{"PlainReal", 45.5, "", "45.5"},
        TFormatCase{"PlainWholeReal", 160.0, "", "160"},
        TFormatCase{"PlainText", QString("0042"), "", "0042"},
        TFormatCase{"Null", QVariant(), "$#,#.00", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

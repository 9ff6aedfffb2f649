#include <gtest/gtest.h>

#include "pDelimitedText.h"

namespace {

// Only a cell holding the separator, a quote or a line break is quoted; inner quotes double.
TEST(DelimitedText, QuotesOnlyWhatNeedsIt) {
  struct {
    QStringList Cells;
    char Separator;
    const char* Expected;
  } const cases[] = {
      {{"Wheat", "12.5", ""}, ',', "Wheat,12.5,\r\n"},
      {{"Smith, J.", "say \"hi\""}, ',', "\"Smith, J.\",\"say \"\"hi\"\"\"\r\n"},
      {{"two\nlines", "cr\r"}, ',', "\"two\nlines\",\"cr\r\"\r\n"},
      {{"a,b", "c\td"}, '\t', "a,b\t\"c\td\"\r\n"},
      {{}, ',', "\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DelimitedLine(c.Cells, QLatin1Char(c.Separator)), QString::fromLatin1(c.Expected)) << c.Expected;
}

}  // namespace

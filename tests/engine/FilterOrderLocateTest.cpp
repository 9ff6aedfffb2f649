// Filters, orders and Locate.
#include "EngineTestUtil.h"

namespace {

// Four crops on two parents, with mixed letter case, a non-Latin first letter and both quote kinds
// in one name. By seeding date the order is crop 4 (2020), 2 (2021), 3 (2022), 1 (2023).
class CropRows : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    MakeCrops();
    T.Open();
    AddRow(T, {{"Crop ID", 1}, {"Field ID", 1}, {"Crop", "banana"}, {"SeedingDateString", "20230301"}});
    AddRow(T, {{"Crop ID", 2}, {"Field ID", 1}, {"Crop", "Apple"}, {"SeedingDateString", "20210301"}});
    AddRow(T, {{"Crop ID", 3}, {"Field ID", 2}, {"Crop", "cherry"}, {"SeedingDateString", "20220301"}});
    AddRow(T, {{"Crop ID", 4}, {"Field ID", 2}, {"Crop", "Ängel's \"wheat\""}, {"SeedingDateString", "20200301"}});
  }
  TTable T{&Db, QStringLiteral("Crops.DB")};
};

struct TFilterCase {
  friend void PrintTo(const TFilterCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  const char* Filter;
  QStringList Crops;  // in "Crop ID" order
};

class FilterText : public CropRows, public ::testing::WithParamInterface<TFilterCase> {};

// Turning the filter off must bring back all four rows, so filtering hides rows without removing
// any.
TEST_P(FilterText, SelectsRows) {
  T.SetFilter(QString::fromUtf8(GetParam().Filter));
  T.SetFiltered(true);
  EXPECT_EQ(Column(T, QStringLiteral("Crop")), GetParam().Crops);
  T.SetFiltered(false);
  EXPECT_EQ(T.RecordCount(), 4);
}

// The grammar covered here: bracketed field names, single-quoted texts with a doubled quote
// inside, "and", "<>", ">=", and an empty filter that selects every row. Names are given in "Crop
// ID" order.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterText,
    ::testing::Values(TFilterCase{"ByParent", "[Field ID] = 1", {"banana", "Apple"}},
                      TFilterCase{"NoSuchParent", "[Field ID] = 0", {}},
                      TFilterCase{"Text", "[Crop] = 'cherry'", {"cherry"}},
                      TFilterCase{"QuotedQuote", "[Crop] = 'Ängel''s \"wheat\"'", {"Ängel's \"wheat\""}},
                      TFilterCase{"TwoConditions", "[Field ID] = 2 and [Crop ID] >= 4", {"Ängel's \"wheat\""}},
                      TFilterCase{"Unequal", "[Field ID] <> 1", {"cherry", "Ängel's \"wheat\""}},
                      TFilterCase{"Empty", "", {"banana", "Apple", "cherry", "Ängel's \"wheat\""}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each bad text is refused when filtering is switched on, and Filtered stays false. Once a valid
// filter is active, SetFilter itself raises on bad text, and the old filter keeps its 2 rows.
TEST_F(CropRows, FilterTextThatIsNotAConditionIsRefusedAndChangesNothing) {
  for (const char* bad : {"[Nope] = 1", "[Field ID] = 1; DELETE FROM data", "[Field ID] = 1 or 1 = 1", "[Crop] = 'open",
                          "[Field ID] = abc", "[Field ID]", "Field ID = 1 --"}) {
    T.SetFilter(QString::fromLatin1(bad));
    EXPECT_THROW(T.SetFiltered(true), EDatabaseError) << bad;
    EXPECT_FALSE(T.Filtered());
  }
  T.SetFilter(QStringLiteral("[Field ID] = 1"));
  T.SetFiltered(true);
  EXPECT_THROW(T.SetFilter(QStringLiteral("[Field ID] = 1) OR (1 = 1")), EDatabaseError);
  EXPECT_EQ(T.RecordCount(), 2) << "the previous filter stays";
  T.SetFiltered(false);
  EXPECT_EQ(T.RecordCount(), 4);
}

// With case ignored, "Apple" sorts before "banana", and "Ängel" sorts after "cherry". The index
// name is matched without case, an empty name returns to primary-key order, and an unknown index
// raises and leaves all 4 rows.
TEST_F(CropRows, OrderByIndexOrFieldsComparesTextWithoutCase) {
  T.SetIndexFieldNames(QStringLiteral("Crop"));
  EXPECT_EQ(Column(T, QStringLiteral("Crop")), (QStringList{"Apple", "banana", "cherry", "Ängel's \"wheat\""}));
  T.SetIndexName(QStringLiteral("si_seeding_date"));
  EXPECT_EQ(Column(T, QStringLiteral("Crop ID")), (QStringList{"4", "2", "3", "1"}));
  T.SetIndexName(QString());
  EXPECT_EQ(Column(T, QStringLiteral("Crop ID")), (QStringList{"1", "2", "3", "4"}));
  EXPECT_THROW(T.SetIndexName(QStringLiteral("SI_Missing")), EDatabaseError);
  EXPECT_EQ(T.RecordCount(), 4);
}

// Crop 3 is the third row in primary order and also the third by seeding date (4, 2, 3, 1). The
// test therefore shows both that the same row stays current and that RecNo is recounted in the new
// order.
TEST_F(CropRows, ChangingTheOrderKeepsTheCurrentRecord) {
  ASSERT_TRUE(T.Locate(QStringLiteral("Crop ID"), 3));
  T.SetIndexName(QStringLiteral("SI_Seeding_Date"));
  EXPECT_EQ(T.FieldByName(QStringLiteral("Crop ID")).AsInteger(), 3);
  EXPECT_EQ(T.RecNo(), 3);
}

struct TLocateCase {
  friend void PrintTo(const TLocateCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  const char* Field;
  const char* Value;
  TLocateMatch Match;
  bool CaseSensitive;
  int Found;  // Crop ID, 0 when nothing matches
};

class LocateVariant : public CropRows, public ::testing::WithParamInterface<TLocateCase> {};

// The search starts from the last row, crop 4, so a failed Locate can be seen to leave the
// position there.
TEST_P(LocateVariant, FindsFirstMatchOrStays) {
  const TLocateCase& c = GetParam();
  T.Last();
  EXPECT_EQ(T.Locate(QString::fromLatin1(c.Field), QString::fromUtf8(c.Value), {c.Match, c.CaseSensitive}), c.Found != 0);
  EXPECT_EQ(T.FieldByName(QStringLiteral("Crop ID")).AsInteger(), c.Found ? c.Found : 4);
}

// "2.0" still matches the integer 2 in "Field ID". Crop 3 is the first crop with Field ID 2 in
// primary order.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateVariant,
    ::testing::Values(TLocateCase{"ExactIgnoringCase", "Crop", "APPLE", TLocateMatch::lmExact, false, 2},
                      TLocateCase{"ExactWithCaseMisses", "Crop", "APPLE", TLocateMatch::lmExact, true, 0},
                      TLocateCase{"ExactNeedsWholeText", "Crop", "App", TLocateMatch::lmExact, false, 0},
                      TLocateCase{"BeginningIgnoringCase", "Crop", "CH", TLocateMatch::lmFromBeginning, false, 3},
                      TLocateCase{"BeginningNotInside", "Crop", "erry", TLocateMatch::lmFromBeginning, false, 0},
                      TLocateCase{"Anywhere", "Crop", "ERR", TLocateMatch::lmAnywhere, false, 3},
                      TLocateCase{"AnywhereWithCase", "Crop", "ERR", TLocateMatch::lmAnywhere, true, 0},
                      TLocateCase{"NonLatinWithoutCase", "Crop", "ängel", TLocateMatch::lmFromBeginning, false, 4},
                      TLocateCase{"NumberField", "Field ID", "2", TLocateMatch::lmExact, false, 3},
                      TLocateCase{"NumberFieldWrittenAsFloat", "Field ID", "2.0", TLocateMatch::lmExact, false, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

// LocateNext searches only after the current row. When no further match exists, it returns false
// and the row stays on crop 4. An unknown field name raises.
TEST_F(CropRows, LocateNextLooksAfterTheCurrentRecordOnly) {
  ASSERT_TRUE(T.Locate(QStringLiteral("Field ID"), 2));
  EXPECT_EQ(T.FieldByName(QStringLiteral("Crop ID")).AsInteger(), 3);
  ASSERT_TRUE(T.LocateNext(QStringLiteral("Field ID"), 2));
  EXPECT_EQ(T.FieldByName(QStringLiteral("Crop ID")).AsInteger(), 4);
  EXPECT_FALSE(T.LocateNext(QStringLiteral("Field ID"), 2));
  EXPECT_EQ(T.FieldByName(QStringLiteral("Crop ID")).AsInteger(), 4);
  EXPECT_THROW(T.Locate(QStringLiteral("No Such Field"), 1), EDatabaseError);
}

}  // namespace

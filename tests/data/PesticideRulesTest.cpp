// The values a chemical application computes on store, and the pre-harvest check of a
// harvest record.
#include "DataFixture.h"
#include "pShortDate.h"

namespace {

// Fixture with three listed chemicals, one field and one crop, so each application and harvest the
// tests add belongs to the Canola crop made last.
class PesticideRulesTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    AddChemical(QStringLiteral("Testchem A"), 12, 30);
    // Testchem B has neither REI hours nor PHI days, so its applications keep both end values
    // empty.
    AddChemical(QStringLiteral("Testchem B"), QVariant(), QVariant());
    // Testchem C's PHI includes half a day, which the tests use to show a part of a day counting
    // as a whole day.
    AddChemical(QStringLiteral("Testchem C"), 48, 7.5);
    AddField(QStringLiteral("North 40"));
    Crop = AddCrop(QStringLiteral("Canola"), QDate(2024, 5, 10));
  }

  // Adds one row to the chemicals list; a null QVariant leaves REI Hours or PHI Days empty.
  void AddChemical(const QString& name, const QVariant& reiHours, const QVariant& phiDays) {
    TTable& list = DM->tblChemicalsList;
    ASSERT_TRUE(list.Append());
    list.FieldByName(QStringLiteral("Chemical")).SetAsString(name);
    list.FieldByName(QStringLiteral("REI Hours")).SetValue(reiHours);
    list.FieldByName(QStringLiteral("PHI Days")).SetValue(phiDays);
    ASSERT_TRUE(list.Post());
  }

  // Appends a chemical application of the current crop; the post result is returned.
  bool AddApplication(const QString& chemical, const QDate& applied, const QTime& ended = QTime(),
                      const QVariant& rate = QVariant(), const QVariant& area = QVariant()) {
    TTable& t = DM->tblChemicalApplication;
    EXPECT_TRUE(t.Append());
    t.FieldByName(QStringLiteral("Chemical")).SetAsString(chemical);
    // An invalid date or time is stored as null, so the cases without them really leave the field
    // empty.
    t.FieldByName(QStringLiteral("Date Applied")).SetValue(applied.isValid() ? QVariant(applied) : QVariant());
    t.FieldByName(QStringLiteral("End Time")).SetValue(ended.isValid() ? QVariant(ended) : QVariant());
    t.FieldByName(QStringLiteral("ChemicalRate")).SetValue(rate);
    t.FieldByName(QStringLiteral("Area Treated")).SetValue(area);
    return t.Post();
  }

  // Reads a field of the application record the test just appended or posted.
  QVariant Value(const char* field) const { return DM->tblChemicalApplication.FieldByName(QLatin1String(field)).Value(); }

  // Appends a harvest of the current crop dated Date and posts it.
  bool Harvest(const QDate& date) {
    TTable& t = DM->tblHarvestInformation;
    EXPECT_TRUE(t.Append());
    t.FieldByName(QStringLiteral("Machine Operation")).SetAsString(QStringLiteral("Straight Cut"));
    // With no valid date, Date is left as Append set it, which the no-date case uses to check that
    // such a harvest asks nothing.
    if (date.isValid()) t.FieldByName(QStringLiteral("Date")).SetValue(date);
    return t.Post();
  }

  // ID of the Canola crop, as AddCrop returns it.
  qint64 Crop = 0;
};

// One case of the store test: the inputs of an application and the three values expected after its
// Post.
struct TApplicationCase {
  const char* Name;
  const char* Chemical;
  QDate Applied;
  QTime Ended;
  QVariant Rate, Area;
  // Expected Total Amount; an invalid QVariant means the field must be empty.
  QVariant Total;
  QDateTime REIEnds;  // invalid: empty
  QDate PHIEnds;      // invalid: empty
};

// First case worked through: Total is 0.5 × 160 = 80. REI is 12 hours after 14:30 on June 10,
// which is 02:30 on June 11. PHI is 30 days after June 10, which is July 10. The second case has
// no end time, so its 12 hours run from the end of January 31 to noon on February 1; 30 days in a
// leap year reach March 1, and the lower-case name still finds Testchem A.
TEST_F(PesticideRulesTest, StoreWorksOutTotalREIAndPHI) {
  // Testchem C's 48 hours from 20:00 on February 28 pass February 29 and end at 20:00 on March 1.
  // Its 7.5 PHI days count as 8, so the PHI ends March 7. Total stays empty whenever rate or area
  // is missing. Both ends stay empty without a date applied, for a chemical with no REI or PHI,
  // and for one not in the list.
  const TApplicationCase cases[] = {
      {"all inputs", "Testchem A", QDate(2024, 6, 10), QTime(14, 30), 0.5, 160.0, 80.0,
       QDateTime(QDate(2024, 6, 11), QTime(2, 30)), QDate(2024, 7, 10)},
      {"REI from the day's end across a month end", "testchem a", QDate(2024, 1, 31), QTime(), 1.0, QVariant(),
       QVariant(), QDateTime(QDate(2024, 2, 1), QTime(12, 0)), QDate(2024, 3, 1)},
      {"REI across midnight into March of a leap year, a part of a PHI day counts whole", "Testchem C",
       QDate(2024, 2, 28), QTime(20, 0), QVariant(), 40.0, QVariant(), QDateTime(QDate(2024, 3, 1), QTime(20, 0)),
       QDate(2024, 3, 7)},
      {"PHI across a year end", "Testchem A", QDate(2024, 12, 15), QTime(23, 0), 2.0, 10.0, 20.0,
       QDateTime(QDate(2024, 12, 16), QTime(11, 0)), QDate(2025, 1, 14)},
      {"no date applied", "Testchem A", QDate(), QTime(9, 0), 2.0, 10.0, 20.0, QDateTime(), QDate()},
      {"a chemical without REI or PHI", "Testchem B", QDate(2024, 6, 10), QTime(9, 0), 1.0, 10.0, 10.0, QDateTime(),
       QDate()},
      {"a chemical not in the list", "Unlisted", QDate(2024, 6, 10), QTime(9, 0), QVariant(), QVariant(), QVariant(),
       QDateTime(), QDate()},
  };
  for (const TApplicationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // On a failed Post, the texts shown to the user go into the failure message.
    ASSERT_TRUE(AddApplication(QLatin1String(c.Chemical), c.Applied, c.Ended, c.Rate, c.Area))
        << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Value("Total Amount"), c.Total);
    EXPECT_EQ(Value("REI Ends").toDateTime(), c.REIEnds);
    EXPECT_EQ(Value("PHI Ends").toDate(), c.PHIEnds);
  }
}

// Every store works the values out again from what the record holds then.
TEST_F(PesticideRulesTest, ChangedInputsRecomputeOrClearTheValues) {
  // Starts from the first case's inputs: Testchem A, rate 0.5, area 160.
  ASSERT_TRUE(AddApplication(QStringLiteral("Testchem A"), QDate(2024, 6, 10), QTime(14, 30), 0.5, 160.0));
  TTable& t = DM->tblChemicalApplication;
  ASSERT_TRUE(t.Edit());
  t.FieldByName(QStringLiteral("ChemicalRate")).SetAsFloat(0.75);
  t.FieldByName(QStringLiteral("Chemical")).SetAsString(QStringLiteral("Testchem C"));
  // The values follow the new inputs. Total is 0.75 × 160 = 120. Testchem C's 48 hours from 14:30
  // on June 10 end at 14:30 on June 12. Its 7.5 PHI days count as 8, giving June 18.
  ASSERT_TRUE(t.Post());
  EXPECT_EQ(Value("Total Amount"), QVariant(120.0));
  EXPECT_EQ(Value("REI Ends").toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(14, 30)));
  EXPECT_EQ(Value("PHI Ends").toDate(), QDate(2024, 6, 18));

  ASSERT_TRUE(t.Edit());
  t.FieldByName(QStringLiteral("Area Treated")).Clear();
  t.FieldByName(QStringLiteral("Date Applied")).Clear();
  // With no area the total is cleared, and with no date applied neither end can be worked out, so
  // all three become empty.
  ASSERT_TRUE(t.Post());
  EXPECT_FALSE(Value("Total Amount").isValid());
  EXPECT_FALSE(Value("REI Ends").isValid());
  EXPECT_FALSE(Value("PHI Ends").isValid());
}

// A new application starts with the field's size as the area treated.
TEST_F(PesticideRulesTest, ANewApplicationStartsWithTheFieldsSize) {
  // Sets the current field's size and units; the Append that follows copies both into the new
  // application.
  TTable& fields = DM->tblFields;
  ASSERT_TRUE(fields.Edit());
  fields.FieldByName(QStringLiteral("Size")).SetAsFloat(158.5);
  fields.FieldByName(QStringLiteral("Size Units")).SetAsString(QStringLiteral("acres"));
  ASSERT_TRUE(fields.Post());
  ASSERT_TRUE(DM->tblChemicalApplication.Append());
  EXPECT_EQ(Value("Area Treated"), QVariant(158.5));
  EXPECT_EQ(Value("Area Units"), QVariant(QStringLiteral("acres")));
  // Cancel discards the appended record so nothing is stored.
  DM->tblChemicalApplication.Cancel();
}

// A harvest date and whether its Post must show the pre-harvest question.
struct THarvestCase {
  const char* Name;
  QDate Harvested;
  bool Asked;
};

// Two applications: the later end (Testchem A's, July 10) counts, though it was applied first.
TEST_F(PesticideRulesTest, AHarvestInsideThePreHarvestIntervalAsksFirst) {
  ASSERT_TRUE(AddApplication(QStringLiteral("Testchem A"), QDate(2024, 6, 10)));  // PHI ends 2024-07-10
  ASSERT_TRUE(AddApplication(QStringLiteral("Testchem C"), QDate(2024, 6, 20)));  // PHI ends 2024-06-28
  // The question names the application whose PHI ends latest, with both dates in the short date
  // form; the line break is a carriage return.
  const QString question = QStringLiteral("The pre-harvest interval of Testchem A applied on ") +
                           FormatShortDate(QDate(2024, 6, 10)) + QStringLiteral(" ends on ") +
                           FormatShortDate(QDate(2024, 7, 10)) + QStringLiteral(".\rSave this harvest record anyway?");
  // July 9 is inside the interval and asks; on July 10 itself the interval is over, so the end day
  // does not count as inside it.
  const THarvestCase cases[] = {
      {"before the end", QDate(2024, 7, 9), true},
      {"on the end", QDate(2024, 7, 10), false},
      {"after the end", QDate(2024, 8, 1), false},
      {"no date", QDate(), false},
  };
  for (const THarvestCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Ui.Clear();
    // Yes is queued for the question; when no question is asked, the answer is left unused.
    Ui.Answers = {TMsgAnswer::Yes};
    EXPECT_TRUE(Harvest(c.Harvested));
    EXPECT_EQ(Ui.Texts(), c.Asked ? QStringList{question} : QStringList());
  }
  // Four records: the case that asked was answered Yes, so every harvest was stored.
  EXPECT_EQ(Rows(QStringLiteral("HarvestInformation.db")), 4);

  // No keeps the record in editing and stores nothing.
  Ui.Clear();
  Ui.Answers = {TMsgAnswer::No};
  EXPECT_FALSE(Harvest(QDate(2024, 7, 1)));
  EXPECT_EQ(Ui.Texts(), QStringList{question});
  // Post returned false and the record stays in insert state with the typed date; Cancel then
  // drops it.
  EXPECT_EQ(DM->tblHarvestInformation.State(), TTableState::dsInsert);
  EXPECT_EQ(DM->tblHarvestInformation.FieldByName(QStringLiteral("Date")).Value().toDate(), QDate(2024, 7, 1));
  DM->tblHarvestInformation.Cancel();
  EXPECT_EQ(Rows(QStringLiteral("HarvestInformation.db")), 4);
}

TEST_F(PesticideRulesTest, ACropWithoutApplicationsHarvestsWithoutAQuestion) {
  ASSERT_TRUE(AddApplication(QStringLiteral("Testchem A"), QDate(2024, 6, 10)));
  // The Testchem A application belongs to Canola. The harvest is recorded on Wheat, so a date
  // inside Canola's interval asks nothing.
  AddCrop(QStringLiteral("Wheat"), QDate(2024, 5, 12));  // the current crop now
  EXPECT_TRUE(Harvest(QDate(2024, 6, 11)));
  EXPECT_TRUE(Ui.Texts().isEmpty()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

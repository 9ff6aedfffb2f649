// Creating tables and changing their structure without losing rows.
#include <QFile>
#include <QFileInfo>

#include "EngineTestUtil.h"

namespace {

TEST_F(TEngineTest, CreateTableRefusesBadDefinitionsAndLeavesNoFile) {
  const QString file = Path(QStringLiteral("New.db"));
  // Each definition is refused. A and a clash because field names are compared without case, an
  // Alpha field needs a size above 0, and an index must name existing fields.
  const std::vector<std::pair<const char*, std::function<void()>>> cases{
      {"unknown type", [&] { CreateTable(file, {FD("A", TFieldType::ftUnknown)}); }},
      {"twice", [&] { CreateTable(file, {FD("A", TFieldType::ftShort), FD("a", TFieldType::ftShort)}); }},
      {"alpha without size", [&] { CreateTable(file, {FD("A", TFieldType::ftAlpha, 0)}); }},
      {"index on missing field", [&] { CreateTable(file, {FD("A", TFieldType::ftShort)}, {Secondary("SI_B", "B")}); }},
      {"no fields", [&] { CreateTable(file, {}); }},
  };
  // The file must be absent after every failure. Otherwise the next case would meet an existing
  // file, which is refused on its own.
  for (const auto& [name, make] : cases) {
    EXPECT_THROW(make(), EDatabaseError) << name;
    EXPECT_FALSE(QFileInfo::exists(file)) << name;
  }
  // The second MakeFields finds Fields.DB already there and throws instead of overwriting it.
  MakeFields();
  EXPECT_THROW(MakeFields(), EDatabaseError) << "an existing file is never overwritten";
}

// T.db holds an ID key and one value field with its own SI_Value index, so a field change can be
// checked together with the index that covers it.
class FieldRows : public TEngineTest {
protected:
  void Make(const TFieldDef& value) {
    CreateTable(Path(QStringLiteral("T.db")), {FD("ID", TFieldType::ftLongInt), value},
                {Primary(QStringLiteral("ID")), Secondary(QStringLiteral("SI_Value"), value.Name)});
  }
  void Add(int id, const QString& value) {
    TTable t(&Db, QStringLiteral("T.db"));
    t.Open();
    // Fields(1) counts from 0, so it is the second field, the value field. TTableStructure
    // positions count from 1, and there the same field is 2.
    AddRow(t, {{"ID", id}, {t.Fields(1).FieldName(), value}});
  }
  QStringList Values(const QString& field) {
    TTable t(&Db, QStringLiteral("T.db"));
    t.Open();
    return Column(t, field);
  }
};

// One field change: rows are written under From and read back under To, as text in both lists.
struct TReplaceCase {
  friend void PrintTo(const TReplaceCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  TFieldDef From;
  QStringList Stored;
  TFieldDef To;
  QStringList Expected;
};

class ReplaceField : public FieldRows, public ::testing::WithParamInterface<TReplaceCase> {};

TEST_P(ReplaceField, KeepsEveryRowConverted) {
  const TReplaceCase& c = GetParam();
  // Rows get IDs from 1 in list order.
  Make(c.From);
  for (int i = 0; i < c.Stored.size(); ++i) Add(i + 1, c.Stored[i]);
  TTableStructure s(Path(QStringLiteral("T.db")));
  ASSERT_EQ(s.FieldPosition(c.From.Name), 2);
  // The failing changes below throw from Apply, not from ReplaceField. A fresh TTableStructure
  // read afterwards shows what the file now holds.
  s.ReplaceField(2, c.To);
  s.Apply(true);
  TTableStructure again(Path(QStringLiteral("T.db")));
  EXPECT_EQ(again.Field(2), c.To);
  EXPECT_EQ(Values(c.To.Name), c.Expected);
  TIndexDef index;
  // The index that covered the old field now covers the new one, even when the field is renamed,
  // and keeps the name SI_Value.
  ASSERT_TRUE(again.FindIndexForFields(c.To.Name, index)) << "the index follows the field";
  EXPECT_EQ(index.Name, QStringLiteral("SI_Value"));
}

// Returns a copy of f with Required and the minimum, maximum and default text set.
TFieldDef Checked(TFieldDef f, bool required, const char* min, const char* max, const char* def) {
  f.Required = required;
  f.MinValue = QString::fromLatin1(min);
  f.MaxValue = QString::fromLatin1(max);
  f.DefaultValue = QString::fromLatin1(def);
  return f;
}

// For example, DateToTimestamp turns the date 2024-01-02 into midnight of that day. ChecksAdded
// adds required, 0..10 and default 1 to a field whose one row already holds 5, inside those
// limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceField,
    ::testing::Values(
        TReplaceCase{"AlphaGrows", FD("V", TFieldType::ftAlpha, 3), {"abc", ""}, FD("V", TFieldType::ftAlpha, 30), {"abc", ""}},
        TReplaceCase{"AlphaToLong", FD("V", TFieldType::ftAlpha, 10), {"12", "-3"}, FD("V", TFieldType::ftLongInt), {"12", "-3"}},
        TReplaceCase{"LongToAlpha", FD("V", TFieldType::ftLongInt), {"42", "7"}, FD("V", TFieldType::ftAlpha, 5), {"42", "7"}},
        TReplaceCase{"NumberToAlpha", FD("V", TFieldType::ftNumber), {"2.5"}, FD("V", TFieldType::ftAlpha, 10), {"2.5"}},
        TReplaceCase{"AlphaToDate", FD("V", TFieldType::ftAlpha, 10), {"2024-01-02"}, FD("V", TFieldType::ftDate), {"2024-01-02"}},
        TReplaceCase{"DateToTimestamp", FD("V", TFieldType::ftDate), {"2024-01-02"}, FD("V", TFieldType::ftTimestamp),
                     {"2024-01-02 00:00:00"}},
        TReplaceCase{"Renamed", FD("Old", TFieldType::ftAlpha, 10), {"x", "y"}, FD("New", TFieldType::ftAlpha, 10), {"x", "y"}},
        TReplaceCase{"ChecksAdded", FD("V", TFieldType::ftNumber), {"5"},
                     Checked(FD("V", TFieldType::ftNumber), true, "0", "10", "1"), {"5"}},
        TReplaceCase{"AlphaToMemo", FD("V", TFieldType::ftAlpha, 10), {"memo"}, FD("V", TFieldType::ftMemo, 240), {"memo"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FieldRows, AValueTheNewTypeCannotHoldLeavesTheFileAsItWas) {
  Make(FD("V", TFieldType::ftAlpha, 10));
  Add(1, QStringLiteral("12"));
  Add(2, QStringLiteral("twelve"));
  // "12" converts to a number and fits in 3 characters, but "twelve" does neither, so both changes
  // fail on it. Each change starts from a fresh TTableStructure read from the file.
  for (const TFieldDef& to : {FD("V", TFieldType::ftLongInt), FD("V", TFieldType::ftAlpha, 3)}) {
    TTableStructure s(Path(QStringLiteral("T.db")));
    s.ReplaceField(2, to);
    try {
      s.Apply(true);
      ADD_FAILURE() << "applied";
    } catch (const EDatabaseError& e) {
      // The message names the value that could not be converted.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("twelve"))) << e.what();
    }
    // After the failure, both the field definition and the two rows are exactly as they were.
    EXPECT_EQ(TTableStructure(Path(QStringLiteral("T.db"))).Field(2), FD("V", TFieldType::ftAlpha, 10));
    EXPECT_EQ(Values(QStringLiteral("V")), (QStringList{"12", "twelve"}));
  }
}

TEST_F(FieldRows, AppendedFieldComesLastEmptyAndTakesItsChecks) {
  Make(FD("V", TFieldType::ftAlpha, 10));
  Add(1, QStringLiteral("a"));
  TTableStructure s(Path(QStringLiteral("T.db")));
  const TFieldDef extra = Checked(FD("Extra", TFieldType::ftShort), false, "1", "9", "5");
  // A second field named extra differs only in case and is refused at once, before Apply.
  s.AppendField(extra);
  EXPECT_THROW(s.AppendField(FD("extra", TFieldType::ftShort)), EDatabaseError);
  s.Apply(false);
  EXPECT_EQ(s.FieldCount(), 3);
  EXPECT_EQ(TTableStructure(Path(QStringLiteral("T.db"))).Field(3), extra);
  TTable t(&Db, QStringLiteral("T.db"));
  t.Open();
  // Rows that existed before the change get null in the new field. The default 5 only fills rows
  // appended afterwards.
  EXPECT_TRUE(t.FieldByName(QStringLiteral("Extra")).IsNull());
  EXPECT_EQ(t.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("a"));
  ASSERT_TRUE(t.Append());
  EXPECT_EQ(t.FieldByName(QStringLiteral("Extra")).AsInteger(), 5);
  // Cancel drops the appended row, but t stays open, and that open table is what makes the next
  // Apply fail.
  t.Cancel();
  TTableStructure busy(Path(QStringLiteral("T.db")));
  busy.AppendField(FD("More", TFieldType::ftShort));
  try {
    busy.Apply();
    ADD_FAILURE() << "changed an open table";
  } catch (const EDatabaseError& e) {
    // An open table blocks the structure change with ekLocked, not with a generic error.
    EXPECT_EQ(e.Kind(), EDatabaseError::ekLocked);
  }
}

TEST_F(FieldRows, IndexesAreListedFoundAddedAndDeleted) {
  CreateTable(Path(QStringLiteral("T.db")),
              {FD("ID", TFieldType::ftLongInt), FD("A", TFieldType::ftAlpha, 10), FD("B", TFieldType::ftAlpha, 10)},
              {Primary(QStringLiteral("ID")), Secondary(QStringLiteral("SI_AB"), QStringLiteral("A;B"))});
  Add(1, QStringLiteral("x"));
  Add(2, QStringLiteral("x"));
  TTableStructure s(Path(QStringLiteral("T.db")));
  // IndexNames lists only the named secondary indexes. Indexes also holds the primary one, which
  // comes first.
  EXPECT_EQ(s.IndexNames(), QStringList{"SI_AB"});
  ASSERT_EQ(s.Indexes().size(), 2);
  EXPECT_TRUE(s.Indexes()[0].IsPrimary());
  TIndexDef found;
  // The field match ignores case and accepts an index whose field list merely starts with the
  // field, as SI_AB over A;B does.
  ASSERT_TRUE(s.FindIndexForFields(QStringLiteral("a"), found)) << "an index whose fields start with it";
  EXPECT_EQ(found.Name, QStringLiteral("SI_AB"));
  s.AddIndex(Secondary(QStringLiteral("SI_A"), QStringLiteral("A")));
  ASSERT_TRUE(s.FindIndexForFields(QStringLiteral("A"), found));
  EXPECT_EQ(found.Name, QStringLiteral("SI_A")) << "the exact field list wins";
  // Index names are compared without case, so si_a clashes with SI_A. An index on a missing field
  // is refused too.
  EXPECT_THROW(s.AddIndex(Secondary(QStringLiteral("si_a"), QStringLiteral("B"))), EDatabaseError);
  EXPECT_THROW(s.AddIndex(Secondary(QStringLiteral("SI_X"), QStringLiteral("Nope"))), EDatabaseError);
  // An empty name selects the primary index, so after this call no index covers ID.
  s.DeleteIndex(QString());
  EXPECT_FALSE(s.FindIndexForFields(QStringLiteral("ID"), found));
  try {
    // Both rows hold A = "x", so a unique index on A is checked against the stored rows and
    // refused as a key violation.
    s.AddIndex(Primary(QStringLiteral("A")));
    ADD_FAILURE() << "a unique index over duplicates";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekKeyViolation);
  }
  s.AddIndex(Primary(QStringLiteral("ID")));
  s.DeleteIndex(QStringLiteral("SI_AB"));
  EXPECT_EQ(s.IndexNames(), QStringList{"SI_A"});
  // Deleting an index that is already gone throws. The rows themselves survive every index change.
  EXPECT_THROW(s.DeleteIndex(QStringLiteral("SI_AB")), EDatabaseError);
  EXPECT_EQ(Values(QStringLiteral("A")), (QStringList{"x", "x"}));
}

}  // namespace

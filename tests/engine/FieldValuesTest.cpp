// Field types, the Alpha length rule, validity checks and texts that must come back unchanged.
#include <sqlite3.h>

#include <QDate>

#include "EngineTestUtil.h"

namespace {

// Fixture with one column of each field type, plus three columns that carry checks: a required
// Alpha 10, a "Rate" number bounded to 0..100, and a one-letter "Flag" defaulting to "N". The
// table is opened before each test starts.
class AllTypes : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    TFieldDef required = FD("Required Text", TFieldType::ftAlpha, 10);
    required.Required = true;
    TFieldDef bounded = FD("Rate", TFieldType::ftNumber);
    bounded.MinValue = QStringLiteral("0");
    bounded.MaxValue = QStringLiteral("100");
    TFieldDef flag = FD("Flag", TFieldType::ftAlpha, 1);
    flag.DefaultValue = QStringLiteral("N");
    // The definition has 19 fields in all, and HostileAndLargeTextsComeBackUnchanged checks
    // FieldCount against that number, so adding a column here means updating that test.
    CreateTable(Path(QStringLiteral("Types.db")),
                {FD("ID", TFieldType::ftAutoInc), FD("Alpha", TFieldType::ftAlpha, 5), required, bounded, flag,
                 FD("Money", TFieldType::ftMoney), FD("Short", TFieldType::ftShort), FD("Long", TFieldType::ftLongInt),
                 FD("BCD", TFieldType::ftBCD), FD("Date", TFieldType::ftDate), FD("Time", TFieldType::ftTime),
                 FD("Stamp", TFieldType::ftTimestamp), FD("Memo", TFieldType::ftMemo, 240),
                 FD("FmtMemo", TFieldType::ftFmtMemo, 240), FD("Graphic", TFieldType::ftGraphic),
                 FD("OLE", TFieldType::ftOLE), FD("Logical", TFieldType::ftLogical), FD("Binary", TFieldType::ftBinary),
                 FD("Bytes", TFieldType::ftBytes, 4)},
                {Primary(QStringLiteral("ID"))});
    T.Open();
  }

  // Opens a new row and fills "Required Text" so that a later Post does not fail its required
  // check. The Required case of ValidityCheck calls this and then clears the field again.
  void Start() {
    ASSERT_TRUE(T.Append());
    T.FieldByName(QStringLiteral("Required Text")).SetAsString(QStringLiteral("x"));
  }

  // The table is opened by the bare name "Types". RefusedValue expects error messages to carry the
  // full path of Types.db, so the name must resolve to that file.
  TTable T{&Db, QStringLiteral("Types")};
};

// A value written through the text form comes back, after a reopen, as the same text.
struct TRoundTrip {
  // Lets gtest print only the field name when a case fails, instead of a byte dump of the struct.
  friend void PrintTo(const TRoundTrip& c, std::ostream* os) { *os << c.Field; }
  const char* Field;
  QString Written;
  QString Read;
};

class TextForm : public AllTypes, public ::testing::WithParamInterface<TRoundTrip> {};

// The value is written as text, posted, and then read back after a close and reopen, so the check
// covers what was stored rather than the record buffer. Read may differ from Written: a Logical
// written as "yes" reads back "True".
TEST_P(TextForm, SurvivesStoreAndReopen) {
  Start();
  T.FieldByName(QString::fromLatin1(GetParam().Field)).SetAsString(GetParam().Written);
  ASSERT_TRUE(T.Post());
  T.Close();
  T.Open();
  EXPECT_EQ(T.FieldByName(QString::fromLatin1(GetParam().Field)).AsString(), GetParam().Read);
}

// Each name gets its index appended because "Alpha" appears twice and gtest needs unique names.
// The Bytes case holds a 0x01 byte that must come back as it went in, and an empty Alpha must read
// back as an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextForm,
    ::testing::Values(TRoundTrip{"Alpha", "abcde", "abcde"}, TRoundTrip{"Money", "12.5", "12.5"},
                      TRoundTrip{"Short", "-32768", "-32768"}, TRoundTrip{"Long", "2147483647", "2147483647"},
                      TRoundTrip{"BCD", "0.1", "0.1"}, TRoundTrip{"Date", "2024-02-29", "2024-02-29"},
                      TRoundTrip{"Time", "23:59:58", "23:59:58"}, TRoundTrip{"Stamp", "2024-05-01 07:08:09", "2024-05-01 07:08:09"},
                      TRoundTrip{"Logical", "yes", "True"}, TRoundTrip{"Bytes", "ab\x01z", "ab\x01z"},
                      TRoundTrip{"Alpha", "", ""}, TRoundTrip{"Flag", "Y", "Y"}),
    [](const auto& info) { return std::string(info.param.Field) + std::to_string(info.index); });

// Checks typed setters and getters on a just-posted row, without reopening. The timestamp keeps
// its 9 milliseconds. The Graphic bytes are built with an explicit length of 3, so the 0x00 byte
// is kept rather than ending the literal.
TEST_F(AllTypes, TypedAccessorsAndNulls) {
  Start();
  T.FieldByName(QStringLiteral("Stamp")).SetAsDateTime(QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8, 9)));
  T.FieldByName(QStringLiteral("Long")).SetAsInteger(-5);
  T.FieldByName(QStringLiteral("Rate")).SetAsFloat(2.25);
  T.FieldByName(QStringLiteral("Graphic")).SetAsBytes(QByteArray("\x00\xff\x10", 3));
  ASSERT_TRUE(T.Post());
  EXPECT_EQ(T.FieldByName(QStringLiteral("Stamp")).AsDateTime(), QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8, 9)));
  EXPECT_EQ(T.FieldByName(QStringLiteral("Long")).AsInteger(), -5);
  EXPECT_EQ(T.FieldByName(QStringLiteral("Long")).AsString(), QStringLiteral("-5"));
  EXPECT_DOUBLE_EQ(T.FieldByName(QStringLiteral("Rate")).AsFloat(), 2.25);
  EXPECT_EQ(T.FieldByName(QStringLiteral("Graphic")).AsBytes(), QByteArray("\x00\xff\x10", 3));
  // The value is 1 only because this is the first row stored in a fresh table.
  EXPECT_EQ(T.FieldByName(QStringLiteral("ID")).AsInteger(), 1) << "autoincrement given on store";
  EXPECT_EQ(T.FieldByName(QStringLiteral("Flag")).AsString(), QStringLiteral("N")) << "default filled on insert";
  // "Date" was never set, so it is null. Its null reads as 0 through AsInteger and as an invalid
  // QDateTime through AsDateTime.
  EXPECT_TRUE(T.FieldByName(QStringLiteral("Date")).IsNull());
  EXPECT_EQ(T.FieldByName(QStringLiteral("Date")).AsInteger(), 0);
  EXPECT_FALSE(T.FieldByName(QStringLiteral("Date")).AsDateTime().isValid());
  // Clear followed by a stored edit must leave the field null, not zero.
  ASSERT_TRUE(T.Edit());
  T.FieldByName(QStringLiteral("Long")).Clear();
  ASSERT_TRUE(T.Post());
  EXPECT_TRUE(T.FieldByName(QStringLiteral("Long")).IsNull());
}

// A number field holding text written by another program: AsInteger and AsFloat parse the
// text and raise when it is not a number, instead of reading 0.
TEST_F(AllTypes, AsIntegerOfTextWrittenByAnotherProgram) {
  // The row is stored and the table closed before the file is changed directly through SQLite. The
  // test then reopens the table so it reads the raw texts written into the number columns of the
  // "data" table.
  Start();
  ASSERT_TRUE(T.Post());
  T.Close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(Path(QStringLiteral("Types.db")).toUtf8().constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE data SET \"Long\" = 'abc', \"Short\" = '12abc', \"Rate\" = 'many', \"Alpha\" = '7'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  T.Open();
  // "12abc" starts with digits and must still raise rather than read as 12. The streamed field
  // name shows which of the three fields failed.
  for (const char* field : {"Long", "Short", "Rate"}) EXPECT_THROW(T.FieldByName(QString::fromLatin1(field)).AsInteger(), EDatabaseError) << field;
  EXPECT_THROW(T.FieldByName(QStringLiteral("Rate")).AsFloat(), EDatabaseError);
  // A text field holding digits does convert: "7" reads as 7.
  EXPECT_EQ(T.FieldByName(QStringLiteral("Alpha")).AsInteger(), 7);
}

// Values a field cannot hold are refused when written; nothing is cut or guessed.
struct TRefusal {
  friend void PrintTo(const TRefusal& c, std::ostream* os) { *os << c.Field; }
  const char* Field;
  QString Value;
  const char* Cause;
};

class RefusedValue : public AllTypes, public ::testing::WithParamInterface<TRefusal> {};

// "Alpha" is set to "ok" before the refused write. Afterwards it must still read "ok", so a
// refused write leaves no partial change behind. The error must be of validation kind and name the
// field, the cause and the file path.
TEST_P(RefusedValue, NamesTheFieldAndKeepsTheOldValue) {
  Start();
  T.FieldByName(QStringLiteral("Alpha")).SetAsString(QStringLiteral("ok"));
  try {
    T.FieldByName(QString::fromLatin1(GetParam().Field)).SetAsString(GetParam().Value);
    ADD_FAILURE() << "accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekValidation);
    EXPECT_TRUE(e.Message().contains(QString::fromLatin1(GetParam().Field))) << e.what();
    EXPECT_TRUE(e.Message().contains(QString::fromLatin1(GetParam().Cause))) << e.what();
    EXPECT_TRUE(e.Message().contains(Path(QStringLiteral("Types.db")))) << e.what();
  }
  EXPECT_EQ(T.FieldByName(QStringLiteral("Alpha")).AsString(), QStringLiteral("ok"));
}

// Six non-ASCII letters overflow Alpha 5, and the message counts characters (6), not bytes. "2.5"
// is refused for an integer field rather than cut to 2. "1,5" is refused for Money, so a comma is
// not taken as a decimal sign. 30 February is refused as a date. Bytes of size 4 refuses 5
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedValue,
    ::testing::Values(TRefusal{"Alpha", "abcdef", "too long"}, TRefusal{"Alpha", QString::fromUtf8("ÄÖÜßéè"), "6 characters, at most 5"},
                      TRefusal{"Short", "40000", "out of range"}, TRefusal{"Long", "12abc", "not a valid integer"},
                      TRefusal{"Long", "2.5", "not a valid integer"}, TRefusal{"Money", "1,5", "not a valid floating point"},
                      TRefusal{"Date", "2023-02-30", "not a valid date"}, TRefusal{"Logical", "maybe", "not a valid logical"},
                      TRefusal{"Bytes", "12345", "too long"}),
    [](const auto& info) { return std::string(info.param.Field) + std::to_string(info.index); });

// "Ängel" is 5 characters but 6 bytes in UTF-8. Storing it in Alpha 5 succeeds, which shows the
// limit is measured in characters.
TEST_F(AllTypes, AlphaLimitCountsCharactersNotBytes) {
  Start();
  T.FieldByName(QStringLiteral("Alpha")).SetAsString(QString::fromUtf8("Ängel"));
  ASSERT_TRUE(T.Post());
  EXPECT_EQ(T.FieldByName(QStringLiteral("Alpha")).AsString(), QString::fromUtf8("Ängel"));
}

// Checks kept with the field are enforced on store and go through the post-error event.
struct TCheckCase {
  friend void PrintTo(const TCheckCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  const char* Field;
  const char* Value;  // nullptr: clear it
  const char* Cause;
};

class ValidityCheck : public AllTypes, public ::testing::WithParamInterface<TCheckCase> {};

// The handler records the message and answers daAbort. Post must then return false, leave the row
// in insert state and store nothing, so RecordCount stays 0.
TEST_P(ValidityCheck, FailsTheStoreIntoPostError) {
  Start();
  if (GetParam().Value) T.FieldByName(QString::fromLatin1(GetParam().Field)).SetAsString(QString::fromLatin1(GetParam().Value));
  else T.FieldByName(QString::fromLatin1(GetParam().Field)).Clear();
  QString seen;
  T.OnPostError = [&](TTable&, const std::exception& e, TDataAction& action) {
    seen = QString::fromUtf8(e.what());
    action = TDataAction::daAbort;
  };
  EXPECT_FALSE(T.Post());
  EXPECT_TRUE(seen.contains(QString::fromLatin1(GetParam().Cause))) << seen.toStdString();
  EXPECT_EQ(T.State(), TTableState::dsInsert);
  EXPECT_EQ(T.RecordCount(), 0);
}

// -0.5 is just under the minimum 0 and 100.01 just over the maximum 100. The expected message
// quotes each bound as given in the field definition.
INSTANTIATE_TEST_SUITE_P(Cases, ValidityCheck,
                         ::testing::Values(TCheckCase{"Required", "Required Text", nullptr, "must have a value"},
                                           TCheckCase{"BelowMinimum", "Rate", "-0.5", "less than the minimum 0"},
                                           TCheckCase{"AboveMaximum", "Rate", "100.01", "greater than the maximum 100"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Texts that look like SQL, binary junk, long memos and non-Latin letters are data, nothing else.
TEST_F(AllTypes, HostileAndLargeTextsComeBackUnchanged) {
  // Holds every code point from 1 through 255. Code point 0 is left out.
  QString junk;
  for (int c = 1; c < 256; ++c) junk += QChar(c);
  const QStringList memos{QStringLiteral("'); DROP TABLE data; --"), QStringLiteral("\" OR \"1\"=\"1"),
                          QStringLiteral("a;b;c -- d /* e */"), junk, QString(10000, QLatin1Char('x')) + QStringLiteral("end"),
                          QString::fromUtf8("Поле № 7 — 北の畑 — حقل 🌾")};
  // Each text goes into a new row, since Start appends each time. After the reopen, the test
  // expects the rows to come back in the order they were inserted.
  for (const QString& m : memos) {
    Start();
    T.FieldByName(QStringLiteral("Memo")).SetAsString(m);
    T.FieldByName(QStringLiteral("FmtMemo")).SetAsString(m);
    ASSERT_TRUE(T.Post());
  }
  T.Close();
  T.Open();
  QStringList back = Column(T, QStringLiteral("Memo"));
  EXPECT_EQ(back, memos);
  EXPECT_EQ(Column(T, QStringLiteral("FmtMemo")), memos);
  // All 19 defined fields are still present after the hostile texts were stored.
  EXPECT_EQ(T.FieldCount(), 19);
}

}  // namespace

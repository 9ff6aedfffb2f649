// What a data source tells the controls and rules bound to it.
#include "EngineTestUtil.h"
#include "eDataSource.h"

namespace {

// Rows North and South are added and the cursor set to the first before the handlers connect, so
// setup's own signals never reach Log.
class Signals : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    MakeFields();
    T.Open();
    AddRow(T, {{"Field ID", 1}, {"Field Name", "North"}});
    AddRow(T, {{"Field ID", 2}, {"Field Name", "South"}});
    T.First();
    QObject::connect(&Source, &TDataSource::RecordChanged,
                     [this] { Log << QStringLiteral("record:%1:%2").arg(int(Source.State())).arg(T.RecNo()); });
    QObject::connect(&Source, &TDataSource::StateChanged, [this] { Log << QStringLiteral("state:%1").arg(int(T.State())); });
    QObject::connect(&Source, &TDataSource::FieldChanged, [this](TField* f) {
      // A field line holds the field name, its new value and the source state.
      Log << QStringLiteral("field:%1:%2:%3").arg(f->FieldName(), f->AsString()).arg(int(Source.State()));
    });
  }
  // T is declared before Source, so the source is built after its table and destroyed before it.
  TTable T{&Db, QStringLiteral("Fields.DB")};
  TDataSource Source{&T};
  QStringList Log;
};

struct TSignalCase {
  friend void PrintTo(const TSignalCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  std::function<void(TTable&)> Action;
  QStringList Expected;
};

class SignalsFor : public Signals, public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(SignalsFor, Action) {
  GetParam().Action(T);
  EXPECT_EQ(Log, GetParam().Expected);
}

// States: 1 browse, 2 edit, 3 insert, 0 closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalsFor,
    ::testing::Values(
        TSignalCase{"Next", [](TTable& t) { t.Next(); }, {"record:1:2"}},
        TSignalCase{"PriorAtBeginningDoesNothing", [](TTable& t) { t.Prior(); }, {}},
        TSignalCase{"NextPastEndSetsTheMarkOnce", [](TTable& t) { t.Next(); t.Next(); t.Next(); }, {"record:1:2", "record:1:2"}},
        TSignalCase{"EditAndWrite",
                    [](TTable& t) {
                      // Edit logs the move to state 2 before the field write logs its value.
                      t.Edit();
                      t.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("East"));
                    },
                    {"state:2", "field:Field Name:East:2"}},
        TSignalCase{"Post",
                    [](TTable& t) {
                      t.Edit();
                      t.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Zed"));
                      // Post logs the return to browse, then a record signal at record 1.
                      t.Post();
                    },
                    {"state:2", "field:Field Name:Zed:2", "state:1", "record:1:1"}},
        TSignalCase{"InsertThenCancel", [](TTable& t) { t.Insert(); t.Cancel(); }, {"state:3", "record:3:0", "state:1", "record:1:1"}},
        TSignalCase{"Delete", [](TTable& t) { t.Delete(); }, {"state:1", "record:1:1"}},
        TSignalCase{"Close", [](TTable& t) { t.Close(); }, {"state:0", "record:0:0"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Signals, DisabledSourceStaysQuietAndADestroyedSourceIsForgotten) {
  // A disabled source emits none of its signals.
  Source.SetEnabled(false);
  T.Next();
  EXPECT_TRUE(Log.isEmpty());
  {
    TDataSource extra(&T);
    // A second source registers with the table, and leaving this scope removes it again.
    EXPECT_EQ(T.DataSources().size(), 2);
  }
  EXPECT_EQ(T.DataSources().size(), 1);
  T.Prior();
  EXPECT_TRUE(Log.isEmpty());
}

}  // namespace

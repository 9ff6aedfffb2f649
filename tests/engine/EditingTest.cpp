// States, auto-post, events and post errors of the table object.
#include <stdexcept>

#include "EngineTestUtil.h"
#include "pExceptions.h"

namespace {

// The table is opened ordered by SI_FieldName, with rows A (ID 1) and B (ID 2), and the cursor on
// A.
class TwoFields : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    MakeFields();
    T.SetDatabase(&Db);
    T.SetTableName(QStringLiteral("Fields.DB"));
    T.SetIndexName(QStringLiteral("SI_FieldName"));
    T.Open();
    AddRow(T, {{QStringLiteral("Field ID"), 1}, {QStringLiteral("Field Name"), QStringLiteral("A")}});
    AddRow(T, {{QStringLiteral("Field ID"), 2}, {QStringLiteral("Field Name"), QStringLiteral("B")}});
    T.First();
  }

  // Reads the names through a fresh table object, so the result shows what is stored, not what T
  // holds in its buffer.
  QStringList Names() {
    TTable check(&Db, QStringLiteral("fields.db"));
    check.SetIndexName(QStringLiteral("SI_FieldName"));
    check.Open();
    return Column(check, QStringLiteral("Field Name"));
  }

  TTable T;
};

// What happens to a pending edit or insert when the table moves, inserts, refreshes or closes.
struct TAutoPostCase {
  friend void PrintTo(const TAutoPostCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  char Pending;  // 'E' changed edit, 'e' unchanged edit, 'I' changed insert, 'i' unchanged insert
  char Trigger;  // 'N' next, 'L' last, 'F' first, 'I' insert, 'R' refresh, 'C' close
  QStringList Expected;
};

class AutoPost : public TwoFields, public ::testing::WithParamInterface<TAutoPostCase> {};

TEST_P(AutoPost, PostsChangedAndDropsUnchanged) {
  const TAutoPostCase& c = GetParam();
  if (c.Pending == 'E' || c.Pending == 'e') {
    ASSERT_TRUE(T.Edit());
    // Only 'E' changes a field; 'e' leaves the edit unchanged.
    if (c.Pending == 'E') T.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("A2"));
  } else {
    ASSERT_TRUE(T.Insert());
    // 'I' fills ID 3 and name C; 'i' leaves the new record untouched.
    if (c.Pending == 'I') {
      T.FieldByName(QStringLiteral("Field ID")).SetAsInteger(3);
      T.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("C"));
    }
  }
  switch (c.Trigger) {
    case 'N': T.Next(); break;
    case 'L': T.Last(); break;
    case 'F': T.First(); break;
    // Inserting while an insert or edit is pending must end in insert state on the new record.
    case 'I': ASSERT_TRUE(T.Insert()); break;
    case 'R': T.Refresh(); break;
    case 'C': T.Close(); break;
  }
  if (c.Trigger == 'I') EXPECT_EQ(T.State(), TTableState::dsInsert);
  else if (c.Trigger == 'C') EXPECT_EQ(T.State(), TTableState::dsInactive);
  else EXPECT_EQ(T.State(), TTableState::dsBrowse);
  // Changed edits and inserts are stored by every trigger except Close, which drops them;
  // unchanged ones leave the data as it was.
  EXPECT_EQ(Names(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPost,
    ::testing::Values(TAutoPostCase{"ChangedEditOnNext", 'E', 'N', {"A2", "B"}},
                      TAutoPostCase{"ChangedEditOnInsert", 'E', 'I', {"A2", "B"}},
                      TAutoPostCase{"ChangedEditOnRefresh", 'E', 'R', {"A2", "B"}},
                      TAutoPostCase{"ChangedEditDroppedOnClose", 'E', 'C', {"A", "B"}},
                      TAutoPostCase{"UnchangedEditOnLast", 'e', 'L', {"A", "B"}},
                      TAutoPostCase{"ChangedInsertOnFirst", 'I', 'F', {"A", "B", "C"}},
                      TAutoPostCase{"ChangedInsertOnInsert", 'I', 'I', {"A", "B", "C"}},
                      TAutoPostCase{"ChangedInsertDroppedOnClose", 'I', 'C', {"A", "B"}},
                      TAutoPostCase{"UnchangedInsertDroppedOnNext", 'i', 'N', {"A", "B"}},
                      TAutoPostCase{"UnchangedInsertDroppedOnInsert", 'i', 'I', {"A", "B"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TwoFields, PostedRowTakesItsPlaceInTheOrderAndBecomesCurrent) {
  // "AA" sorts between A and B under SI_FieldName, so the posted row becomes record 2.
  AddRow(T, {{QStringLiteral("Field ID"), 3}, {QStringLiteral("Field Name"), QStringLiteral("AA")}});
  EXPECT_EQ(T.RecNo(), 2);
  EXPECT_EQ(T.RecordCount(), 3);
  ASSERT_TRUE(T.Edit());
  T.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Z"));
  ASSERT_TRUE(T.Post());
  // Renamed to Z, the row moves to the end and stays current as record 3.
  EXPECT_EQ(T.RecNo(), 3);
  EXPECT_EQ(T.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("Z"));
  EXPECT_EQ(Column(T, QStringLiteral("Field Name")), (QStringList{"A", "B", "Z"}));
}

TEST_F(TwoFields, CancelRestoresAndDeleteOfNewRecordJustDropsIt) {
  int beforeDelete = 0;
  T.BeforeDelete = [&](TTable&) { ++beforeDelete; };
  ASSERT_TRUE(T.Edit());
  T.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("X"));
  // Cancel restores the field's stored value, A.
  T.Cancel();
  EXPECT_EQ(T.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("A"));
  ASSERT_TRUE(T.Insert());
  T.FieldByName(QStringLiteral("Field ID")).SetAsInteger(7);
  // Deleting an unposted new record just drops it: BeforeDelete does not run and the count stays
  // 2.
  ASSERT_TRUE(T.Delete());
  EXPECT_EQ(beforeDelete, 0);
  EXPECT_EQ(T.State(), TTableState::dsBrowse);
  EXPECT_EQ(T.RecordCount(), 2);
  // This delete removes A from the file, fires BeforeDelete once and leaves the cursor on B.
  ASSERT_TRUE(T.Delete());
  EXPECT_EQ(beforeDelete, 1);
  EXPECT_EQ(Names(), QStringList{"B"});
  EXPECT_EQ(T.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("B"));
}

TEST_F(TEngineTest, EditOnEmptyTableStartsAnInsertAndWritesNeedEditState) {
  MakeFields();
  TTable t(&Db, QStringLiteral("Fields"));
  t.Open();
  EXPECT_TRUE(t.IsEmpty());
  // Writing a field while browsing throws.
  EXPECT_THROW(t.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("x")), EDatabaseError);
  // Edit on an empty table starts an insert instead.
  ASSERT_TRUE(t.Edit());
  EXPECT_EQ(t.State(), TTableState::dsInsert);
  EXPECT_TRUE(t.Delete());  // drops the new record
  EXPECT_EQ(t.State(), TTableState::dsBrowse);
  EXPECT_THROW(t.Delete(), EDatabaseError);  // nothing to delete
}

// Each event can abandon its operation: EAbort silently, another exception reaching the caller.
struct TEventCase {
  friend void PrintTo(const TEventCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  // A pointer to the TTable member that holds the handler, assigned through T.*c.Event.
  std::function<void(TTable&)> TTable::*Event;
  char Operation;  // 'I' insert, 'A' append, 'E' edit, 'P' post an edit, 'D' delete
  TTableState StateAfter;
};

class EventAbandons : public TwoFields, public ::testing::WithParamInterface<std::tuple<TEventCase, bool>> {};

TEST_P(EventAbandons, LeavesDataAsItWas) {
  const auto& [c, silent] = GetParam();
  // For a post, an edit with a change is made first, so the post has something to store.
  if (c.Operation == 'P') {
    ASSERT_TRUE(T.Edit());
    T.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Changed"));
  }
  // The handler throws EAbort when silent is set, otherwise a runtime_error.
  T.*c.Event = [silent = silent](TTable&) {
    if (silent) throw EAbort();
    throw std::runtime_error("rule failed");
  };
  const auto run = [&] {
    switch (c.Operation) {
      case 'I': return T.Insert();
      case 'A': return T.Append();
      case 'E': return T.Edit();
      case 'P': return T.Post();
      default: return T.Delete();
    }
  };
  // EAbort makes the operation return false; any other exception reaches the caller.
  if (silent) EXPECT_FALSE(run());
  else EXPECT_THROW(run(), std::runtime_error);
  // A failed post stays in edit state; each other case ends browsing, with both rows unchanged in
  // the file.
  EXPECT_EQ(T.State(), c.StateAfter);
  EXPECT_EQ(Names(), (QStringList{"A", "B"}));
  EXPECT_EQ(T.RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventAbandons,
    ::testing::Combine(::testing::Values(TEventCase{"BeforeInsert", &TTable::BeforeInsert, 'I', TTableState::dsBrowse},
                                         TEventCase{"AfterInsert", &TTable::AfterInsert, 'A', TTableState::dsBrowse},
                                         TEventCase{"BeforeEdit", &TTable::BeforeEdit, 'E', TTableState::dsBrowse},
                                         TEventCase{"BeforePost", &TTable::BeforePost, 'P', TTableState::dsEdit},
                                         TEventCase{"BeforeDelete", &TTable::BeforeDelete, 'D', TTableState::dsBrowse}),
                       ::testing::Bool()),
    [](const auto& info) {
      // Case names such as "BeforeInsert_EAbort" and "BeforeInsert_OtherError".
      return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "_EAbort" : "_OtherError");
    });

TEST_F(TwoFields, AfterInsertWritesCountAsChangesAndDefaultsAndOrderOfEvents) {
  QStringList calls;
  T.BeforeInsert = [&](TTable& t) { calls << QStringLiteral("BeforeInsert:%1").arg(int(t.State())); };
  T.AfterInsert = [&](TTable& t) {
    calls << QStringLiteral("AfterInsert:%1").arg(int(t.State()));
    // Values set in AfterInsert count as changes, so Modified is true and moving off posts the
    // record.
    t.FieldByName(QStringLiteral("Field ID")).SetAsInteger(10);
    t.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("New"));
  };
  T.BeforePost = [&](TTable& t) { calls << QStringLiteral("BeforePost:%1").arg(t.FieldByName(QStringLiteral("Field Name")).AsString()); };
  T.AfterPost = [&](TTable& t) { calls << QStringLiteral("AfterPost:%1").arg(int(t.State())); };
  ASSERT_TRUE(T.Insert());
  EXPECT_TRUE(T.Modified());
  T.Next();  // moving off stores it
  // The numbers are states: BeforeInsert sees browse (1), AfterInsert sees insert (3), and
  // AfterPost sees browse again.
  EXPECT_EQ(calls, (QStringList{"BeforeInsert:1", "AfterInsert:3", "BeforePost:New", "AfterPost:1"}));
  EXPECT_EQ(Names(), (QStringList{"A", "B", "New"}));
}

// A write that fails runs the post-error handler; its answer decides what follows.
struct TPostErrorCase {
  friend void PrintTo(const TPostErrorCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  // The action the handler hands back.
  TDataAction Answer;
  // Whether the handler cancels the record before answering.
  bool CancelInHandler;
  // Whether Post must throw; Result is its return value otherwise.
  bool Throws;
  bool Result;
  TTableState StateAfter;
  QStringList Expected;
};

class PostErrorAnswer : public TwoFields, public ::testing::WithParamInterface<TPostErrorCase> {};

TEST_P(PostErrorAnswer, DecidesTheOutcome) {
  const TPostErrorCase& c = GetParam();
  int calls = 0;
  EDatabaseError::TKind kind = EDatabaseError::ekGeneral;
  T.OnPostError = [&](TTable& t, const std::exception& e, TDataAction& action) {
    ++calls;
    if (auto* db = dynamic_cast<const EDatabaseError*>(&e)) kind = db->Kind();
    // For a retry, the key is changed to 5 so the second attempt succeeds.
    if (c.Answer == TDataAction::daRetry) t.FieldByName(QStringLiteral("Field ID")).SetAsInteger(5);  // mend the key
    if (c.CancelInHandler) t.Cancel();
    action = c.Answer;
  };
  ASSERT_TRUE(T.Insert());
  // ID 2 is already B's key, so the post raises a key violation.
  T.FieldByName(QStringLiteral("Field ID")).SetAsInteger(2);  // key of "B"
  T.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Dup"));
  if (c.Throws) {
    try {
      T.Post();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Kind(), EDatabaseError::ekKeyViolation);
      EXPECT_TRUE(e.Message().contains(Path(QStringLiteral("Fields.DB")))) << e.what();
    }
  } else {
    EXPECT_EQ(T.Post(), c.Result);
  }
  // The handler runs once in every case; after a retry the mended record stores without another
  // error.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(kind, EDatabaseError::ekKeyViolation);
  EXPECT_EQ(T.State(), c.StateAfter);
  EXPECT_EQ(Names(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostErrorAnswer,
    ::testing::Values(TPostErrorCase{"FailRaises", TDataAction::daFail, false, true, false, TTableState::dsInsert, {"A", "B"}},
                      TPostErrorCase{"AbortIsSilent", TDataAction::daAbort, false, false, false, TTableState::dsInsert, {"A", "B"}},
                      TPostErrorCase{"AbortAfterCancel", TDataAction::daAbort, true, false, false, TTableState::dsBrowse, {"A", "B"}},
                      TPostErrorCase{"RetryStoresMendedRecord", TDataAction::daRetry, false, false, true, TTableState::dsBrowse,
                                     {"A", "B", "Dup"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TwoFields, ReadOnlyTableAndFieldRefuseChanges) {
  TTable ro(&Db, QStringLiteral("Fields.DB"));
  ro.SetReadOnly(true);
  ro.Open();
  // A table opened read-only refuses both Edit and Append.
  EXPECT_THROW(ro.Edit(), EDatabaseError);
  EXPECT_THROW(ro.Append(), EDatabaseError);
  T.FieldByName(QStringLiteral("Size")).SetReadOnly(true);
  ASSERT_TRUE(T.Edit());
  // A read-only field refuses writes even in edit state.
  EXPECT_THROW(T.FieldByName(QStringLiteral("Size")).SetAsFloat(2), EDatabaseError);
  T.Cancel();
  T.Close();
  T.Open();
  // The field's read-only setting survives Close and Open.
  EXPECT_TRUE(T.FieldByName(QStringLiteral("Size")).ReadOnly()) << "presentation settings survive a reopen";
}

}  // namespace

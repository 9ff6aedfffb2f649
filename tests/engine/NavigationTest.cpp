// Movement and the beginning / end marks.
#include "EngineTestUtil.h"

namespace {

// One move and the RecNo, Bof and Eof expected after it. RecNo 0 means there is no current row.
struct TStep {
  char Move;  // F first, L last, N next, P prior, O open
  int RecNo;
  bool Bof;
  bool Eof;
};

struct TMoveCase {
  friend void PrintTo(const TMoveCase& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  int Rows;
  std::vector<TStep> Steps;
};

class MovementMarks : public TEngineTest, public ::testing::WithParamInterface<TMoveCase> {};

// Rows are named F1 to Fn and ordered by name, and the table is closed so each case starts with an
// 'O' step. The name check ties each expected RecNo to the actual row.
TEST_P(MovementMarks, FollowEachStep) {
  MakeFields();
  TTable t(&Db, QStringLiteral("Fields.DB"));
  t.SetIndexName(QStringLiteral("SI_FieldName"));
  t.Open();
  for (int i = 1; i <= GetParam().Rows; ++i)
    AddRow(t, {{QStringLiteral("Field ID"), i}, {QStringLiteral("Field Name"), QStringLiteral("F%1").arg(i)}});
  t.Close();
  int n = 0;
  for (const TStep& s : GetParam().Steps) {
    switch (s.Move) {
      case 'O': t.Open(); break;
      case 'F': t.First(); break;
      case 'L': t.Last(); break;
      case 'N': t.Next(); break;
      case 'P': t.Prior(); break;
    }
    // The trace is opened after the move, so any failure below names the step that caused it.
    SCOPED_TRACE(testing::Message() << "step " << n++ << " '" << s.Move << "'");
    EXPECT_EQ(t.RecNo(), s.RecNo);
    EXPECT_EQ(t.Bof(), s.Bof);
    EXPECT_EQ(t.Eof(), s.Eof);
    if (s.RecNo > 0) {
      EXPECT_EQ(t.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("F%1").arg(s.RecNo));
    }
  }
}

// Open sets Bof. Moving onto the first or last row sets no mark, while a further Prior or Next
// past the end sets the mark and keeps the row. Any step back into the middle clears both marks.
// An empty table keeps both marks and RecNo 0 through every move.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovementMarks,
    ::testing::Values(
        TMoveCase{"EmptySetsBothAndNothingMoves", 0,
                  {{'O', 0, true, true}, {'N', 0, true, true}, {'P', 0, true, true}, {'L', 0, true, true}, {'F', 0, true, true}}},
        TMoveCase{"OneRow", 1,
                  {{'O', 1, true, false}, {'N', 1, false, true}, {'N', 1, false, true}, {'P', 1, true, false},
                   {'P', 1, true, false}, {'L', 1, false, true}, {'F', 1, true, false}}},
        TMoveCase{"ThreeRowsBackToFirstAndForward", 3,
                  {{'O', 1, true, false}, {'L', 3, false, true}, {'P', 2, false, false}, {'P', 1, false, false},
                   {'P', 1, true, false}, {'P', 1, true, false}, {'N', 2, false, false}, {'N', 3, false, false},
                   {'N', 3, false, true}, {'N', 3, false, true}, {'P', 2, false, false}}},
        TMoveCase{"LastThenNextDoesNothing", 2, {{'O', 1, true, false}, {'L', 2, false, true}, {'N', 2, false, true}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

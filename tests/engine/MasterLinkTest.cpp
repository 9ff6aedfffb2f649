// Detail tables following their master: a filtered crops table and a master-linked detail.
#include "EngineTestUtil.h"
#include "eDataSource.h"
#include "pExceptions.h"

namespace {

// Three levels. Fields is ordered by name. Crops is ordered by seeding date and follows the
// current field through a filter. Pests is master-linked to Crops by "Crop ID".
class FieldTree : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    MakeFields();
    MakeCrops();
    MakePests();
    {
      TTable f(&Db, QStringLiteral("Fields.DB"));
      f.Open();
      AddRow(f, {{"Field ID", 1}, {"Field Name", "North"}});
      AddRow(f, {{"Field ID", 2}, {"Field Name", "South"}});
      AddRow(f, {{"Field ID", 3}, {"Field Name", "West"}});
      TTable c(&Db, QStringLiteral("Crops.DB"));
      c.Open();
      AddRow(c, {{"Crop ID", 10}, {"Field ID", 1}, {"Crop", "Wheat"}, {"SeedingDateString", "20230501"}});
      AddRow(c, {{"Crop ID", 11}, {"Field ID", 1}, {"Crop", "Oats"}, {"SeedingDateString", "20220501"}});
      AddRow(c, {{"Crop ID", 12}, {"Field ID", 2}, {"Crop", "Barley"}, {"SeedingDateString", "20210401"}});
      TTable p(&Db, QStringLiteral("Pests.DB"));
      p.Open();
      AddRow(p, {{"Pest ID", 100}, {"Crop ID", 10}, {"Pest Species", "Aphid"}});
      AddRow(p, {{"Pest ID", 101}, {"Crop ID", 10}, {"Pest Species", "Midge"}});
      AddRow(p, {{"Pest ID", 102}, {"Crop ID", 11}, {"Pest Species", "Sawfly"}});
    }
    Fields.SetIndexName(QStringLiteral("SI_FieldName"));
    Crops.SetIndexName(QStringLiteral("SI_Seeding_Date"));
    Pests.SetMasterSource(&DatCrops);
    Pests.SetMasterFields(QStringLiteral("Crop ID"));
    Pests.SetIndexName(QStringLiteral("SI_CropID"));
    // The crops follow the current field through their filter, as the data module does it.
    QObject::connect(&DatFields, &TDataSource::RecordChanged, [this] {
      if (Fields.State() != TTableState::dsBrowse || !Crops.Active()) return;
      const qint64 id = Fields.FieldByName(QStringLiteral("Field ID")).AsInteger();
      Crops.SetFilter(QStringLiteral("[Field ID] = %1").arg(id));
      Crops.SetFiltered(true);
      Crops.Last();
    });
    // Crops and Pests are opened before Fields. Opening Fields then fires the handler with Crops
    // already active, so the filter applies from the start.
    Crops.Open();
    Pests.Open();
    Fields.Open();
  }

  TTable Fields{&Db, QStringLiteral("Fields.DB")};
  // These names differ in letter case from the files created above. The test still expects them to
  // open the same tables.
  TTable Crops{&Db, QStringLiteral("crops.db")};
  TTable Pests{&Db, QStringLiteral("PESTS.DB")};
  TDataSource DatFields{&Fields};
  TDataSource DatCrops{&Crops};
};

struct TFollowCase {
  friend void PrintTo(const TFollowCase& c, std::ostream* os) { *os << c.Field; }
  const char* Field;
  int Crops;
  const char* CurrentCrop;  // the one seeded last, "" when none
  QStringList Pests;
};

class FollowsMaster : public FieldTree, public ::testing::WithParamInterface<TFollowCase> {};

// Locating a field fires the filter handler. Crops ends on its last row, so Eof is true, while Bof
// is true only when the field has no crops. The pests shown are those of the current crop.
TEST_P(FollowsMaster, CropsAndTheirDetails) {
  const TFollowCase& c = GetParam();
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field Name"), QString::fromLatin1(c.Field)));
  EXPECT_EQ(Crops.RecordCount(), c.Crops);
  EXPECT_EQ(Crops.FieldByName(QStringLiteral("Crop")).AsString(), QString::fromLatin1(c.CurrentCrop));
  EXPECT_TRUE(Crops.Eof());
  EXPECT_EQ(Crops.Bof(), c.Crops == 0);
  EXPECT_EQ(Column(Pests, QStringLiteral("Pest Species")), c.Pests);
}

// For North, Wheat (seeded 2023) comes last and carries Aphid and Midge. South's Barley has no
// pests. West has no crops, so the crop name reads empty.
INSTANTIATE_TEST_SUITE_P(Cases, FollowsMaster,
                         ::testing::Values(TFollowCase{"North", 2, "Wheat", {"Aphid", "Midge"}},
                                           TFollowCase{"South", 1, "Barley", {}},
                                           TFollowCase{"West", 0, "", {}}),
                         [](const auto& info) { return std::string(info.param.Field); });

// The appended pest takes "Crop ID" 11 from the current crop, Oats. Moving Crops first stores that
// pending pest. Going back to Oats then shows Sawfly and the new Thrips.
TEST_F(FieldTree, DetailFollowsEachCropStepAndTakesTheMasterKeyOnInsert) {
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field Name"), QStringLiteral("North")));
  Crops.Prior();  // to Oats
  EXPECT_EQ(Crops.FieldByName(QStringLiteral("Crop")).AsString(), QStringLiteral("Oats"));
  EXPECT_EQ(Column(Pests, QStringLiteral("Pest Species")), QStringList{"Sawfly"});
  ASSERT_TRUE(Pests.Append());
  EXPECT_EQ(Pests.FieldByName(QStringLiteral("Crop ID")).AsInteger(), 11);
  Pests.FieldByName(QStringLiteral("Pest ID")).SetAsInteger(103);
  Pests.FieldByName(QStringLiteral("Pest Species")).SetAsString(QStringLiteral("Thrips"));
  Crops.Next();  // the master move stores the pending detail first
  EXPECT_EQ(Column(Pests, QStringLiteral("Pest Species")), (QStringList{"Aphid", "Midge"}));
  Crops.Prior();
  EXPECT_EQ(Column(Pests, QStringLiteral("Pest Species")), (QStringList{"Sawfly", "Thrips"}));
}

// An appended pest with no changes is dropped on a master move, and Pests returns to browse. When
// a BeforePost handler aborts the pending edit, the master move is abandoned too: Crops stays on
// Oats and Pests stays in edit.
TEST_F(FieldTree, UnchangedNewDetailIsDroppedAndAbandonedDetailPostStopsTheMasterMove) {
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field Name"), QStringLiteral("North")));
  ASSERT_TRUE(Pests.Append());
  Crops.Prior();
  EXPECT_EQ(Pests.State(), TTableState::dsBrowse);
  EXPECT_EQ(Column(Pests, QStringLiteral("Pest Species")), QStringList{"Sawfly"});

  Pests.BeforePost = [](TTable&) { throw EAbort(); };
  ASSERT_TRUE(Pests.Edit());
  Pests.FieldByName(QStringLiteral("Pest Species")).SetAsString(QStringLiteral("Changed"));
  Crops.Next();
  EXPECT_EQ(Crops.FieldByName(QStringLiteral("Crop")).AsString(), QStringLiteral("Oats")) << "the move was abandoned";
  EXPECT_EQ(Pests.State(), TTableState::dsEdit);
}

// Earlier moves also signal, so only the last two entries are checked. After Prior (Oats) Pests
// shows 1 row, Sawfly. After Next (Wheat) it shows 2 rows, with Aphid current.
TEST_F(FieldTree, DetailSourceSignalsEveryMasterMoveWithTheNewRowsVisible) {
  TDataSource datPests(&Pests);
  QStringList seen;
  QObject::connect(&datPests, &TDataSource::RecordChanged, [&] {
    seen << QStringLiteral("%1:%2").arg(Pests.RecordCount()).arg(Pests.FieldByName(QStringLiteral("Pest Species")).AsString());
  });
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field Name"), QStringLiteral("North")));
  Crops.Prior();
  Crops.Next();
  EXPECT_EQ(seen.mid(seen.size() - 2), (QStringList{"1:Sawfly", "2:Aphid"}));
}

// A second chain built only from master links, apart from the filtered Crops. Crops follows
// DatFields by "Field ID", and Pests follows those crops. Going back to North after South checks
// that the chain follows the top again.
TEST_F(FieldTree, ThreeLevelsOfMasterLinksFollowTheTop) {
  TTable crops(&Db, QStringLiteral("Crops.DB"));
  crops.SetMasterSource(&DatFields);
  crops.SetMasterFields(QStringLiteral("Field ID"));
  crops.SetIndexName(QStringLiteral("SI_FieldID"));
  TDataSource datCrops(&crops);
  TTable pests(&Db, QStringLiteral("Pests.DB"));
  pests.SetMasterSource(&datCrops);
  pests.SetMasterFields(QStringLiteral("Crop ID"));
  pests.SetIndexName(QStringLiteral("SI_CropID"));
  crops.Open();
  pests.Open();
  for (const auto& [field, expected] : std::vector<std::pair<QString, QStringList>>{
           {"North", {"Aphid", "Midge"}}, {"South", {}}, {"North", {"Aphid", "Midge"}}}) {
    ASSERT_TRUE(Fields.Locate(QStringLiteral("Field Name"), field));
    EXPECT_EQ(crops.FieldByName(QStringLiteral("Crop")).AsString(), field == "North" ? "Wheat" : "Barley");
    EXPECT_EQ(Column(pests, QStringLiteral("Pest Species")), expected) << field.toStdString();
  }
}

// While Crops holds an unstored inserted row, Pests shows nothing. Cancel brings back Wheat's 2
// pests. Closing the master leaves the detail empty, with both Bof and Eof set.
TEST_F(FieldTree, MasterWithoutRecordShowsNoDetails) {
  ASSERT_TRUE(Fields.Locate(QStringLiteral("Field Name"), QStringLiteral("North")));
  ASSERT_GT(Pests.RecordCount(), 0);
  ASSERT_TRUE(Crops.Insert());
  EXPECT_EQ(Pests.RecordCount(), 0);
  Crops.Cancel();
  EXPECT_EQ(Pests.RecordCount(), 2);
  Crops.Close();
  EXPECT_TRUE(Pests.IsEmpty());
  EXPECT_TRUE(Pests.Bof() && Pests.Eof());
}

}  // namespace

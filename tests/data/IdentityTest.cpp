// Record IDs, insert defaults, insert guards and the store-failure recovery, driven
// through the data module's table objects.
#include "DataFixture.h"

namespace {

struct TInsertCase {
  // Table is matched against TTable::Name(). KeyField receives the next counter value. Message is
  // the prefix the table shows when no ID can be read.
  const char* Table;
  const char* KeyField;
  const char* ParentField;  // "" for none
  const char* Message;
};

// Prints the case by table name in googletest output.
void PrintTo(const TInsertCase& c, std::ostream* os) { *os << c.Table; }

// Parent fields are only "Field ID" or "Crop ID"; the list tables have none.
const TInsertCase kInsertCases[] = {
    {"tblFields", "Field ID", "", "Error: cannot insert a new field record."},
    {"tblCrops", "Crop ID", "Field ID", "Error: cannot insert a new crop record."},
    {"tblFieldComments", "Field Comments ID", "Field ID", "Error: cannot insert a new field comments record."},
    {"tblPictures", "Picture ID", "Field ID", "Error: cannot insert a new picture."},
    {"tblPrecipitation", "Precipitation ID", "Field ID", "Error: cannot insert a new precipitation record."},
    {"tblSummerFallowMachineOperation", "Summer Fallow ID", "Field ID", "Error: cannot insert a new summer fallow record."},
    {"tblCropInsurance", "Crop Insurance ID", "Crop ID", "Error: cannot insert a new insurance record."},
    {"tblFertilization", "Fertilization ID", "Crop ID", "Error: cannot insert a new fertilization record."},
    {"tblChemicalApplication", "Chemical App ID", "Crop ID",
     "Error: cannot insert a chemical application information record."},
    {"tblPests", "Pest ID", "Crop ID", "Error: cannot insert a new pest record."},
    {"tblCropChecking", "Crop Checking ID", "Crop ID", "Error: cannot insert a new crop checking record."},
    {"tblSeedingMachineOperation", "Seeding Machine Op ID", "Crop ID", "Error: cannot insert a seeding record."},
    {"tblHarvestInformation", "Harvest ID", "Crop ID", "Error: cannot insert a harvest record."},
    {"tblChemicalsList", "Chemical ID", "", "Error: cannot insert a new chemical record."},
    {"tblCropList", "Crop List ID", "", "Error: cannot insert a new crop type record."},
    {"tblFertilizationMethodList", "Fertilization Method ID", "", "Error: cannot insert a new fertilization method record."},
    {"tblFertilizerTypeList", "Fertilizer Type ID", "", "Error: cannot insert a new fertilizer type record."},
    {"tblTypeOfCoverageList", "Type of Coverage ID", "", "Error: cannot insert a new \"type of coverage\" record."},
    {"tblPestsList", "Pest Species ID", "", "Error: cannot insert a new pest species record."},
    {"tblDirectionSeededList", "Direction Seeded ID", "", "Error: cannot insert a new \"direction seeded\" record."},
    {"tblVarietyList", "Variety ID", "", "Error: cannot insert a new variety record."},
    {"tblFieldSizeUnitsList", "Field Size Units ID", "", "Error: cannot insert a new field size unit record."},
    {"tblRateUnitsList", "Rate Units ID", "", "Error: cannot insert a new rate units record."},
    {"tblMachineOperationList", "Machine Operation ID", "", "Error: cannot insert a new machine operation record."},
    {"tblCropStageList", "Crop Stage ID", "", "Error: cannot insert a new crop stage list record."},
    {"tblWeightUnitsList", "Weight Units ID", "", "Error: cannot insert a new weight units record."},
    {"tblStorageLocationList", "Storage Location ID", "", "Error: cannot insert a new storage location record."},
    {"tblVolumePerAreaList", "Volume Per Area ID", "", "Error: cannot insert a new volume/area record."},
    {"tblWaterSourceList", "Water Source ID", "", "Error: cannot insert a new water source record."},
};

// Linear search by object name. An unknown name throws, which googletest reports as a failed test.
TTable& TableByName(TDM_FieldData& dm, const QString& name) {
  for (TTable* table : dm.Components())
    if (table->Name() == name) return *table;
  throw std::runtime_error("no table " + name.toStdString());
}

class InsertFamilyTest : public TDataModuleTest, public ::testing::WithParamInterface<TInsertCase> {
protected:
  // A field with one crop, so that every guard lets the insert through.
  void SetUp() override {
    // If the base setup failed fatally, the module may not be usable, so nothing more is added.
    TDataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    FieldID = AddField(QStringLiteral("North 40"));
    // The crops are filtered to the new field before the crop is added, so the crop belongs to it
    // and the crop-level guards pass.
    DM->FilterByCurrentField(DM->tblCrops);
    CropID = AddCrop(QStringLiteral("Wheat"));
    // Clears setup messages so each test sees only its own.
    Ui.Clear();
  }
  // Compared with the parent key that Append copies into detail records.
  qint64 FieldID = 0;
  qint64 CropID = 0;
};

TEST_P(InsertFamilyTest, NewRecordTakesTheNextIdAndItsParentKey) {
  const TInsertCase& c = GetParam();
  TTable& table = TableByName(*DM, QLatin1String(c.Table));
  // Each table takes its ID from the shared counter, which Append raises by exactly one.
  const qint64 before = Counter();
  ASSERT_TRUE(table.Append()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(table.State(), TTableState::dsInsert);
  EXPECT_EQ(table.FieldByName(QLatin1String(c.KeyField)).AsInteger(), before + 1);
  EXPECT_EQ(Counter(), before + 1);
  const QString parent = QLatin1String(c.ParentField);
  if (!parent.isEmpty()) {
    // The parent key comes from the current field or the current crop, depending on the parent
    // field named in the case.
    EXPECT_EQ(table.FieldByName(parent).AsInteger(), parent == QLatin1String("Field ID") ? FieldID : CropID);
  }
  EXPECT_TRUE(Ui.Messages.empty());
  // Cancelling does not give the ID back; the counter test below shows that.
  table.Cancel();
}

TEST_P(InsertFamilyTest, UnreadableCounterReportsTheTablesMessageOnceAndInsertsNothing) {
  const TInsertCase& c = GetParam();
  TTable& table = TableByName(*DM, QLatin1String(c.Table));
  const int rows = table.RecordCount();
  // Text in the counter column makes it unreadable, so every table's Append fails at the ID step.
  RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("UPDATE data SET \"ID\" = 'forty-one'"));

  EXPECT_FALSE(table.Append());
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QLatin1String(c.Message))) << Ui.Messages[0].Text.toStdString();
  // The failure leaves no half-made row: browse mode, same row count, one error in the table's own
  // wording.
  EXPECT_EQ(table.State(), TTableState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), rows);
}

INSTANTIATE_TEST_SUITE_P(KeyedTables, InsertFamilyTest, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.Table); });

using IdentityTest = TDataModuleTest;

TEST_F(IdentityTest, OneCounterServesEveryTableAndCancelledIdsAreNotReused) {
  // Traced: the counter is set to 41. The field gets 42, the chemical gets 43 and is cancelled,
  // and the crop gets 44. The counter ends at 44, so 43 is skipped for good.
  RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("UPDATE data SET \"ID\" = 41"));
  AddField(QStringLiteral("Home quarter"));
  EXPECT_EQ(DM->tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger(), 42);
  ASSERT_TRUE(DM->tblChemicalsList.Append());
  EXPECT_EQ(DM->tblChemicalsList.FieldByName(QStringLiteral("Chemical ID")).AsInteger(), 43);
  DM->tblChemicalsList.Cancel();
  ASSERT_TRUE(DM->tblCrops.Append());
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("Crop ID")).AsInteger(), 44);
  EXPECT_EQ(Counter(), 44);
}

TEST_F(IdentityTest, EmptyCounterTableStartsAtOneAndKeepsOneRecord) {
  // With no counter row, the first ID is 1. The query result "1:2" means one row now holding 2, so
  // later calls update that row rather than add rows.
  RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("DELETE FROM data"));
  EXPECT_EQ(GetNextID(DM->tblIDTable, QStringLiteral("ID")), 1);
  EXPECT_EQ(GetNextID(DM->tblIDTable, QStringLiteral("ID")), 2);
  EXPECT_EQ(RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("SELECT count(*) || ':' || \"ID\" FROM data")),
            QStringLiteral("1:2"));
}

TEST_F(IdentityTest, LockedCounterGivesZeroAndLeavesTheCounter) {
  const qint64 before = Counter();
  // A second connection to the common folder holds a transaction on the counter file.
  TDatabase other;
  other.SetPath(GetCommonFolder());
  other.Connect();
  TMultiFileTransaction lock(other, {QStringLiteral("IDTable.db")});
  lock.Begin();
  // While locked, GetNextID returns 0 and leaves the counter as it was. After the rollback it
  // gives the next value, before + 1.
  EXPECT_EQ(GetNextID(DM->tblIDTable, QStringLiteral("ID")), 0);
  lock.Rollback();
  EXPECT_EQ(Counter(), before);
  EXPECT_EQ(GetNextID(DM->tblIDTable, QStringLiteral("ID")), before + 1);
}

TEST_F(IdentityTest, NewFieldAndCropCarryTheirDefaultsAndFocusTheScreen) {
  TFakeFieldDataScreen screen;
  // The fake screen records which focus method each Append calls.
  DM->SetFieldDataScreen(&screen);
  // One second of slack, in case the stamp's precision drops sub-second parts.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  ASSERT_TRUE(DM->tblFields.Append());
  EXPECT_EQ(DM->tblFields.FieldByName(QStringLiteral("Leased")).AsString(), QStringLiteral("N"));
  EXPECT_GE(DM->tblFields.FieldByName(QStringLiteral("Date Entered")).AsDateTime(), before);
  EXPECT_TRUE(DM->tblFields.FieldByName(QStringLiteral("Date Last Modified")).IsNull());
  DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("South"));
  ASSERT_TRUE(DM->tblFields.Post());

  ASSERT_TRUE(DM->tblCrops.Append());
  for (const char* flag : {"Straw Removed", "Grain Dried", "Grain Aerated"})
    EXPECT_EQ(DM->tblCrops.FieldByName(QLatin1String(flag)).AsString(), QStringLiteral("N")) << flag;
  ASSERT_TRUE(DM->tblFieldComments.Append());
  // One focus call per Append, in order: field, crop, comments.
  EXPECT_EQ(screen.Calls, (QStringList{"FocusFieldName", "FocusCrop", "FocusFieldCommentsDate"}));
  // Detaches the local screen before it goes out of scope.
  DM->SetFieldDataScreen(nullptr);
}

// The eleven guards: each names the missing parent, inserts nothing and takes no ID.
struct TGuardCase {
  const char* Table;
  // True for tables whose parent is a crop. Only these run the second and third stages.
  bool NeedsCrop;
};
void PrintTo(const TGuardCase& c, std::ostream* os) { *os << c.Table; }

// Field-level tables stop after the "no field" stage; crop-level tables go on to the crop stages.
const TGuardCase kGuardCases[] = {
    {"tblCrops", false},          {"tblFieldComments", false},
    {"tblPrecipitation", false},  {"tblSummerFallowMachineOperation", false},
    {"tblCropInsurance", true},   {"tblFertilization", true},
    {"tblChemicalApplication", true}, {"tblPests", true},
    {"tblCropChecking", true},    {"tblSeedingMachineOperation", true},
    {"tblHarvestInformation", true},
};

const QString kNoFields =
    QStringLiteral("There are no field records in the database.\rPlease insert the appropriate field record then try again.");
const QString kNoCrops = QStringLiteral(
    "There are no crop records for the current field.\rPlease insert the appropriate crop record then try again.");

const QString kCropOfAnotherField = QStringLiteral(
    "Error: the current crop record is not properly linked to the current field record.\rPlease restart the program "
    "then try again.");

class InsertGuardTest : public TDataModuleTest, public ::testing::WithParamInterface<TGuardCase> {};

// Stage one: there is no field, so every guarded table refuses with the no-field text and stays in
// browse mode.
TEST_P(InsertGuardTest, RefusesWithoutAParent) {
  TTable& table = TableByName(*DM, QLatin1String(GetParam().Table));
  const qint64 counter = Counter();
  EXPECT_FALSE(table.Append());
  EXPECT_EQ(Ui.Texts(), QStringList{kNoFields});
  EXPECT_EQ(table.State(), TTableState::dsBrowse);

  if (!GetParam().NeedsCrop) return;
  AddField(QStringLiteral("Bare field"));
  DM->FilterByCurrentField(DM->tblCrops);
  Ui.Clear();
  // Stage two: a field with no crops. The refusal takes no ID; only the field moved the counter.
  EXPECT_FALSE(table.Append());
  EXPECT_EQ(Ui.Texts(), QStringList{kNoCrops});
  EXPECT_EQ(table.State(), TTableState::dsBrowse);
  EXPECT_EQ(Counter(), counter + 1);  // only the field took an ID

  // The crops still show the first field's crop while another field is current: no detail
  // record goes under it.
  AddCrop(QStringLiteral("Wheat"));
  const qint64 other = AddField(QStringLiteral("Other field"));
  // Adding another field makes it current but does not refilter the crops, so the crops still show
  // the first field's crop.
  ASSERT_NE(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = %1").arg(other));
  ASSERT_FALSE(DM->tblCrops.IsEmpty());
  Ui.Clear();
  EXPECT_FALSE(table.Append());
  EXPECT_EQ(Ui.Texts(), QStringList{kCropOfAnotherField});
  EXPECT_EQ(table.State(), TTableState::dsBrowse);
  // Traced: field +1, crop +1, other field +1 gives counter + 3. The refused insert took nothing.
  EXPECT_EQ(Counter(), counter + 3);  // the field, the crop and the other field
}

INSTANTIATE_TEST_SUITE_P(GuardedTables, InsertGuardTest, ::testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.Table); });

// ---- store failures

TEST_F(IdentityTest, CounterBehindTheDataIsRepairedAndTheRetrySucceeds) {
  const qint64 first = AddField(QStringLiteral("North 40"));
  // Setting the counter one below the first field's ID makes the next Append reuse that ID.
  RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("UPDATE data SET \"ID\" = %1").arg(first - 1));

  ASSERT_TRUE(DM->tblFields.Append());  // takes the ID the first field holds
  DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Duplicate"));
  // Holds whenever Post reports failure. The browse-mode check below then rules out the row being
  // stored.
  EXPECT_FALSE(DM->tblFields.Post() && DM->tblFields.State() == TTableState::dsBrowse);
  ASSERT_FALSE(Ui.Messages.empty());
  EXPECT_TRUE(Ui.Messages.back().Text.startsWith(QStringLiteral(
      "An error occurred when trying to save the current record.\r\nThis error was corrected so please try again.")));
  EXPECT_EQ(DM->tblFields.State(), TTableState::dsBrowse);  // the new record is discarded
  EXPECT_GE(Counter(), first);
  // The repair shows a progress window, then hides it.
  EXPECT_FALSE(Ui.Calls.filter(QStringLiteral("ShowProgress(Updating internal ID numbers...,")).isEmpty());
  EXPECT_FALSE(Ui.ProgressVisible);

  Ui.Clear();
  // After the repair, the counter is ahead of the data, so the retry gets first + 1 with no
  // message.
  EXPECT_EQ(AddField(QStringLiteral("Second try")), first + 1);
  EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(IdentityTest, FailedRepairKeepsTheRecordAndNamesTheDataset) {
  const qint64 first = AddField(QStringLiteral("North 40"));
  RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("UPDATE data SET \"ID\" = %1").arg(first - 1));
  ASSERT_TRUE(DM->tblFields.Append());
  DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Kept"));
  // The repair cannot read the counter any more.
  RawSql(CommonFile(QStringLiteral("IDTable.db")), QStringLiteral("UPDATE data SET \"ID\" = 'x'"));
  DM->tblFields.Post();
  const QStringList texts = Ui.Texts();
  ASSERT_EQ(texts.size(), 2);
  // Two messages in order: the repair failure naming the database folder, then the insert failure
  // naming tblFields. The typed row is kept in insert mode.
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Error: cannot update the Max ID for the database: ") + DM->GetDatabasePath() +
                                  QStringLiteral(".\r\nPlease contact Norvale for support.")));
  EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Error: cannot insert a new record into the following dataset: tblFields")));
  EXPECT_EQ(DM->tblFields.State(), TTableState::dsInsert);
  EXPECT_EQ(DM->tblFields.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("Kept"));
  DM->tblFields.Cancel();
}

TEST_F(IdentityTest, LockedTableIsNotTakenForACounterFaultAndKeepsWhatWasTyped) {
  AddField(QStringLiteral("North 40"));
  DM->FilterByCurrentField(DM->tblCrops);
  ASSERT_TRUE(DM->tblCrops.Append());
  DM->tblCrops.FieldByName(QStringLiteral("Comments")).SetAsString(QStringLiteral("typed with care"));
  const qint64 counter = Counter();
  {
    // Locks the crops file for the length of the braces, so Post fails for a reason other than the
    // counter.
    TFileLock lock(FieldFile(QStringLiteral("Crops.DB")));
    ASSERT_TRUE(lock.Locked);
    EXPECT_FALSE(DM->tblCrops.Post());
  }
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(
      QStringLiteral("Error: cannot insert a new record into the following dataset: tblCrops")));
  EXPECT_EQ(DM->tblCrops.State(), TTableState::dsInsert);
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("Comments")).AsString(), QStringLiteral("typed with care"));
  // An unchanged counter shows a locked table is not handled as a duplicate ID.
  EXPECT_EQ(Counter(), counter);  // no repair ran
  // Once the other program lets go, the same record is stored.
  EXPECT_TRUE(DM->tblCrops.Post());
  EXPECT_EQ(DM->tblCrops.State(), TTableState::dsBrowse);
}

TEST_F(IdentityTest, DuplicateReportNameAsksForAnotherUntilStored) {
  // Append and Post are called without checking Post, so each case's result is read from the
  // messages and the table state.
  auto addReport = [&](const QString& name) {
    EXPECT_TRUE(DM->tblReportsList.Append());
    DM->tblReportsList.FieldByName(QStringLiteral("Report Name")).SetAsString(name);
    DM->tblReportsList.FieldByName(QStringLiteral("Report Path")).SetAsString(QStringLiteral("/r/") + name + QStringLiteral(".SRW"));
    DM->tblReportsList.Post();
  };
  addReport(QStringLiteral("Yields"));
  ASSERT_TRUE(Ui.Messages.empty());

  const QString used = QStringLiteral("The report name is already used.\rPlease enter a unique report description.");
  // Each input is an accept flag and a text. The first answer repeats the name and brings the
  // message back a second time; the second answer is unique and gets stored.
  Ui.Inputs = {{true, QStringLiteral("Yields")}, {true, QStringLiteral("Yields 2024")}};
  addReport(QStringLiteral("Yields"));
  EXPECT_EQ(Ui.Texts(), (QStringList{used, used}));
  // The prompt is recorded as title and text joined by "|", once per answer.
  EXPECT_EQ(Ui.InputPrompts, QStringList(2, QStringLiteral("Report Name|Please enter brief description of the report:")));
  EXPECT_EQ(DM->tblReportsList.State(), TTableState::dsBrowse);
  EXPECT_EQ(DM->tblReportsList.FieldByName(QStringLiteral("Report Name")).AsString(), QStringLiteral("Yields 2024"));

  Ui.Clear();
  // An accepted empty answer gets the blank-name message and leaves the row in insert mode.
  Ui.Inputs = {{true, QString()}};
  addReport(QStringLiteral("Yields"));
  EXPECT_EQ(Ui.Texts(), (QStringList{used, QStringLiteral("The report name cannot be blank.")}));
  EXPECT_EQ(DM->tblReportsList.State(), TTableState::dsInsert);

  Ui.Clear();
  // A refused prompt shows only the duplicate message and keeps the row for the user.
  Ui.Inputs = {{false, QString()}};
  DM->tblReportsList.Post();
  EXPECT_EQ(Ui.Texts(), QStringList{used});
  EXPECT_EQ(DM->tblReportsList.State(), TTableState::dsInsert);
  DM->tblReportsList.Cancel();
}

}  // namespace

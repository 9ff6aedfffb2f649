// Values computed on store, the cascading deletions of fields and crops, the views kept
// in step with the current field, crop and picture, and the picture file names.
#include <iterator>

#include <QFileInfo>

#include "DataFixture.h"
#include "eDatabase.h"
#include "eQuery.h"
#include "pCommonDB.h"
#include "pRecovery.h"

namespace {

using StoreRulesTest = TDataModuleTest;

TEST_F(StoreRulesTest, EveryStoreStampsFieldsAndCrops) {
  // A second of slack, so a stamp kept to whole seconds still compares at or after this moment.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  AddField(QStringLiteral("North 40"));
  EXPECT_GE(DM->tblFields.FieldByName(QStringLiteral("Date Last Modified")).AsDateTime(), before);
  AddCrop(QStringLiteral("Wheat"));
  // The stamp is set to null straight in the file and Refresh reloads it. The later Post, which
  // changes only Comments, must then write a new stamp itself.
  RawSql(FieldFile(QStringLiteral("Crops.DB")), QStringLiteral("UPDATE data SET \"Date Last Modified\" = NULL"));
  DM->tblCrops.Refresh();
  ASSERT_TRUE(DM->tblCrops.Edit());
  DM->tblCrops.FieldByName(QStringLiteral("Comments")).SetAsString(QStringLiteral("only the comment"));
  ASSERT_TRUE(DM->tblCrops.Post());
  EXPECT_GE(DM->tblCrops.FieldByName(QStringLiteral("Date Last Modified")).AsDateTime(), before);
}

TEST_F(StoreRulesTest, SeedingDateTextIsSortableAndFollowsTheDate) {
  AddField(QStringLiteral("North 40"));
  AddCrop(QStringLiteral("Wheat"), QDate(2004, 3, 5));
  // The text is the date as year, month and day digits, with the year zero-padded to four places.
  // March 5, 2004 gives 20040305, and December 31, 987 gives 09871231.
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("SeedingDateString")).AsString(), QStringLiteral("20040305"));
  ASSERT_TRUE(DM->tblCrops.Edit());
  // Clearing the date on an edit must also clear the text rather than leave the old one.
  DM->tblCrops.FieldByName(QStringLiteral("Seeding Date")).Clear();
  ASSERT_TRUE(DM->tblCrops.Post());
  EXPECT_TRUE(DM->tblCrops.FieldByName(QStringLiteral("SeedingDateString")).IsNull());
  AddCrop(QStringLiteral("Barley"), QDate(987, 12, 31));
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("SeedingDateString")).AsString(), QStringLiteral("09871231"));
}

// The store rule and the SQL form used by the upgrade give the same text for every crop.
TEST_F(StoreRulesTest, SeedingDateTextOfTheStoreRuleAndOfSqlAgree) {
  AddField(QStringLiteral("North 40"));
  // Covers a valid date, no date, a three-digit year, a leap day, and the first and last
  // four-digit years.
  const QDate dates[] = {QDate(2004, 3, 5), QDate(), QDate(987, 12, 31), QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(1, 1, 1)};
  for (const QDate& date : dates) AddCrop(QStringLiteral("Wheat"), date);
  // A separate connection reads the stored files, so the values come from disk rather than from
  // the table objects.
  TDatabase db;
  db.SetPath(DM->DatabasePath);
  db.Connect();
  TQuery q(db);
  // Column 0 is the stored date, 1 the text the store rule wrote, and 2 the text
  // SeedingDateStringExpr computes in SQL. Ordering by Crop ID lines the rows up with the dates in
  // the order the loop added them.
  q.Open(TSelectStatement()
             .From(QStringLiteral("Crops"))
             .Column(QStringLiteral("Seeding Date"))
             .Column(QStringLiteral("SeedingDateString"))
             .Column(SeedingDateStringExpr(QStringLiteral("Seeding Date")), QStringLiteral("Computed"))
             .Order(TSqlExpr::Field(QStringLiteral("Crop ID"))));
  ASSERT_EQ(q.RecordCount(), int(std::size(dates)));
  for (const QDate& date : dates) {
    SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(q.Value(0).toDate(), date);
    EXPECT_EQ(q.AsString(QStringLiteral("SeedingDateString")), SeedingDateString(date));
    EXPECT_EQ(q.AsString(QStringLiteral("Computed")), SeedingDateString(date));
    // An empty date must give null from the SQL form.
    EXPECT_EQ(q.Value(2).isNull(), !date.isValid());
    q.Next();
  }
}

TEST_F(StoreRulesTest, CostIsRateTimesPriceOnlyWhenBothAreGiven) {
  AddField(QStringLiteral("North 40"));
  AddCrop(QStringLiteral("Canola"));
  struct TCase {
    TTable* Table;
    const char* Rate;
  };
  // Both tables that carry a cost run the same checks; only the name of the rate field differs.
  for (const TCase& c : {TCase{&DM->tblFertilization, "Rate"}, TCase{&DM->tblChemicalApplication, "ChemicalRate"}}) {
    TTable& t = *c.Table;
    ASSERT_TRUE(t.Append());
    t.FieldByName(QLatin1String(c.Rate)).SetAsFloat(2.5);
    t.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(12);
    ASSERT_TRUE(t.Post());
    // 2.5 × 12 = 30.
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Cost")).AsFloat(), 30.0) << c.Rate;
    ASSERT_TRUE(t.Edit());
    t.FieldByName(QLatin1String(c.Rate)).Clear();
    // With the rate cleared no cost is worked out, so the new price of 99 leaves the cost at 30.
    t.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(99);
    ASSERT_TRUE(t.Post());
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Cost")).AsFloat(), 30.0) << c.Rate;  // left as it was
    ASSERT_TRUE(t.Edit());
    t.FieldByName(QLatin1String(c.Rate)).SetAsFloat(0.1);
    t.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(0.2);
    ASSERT_TRUE(t.Post());
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ: the stored cost must equal the double product 0.1 *
    // 0.2 exactly.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Cost")).AsFloat(), 0.1 * 0.2) << c.Rate;  // not rounded
  }
}

TEST_F(StoreRulesTest, TextsWithQuotesAndSqlAreStoredVerbatim) {
  // Quotes, a semicolon and SQL keywords. If they were spliced into SQL, the name would come back
  // changed or rows would go.
  const QString name = QStringLiteral("O'Brien \"east\"; DELETE FROM data; --");
  const qint64 id = AddField(name);
  AddCrop(QStringLiteral("Wheat'); DROP TABLE data; --"));
  EXPECT_EQ(RawSql(FieldFile(QStringLiteral("Fields.DB")), QStringLiteral("SELECT \"Field Name\" FROM data WHERE \"Field ID\" = %1").arg(id)),
            name);
  // The crop name's DROP TABLE text did not run: Crops.DB still holds its one row.
  EXPECT_EQ(Rows(QStringLiteral("Crops.DB")), 1);
}

// ---- cascading deletions

class DeletionTest : public TDataModuleTest {
protected:
  // A field with two crops, a record in every crop detail table of each crop and in every
  // field detail table; a second field with one crop of its own.
  void SetUp() override {
    TDataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    // The other field comes first, with one crop, its details and a boundary, so the tests can
    // check that deleting Field leaves them.
    Other = AddField(QStringLiteral("Keep me"));
    DM->FilterByCurrentField(DM->tblCrops);
    OtherCrop = AddCrop(QStringLiteral("Oats"));
    AddDetails(OtherCrop);
    AddBoundary(Other);
    Field = AddField(QStringLiteral("Delete me"));
    DM->FilterByCurrentField(DM->tblCrops);
    // One record in each field detail table that has a table object; FieldBoundaries.DB gets its
    // row by hand below.
    for (TTable* t : {&DM->tblFieldComments, &DM->tblPictures, &DM->tblSummerFallowMachineOperation, &DM->tblPrecipitation}) {
      ASSERT_TRUE(t->Append());
      ASSERT_TRUE(t->Post());
    }
    AddBoundary(Field);
    // Two crops of Field, each with one record in every crop detail table.
    for (const char* crop : {"Wheat", "Barley"}) AddDetails(AddCrop(QLatin1String(crop)));
    // Clears what setup showed, so each test sees only its own messages.
    Ui.Clear();
  }
  void AddDetails(qint64 crop) {
    for (const QString& file : DetailFiles()) {
      // Disposals.db has no table object among the components, so its row is written in SQL with
      // the crop's ID.
      if (file == QLatin1String("Disposals.db")) {
        RawSql(FieldFile(file), QStringLiteral("INSERT INTO data(\"Crop ID\") VALUES (%1)").arg(crop));
        continue;
      }
      // Each other file's table object is found by case-insensitive name. Append and Post link the
      // row to the current crop, which the counts of eight per crop rely on.
      for (TTable* t : DM->Components())
        if (t->TableName().compare(file, Qt::CaseInsensitive) == 0) {
          ASSERT_TRUE(t->Append());
          ASSERT_TRUE(t->Post());
        }
    }
  }
  // FieldBoundaries.DB has no table object: a row by hand.
  void AddBoundary(qint64 field) {
    // The field's ID serves both as the boundary's ID and as its Field ID.
    RawSql(FieldFile(QStringLiteral("FieldBoundaries.DB")),
           QStringLiteral("INSERT INTO data(\"Boundary ID\", \"Field ID\") VALUES (%1, %1)").arg(field));
  }
  static QStringList DetailFiles() {
    return {"SeedingMachineOperation.DB", "CropInsurance.DB", "Fertilization.DB", "ChemicalApplication.DB",
            "CropChecking.DB", "Pests.DB", "HarvestInformation.db", "Disposals.db"};
  }
  static QStringList FieldFiles() {
    return {"FieldComments.DB", "FieldPictures.db", "SummerFallowMachineOperation.DB", "Precipitation.db",
            "FieldBoundaries.DB"};
  }
  // Rows of every table that hang from Field, and rows of the other field.
  qint64 RowsOf(qint64 field) {
    // For Field after setup: 1 field row, 5 field detail rows, 2 crops and 2 × 8 crop detail rows,
    // 24 in all.
    qint64 n = Rows(QStringLiteral("Fields.DB"), QStringLiteral("\"Field ID\" = %1").arg(field));
    for (const QString& f : FieldFiles() + QStringList{"Crops.DB"}) n += Rows(f, QStringLiteral("\"Field ID\" = %1").arg(field));
    for (const QString& f : DetailFiles())
      n += Rows(f, QStringLiteral("\"Crop ID\" IN (SELECT \"Crop ID\" FROM crops.data WHERE \"Field ID\" = %1)").arg(field));
    return n;
  }
  qint64 Rows(const QString& file, const QString& where) {
    // Crops.DB is attached as "crops" for the sub-selects.
    sqlite3* db = nullptr;
    sqlite3_open_v2(FindTableFile(DM->DatabasePath, file).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QString crops = FindTableFile(DM->DatabasePath, QStringLiteral("Crops.DB"));
    sqlite3_exec(db, QStringLiteral("ATTACH '%1' AS crops").arg(crops).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Stays -1 when the statement cannot be prepared or gives no row, so a failure never reads as
    // a count of zero.
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM main.data WHERE " + where).toUtf8().constData(), -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }
  bool LocateField(qint64 id) { return DM->tblFields.Locate(QStringLiteral("Field ID"), id); }

  qint64 Field = 0, Other = 0, OtherCrop = 0;
};

const QString kFieldQuestion = QStringLiteral(
    "If you delete the current field record, you will be deleting all the information for the current field e.g. "
    "summer fallow, seeding, crop insurance, harvest records, etc.\r\rAre you sure?");
const QString kCropQuestion = QStringLiteral(
    "If you delete the current crop record, you will be deleting all the information for the current crop e.g. "
    "seeding, crop insurance, harvest records, etc.\r\rAre you sure?");

TEST_F(DeletionTest, DeletingAFieldRemovesEverythingThatHangsFromItAndNothingElse) {
  const qint64 others = RowsOf(Other);
  // The deletion must bring these 24 rows down to 0.
  ASSERT_EQ(RowsOf(Field), 1 + 5 + 2 + 2 * 8);
  ASSERT_TRUE(LocateField(Field));
  Ui.Answers = {TMsgAnswer::Yes};
  // Answered Yes, Delete asks once and removes the field, its five kinds of field details, both
  // crops and all their details.
  ASSERT_TRUE(DM->tblFields.Delete());
  EXPECT_EQ(Ui.Texts(), QStringList{kFieldQuestion});
  EXPECT_EQ(RowsOf(Field), 0);
  // The other field's rows, counted before the delete, are unchanged.
  EXPECT_EQ(RowsOf(Other), others);
}

TEST_F(DeletionTest, AnsweringNoDeletesNothing) {
  const qint64 rows = RowsOf(Field);
  ASSERT_TRUE(LocateField(Field));
  Ui.Answers = {TMsgAnswer::No};
  EXPECT_FALSE(DM->tblFields.Delete());
  // A No to deleting Field's current crop as well; each refusal is followed by a message that
  // nothing was deleted.
  DM->FilterByCurrentField(DM->tblCrops);
  Ui.Answers = {TMsgAnswer::No};
  EXPECT_FALSE(DM->tblCrops.Delete());
  EXPECT_EQ(Ui.Texts(), (QStringList{kFieldQuestion, QStringLiteral("The current field information has not been deleted as requested."),
                                     kCropQuestion, QStringLiteral("The current crop information has not been deleted as requested.")}));
  EXPECT_EQ(RowsOf(Field), rows);
}

TEST_F(DeletionTest, DeletingACropRemovesItsDetailsOnly) {
  ASSERT_TRUE(LocateField(Field));
  DM->FilterByCurrentField(DM->tblCrops);
  // ID of the current crop, one of Field's two.
  const qint64 crop = DM->tblCrops.FieldByName(QStringLiteral("Crop ID")).AsInteger();
  const qint64 before = RowsOf(Field);
  Ui.Answers = {TMsgAnswer::Yes};
  ASSERT_TRUE(DM->tblCrops.Delete());
  // Nine rows fewer: the crop row and its eight detail rows, one in each file of DetailFiles.
  EXPECT_EQ(RowsOf(Field), before - 9);
  for (const QString& f : DetailFiles()) EXPECT_EQ(Rows(f, QStringLiteral("\"Crop ID\" = %1").arg(crop)), 0) << f.toStdString();
  // The other field's crop keeps its Pests record.
  EXPECT_EQ(Rows(QStringLiteral("Pests.DB"), QStringLiteral("\"Crop ID\" = %1").arg(OtherCrop)), 1);
}

// A table that cannot be changed makes the whole deletion fail: the message of the
// failing step, and every record stays.
struct TFailureCase {
  // Detail file that is made to fail.
  const char* File;
  const char* FieldMessage;  // what a field deletion reports
  const char* CropMessage;   // what a crop deletion reports ("" when it does not touch the file)
};

// gtest prints a failing parameter through this, as its file name.
void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.File; }

// Disposals.db and Pests.DB hold crop details, so both a field and a crop deletion reach them.
// Field comments and precipitation hang only from the field.
const TFailureCase kFailureCases[] = {
    {"Disposals.db",
     "Error: cannot delete the crop data for current field record.\rCannot delete the crop information for \rcrop: "
     "\"Wheat\"\rError: cannot delete the Disposal records",
     "Error: cannot delete the Disposal records"},
    {"Pests.DB",
     "Error: cannot delete the crop data for current field record.\rCannot delete the crop information for \rcrop: "
     "\"Wheat\"\rError: cannot delete the Pest records",
     "Error: cannot delete the Pest records"},
    {"FieldComments.DB", "Error: cannot delete the comments for the current field record.\r", ""},
    {"Precipitation.db", "Error: cannot delete the precipitation records for the current field record.\r", ""},
};

// Runs DeletionTest's setup once for each case in kFailureCases.
class DeletionFailureTest : public DeletionTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(DeletionFailureTest, FailingTableDeletesNothing) {
  const TFailureCase& c = GetParam();
  const QString file = QLatin1String(c.File);
  std::unique_ptr<TFileLock> lock;
  // Disposals.db is made to fail by removing it from disk. Each other file is held by a TFileLock
  // until the lock is reset.
  if (file == QLatin1String("Disposals.db")) {
    ASSERT_TRUE(QFile::remove(FindTableFile(DM->DatabasePath, file)));
  } else {
    lock = std::make_unique<TFileLock>(FindTableFile(DM->DatabasePath, file));
    ASSERT_TRUE(lock->Locked);
  }
  // Counted with the failure in place, to compare once the lock is gone.
  const qint64 rows = RowsOf(Field);

  ASSERT_TRUE(LocateField(Field));
  Ui.Answers = {TMsgAnswer::Yes};
  EXPECT_FALSE(DM->tblFields.Delete());
  // Two messages, the question and the error. The error must start with the case's field message,
  // and Field stays the current field.
  ASSERT_EQ(Ui.Messages.size(), 2u) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Ui.Messages[1].Kind, TMsgKind::Error);
  EXPECT_TRUE(Ui.Messages[1].Text.startsWith(QLatin1String(c.FieldMessage))) << Ui.Messages[1].Text.toStdString();
  EXPECT_EQ(DM->tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger(), Field);

  // Only cases with a crop message also try to delete the current crop.
  if (*c.CropMessage) {
    Ui.Clear();
    DM->FilterByCurrentField(DM->tblCrops);
    Ui.Answers = {TMsgAnswer::Yes};
    EXPECT_FALSE(DM->tblCrops.Delete());
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_TRUE(Ui.Messages[1].Text.startsWith(QLatin1String(c.CropMessage))) << Ui.Messages[1].Text.toStdString();
  }
  // The lock is released before counting, so RowsOf can read the file again.
  lock.reset();
  // Every row of Field remains: one failing file undoes the whole deletion.
  EXPECT_EQ(RowsOf(Field), rows);
}

// Parameter names drop the dot, so Disposals.db gives Disposalsdb, a name gtest accepts.
INSTANTIATE_TEST_SUITE_P(Tables, DeletionFailureTest, ::testing::ValuesIn(kFailureCases), [](const auto& info) {
  return QString::fromLatin1(info.param.File).remove(QLatin1Char('.')).toStdString();
});

}  // namespace

namespace {

// ---- deletions a crash interrupted, finished at the next opening

class InterruptedDeletionTest : public DeletionTest {
protected:
  // IDs of the field's crops in ascending order, read straight from Crops.DB.
  QList<qint64> CropsOf(qint64 field) {
    QList<qint64> crops;
    sqlite3* db = nullptr;
    sqlite3_open_v2(FieldFile(QStringLiteral("Crops.DB")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("SELECT \"Crop ID\" FROM data WHERE \"Field ID\" = %1 ORDER BY 1").arg(field).toUtf8().constData(),
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) crops << sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return crops;
  }
  // Rows of the crop detail tables that belong to Crops (whether or not the crops remain).
  qint64 DetailRowsOf(const QList<qint64>& crops) {
    QStringList ids;
    for (qint64 c : crops) ids << QString::number(c);
    qint64 n = 0;
    // Counts by the given IDs rather than through Crops.DB, so details of crops whose rows are
    // already gone are still counted.
    for (const QString& f : DetailFiles()) n += Rows(f, QStringLiteral("\"Crop ID\" IN (%1)").arg(ids.join(',')));
    return n;
  }
  // The next opening of the current database, as OpenDatabase makes it.
  bool Reopen() {
    // Description and folder are copied before CloseDatabase, so the open uses the values of the
    // database just closed.
    QString description = DM->DatabaseDescription;
    QString folder = DM->DatabasePath;
    DM->CloseDatabase();
    return DM->OpenDatabase(description, folder);
  }
};

TEST_F(InterruptedDeletionTest, AFieldDeletionCutOffBetweenTwoCommitsIsFinishedAtTheNextOpening) {
  const QList<qint64> crops = CropsOf(Field);
  ASSERT_EQ(crops.size(), 2);
  const qint64 others = RowsOf(Other);
  // The record is written, then some files committed: the crops and one crop's pests are
  // gone, the rest of the details and the field are still there.
  ASSERT_TRUE(WritePendingDeletion(DM->DatabasePath, TPendingDeletion{TPendingDeletion::pdField, Field, crops}));
  RawSql(FieldFile(QStringLiteral("Crops.DB")), QStringLiteral("DELETE FROM data WHERE \"Field ID\" = %1").arg(Field));
  RawSql(FieldFile(QStringLiteral("Pests.DB")), QStringLiteral("DELETE FROM data WHERE \"Crop ID\" = %1").arg(crops[0]));
  ASSERT_GT(DetailRowsOf(crops), 0);

  // The opening finishes the deletion without a message and removes the record.
  ASSERT_TRUE(Reopen()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();

  EXPECT_TRUE(Ui.Messages.empty()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(DetailRowsOf(crops), 0);
  EXPECT_EQ(RowsOf(Field), 0);
  EXPECT_EQ(RowsOf(Other), others);
  EXPECT_FALSE(PendingDeletionExists(DM->DatabasePath));
  // The reopened tables see the finished deletion: Field can no longer be located.
  EXPECT_FALSE(LocateField(Field));
}

TEST_F(InterruptedDeletionTest, ACropDeletionCutOffIsFinishedAtTheNextOpening) {
  const QList<qint64> crops = CropsOf(Field);
  const qint64 others = RowsOf(Other);
  // A crop record lists no crops. Before the reopen, only the Fertilization rows of crops[1] are
  // gone.
  ASSERT_TRUE(WritePendingDeletion(DM->DatabasePath, TPendingDeletion{TPendingDeletion::pdCrop, crops[1], {}}));
  RawSql(FieldFile(QStringLiteral("Fertilization.DB")), QStringLiteral("DELETE FROM data WHERE \"Crop ID\" = %1").arg(crops[1]));

  ASSERT_TRUE(Reopen());

  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_EQ(DetailRowsOf({crops[1]}), 0);
  // crops[1] is gone with all its details, while crops[0] keeps its eight.
  EXPECT_EQ(CropsOf(Field), QList<qint64>{crops[0]});
  EXPECT_EQ(DetailRowsOf({crops[0]}), 8);
  EXPECT_EQ(RowsOf(Other), others);
  EXPECT_FALSE(PendingDeletionExists(DM->DatabasePath));
}

TEST_F(InterruptedDeletionTest, ADeletionThatCannotBeFinishedIsReportedAndTriedAgain) {
  const QList<qint64> crops = CropsOf(Field);
  ASSERT_TRUE(WritePendingDeletion(DM->DatabasePath, TPendingDeletion{TPendingDeletion::pdField, Field, crops}));
  {
    // Precipitation.db is locked during the reopen, so the deletion cannot be finished.
    TFileLock lock(FieldFile(QStringLiteral("Precipitation.db")));
    ASSERT_TRUE(lock.Locked);
    Reopen();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    // Only the part before the first pair of carriage returns is compared; it holds the field's
    // ID.
    EXPECT_EQ(Ui.Messages[0].Text.section(QStringLiteral("\r\r"), 0, 0),
              QStringLiteral("Error: cannot finish the deletion of the field record with the ID %1, which was "
                             "interrupted.\r\nIt is tried again the next time the database is opened.\r\nPlease "
                             "contact Norvale for support.")
                  .arg(Field));
    // The record stays for the next opening, and none of Field's rows were removed.
    EXPECT_TRUE(PendingDeletionExists(DM->DatabasePath));
    EXPECT_GT(RowsOf(Field), 0);  // nothing of it committed
  }
  // The lock was released at the end of the block, so this opening finishes the deletion without a
  // message.
  Ui.Clear();
  ASSERT_TRUE(Reopen());
  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_EQ(RowsOf(Field), 0);
  EXPECT_EQ(DetailRowsOf(crops), 0);
  EXPECT_FALSE(PendingDeletionExists(DM->DatabasePath));
}

TEST_F(InterruptedDeletionTest, ARecordThatCannotBeReadWasNeverCompleteAndDeletesNothing) {
  const qint64 rows = RowsOf(Field);
  QFile record(QDir(DM->DatabasePath).filePath(QString::fromLatin1(kPendingDeletionFileName)));
  ASSERT_TRUE(record.open(QIODevice::WriteOnly));
  // A record cut off after Kind= cannot be read; it is removed and nothing is deleted.
  record.write("[Deletion]\r\nKind=");
  record.close();
  ASSERT_TRUE(Reopen());
  EXPECT_TRUE(Ui.Messages.empty());
  EXPECT_EQ(RowsOf(Field), rows);
  EXPECT_FALSE(PendingDeletionExists(DM->DatabasePath));
}

TEST_F(InterruptedDeletionTest, ACompletedDeletionLeavesNoRecord) {
  ASSERT_TRUE(LocateField(Field));
  Ui.Answers = {TMsgAnswer::Yes};
  ASSERT_TRUE(DM->tblFields.Delete());
  EXPECT_FALSE(PendingDeletionExists(DM->DatabasePath));
  EXPECT_EQ(RowsOf(Field), 0);
}

TEST(PendingDeletionRecord, ReadsBackWhatWasWritten) {
  QTemporaryDir dir;
  // 2147483647, the largest 32-bit signed value, checks that a large crop ID is read back whole.
  const TPendingDeletion field{TPendingDeletion::pdField, 12, {40, 41, 2147483647}};
  ASSERT_TRUE(WritePendingDeletion(dir.path(), field));
  TPendingDeletion read;
  ASSERT_TRUE(ReadPendingDeletion(dir.path(), read));
  EXPECT_EQ(read, field);
  const TPendingDeletion crop{TPendingDeletion::pdCrop, 7, {}};
  // A second write replaces the first record.
  ASSERT_TRUE(WritePendingDeletion(dir.path(), crop));
  ASSERT_TRUE(ReadPendingDeletion(dir.path(), read));
  EXPECT_EQ(read, crop);
  EXPECT_TRUE(RemovePendingDeletion(dir.path()));
  EXPECT_FALSE(ReadPendingDeletion(dir.path(), read));
  // No file is left, hidden ones included.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

}  // namespace

namespace {

// ---- views kept in step with the screen

class ScreenRulesTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    // The fake screen records what the data module asks of it.
    DM->SetFieldDataScreen(&Screen);
  }
  void TearDown() override {
    // Detached before the base teardown, and only while DM exists.
    if (DM) DM->SetFieldDataScreen(nullptr);
    TDataModuleTest::TearDown();
  }
  TFakeFieldDataScreen Screen;
};

TEST_F(ScreenRulesTest, MovingToAFieldShowsItsCropsOnTheOneSeededLast) {
  const qint64 north = AddField(QStringLiteral("A north"));
  DM->FilterByCurrentField(DM->tblCrops);
  AddCrop(QStringLiteral("Late"), QDate(2004, 6, 1));
  // Early is added after Late but seeded earlier, so it is not the crop shown.
  AddCrop(QStringLiteral("Early"), QDate(2004, 4, 1));
  const qint64 south = AddField(QStringLiteral("B south"));
  // The screen counts as loaded; while it is loading, moving between fields does not refilter.
  DM->FieldScreenLoading = false;

  ASSERT_TRUE(DM->tblFields.Locate(QStringLiteral("Field ID"), north));
  EXPECT_EQ(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = %1").arg(north));
  // Both of north's crops are shown with Late current. Seeded June 1 against April 1, it is last
  // in order, so Prior is on and Next off; moving to the first crop swaps them.
  EXPECT_EQ(DM->tblCrops.RecordCount(), 2);
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("Crop")).AsString(), QStringLiteral("Late"));
  EXPECT_TRUE(Screen.PriorEnabled);
  EXPECT_FALSE(Screen.NextEnabled);
  DM->tblCrops.First();
  EXPECT_FALSE(Screen.PriorEnabled);
  EXPECT_TRUE(Screen.NextEnabled);

  ASSERT_TRUE(DM->tblFields.Locate(QStringLiteral("Field ID"), south));
  // south has no crops, so the crop detail tables show nothing.
  EXPECT_EQ(DM->tblCrops.RecordCount(), 0);
  for (TTable* detail : {&DM->tblPests, &DM->tblHarvestInformation}) EXPECT_EQ(detail->RecordCount(), 0);

  // Typing in the field record does not re-filter.
  ASSERT_TRUE(DM->tblFields.Edit());
  DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("B south renamed"));
  // The filter is set by hand to north's; typing in another column of the field record must leave
  // it there.
  DM->tblCrops.SetFilter(QStringLiteral("[Field ID] = %1").arg(north));
  DM->tblFields.FieldByName(QStringLiteral("Field Description")).SetAsString(QStringLiteral("typed"));
  EXPECT_EQ(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = %1").arg(north));
  DM->tblFields.Cancel();
}

TEST_F(ScreenRulesTest, NothingMovesWhileTheScreenIsLoading) {
  const qint64 first = AddField(QStringLiteral("A"));
  AddField(QStringLiteral("B"));
  // FieldScreenLoading is left unchanged here. This marker filter shows that locating a field does
  // not refilter.
  DM->tblCrops.SetFilter(QStringLiteral("[Field ID] = 0"));
  ASSERT_TRUE(DM->tblFields.Locate(QStringLiteral("Field ID"), first));
  EXPECT_EQ(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = 0"));
  EXPECT_FALSE(Screen.Calls.contains(QStringLiteral("LoadPicture")));
}

TEST_F(ScreenRulesTest, PictureViewFollowsThePictureRecordOnThePicturesPage) {
  AddField(QStringLiteral("North 40"));
  DM->FieldScreenLoading = false;
  ASSERT_TRUE(DM->tblPictures.Append());
  DM->tblPictures.FieldByName(QStringLiteral("Path")).SetAsString(QStringLiteral("/pics/a.jpg"));
  ASSERT_TRUE(DM->tblPictures.Post());
  // Screen.PicturesPage is false, so storing a picture does not load it.
  EXPECT_FALSE(Screen.Calls.contains(QStringLiteral("LoadPicture")));  // another page is showing
  // Passing true shows the picture even though another page is showing.
  DM->ShowCurrentPicture(true);
  EXPECT_EQ(Screen.Picture, QStringLiteral("/pics/a.jpg"));

  Screen.PicturesPage = true;
  Screen.Picture.clear();
  ASSERT_TRUE(DM->tblPictures.Append());
  DM->tblPictures.FieldByName(QStringLiteral("Path")).SetAsString(QStringLiteral("/pics/b.jpg"));
  ASSERT_TRUE(DM->tblPictures.Post());
  DM->tblPictures.First();
  DM->tblPictures.Last();
  // On the pictures page, moving between picture records shows the current one's path.
  EXPECT_EQ(Screen.Picture, DM->tblPictures.FieldByName(QStringLiteral("Path")).AsString());
  EXPECT_FALSE(Screen.Picture.isEmpty());
}

// ---- picture file names

using PictureNameTest = TAppFolderTest;

TEST_F(PictureNameTest, TakesTheFirstFreeNumber) {
  const QString pictures = GetPicturesFolder();
  // The base name and _1 are taken, so the next free name is _2.
  for (const char* name : {"North 40.jpg", "North 40_1.jpg"}) {
    QFile f(pictures + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TDM_FieldData dm;
  QString target;
  ASSERT_TRUE(dm.GetNewPictureFileName(QStringLiteral("North 40"), target));
  EXPECT_EQ(target, pictures + QStringLiteral("/North 40_2.jpg"));
  const QString source = AppFolder + QStringLiteral("/photo.jpg");
  QFile s(source);
  ASSERT_TRUE(s.open(QIODevice::WriteOnly));
  s.write("jpeg");
  s.close();
  EXPECT_TRUE(dm.CopyPictureFile(source, target));
  // A second copy would write over the first file, so it is refused.
  EXPECT_FALSE(dm.CopyPictureFile(source, target));  // never over an existing file
}

TEST_F(PictureNameTest, FieldNamesThatLeaveThePicturesFolderAreRefused) {
  TDM_FieldData dm;
  const QString source = AppFolder + QStringLiteral("/photo.jpg");
  QFile s(source);
  ASSERT_TRUE(s.open(QIODevice::WriteOnly));
  s.close();
  // Names with parent or current directory parts, a separator of either kind, or a root.
  for (const char* name : {"../escape", "..", ".", "a/b", "..\\up", "/etc/x"}) {
    QString target;
    EXPECT_FALSE(dm.GetNewPictureFileName(QLatin1String(name), target)) << name;
    // Even when refused, target is set to a path under the pictures folder.
    EXPECT_TRUE(target.startsWith(GetPicturesFolder() + QLatin1Char('/'))) << name;
    EXPECT_FALSE(dm.CopyPictureFile(source, target)) << name;
  }
  EXPECT_FALSE(QFileInfo::exists(AppFolder + QStringLiteral("/escape.jpg")));
  // A target outside the pictures folder is refused by CopyPictureFile itself.
  EXPECT_FALSE(dm.CopyPictureFile(source, AppFolder + QStringLiteral("/outside.jpg")));
}

}  // namespace

namespace {

using StampFailureTest = TDataModuleTest;

TEST_F(StampFailureTest, StampThatCannotBeSetCancelsTheChanges) {
  const qint64 id = AddField(QStringLiteral("Stored name"));
  // With the stamp field read-only, the stamp cannot be set at Post.
  DM->tblFields.FieldByName(QStringLiteral("Date Last Modified")).SetReadOnly(true);
  ASSERT_TRUE(DM->tblFields.Edit());
  DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Typed name"));
  // Post's result is not checked; the message and the table's state tell what happened.
  DM->tblFields.Post();
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("Error: cannot update the Date Last Modified field.")));
  EXPECT_EQ(DM->tblFields.State(), TTableState::dsBrowse);
  // The typed name is cancelled in the table, and the file still holds the stored name.
  EXPECT_EQ(DM->tblFields.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("Stored name"));
  EXPECT_EQ(Rows(QStringLiteral("Fields.DB"), QStringLiteral("\"Field ID\" = %1 AND \"Field Name\" = 'Stored name'").arg(id)), 1);

  // A new record is discarded.
  Ui.Clear();
  const int rows = DM->tblFields.RecordCount();
  ASSERT_TRUE(DM->tblFields.Append());
  DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Never stored"));
  DM->tblFields.Post();
  EXPECT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(DM->tblFields.State(), TTableState::dsBrowse);
  // The appended record is not stored, so the record count is unchanged.
  EXPECT_EQ(DM->tblFields.RecordCount(), rows);
}

using RecordsExistTest = TDataModuleTest;

TEST_F(RecordsExistTest, AnswersAndTellsOnlyWhenAsked) {
  // With no fields or crops both answers are false, and false means nothing is told.
  EXPECT_FALSE(DM->FieldRecordsExist(false));
  EXPECT_FALSE(DM->CropRecordsExist(false));
  EXPECT_TRUE(Ui.Messages.empty());
  const qint64 first = AddField(QStringLiteral("A"));
  DM->FilterByCurrentField(DM->tblCrops);
  AddCrop(QStringLiteral("Wheat"));
  // With records present, true shows nothing either: a message comes only when asked and the check
  // fails.
  EXPECT_TRUE(DM->FieldRecordsExist(true));
  EXPECT_TRUE(DM->CropRecordsExist(true));
  EXPECT_TRUE(Ui.Messages.empty());

  // The crops still show the first field while another field is current.
  AddField(QStringLiteral("B"));
  EXPECT_EQ(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = %1").arg(first));
  EXPECT_FALSE(DM->CropRecordsExist(false));
  EXPECT_TRUE(Ui.Messages.empty());
  // Asked to tell, the same check reports that the crops are not linked to the current field.
  EXPECT_FALSE(DM->CropRecordsExist(true));
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("Error: the current crop record is not properly linked to the current "
                                                "field record.\rPlease restart the program then try again."));
}

TEST_F(RecordsExistTest, CropFilterOfAFieldWithoutIdShowsNothing) {
  AddField(QStringLiteral("A"));
  DM->FilterByCurrentField(DM->tblCrops);
  AddCrop(QStringLiteral("Wheat"));
  ASSERT_TRUE(DM->tblFields.Append());  // a new field's ID is given; clear it to see the filter's default
  DM->tblFields.FieldByName(QStringLiteral("Field ID")).Clear();
  DM->FilterByCurrentField(DM->tblCrops);
  // A field without an ID filters the crops by 0, which no crop has.
  EXPECT_EQ(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = 0"));
  EXPECT_EQ(DM->tblCrops.RecordCount(), 0);
  // Cancel drops the appended field.
  DM->tblFields.Cancel();
}

}  // namespace

namespace {

TEST_F(ScreenRulesTest, AfterASwitchTheCropsFollowTheNewDatabasesCurrentField) {
  DM->FieldScreenLoading = false;
  AddField(QStringLiteral("First farm field"));
  AddCrop(QStringLiteral("Wheat"));
  // The first database's description and path are kept so it can be opened again.
  QString firstDescription = DM->DatabaseDescription, firstFolder = DM->DatabasePath;
  ASSERT_TRUE(DM->CreateNewDatabase(QStringLiteral("Second farm")));
  QString description = QStringLiteral("Second farm");
  // The new database's path is read from the current record of the databases list.
  QString folder = DM->tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
  ASSERT_TRUE(DM->OpenDatabase(description, folder));
  const qint64 second = AddField(QStringLiteral("Second farm field"));
  AddCrop(QStringLiteral("Canola"));
  AddCrop(QStringLiteral("Peas"));

  ASSERT_TRUE(DM->OpenDatabase(firstDescription, firstFolder));
  // Back in the first database, the crops show its one crop.
  EXPECT_EQ(DM->tblCrops.RecordCount(), 1);
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("Crop")).AsString(), QStringLiteral("Wheat"));
  ASSERT_TRUE(DM->OpenDatabase(description, folder));
  // Reopening the second, the filter follows its current field, the one added last, with both
  // crops.
  EXPECT_EQ(DM->tblCrops.Filter(), QStringLiteral("[Field ID] = %1").arg(second));
  EXPECT_EQ(DM->tblCrops.RecordCount(), 2);
  EXPECT_TRUE(Ui.Messages.empty()) << Ui.Texts().join(QStringLiteral(" | ")).toStdString();
}

TEST(DataModuleShapeTest, AModuleWithoutTablesOpensNothing) {
  TScriptedUserInterface ui;
  TDataModule empty(QStringLiteral("DM_Empty"));
  // With no tables, activating fails while saving succeeds, and neither shows a message.
  EXPECT_FALSE(SetTablesActive(empty, 0, true));
  EXPECT_TRUE(SaveAllChanges(empty, 0));
  EXPECT_TRUE(ui.Messages.empty());
}

}  // namespace

// Importing a Paradox field database: fixtures written with pxlib, read by the real helper.
#include <functional>
#include <random>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTime>

extern "C" {
#include <paradox.h>
}

#include "MaintenanceFixture.h"
#include "ParadoxWriter.h"
#include "dFieldData.h"
#include "eDatabase.h"
#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pImportParadox.h"

namespace {

// Row 202 uses it; the import leaves that crop out and logs "value too long".
const QString kLongCrop = QString(31, QLatin1Char('W'));  // one character more than "Crop" holds
// Over 3000 characters, far more than the 20 bytes the memo fields keep in the table. Pests row
// 302 uses it and is left out once Pests.MB is deleted, while the short memos survive.
const QString kLongMemo = QString(3000, QLatin1Char('m')) + QStringLiteral(" end");

class ImportParadoxTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    // The staged reader helper is copied into the app folder, so the import runs the real helper
    // binary.
    const QString reader = App(QStringLiteral("AcrParadoxReader"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ACR_STAGED_APP_DIR) + QStringLiteral("/AcrParadoxReader"), reader));
    GetTempFolder();  // made by the first use; present before every snapshot
    // The folder "Old Farm" under the app folder that holds the Paradox tables.
    Source = App(QStringLiteral("Old Farm"));
    QDir().mkpath(Source);
  }

  QString Paradox(const QString& name) const { return QDir(Source).filePath(name); }

  // A small farm: two fields, three crops, a field comment, a pest table without its memo file
  // and a table the program does not know.
  void WriteFarm() {
    {
      // Each writer lives in its own block, so it goes out of scope before the files are read.
      TParadoxWriter fields(Paradox(QStringLiteral("FIELDS.DB")),
                            {{QStringLiteral("Field ID"), pxfLong, 4},
                             {QStringLiteral("FIELD NAME"), pxfAlpha, 40},
                             {QStringLiteral("Size"), pxfNumber, 8},
                             {QStringLiteral("Leased"), pxfAlpha, 1},
                             {QStringLiteral("Date Entered"), pxfTimestamp, 8}});
      // Row 101 carries non-ASCII text, a decimal number and a timestamp; row 102 leaves Size and
      // Date Entered null.
      fields.AddRecord({101, QStringLiteral("Café Nord"), 160.5, QStringLiteral("Y"),
                        QDateTime(QDate(1999, 4, 3), QTime(14, 5, 9))});
      fields.AddRecord({102, QStringLiteral("South"), QVariant(), QStringLiteral("N"), QVariant()});
    }
    {
      // Crops: 201 has the long memo and is kept, 202 has the over-long name and is left out, and
      // 203 has a null date and flag.
      TParadoxWriter crops(Paradox(QStringLiteral("Crops.db")),
                           {{QStringLiteral("Crop ID"), pxfLong, 4},
                            {QStringLiteral("Field ID"), pxfLong, 4},
                            {QStringLiteral("Crop"), pxfAlpha, 40},
                            {QStringLiteral("Seeding Date"), pxfDate, 4},
                            {QStringLiteral("Straw Removed"), pxfAlpha, 1},
                            {QStringLiteral("Comments"), pxfMemoBLOb, 20}});
      crops.AddRecord({201, 101, QStringLiteral("Wheat"), QDate(2001, 5, 12), QStringLiteral("Y"), kLongMemo});
      crops.AddRecord({202, 101, kLongCrop, QDate(2002, 5, 1), QStringLiteral("N"), QVariant()});
      crops.AddRecord({203, 102, QStringLiteral("Barley"), QVariant(), QVariant(), QStringLiteral("short")});
    }
    {
      TParadoxWriter pests(Paradox(QStringLiteral("Pests.DB")),
                           {{QStringLiteral("Pest ID"), pxfLong, 4},
                            {QStringLiteral("Crop ID"), pxfLong, 4},
                            {QStringLiteral("Comments"), pxfMemoBLOb, 20}});
      // 301 is kept, 302 loses its memo with the .MB file, and 303 points at crop 202, which is
      // left out.
      pests.AddRecord({301, 201, QStringLiteral("aphids")});
      pests.AddRecord({302, 201, kLongMemo});
      pests.AddRecord({303, 202, QStringLiteral("left")});
    }
    // Without Pests.MB, only memos short enough to sit in the table can be read.
    QFile::remove(Paradox(QStringLiteral("Pests.MB")));
    {
      // Weather.DB is not a program table; the import only logs it.
      TParadoxWriter weather(Paradox(QStringLiteral("Weather.DB")), {{QStringLiteral("Day"), pxfDate, 4}});
      weather.AddRecord({QDate(2001, 1, 1)});
    }
  }

  // Everything the import must leave alone when it does not complete.
  QByteArray Snapshot() const {
    // Hashes the path and contents of every file under Common, the current path and Temp, plus the
    // names of the app folder's top-level folders. Sorting makes the hash independent of iteration
    // order, and a new database folder or scratch folder changes it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList files;
    for (const QString& folder : {App(QStringLiteral("Common")), CurrentPath(), App(QStringLiteral("Temp"))}) {
      QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
      while (it.hasNext()) files << it.next();
    }
    files << QDir(AppFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    for (const QString& f : files) {
      hash.addData(f.toUtf8());
      // Directories from the iterator add only their path, since ReadBytes gives an empty array
      // for them.
      hash.addData(ReadBytes(f));
    }
    return hash.result();
  }

  static QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // An empty array when the path cannot be opened, for example a directory.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QString Source;
};

TEST_F(ImportParadoxTest, ImportedDatabaseHoldsEveryReadableValueAndListsWhatWasLeftOut) {
  WriteFarm();
  // One Yes answers the import's confirmation.
  FUI.Answers = {TMsgAnswer::Yes};
  QString folder;
  ASSERT_EQ(ImportParadoxDatabase(*DM, Source, QString(), QStringLiteral("Old Farm"), folder), mtrDone)
      << FUI.Texts().join("|").toStdString();
  EXPECT_TRUE(DM->tblFields.Active()) << "the current database stays open";

  // Opened through the data module like any other database.
  QString description = QStringLiteral("Old Farm");
  ASSERT_TRUE(DM->OpenDatabase(description, folder)) << FUI.Texts().join("|").toStdString();
  TTable& fields = DM->tblFields;
  ASSERT_EQ(fields.RecordCount(), 2);
  ASSERT_TRUE(fields.Locate(QStringLiteral("Field ID"), 101));
  EXPECT_EQ(fields.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("Café Nord"));
  EXPECT_DOUBLE_EQ(fields.FieldByName(QStringLiteral("Size")).Value().toDouble(), 160.5);
  EXPECT_EQ(fields.FieldByName(QStringLiteral("Leased")).AsString(), QStringLiteral("Y"));
  EXPECT_EQ(fields.FieldByName(QStringLiteral("Date Entered")).Value().toDateTime(),
            QDateTime(QDate(1999, 4, 3), QTime(14, 5, 9)));

  TTable& crops = DM->tblCrops;
  // Field 101 is current after the Locate, so only its crops remain; of 201 and 202, only 201 was
  // imported.
  DM->FilterByCurrentField(crops);
  ASSERT_EQ(crops.RecordCount(), 1) << "the crop whose name is too long is left out";
  EXPECT_EQ(crops.FieldByName(QStringLiteral("Crop ID")).Value().toInt(), 201);
  EXPECT_EQ(crops.FieldByName(QStringLiteral("Seeding Date")).Value().toDate(), QDate(2001, 5, 12));
  // SeedingDateString is not in the Paradox table, so its value shows the upgrade step ran on the
  // imported data.
  EXPECT_EQ(crops.FieldByName(QStringLiteral("SeedingDateString")).AsString(), QStringLiteral("20010512"))
      << "the upgrade ran";
  EXPECT_EQ(crops.FieldByName(QStringLiteral("Comments")).AsString(), kLongMemo);

  TTable& pests = DM->tblPests;
  ASSERT_EQ(pests.RecordCount(), 1) << "memo in the missing .MB file: left out";
  EXPECT_EQ(pests.FieldByName(QStringLiteral("Comments")).AsString(), QStringLiteral("aphids"));

  ASSERT_TRUE(fields.Locate(QStringLiteral("Field ID"), 102));
  // Field 102 has only crop 203, whose short memo came through.
  DM->FilterByCurrentField(crops);
  ASSERT_EQ(crops.RecordCount(), 1) << ReadText(QDir(folder).filePath(QStringLiteral("ImportLog.txt"))).toStdString();
  EXPECT_EQ(crops.FieldByName(QStringLiteral("Comments")).AsString(), QStringLiteral("short"));

  // The counter is above every kept ID.
  DM->tblIDTable.Refresh();
  DM->tblIDTable.First();
  // 303 is the highest ID read from any table, including left-out rows, so the counter stays clear
  // of all of them.
  EXPECT_GE(DM->tblIDTable.FieldByName(QStringLiteral("ID")).Value().toInt(), 303);

  const QString log = ReadText(QDir(folder).filePath(QStringLiteral("ImportLog.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("Crops.db: 3 rows read, 2 imported, 1 left out"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("row 2 (Crop ID 202): \"Crop\": value too long"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("the memo file is missing"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("row 3 (Pest ID 303): its crop record was left out"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Weather.DB: not a table of the program, not imported"))) << log.toStdString();
  // The Import_ scratch folder under Temp is gone after a completed import.
  EXPECT_TRUE(QDir(App(QStringLiteral("Temp"))).entryList({QStringLiteral("Import_*")}, QDir::Dirs).isEmpty());
}

TEST_F(ImportParadoxTest, CommonListRowsAreAppendedOnlyWhenTheirTextIsNew) {
  WriteFarm();
  const QString common = App(QStringLiteral("Old Common"));
  QDir().mkpath(common);
  {
    // The list holds BARLEY, which should match the existing Barley, and Quinoa and quinoa, which
    // differ only in case, so only one quinoa row should be added.
    TParadoxWriter list(QDir(common).filePath(QStringLiteral("CROPLIST.DB")),
                        {{QStringLiteral("Crop List ID"), pxfLong, 4}, {QStringLiteral("Crop"), pxfAlpha, 40}});
    list.AddRecord({7, QStringLiteral("BARLEY")});
    list.AddRecord({8, QStringLiteral("Quinoa")});
    list.AddRecord({9, QStringLiteral("quinoa")});
  }
  FUI.Answers = {TMsgAnswer::Yes};
  QString folder;
  ASSERT_EQ(ImportParadoxDatabase(*DM, Source, common, QStringLiteral("Old Farm"), folder), mtrDone)
      << FUI.Texts().join("|").toStdString();

  TTable& list = DM->tblCropList;
  list.Refresh();
  QStringList barley;
  int quinoaID = 0;
  for (list.First(); !list.Eof(); list.Next()) {
    const QString crop = list.FieldByName(QStringLiteral("Crop")).AsString();
    if (crop.compare(QStringLiteral("barley"), Qt::CaseInsensitive) == 0) barley << crop;
    if (crop.compare(QStringLiteral("quinoa"), Qt::CaseInsensitive) == 0) {
      // A second quinoa row would find quinoaID already set and fail here.
      EXPECT_EQ(quinoaID, 0) << "added once";
      quinoaID = list.FieldByName(QStringLiteral("Crop List ID")).Value().toInt();
    }
  }
  EXPECT_EQ(barley, QStringList{QStringLiteral("Barley")}) << "the existing row is kept as it was";
  // The new row takes its ID from the counter, which is above 303 after the import.
  EXPECT_GT(quinoaID, 303) << "a new ID above every imported one";
}

TEST_F(ImportParadoxTest, NoAtTheConfirmationLeavesNoTrace) {
  WriteFarm();
  // Taken after the farm is written, so only changes made by the import count.
  const QByteArray before = Snapshot();
  FUI.Answers = {TMsgAnswer::No};
  QString folder;
  EXPECT_EQ(ImportParadoxDatabase(*DM, Source, QString(), QStringLiteral("Old Farm"), folder), mtrCancelled);
  EXPECT_EQ(Snapshot(), before);
  // A cancelled import reports no database folder.
  EXPECT_TRUE(folder.isEmpty());
}

TEST_F(ImportParadoxTest, MenuCommandAsksAgainForABlankOrTakenDescription) {
  WriteFarm();
  FUI.Files = {Source};
  // A single space is refused as blank, "Main Database" is already taken, and the third input is
  // cancelled, so the command ends as cancelled after exactly two messages.
  FUI.Inputs = {{true, QStringLiteral(" ")}, {true, QStringLiteral("Main Database")}, {false, QString()}};
  EXPECT_EQ(mnuiImportParadoxDatabaseClick(*DM), mtrCancelled);
  EXPECT_EQ(FUI.Texts(), (QStringList{QStringLiteral("The Database Description cannot be blank."),
                                       QStringLiteral("The current database description already exists.\rPlease "
                                                      "enter a different description or cancel the current record.")}));
}

// ---- Hostile files: each is a clear error, and nothing outside the scratch folder changes.

enum class THostile { Truncated, AbsurdCounts, NotATable };
// Indexed by the enum value, so it must keep the order of THostile.
const char* const kHostileNames[] = {"Truncated", "AbsurdCounts", "NotATable"};
void PrintTo(THostile h, std::ostream* os) { *os << kHostileNames[int(h)]; }

class ImportHostileTest : public ImportParadoxTest, public ::testing::WithParamInterface<THostile> {};

TEST_P(ImportHostileTest, DamagedTableIsReportedAndChangesNothing) {
  WriteFarm();
  QByteArray bytes = ReadBytes(Paradox(QStringLiteral("Crops.db")));
  switch (GetParam()) {
    // Cuts the last 100 bytes off the table.
    case THostile::Truncated: bytes.truncate(bytes.size() - 100); break;
    case THostile::AbsurdCounts:
      // Writes high values into bytes 6 to 9 and 0x21, the changes the AbsurdCounts case is named
      // for.
      bytes[6] = char(0xff), bytes[7] = char(0xff), bytes[8] = char(0xff), bytes[9] = char(0x7f);
      bytes[0x21] = char(0xff);
      break;
    // Replaces the whole table with bytes that are not a table at all.
    case THostile::NotATable: bytes = QByteArray(5000, 'x'); break;
  }
  WriteText(Paradox(QStringLiteral("Crops.db")), bytes);
  // Taken after the damage is written, so only the import's own changes count.
  const QByteArray before = Snapshot();
  QString folder;
  EXPECT_EQ(ImportParadoxDatabase(*DM, Source, QString(), QStringLiteral("Old Farm"), folder), mtrFailed);
  // No answer is queued, and the only message is the error, so the damage is found before anything
  // is confirmed.
  ASSERT_EQ(FUI.Messages.size(), 1u);
  EXPECT_TRUE(FUI.Texts()[0].startsWith(QStringLiteral("Error: the Paradox table ") + Paradox(QStringLiteral("Crops.db")) +
                                        QStringLiteral(" is damaged")))
      << FUI.Texts()[0].toStdString();
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, ImportHostileTest,
                         ::testing::Values(THostile::Truncated, THostile::AbsurdCounts, THostile::NotATable),
                         [](const auto& info) { return std::string(kHostileNames[int(info.param)]); });

// A field whose type byte no longer fits its length, and block chains that loop or leave
// the file: pxlib would overrun a value or walk without end; the helper refuses the table.
TEST_F(ImportParadoxTest, FieldLengthsAndTheBlockChainAreCheckedBeforePxlibReads) {
  struct TCase {
    const char* Name;
    std::function<void(QByteArray&)> Damage;
    QString Why;
  };
  // Returns a damage step that writes type at 0x78 + 2 * field; for example, field 1 gives 0x7A.
  // The expected messages show this turns the 10-byte Alpha field Size into a Number field.
  const auto retype = [](int field, int type) {
    return [field, type](QByteArray& b) { b[0x78 + 2 * field] = char(type); };
  };
  // Reads bytes 2 and 3 as a little-endian 16-bit offset.
  const auto firstBlockStart = [](const QByteArray& b) { return qsizetype(uchar(b[2]) | uchar(b[3]) << 8); };
  const TCase cases[] = {
      {"Number10", retype(1, pxfNumber), QStringLiteral("the field \"Size\" is a Number field of 10 bytes; a Number field has 8")},
      {"Money20", retype(2, pxfCurrency), QStringLiteral("the field \"Note\" is a Money field of 20 bytes; a Money field has 8")},
      {"Timestamp20", retype(2, pxfTimestamp),
       QStringLiteral("the field \"Note\" is a Timestamp field of 20 bytes; a Timestamp field has 8")},
      {"ChainToItself",
       [&](QByteArray& b) { b[firstBlockStart(b)] = 1, b[firstBlockStart(b) + 1] = 0; },
       QStringLiteral("the chain of data blocks loops back to block 1")},
      {"BlockPastTheEnd", [](QByteArray& b) { b[0x0E] = 50, b[0x0F] = 0; },
       QStringLiteral("data block 50 lies past the end of the file")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      // Rewritten on each pass, so every case damages a fresh file. Size and Note are Alpha fields
      // of 10 and 20 bytes, so retyping them gives lengths that cannot match the 8 bytes the
      // message states.
      TParadoxWriter fields(Paradox(QStringLiteral("Fields.DB")),
                            {{QStringLiteral("Field ID"), pxfLong, 4},
                             {QStringLiteral("Size"), pxfAlpha, 10},
                             {QStringLiteral("Note"), pxfAlpha, 20}});
      for (int i = 1; i <= 3; ++i) fields.AddRecord({i, QStringLiteral("12345678.9"), QStringLiteral("twenty characters!!!")});
    }
    QByteArray bytes = ReadBytes(Paradox(QStringLiteral("Fields.DB")));
    c.Damage(bytes);
    WriteText(Paradox(QStringLiteral("Fields.DB")), bytes);
    const QByteArray before = Snapshot();
    // Cleared so only this case's messages are compared.
    FUI.Clear();
    QString folder;
    EXPECT_EQ(ImportParadoxDatabase(*DM, Source, QString(), QStringLiteral("Old Farm"), folder), mtrFailed);
    EXPECT_EQ(FUI.Texts(), QStringList({QStringLiteral("Error: the Paradox table ") + Paradox(QStringLiteral("Fields.DB")) +
                                        QStringLiteral(" is damaged and cannot be imported: ") + c.Why}));
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(ImportParadoxTest, RandomByteFlipsNeverCrashAndChangeNothingUntilConfirmed) {
  {
    TParadoxWriter fields(Paradox(QStringLiteral("Fields.DB")),
                          {{QStringLiteral("Field ID"), pxfLong, 4},
                           {QStringLiteral("Field Name"), pxfAlpha, 40},
                           {QStringLiteral("Comments"), pxfMemoBLOb, 20}});
    for (int i = 1; i <= 40; ++i)
      fields.AddRecord({i, QStringLiteral("Field %1").arg(i), i % 2 ? kLongMemo : QStringLiteral("short")});
  }
  const QByteArray valid = ReadBytes(Paradox(QStringLiteral("Fields.DB")));
  const QByteArray memo = ReadBytes(Paradox(QStringLiteral("Fields.MB")));
  const QByteArray before = Snapshot();
  // A fixed seed makes every run flip the same bytes.
  std::mt19937 random(15);
  int failures = 0;
  // A hundred flips: five per damaged copy, in the header and field list, the records and
  // the memo file by turns.
  for (int run = 0; run < 20; ++run) {
    QByteArray table = valid;
    QByteArray memoBytes = memo;
    // Runs 3, 7, 11 and so on damage the memo file, the rest the table. Odd runs may flip
    // anywhere, even runs only within the first 0x100 bytes.
    QByteArray& target = run % 4 == 3 ? memoBytes : table;
    for (int flip = 0; flip < 5; ++flip) {
      const qsizetype at = qsizetype(random() % quint32(run % 2 ? target.size() : std::min<qsizetype>(target.size(), 0x100)));
      // XOR with a value from 1 to 255, so each flip really changes the byte.
      target[at] = char(target[at] ^ char(1 + random() % 255));
    }
    WriteText(Paradox(QStringLiteral("Fields.DB")), table);
    WriteText(Paradox(QStringLiteral("Fields.MB")), memoBytes);
    FUI.Clear();
    // No at the confirmation, so a table that still reads cleanly ends as cancelled, not done.
    FUI.Answers = {TMsgAnswer::No};
    QString folder;
    // A flip can make pxlib loop: the helper is stopped at its time limit, kept short here.
    const TMaintenanceResult result =
        ImportParadoxDatabase(*DM, Source, QString(), QStringLiteral("Flip"), folder, 5000);
    // Done would mean the refused confirmation was passed over.
    ASSERT_NE(result, mtrDone) << "run " << run;
    if (result == mtrFailed) {
      ++failures;
      ASSERT_FALSE(FUI.Texts().isEmpty());
      EXPECT_TRUE(FUI.Texts().last().startsWith(QStringLiteral("Error: "))) << FUI.Texts().last().toStdString();
    }
    // Whatever the result, nothing outside the scratch folder may change.
    ASSERT_EQ(Snapshot(), before) << "run " << run;
  }
  // At least one damaged copy must be caught as an error, so the test cannot pass on cancellations
  // alone.
  EXPECT_GT(failures, 0);
}

}  // namespace

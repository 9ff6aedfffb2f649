// Verifying, rebuilding, re-indexing and packing table files.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ostream>

#include "EngineTestUtil.h"
#include "eRepair.h"

namespace {

// Creates or truncates the file. Returns false when it cannot be opened or when fewer bytes than
// given were written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Each case starts with a Fields table of 300 rows named "Field 001" to "Field 300". The
// three-digit padding makes text order equal ID order. With 300 rows the row tree's root holds
// child pages, which Damage asserts when asked for a leaf.
class RepairFields : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    MakeFields();
    TTable t(&Db, QStringLiteral("Fields.DB"));
    t.Open();
    for (int i = 1; i <= 300; ++i)
      AddRow(t, {{"Field ID", i}, {"Field Name", QStringLiteral("Field %1").arg(i, 3, 10, QLatin1Char('0'))}});
  }

  // Full path of the table file in the test directory.
  QString File() const { return Path(QStringLiteral("Fields.DB")); }

  // Overwrites the root page of one SQLite object of the file with junk, or, with
  // firstLeaf, the first child page below that root.
  void Damage(const char* sqliteName, bool firstLeaf = false) {
    // A separate raw SQLite connection reads the object's root page number from sqlite_master and
    // the page size of the file. It is closed before the bytes are rewritten through QFile.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, sqliteName, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(st, 0), size = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page p starts at byte (p - 1) * size. For example, root page
    // 3 with 4096-byte pages starts at byte 8192.
    qint64 target = page;
    if (firstLeaf) {
      ASSERT_TRUE(f.seek((page - 1) * size));
      const QByteArray root = f.read(size);
      ASSERT_EQ(root[0], '\x05') << "an interior table page";
      // Bytes 12 and 13 of an interior page give the offset of its first cell. That cell starts
      // with the four-byte big-endian number of its leftmost child page, which holds the lowest
      // keys of the tree.
      const int cell = (uchar(root[12]) << 8) | uchar(root[13]);
      target = (qint64(uchar(root[cell])) << 24) | (uchar(root[cell + 1]) << 16) | (uchar(root[cell + 2]) << 8) |
               uchar(root[cell + 3]);
    }
    ASSERT_TRUE(f.seek((target - 1) * size));
    // The whole page is overwritten with one repeated byte, so none of its structure survives.
    f.write(QByteArray(int(size), '\x5a'));
  }

  // Reads every Field Name through the SI_FieldName index. On the sound file this gives the 300
  // names in order, the baseline that a repair must give back.
  QStringList Names() {
    TTable t(&Db, QStringLiteral("Fields.DB"));
    t.SetIndexName(QStringLiteral("SI_FieldName"));
    t.Open();
    return Column(t, QStringLiteral("Field Name"));
  }
};

// A sound file passes both the full and the quick check. RepairTable then returns false and leaves
// the modification time as it was. A file that does not exist throws instead of failing the check.
TEST_F(RepairFields, SoundFileIsLeftAlone) {
  QString problem;
  EXPECT_TRUE(VerifyTable(File(), &problem)) << problem.toStdString();
  EXPECT_TRUE(VerifyTable(File(), &problem, TVerifyDepth::vdQuick)) << problem.toStdString();
  const auto modified = QFileInfo(File()).lastModified();
  EXPECT_FALSE(RepairTable(File()));
  EXPECT_EQ(QFileInfo(File()).lastModified(), modified);
  EXPECT_THROW(VerifyTable(Path(QStringLiteral("Missing.db"))), EDatabaseError);
}

// Only the SI_FieldName index is damaged, and both check depths notice it. The rebuild gives back
// all 300 names in the same order, keeps the index list and leaves no .damaged or .rebuild side
// file.
TEST_F(RepairFields, DamagedIndexIsRebuiltKeepingEveryRow) {
  const QStringList before = Names();
  ASSERT_EQ(before.size(), 300);
  Damage("acr_ix_SI_FieldName");
  QString problem;
  EXPECT_FALSE(VerifyTable(File(), &problem));
  EXPECT_FALSE(problem.isEmpty());
  EXPECT_FALSE(VerifyTable(File(), nullptr, TVerifyDepth::vdQuick));
  EXPECT_TRUE(RepairTable(File()));
  EXPECT_TRUE(VerifyTable(File(), &problem)) << problem.toStdString();
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(TTableStructure(File()).IndexNames(), QStringList{"SI_FieldName"});
  EXPECT_FALSE(QFileInfo::exists(File() + QStringLiteral(".damaged")));
  EXPECT_FALSE(QFileInfo::exists(File() + QStringLiteral(".rebuild")));
}

TEST_F(RepairFields, DamagedRowPageLosesOnlyItsOwnRows) {
  // Losing the leftmost row page costs some rows but not all. Each surviving row still pairs its
  // ID with its own name, and ID 300, on a later page, is still the last row.
  Damage("data", true);  // the page holding the first rows
  EXPECT_FALSE(VerifyTable(File()));
  EXPECT_FALSE(VerifyTable(File(), nullptr, TVerifyDepth::vdQuick));
  EXPECT_TRUE(RepairTable(File()));
  EXPECT_TRUE(VerifyTable(File()));
  TTable t(&Db, QStringLiteral("Fields.DB"));
  t.Open();
  EXPECT_GT(t.RecordCount(), 0);
  EXPECT_LT(t.RecordCount(), 300);
  for (t.First(); !t.Eof(); t.Next())
    ASSERT_EQ(t.FieldByName(QStringLiteral("Field Name")).AsString(),
              QStringLiteral("Field %1").arg(t.FieldByName(QStringLiteral("Field ID")).AsInteger(), 3, 10, QLatin1Char('0')));
  t.Last();
  EXPECT_EQ(t.FieldByName(QStringLiteral("Field ID")).AsInteger(), 300);
}

// 4096 bytes of one repeated value leave no structure to read, so the check fails. RepairTable
// throws and names the file rather than build a table it cannot describe, and the bytes read back
// unchanged.
TEST_F(RepairFields, FileWithoutReadableStructureIsNotTouched) {
  QFile f(File());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, '\x01'));
  f.close();
  EXPECT_FALSE(VerifyTable(File()));
  try {
    RepairTable(File());
    ADD_FAILURE() << "rebuilt";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(File())) << e.what();
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(4096, '\x01'));
}

// While a TTable of this program holds the damaged file open, RepairTable throws instead of
// swapping the file under it. Once the table is closed, the same call rebuilds the file.
TEST_F(RepairFields, DamagedTableOpenInThisProgramIsNotReplaced) {
  Damage("acr_ix_SI_FieldName");
  TTable t(&Db, QStringLiteral("Fields.DB"));
  t.Open();
  EXPECT_THROW(RepairTable(File()), EDatabaseError);
  t.Close();
  EXPECT_TRUE(RepairTable(File()));
}

TEST_F(RepairFields, ReindexAndPackKeepTheRows) {
  {
    TTable t(&Db, QStringLiteral("Fields.DB"));
    t.Open();
    // Each Delete removes the row under the cursor, so 150 calls leave 150 of the 300 rows.
    for (int i = 0; i < 150; ++i) t.Delete();
  }
  const qint64 sizeBefore = QFileInfo(File()).size();
  // Rebuilding the indexes and then packing gives back the space of the deleted rows. The file
  // ends smaller, with 150 rows still readable through the index and the file still sound.
  ReindexTable(File());
  PackTable(File());
  EXPECT_LT(QFileInfo(File()).size(), sizeBefore);
  EXPECT_EQ(Names().size(), 150);
  EXPECT_TRUE(VerifyTable(File()));
}

// ---- interrupted repairs and creations

// What a crash may leave of RepairTable's swap or CreateTable's rename, and what the next
// start finds under the table's name.
struct TSetAsideCase {
  const char* Name;
  bool Original;   // the table's own file is in place
  bool Damaged;    // "<file>.damaged": the original, set aside
  bool Rebuild;    // "<file>.rebuild": the rebuilt file
  // False cuts the .rebuild file to a third of its size, so it no longer counts as a complete
  // table.
  bool RebuildSound;
  bool Creating;   // "<file>.creating": a creation in progress
  const char* Expected;  // whose rows end up at the name: "original", "rebuilt" or "" (no file)
};
// gtest prints a parameter through PrintTo, so failure output shows the case name instead of raw
// bytes.
void PrintTo(const TSetAsideCase& c, std::ostream* os) { *os << c.Name; }

// Parameterised over TSetAsideCase, with RepairFields' 300-row table as the starting file.
class SetAside : public RepairFields, public ::testing::WithParamInterface<TSetAsideCase> {};

TEST_P(SetAside, TheCompleteFileIsPutBackAndTheRestGoes) {
  const TSetAsideCase& c = GetParam();
  // The "rebuilt" file holds one row less than the original, so the two can be told apart.
  const QString rebuilt = File() + QStringLiteral(".rebuild");
  // The .rebuild file starts as a copy. Deleting one row through a second TDatabase on the same
  // directory leaves it with 299 rows, so the final row count shows which file won.
  ASSERT_TRUE(QFile::copy(File(), rebuilt));
  {
    TDatabase other;
    other.SetPath(Dir.path());
    TTable t(&other, QStringLiteral("Fields.DB.rebuild"));
    t.Open();
    t.Delete();
  }
  // Truncating to a third keeps the start of the file but loses the pages after it.
  if (!c.RebuildSound) {
    QFile f(rebuilt);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 3));
  }
  if (!c.Rebuild) QFile::remove(rebuilt);
  if (c.Damaged) {
    ASSERT_TRUE(QFile::copy(File(), File() + QStringLiteral(".damaged")));
  }
  if (c.Creating) {
    ASSERT_TRUE(WriteFile(File() + QStringLiteral(".creating"), "half a table"));
  }
  // The original is removed last because it was the source of the .rebuild and .damaged copies.
  if (!c.Original) {
    ASSERT_TRUE(QFile::remove(File()));
  }

  // Returns the names of the tables it put back under their own name. A table whose file was
  // already in place is not listed.
  const QStringList restored = RecoverTableFiles(Dir.path());

  const QString expected = QString::fromLatin1(c.Expected);
  // For example, OnlyTheOriginalSetAside has no original and expects "original", so the list is
  // {"Fields.DB"}. BeforeTheSwap has the original in place, so the list is empty even though a
  // .rebuild was present.
  EXPECT_EQ(restored, !c.Original && !expected.isEmpty() ? QStringList{QStringLiteral("Fields.DB")} : QStringList{});
  if (expected.isEmpty()) {
    EXPECT_FALSE(QFileInfo::exists(File()));
  } else {
    EXPECT_TRUE(VerifyTable(File()));
    EXPECT_EQ(Names().size(), expected == QLatin1String("original") ? 300 : 299);
  }
  // Hidden files are listed too, so any leftover side file makes the check fail. Only Fields.DB
  // may remain.
  QStringList left = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
  left.removeAll(QStringLiteral("Fields.DB"));
  EXPECT_EQ(left, QStringList{}) << left.join(QStringLiteral(", ")).toStdString();
}

const TSetAsideCase kSetAside[] = {
    {"BetweenTheTwoRenames", false, true, true, true, false, "rebuilt"},
    {"RebuiltFileIncomplete", false, true, true, false, false, "original"},
    {"OnlyTheOriginalSetAside", false, true, false, false, false, "original"},
    {"BeforeTheSwap", true, false, true, true, false, "original"},
    {"AfterTheSwap", true, true, false, false, false, "original"},
    {"CreationInterrupted", false, false, false, false, true, ""},
    {"CreationOfAnExistingName", true, false, false, false, true, "original"},
};
// The name generator turns each case's Name into the name of the test.
INSTANTIATE_TEST_SUITE_P(Cases, SetAside, ::testing::ValuesIn(kSetAside),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TEngineTest, CreateTableNeverLeavesAPartAtTheNameNorReplacesAFile) {
  // Two primary indexes on one field cannot both exist, so the creation below fails after it has
  // started.
  const QString file = Path(QStringLiteral("T.db"));
  // A creation that fails half-way (a unique index the definitions cannot have) leaves nothing.
  EXPECT_THROW(CreateTable(file, {FD("A", TFieldType::ftShort)}, {Primary("A"), Primary("A")}), EDatabaseError);
  // Hidden files are counted too. The failed creation leaves neither T.db nor its creating side
  // file.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  // The leftover of an interrupted creation is replaced.
  ASSERT_TRUE(WriteFile(CreatingTableName(file), "half a table"));
  // A stale creating file does not block a new creation, and afterwards only T.db remains.
  CreateTable(file, {FD("A", TFieldType::ftShort)});
  EXPECT_TRUE(VerifyTable(file));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"T.db"});
  // A file at the name, whatever it holds, stays as it is.
  const QString other = Path(QStringLiteral("U.db"));
  ASSERT_TRUE(WriteFile(other, ""));
  // Even an empty file at the target name counts as existing. Creation throws and the file keeps
  // its 0 bytes.
  EXPECT_THROW(CreateTable(other, {FD("A", TFieldType::ftShort)}), EDatabaseError);
  EXPECT_EQ(QFileInfo(other).size(), 0);
}

}  // namespace

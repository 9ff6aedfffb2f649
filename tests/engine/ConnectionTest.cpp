// The connection, table files found without regard to case, and files that are not ours.
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "EngineTestUtil.h"
#include "pExceptions.h"

namespace {

// PATH points to a folder that does not exist, so Connect must fail.
TEST_F(TEngineTest, ConnectionNeedsAnExistingFolder) {
  TDatabase missing(QStringLiteral("ACR_Field_Data"));
  missing.SetParams({QStringLiteral("PATH=") + Path(QStringLiteral("nowhere")), QStringLiteral("DEFAULT DRIVER=PARADOX")});
  try {
    missing.Connect();
    // Reached only if Connect returned without throwing.
    ADD_FAILURE() << "connected";
  } catch (const EDatabaseError& e) {
    // The error message must name the missing path.
    EXPECT_TRUE(e.Message().contains(Path(QStringLiteral("nowhere")))) << e.what();
  }
  EXPECT_FALSE(missing.Connected());
  Db.Connect();
  EXPECT_TRUE(Db.Connected());
  // The fixture's database uses the temporary test folder as its path.
  EXPECT_EQ(Db.Path(), Dir.path());
  // Parameters cannot change while connected; SetPath throws instead.
  EXPECT_THROW(Db.SetPath(QStringLiteral("/tmp")), EDatabaseError) << "parameters are fixed while connected";
}

TEST_F(TEngineTest, TableFilesAreFoundWithoutRegardToCaseAndListedAsTables) {
  MakeCrops();
  MakeFields();
  // A text file and a journal file beside the tables; neither may be taken for a table.
  QFile(Path(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
  QFile(Path(QStringLiteral("Crops.DB-journal"))).open(QIODevice::WriteOnly);
  // Each spelling, with or without extension and in any case, resolves to the one file as it was
  // created on disk.
  for (const QString& name : {QStringLiteral("Crops.DB"), QStringLiteral("crops.db"), QStringLiteral("CROPS"), QStringLiteral("Crops")})
    EXPECT_EQ(Db.TableFilePath(name), Path(QStringLiteral("Crops.DB"))) << name.toStdString();
  // The database lists tables without extensions, while the free GetTableList with true keeps
  // them, in the order asserted here.
  EXPECT_EQ(Db.GetTableList(), (QStringList{"Crops", "Fields"}));
  EXPECT_EQ(GetTableList(Dir.path(), true), (QStringList{"Crops.DB", "Fields.DB"}));
  // A name that climbs out of the folder is refused.
  EXPECT_THROW(Db.TableFilePath(QStringLiteral("../Crops.DB")), EDatabaseError);
  EXPECT_THROW(GetTableList(Path(QStringLiteral("missing"))), EDatabaseError);
}

TEST_F(TEngineTest, TwoObjectsShareOneFileAndDisconnectClosesThem) {
  MakeFields();
  TTable main(&Db, QStringLiteral("Fields.DB"));
  // A second table object on the same file, named in different case.
  TTable search(&Db, QStringLiteral("FIELDS.db"));
  search.SetTag(3);
  main.Open();
  search.Open();
  AddRow(main, {{"Field ID", 1}, {"Field Name", "North"}});
  // After Refresh the second object sees the row posted through the first.
  search.Refresh();
  EXPECT_EQ(search.RecordCount(), 1);
  EXPECT_EQ(search.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("North"));
  // An append is left pending when the connection closes.
  ASSERT_TRUE(main.Append());
  main.FieldByName(QStringLiteral("Field ID")).SetAsInteger(2);
  Db.Disconnect();
  EXPECT_FALSE(main.Active());
  EXPECT_FALSE(search.Active());
  main.Open();
  // Disconnect closed both tables and dropped the unposted append, so only row 1 remains.
  EXPECT_EQ(main.RecordCount(), 1) << "the pending insert was dropped";
  // A BeforeClose handler that throws EAbort cancels an ordinary Close.
  main.BeforeClose = [](TTable&) { throw EAbort(); };
  main.Close();
  EXPECT_TRUE(main.Active()) << "a handler may keep a table open";
  Db.Disconnect();
  EXPECT_FALSE(main.Active()) << "but not against a disconnect";
}

// Files that are not table files of ours: opening names the file and the cause; nothing changes.
struct TBadFile {
  friend void PrintTo(const TBadFile& c, std::ostream* os) { *os << c.Name; }
  const char* Name;
  // Make builds the bad file at path; goodPath is a valid table file it can copy from.
  std::function<void(const QString& path, const QString& goodPath)> Make;
  // The error kind that opening the bad file must raise.
  EDatabaseError::TKind Kind;
};

class BadTableFile : public TEngineTest, public ::testing::WithParamInterface<TBadFile> {};

TEST_P(BadTableFile, OpenFailsClearly) {
  MakeFields();
  const QString bad = Path(QStringLiteral("Bad.db"));
  // The Missing case writes nothing, so no file exists at bad.
  GetParam().Make(bad, Path(QStringLiteral("Fields.DB")));
  QByteArray before;
  // before stays empty when the file cannot be opened, as in the Missing case.
  if (QFile f(bad); f.open(QIODevice::ReadOnly)) before = f.readAll();
  TTable t(&Db, QStringLiteral("Bad.db"));
  try {
    t.Open();
    ADD_FAILURE() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), GetParam().Kind) << e.what();
    EXPECT_TRUE(e.Message().contains(bad)) << e.what();
  }
  EXPECT_FALSE(t.Active());
  if (QFile f(bad); f.open(QIODevice::ReadOnly)) {
    // Where the file exists, a failed open must leave its bytes unchanged.
    EXPECT_EQ(f.readAll(), before) << "the file is left as it was";
  }
  TTable good(&Db, QStringLiteral("Fields.DB"));
  // A failed open must not spoil the connection for other tables.
  EXPECT_NO_THROW(good.Open());
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // ASSERT_TRUE in a void helper only returns from the helper; the calling test keeps running.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTableFile,
    ::testing::Values(
        TBadFile{"Missing", [](const QString&, const QString&) {}, EDatabaseError::ekNotFound},
        TBadFile{"ZeroLength", [](const QString& p, const QString&) { WriteBytes(p, {}); }, EDatabaseError::ekNotOurs},
        TBadFile{"RandomBytes",
                 [](const QString& p, const QString&) {
                   QByteArray b;
                   // A fixed formula gives the same 8192 bytes on each run, each below 251, with
                   // nothing of a valid table in them.
                   for (int i = 0; i < 8192; ++i) b += char((i * 7919 + 13) % 251);
                   WriteBytes(p, b);
                 },
                 EDatabaseError::ekNotOurs},
        TBadFile{"Truncated",
                 [](const QString& p, const QString& good) {
                   QFile g(good);
                   ASSERT_TRUE(g.open(QIODevice::ReadOnly));
                   // Only the first 1500 bytes of a valid table file, so its start is there but
                   // the rest is cut off.
                   WriteBytes(p, g.read(1500));
                 },
                 EDatabaseError::ekNotOurs},
        TBadFile{"PlainSqlite",
                 [](const QString& p, const QString&) {
                   sqlite3* db = nullptr;
                   // A genuine SQLite file with a table named data is still refused as not ours,
                   // so opening checks more than the file format.
                   sqlite3_open(p.toUtf8().constData(), &db);
                   sqlite3_exec(db, "CREATE TABLE data(x); INSERT INTO data VALUES (1);", nullptr, nullptr, nullptr);
                   sqlite3_close(db);
                 },
                 EDatabaseError::ekNotOurs}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TEngineTest, ReadOnlyFileOpensForReadingAndRefusesWrites) {
  MakeFields();
  {
    TTable t(&Db, QStringLiteral("Fields.DB"));
    t.Open();
    AddRow(t, {{"Field ID", 1}, {"Field Name", "North"}});
  }
  QFile::setPermissions(Path(QStringLiteral("Fields.DB")), QFile::ReadOwner | QFile::ReadUser);
  // Some users can still write a read-only file; the test is skipped then, because the refusal
  // could not occur.
  if (QFileInfo(Path(QStringLiteral("Fields.DB"))).isWritable()) GTEST_SKIP() << "running with rights over every file";
  TTable t(&Db, QStringLiteral("Fields.DB"));
  t.Open();
  EXPECT_EQ(t.FieldByName(QStringLiteral("Field Name")).AsString(), QStringLiteral("North"));
  try {
    // Reading works, but Edit throws ekReadOnly naming the file.
    t.Edit();
    ADD_FAILURE() << "edit allowed";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekReadOnly);
    EXPECT_TRUE(e.Message().contains(Path(QStringLiteral("Fields.DB"))));
  }
}

TEST_F(TEngineTest, FileLockedByAnotherConnectionFailsTheWriteAndTouchesNothingElse) {
  MakeFields();
  MakeCrops();
  TTable fields(&Db, QStringLiteral("Fields.DB"));
  TTable crops(&Db, QStringLiteral("Crops.DB"));
  fields.Open();
  crops.Open();
  sqlite3* other = nullptr;
  // A separate SQLite connection to the same file, outside the engine.
  ASSERT_EQ(sqlite3_open(Path(QStringLiteral("Fields.DB")).toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_TRUE(fields.Append());
  fields.FieldByName(QStringLiteral("Field ID")).SetAsInteger(1);
  try {
    fields.Post();
    ADD_FAILURE() << "stored under a lock";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), EDatabaseError::ekLocked);
    EXPECT_TRUE(e.Message().contains(Path(QStringLiteral("Fields.DB")))) << e.what();
  }
  // The failed post leaves the record in insert state, ready for another try.
  EXPECT_EQ(fields.State(), TTableState::dsInsert) << "the record stays for another try";
  // Crops.DB is a separate file, so writing it works while Fields.DB is locked.
  AddRow(crops, {{"Crop ID", 5}, {"Field ID", 1}});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Once the lock is released, the same pending record posts.
  EXPECT_TRUE(fields.Post());
  EXPECT_EQ(fields.RecordCount(), 1);
}

}  // namespace

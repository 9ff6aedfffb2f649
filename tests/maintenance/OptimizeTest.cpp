// Repairing and re-indexing the tables of a folder, and the Optimize Databases command.
#include <ostream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "pACRCommon.h"
#include "pOptimize.h"

namespace {

// Texts are compared verbatim with what the scripted UI recorded, \r\n line breaks included.
const QString kConfirm =
    QStringLiteral("Optimizing the current database could take several minutes.\r\nDo you want to do it now?");
const QString kDone = QStringLiteral("Successfully optimized the current database.");
const QString kErrors =
    QStringLiteral("Errors occurred during the optimization process.\r\nPlease contact Norvale for support.");

// Truncates a file to half its size, e.g. 8192 bytes to 4096, so the table it holds ends part way
// through.
void CutInHalf(const QString& file) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(f.size() / 2));
}

class OptimizeTest : public TDataModuleTest {};

TEST_F(OptimizeTest, FolderWithoutTablesIsDone) {
  QDir().mkdir(App(QStringLiteral("Nothing")));
  EXPECT_EQ(OptimizeFolder(App(QStringLiteral("Nothing"))), optDone);
  EXPECT_EQ(FUI.Calls, (QStringList{QStringLiteral("ShowProgress(Optimizing tables...,0)"), QStringLiteral("HideProgress"),
                                    QStringLiteral("ShowProgress(Re-indexing tables...,0)"), QStringLiteral("HideProgress")}));
  // A folder that does not exist gives optFailed, while an existing empty one still runs both
  // passes and returns optDone.
  EXPECT_EQ(OptimizeFolder(App(QStringLiteral("NoSuchFolder"))), optFailed);
}

TEST_F(OptimizeTest, SoundTablesKeepTheirRowsAndAVanishedTableIsSkipped) {
  AddField(CurrentPath(), 8001, QStringLiteral("Home Quarter"));
  DM->CloseDatabase();
  // Vanished.db has no file in the folder; it is skipped and the result stays optDone.
  EXPECT_EQ(RepairTables(CurrentPath(), {QStringLiteral("Fields.DB"), QStringLiteral("Vanished.db")}), optDone);
  EXPECT_EQ(OptimizeFolder(CurrentPath()), optDone);
  EXPECT_EQ(FieldNames(CurrentPath()), QStringList{QStringLiteral("Home Quarter")});
  EXPECT_TRUE(FUI.Messages.empty());
}

TEST_F(OptimizeTest, DamagedFilesTurnTheOutcomeAndTheOtherTablesStayUsable) {
  AddField(CurrentPath(), 8001, QStringLiteral("Home Quarter"));
  DM->CloseDatabase();
  // 4096 bytes of one value are not a table file; alongside the halved CropList.db this gives
  // optTableFailed, yet Fields.DB still reads back its row.
  WriteText(QDir(CurrentPath()).filePath(QStringLiteral("Random.db")), QByteArray(4096, '\x5a'));
  CutInHalf(QDir(CurrentPath()).filePath(QStringLiteral("CropList.db")));

  EXPECT_EQ(OptimizeFolder(CurrentPath()), optTableFailed);

  EXPECT_EQ(FieldNames(CurrentPath()), QStringList{QStringLiteral("Home Quarter")});
  EXPECT_TRUE(FUI.Messages.empty());  // no message names a table
}

struct TCommandCase {
  const char* Name;
  TMsgAnswer Answer;
  const char* DamagedFolder;  // nullptr, "current" or "Common"
  QStringList Texts;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }

class OptimizeCommandTest : public TDataModuleTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(OptimizeCommandTest, ConfirmsOptimizesAndReopens) {
  const TCommandCase& c = GetParam();
  AddField(CurrentPath(), 8002, QStringLiteral("River Flat"));
  if (c.DamagedFolder) {
    // "Common" damages the common folder; any other non-null value damages the current database.
    const QString folder = QString::fromLatin1(c.DamagedFolder) == QLatin1String("Common") ? GetCommonFolder() : CurrentPath();
    WriteText(QDir(folder).filePath(QStringLiteral("Random.db")), QByteArray(4096, '\x5a'));
  }
  const QString path = DM->DatabasePath;
  // One answer is queued for the confirmation question.
  FUI.Answers.push_back(c.Answer);

  mnuiOptimizeDatabasesClick(*DM);

  EXPECT_EQ(FUI.Texts(), c.Texts);
  EXPECT_TRUE(DM->tblFields.Active());
  EXPECT_TRUE(DM->tblDatabases.Active());
  // A trailing separator is added on both sides so "/a/b" and "/a/b/" compare equal.
  EXPECT_EQ(AddTrailingBackslash(DM->DatabasePath), AddTrailingBackslash(path));
  EXPECT_EQ(FieldNames(path), QStringList{QStringLiteral("River Flat")});
  EXPECT_FALSE(FUI.ProgressVisible);
  EXPECT_EQ(FUI.CursorDepth, 0);
  if (c.Answer == TMsgAnswer::No) {
    EXPECT_TRUE(FUI.Calls.filter(QStringLiteral("ShowProgress")).isEmpty());
  }
}

// Damage in the common folder still ends with kDone; only damage in the current database gives
// kErrors, and a refusal shows nothing after the confirmation.
const TCommandCase kCommands[] = {
    {"Refused", TMsgAnswer::No, nullptr, {kConfirm}},
    {"Sound", TMsgAnswer::Yes, nullptr, {kConfirm, kDone}},
    {"DamageInCommonOnly", TMsgAnswer::Yes, "Common", {kConfirm, kDone}},
    {"DamageInTheCurrentDatabase", TMsgAnswer::Yes, "current", {kConfirm, kErrors}},
};
// The case name becomes the suffix of the test name, e.g.
// Cases/OptimizeCommandTest.ConfirmsOptimizesAndReopens/Sound.
INSTANTIATE_TEST_SUITE_P(Cases, OptimizeCommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

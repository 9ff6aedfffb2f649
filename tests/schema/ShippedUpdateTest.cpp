// The structure update run over the shipped tables with the shipped definitions changes
// nothing, and a table it creates equals the shipped one.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ScriptedUserInterface.h"
#include "eDatabase.h"
#include "eStructure.h"
#include "dUpdateDatabases.h"
#include "pZip.h"

namespace {

// Every shipped file is looked up under the folder named by the ACR_STAGED_APP_DIR definition,
// which the build has to supply.
const QString kAppDir = QStringLiteral(ACR_STAGED_APP_DIR);

QString AppPath(const QString& relative) { return QDir(kAppDir).filePath(relative); }

// Splits on CRLF, so a log that ends with a line break yields a final empty string. An open
// failure is only an EXPECT, because an ASSERT cannot return a value; the unread file then gives a
// single empty line.
QStringList LogLines(const QString& file) {
  QFile log(file);
  EXPECT_TRUE(log.open(QIODevice::ReadOnly));
  return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
}

// PrintTo makes gtest show a case by its definitions folder rather than as raw bytes.
struct TShippedSet {
  friend void PrintTo(const TShippedSet& c, std::ostream* os) { *os << c.Definitions; }
  const char* Definitions;
  bool FromTemplate;  // the field database tables of the template, else Common
};

class ShippedUpdate : public testing::TestWithParam<TShippedSet> {
protected:
  // Each case works on its own copy in a temporary folder, so the update never writes to the
  // staged files. The template set comes unzipped from the archive; the Common set is copied table
  // by table.
  void SetUp() override {
    ASSERT_TRUE(Scratch.isValid());
    Folder = QDir(Scratch.path()).filePath(QStringLiteral("db"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    if (GetParam().FromTemplate) {
      ASSERT_TRUE(UnzipAll(Folder, AppPath(QStringLiteral("Common/EmptyACRTables.zip"))));
    } else {
      for (const QString& table : GetTableList(AppPath(QStringLiteral("Common")), true)) {
        ASSERT_TRUE(QFile::copy(FindTableFile(AppPath(QStringLiteral("Common")), table), QDir(Folder).filePath(table)));
      }
    }
    Definitions = AppPath(QString::fromLatin1(GetParam().Definitions));
    Log = QDir(Scratch.path()).filePath(QStringLiteral("UpdateLogFile.txt"));
  }

  TScriptedUserInterface Ui;
  QTemporaryDir Scratch;
  QString Folder;
  QString Definitions;
  QString Log;
};

// Fails on any log line that reports a change or an error. It also needs at least one ",
// Unchanged" line, so an empty log cannot pass.
TEST_P(ShippedUpdate, FindsEveryShippedTableUpToDate) {
  ASSERT_TRUE(UpdateDatabaseStructures(Definitions, Folder, Log));
  EXPECT_TRUE(Ui.Messages.empty());
  int unchanged = 0;
  for (const QString& line : LogLines(Log)) {
    for (const char* change : {"Add Field", "Change Field", "CreateNewTable", "Add Primary Index",
                               "Add Secondary Index", "Delete and Re-Add", ", ERROR", ", Changed", ", New"}) {
      EXPECT_FALSE(line.contains(QLatin1String(change))) << line.toStdString();
    }
    if (line.endsWith(QLatin1String(", Unchanged"))) ++unchanged;
  }
  EXPECT_GT(unchanged, 0);
}

// Moves the first listed table out of the folder, which forces the update to create it. The new
// file is then compared with the moved one by fields and indexes.
TEST_P(ShippedUpdate, CreatesAMissingTableAsShipped) {
  const QString first = GetTableList(Folder, true).first();
  const QString shipped = QDir(Scratch.path()).filePath(QStringLiteral("shipped.db"));
  ASSERT_TRUE(QFile::rename(FindTableFile(Folder, first), shipped));

  ASSERT_TRUE(UpdateDatabaseStructures(Definitions, Folder, Log));
  EXPECT_TRUE(LogLines(Log).join(u'\n').contains(QStringLiteral("CreateNewTable: ") + first));
  const TTableStructure created(FindTableFile(Folder, first));
  const TTableStructure original(shipped);
  EXPECT_EQ(created.Fields(), original.Fields());
  EXPECT_EQ(created.Indexes(), original.Indexes());
}

// The name generator returns the Definitions string, so the cases are named TblDef and
// TblDefCommon. Those strings must stay valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Folders, ShippedUpdate,
                         testing::Values(TShippedSet{"TblDef", true}, TShippedSet{"TblDefCommon", false}),
                         [](const auto& info) { return std::string(info.param.Definitions); });

}  // namespace

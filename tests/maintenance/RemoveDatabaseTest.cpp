// Removing a catalogued database: confirmation, files and folder, the catalogue row.
#include <ostream>
#include <QDir>
#include <QFileInfo>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pRemoveDatabase.h"

namespace {

// Compared verbatim; this text breaks lines with a bare \r, unlike the error texts below.
const QString kWarning = QStringLiteral(
    "WARNING: If you remove the highlighted database, \ryou will permanently DELETE ALL the data in that database.\r\rAre you sure?");

// Which folder the highlighted catalogue row points at.
enum class TFolder { Existing, Missing, ProgramFolder, Current };

struct TRemoveCase {
  const char* Name;
  TFolder Folder;
  TMsgAnswer Answer;
  TRemoveResult Expected;
  bool TablesClosed;
  bool FolderGone;
  QStringList Texts;  // "@folder" stands for the folder with a trailing "/"
};
// Prints a failing case by its name.
void PrintTo(const TRemoveCase& c, std::ostream* os) { *os << c.Name; }

class RemoveDatabaseTest : public TDataModuleTest, public ::testing::WithParamInterface<TRemoveCase> {};

TEST_P(RemoveDatabaseTest, RemovesTheHighlightedDatabase) {
  const TRemoveCase& c = GetParam();
  QString folder;
  QString description = QStringLiteral("Farm B");
  switch (c.Folder) {
    case TFolder::Existing:
      folder = AddDatabase(description);
      break;
    case TFolder::Missing:
      folder = AddDatabase(description);
      // Catalogued first, then its folder deleted, so the row points at nothing.
      QDir(folder).removeRecursively();
      break;
    case TFolder::ProgramFolder: {
      // A catalogue row pointing at the program's Common folder; no database files are put there.
      folder = App(QStringLiteral("Common"));
      TTable& catalogue = DM->tblDatabases;
      catalogue.Append();
      catalogue.FieldByName(QStringLiteral("Description")).SetAsString(description);
      catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(folder);
      ASSERT_TRUE(PostTable(catalogue));
      break;
    }
    case TFolder::Current:
      folder = CurrentPath();
      // The module's open database, under the description it is catalogued by.
      description = DM->DatabaseDescription;
      break;
  }
  // Taken before the removal to show that a folder left in place keeps every file.
  const QStringList filesBefore = FileNames(folder);
  // Moves the catalogue's cursor to this row, the one bitbtnRemoveClick acts on.
  ASSERT_TRUE(DM->tblDatabases.Locate(QStringLiteral("Description"), description, {TLocateMatch::lmExact, true}));
  const int rowsBefore = DM->tblDatabases.RecordCount();
  const int groupBefore = DM->tblDatabases.Tag();
  FUI.Answers.push_back(c.Answer);

  EXPECT_EQ(bitbtnRemoveClick(*DM), c.Expected);

  QStringList expected;
  // "@folder" becomes the folder with a trailing separator, e.g. "<temp>/Common/".
  for (QString text : c.Texts) expected << text.replace(QStringLiteral("@folder"), AddTrailingBackslash(folder));
  EXPECT_EQ(FUI.Texts(), expected);
  // Every table but the catalogue is closed once the removal goes ahead; the catalogue keeps its group.
  EXPECT_EQ(!DM->tblFields.Active(), c.TablesClosed);
  EXPECT_EQ(!DM->tblCropList.Active(), c.TablesClosed);
  EXPECT_TRUE(DM->tblDatabases.Active());
  EXPECT_EQ(DM->tblDatabases.Tag(), groupBefore);
  // Refreshed before counting so the count is read after the removal.
  DM->tblDatabases.Refresh();
  // Exactly one row goes, and only when the result is rmrRemoved.
  EXPECT_EQ(DM->tblDatabases.RecordCount(), rowsBefore - (c.Expected == rmrRemoved ? 1 : 0));
  EXPECT_EQ(!QFileInfo::exists(folder), c.FolderGone);
  if (!c.FolderGone) {
    EXPECT_EQ(FileNames(folder), filesBefore);
  }
}

// A missing folder still loses its catalogue row but shows an error instead of the warning; the
// program's folder is turned away with rmrNotAsked before any warning, and a refusal closes
// nothing.
const TRemoveCase kRemoves[] = {
    {"ExistingFolderConfirmed", TFolder::Existing, TMsgAnswer::Yes, rmrRemoved, true, true, {kWarning}},
    {"ExistingFolderRefused", TFolder::Existing, TMsgAnswer::No, rmrNotAsked, false, false, {kWarning}},
    {"MissingFolder",
     TFolder::Missing,
     TMsgAnswer::Yes,
     rmrRemoved,
     true,
     true,
     {QStringLiteral("Error: the database directory: \"@folder\" does not exist.")}},
    {"ProgramFolderIsNeverEmptied",
     TFolder::ProgramFolder,
     TMsgAnswer::Yes,
     rmrNotAsked,
     false,
     false,
     {QStringLiteral("Error: cannot delete files in the selected database.\r\nThe folder: \"@folder\" holds the "
                     "program's own files.")}},
    {"CurrentDatabase", TFolder::Current, TMsgAnswer::Yes, rmrRemoved, true, true, {kWarning}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RemoveDatabaseTest, ::testing::ValuesIn(kRemoves),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

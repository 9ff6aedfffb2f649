#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pACRCommon.h"
#include "pProgramFolders.h"

namespace {

// The program's own folders stay out of reach of a database removal or restore also when the
// data lies apart from what is shipped.
TEST(ProgramFolders, EachOfTheThreeFoldersAndItsOwnSubfoldersCount) {
  QTemporaryDir root;
  SetAppFolders({root.filePath("usr/lib/acreline"), root.filePath("usr/share/acreline"), root.filePath("home/Acreline")});
  const struct {
    const char* Folder;
    bool Program;
  } cases[] = {{"usr/lib/acreline", true},          {"usr/share/acreline/TblDef", true},
               {"usr/share/acreline/Reports", true}, {"usr/share", true},
               {"home/Acreline/Common", true},       {"home/Acreline/Database_01_02_2026_10_00_00", false},
               {"usr/share/acreline/Other", false},  {"elsewhere", false}};
  for (const auto& c : cases) EXPECT_EQ(IsProgramFolder(root.filePath(c.Folder)), c.Program) << c.Folder;
  SetAppFolder(QString());
}

}  // namespace

// The file steps that a crash cannot leave half done, and the seam that counts them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "TempAppFolder.h"
#include "pCrashPoint.h"
#include "pDurableFiles.h"

namespace {

// Writes old content first, to show the write replaces it whole.
TEST(DurableFiles, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
  TTempAppFolder app;
  const QString file = app.File("Record.ini");
  ASSERT_TRUE(WriteBytes(file, "old"));
  const int before = CrashPointCount();
  ASSERT_TRUE(WriteFileDurably(file, "[Record]\r\nKind=Field\r\n"));
  EXPECT_EQ(CrashPointCount(), before + 1);  // one step: the rename of the complete file
  EXPECT_EQ(ReadBytes(file), "[Record]\r\nKind=Field\r\n");
  EXPECT_EQ(QDir(app.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Record.ini"});
  // A half-written file of an interrupted write is hidden and replaced by the next write.
  ASSERT_TRUE(WriteBytes(DurableWriteTempName(file), "half"));
  ASSERT_TRUE(WriteFileDurably(file, "new"));
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_FALSE(QFileInfo::exists(DurableWriteTempName(file)));
  // A missing parent folder makes the write fail; no folder is made for it.
  EXPECT_FALSE(WriteFileDurably(app.File("missing/Record.ini"), "x"));
}

// RenameFileNoReplace fails on an existing target and leaves it untouched, while RenameFile
// overwrites it. Both leave the source gone. The no-replace form also moves a file into a
// subfolder and renames a whole folder.
TEST(DurableFiles, RenamesReplaceOrRefuseAsAsked) {
  TTempAppFolder app;
  ASSERT_TRUE(WriteBytes(app.File("a"), "a"));
  ASSERT_TRUE(WriteBytes(app.File("b"), "b"));
  EXPECT_FALSE(RenameFileNoReplace(app.File("a"), app.File("b")));
  EXPECT_EQ(ReadBytes(app.File("b")), "b");
  EXPECT_TRUE(RenameFile(app.File("a"), app.File("b")));
  EXPECT_EQ(ReadBytes(app.File("b")), "a");
  EXPECT_FALSE(QFileInfo::exists(app.File("a")));
  ASSERT_TRUE(QDir(app.Path()).mkdir("sub"));
  EXPECT_TRUE(RenameFileNoReplace(app.File("b"), app.File("sub/c")));
  EXPECT_EQ(ReadBytes(app.File("sub/c")), "a");
  EXPECT_TRUE(RenameFileNoReplace(app.File("sub"), app.File("moved")));
  EXPECT_TRUE(QFileInfo(app.File("moved/c")).isFile());
}

// MakeFolder is true only when it made the folder now, one level deep. RemoveFile and RemoveFolder
// are true when the target is already gone. RemoveFolder takes hidden files with it. SyncFolder
// fails on a folder that does not exist.
TEST(DurableFiles, FoldersAndFilesAreMadeAndRemoved) {
  TTempAppFolder app;
  EXPECT_TRUE(MakeFolder(app.File("one")));
  EXPECT_FALSE(MakeFolder(app.File("one")));          // made now, or false
  EXPECT_FALSE(MakeFolder(app.File("no/such/one")));  // one level only
  ASSERT_TRUE(WriteBytes(app.File("one/file"), "x"));
  EXPECT_TRUE(RemoveFile(app.File("one/file")));
  EXPECT_TRUE(RemoveFile(app.File("one/file")));  // gone is gone
  ASSERT_TRUE(WriteBytes(app.File("one/.hidden"), "x"));
  EXPECT_TRUE(RemoveFolder(app.File("one")));
  EXPECT_FALSE(QFileInfo::exists(app.File("one")));
  EXPECT_TRUE(RemoveFolder(app.File("one")));
  EXPECT_TRUE(SyncFolder(app.Path()));
  EXPECT_FALSE(SyncFolder(app.File("one")));
}

TEST(CrashPointSeam, CountsEveryStepAndStartsAgainWhenReset) {
  // The count is shared across tests, so it is reset before absolute checks. The write test above
  // compares against the count taken just before its step instead.
  ResetCrashPointCount();
  EXPECT_EQ(CrashPointCount(), 0);
  CrashPoint("commit");
  CrashPoint("rename");
  EXPECT_EQ(CrashPointCount(), 2);
  ResetCrashPointCount();
  EXPECT_EQ(CrashPointCount(), 0);
}

}  // namespace

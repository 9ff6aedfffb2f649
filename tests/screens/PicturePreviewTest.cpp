/*
 * Checks the preview that AttachPicturePreview puts into a QFileDialog, and IsPictureFilter, which
 * decides which choosers get a preview. Emitting currentChanged directly stands in for the user
 * highlighting a file, and each file either fills the preview and its tooltip or clears both.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTemporaryDir>

#include "PictureFiles.h"
#include "fPicturesPage.h"
#include "wPicturePreview.h"

namespace {

TEST(PicturePreviewTest, FollowsTheChoosersFileAndShowsPhotosUpright) {
  QTemporaryDir dir;
  const QString photo = dir.filePath(QStringLiteral("phone.jpg"));
  // Orientation 6 stores this 400 x 200 picture so that it shows upright as 200 x 400. The preview
  // scales that to 90 x 180, the same 1:2 shape.
  ASSERT_TRUE(WriteBytes(photo, JpegBytes(Quarters(400, 200), 6)));
  const QString notes = dir.filePath(QStringLiteral("notes.jpg"));
  ASSERT_TRUE(WriteBytes(notes, "not a picture"));

  QFileDialog dialog(nullptr, QStringLiteral("Open"), dir.path());
  TPicturePreview* preview = AttachPicturePreview(dialog);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(dialog.isAncestorOf(preview));

  emit dialog.currentChanged(photo);
  const QPixmap shown = preview->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(90, 180));  // upright, its shape kept
  EXPECT_EQ(NearestQuarterColour(shown.toImage().pixel(80, 5)), QStringLiteral("red"));
  EXPECT_EQ(preview->toolTip(), QStringLiteral("200 x 400"));

  // A file that cannot be read clears the previous photo.
  emit dialog.currentChanged(notes);
  EXPECT_TRUE(preview->pixmap().isNull());
  EXPECT_TRUE(preview->toolTip().isEmpty());
}

TEST(PicturePreviewTest, OnlyPictureChoosersGetOne) {
  EXPECT_TRUE(IsPictureFilter(QtFileFilter(QString::fromLatin1(kPictureFilter))));
  EXPECT_TRUE(IsPictureFilter(QStringLiteral("Photos (*.JPG)")));
  EXPECT_FALSE(IsPictureFilter(QStringLiteral("Zip files (*.zip);;All files (*)")));
  // A chooser that also offers all files gets no preview.
  EXPECT_FALSE(IsPictureFilter(QStringLiteral("Pictures (*.jpg);;All files (*)")));
  EXPECT_FALSE(IsPictureFilter(QString()));
}

}  // namespace

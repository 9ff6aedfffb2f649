/*
 * Tests the picture loader's DecodePicture and LoadPictureFile on bytes made by the PictureFiles
 * helpers. One set turns each of the eight EXIF orientations upright, and another checks the JPEG
 * scale denominator chosen to cover a view. Colour, grey, CMYK and BMP pictures are decoded, and
 * text, empty, cut-off and oversized files are refused with a specific error and no image. The
 * size limits are checked just below and just above their edge.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "PictureFiles.h"
#include "wPictureLoader.h"

namespace {

// The view size that scaling must still cover.
const QSize kView(535, 321);

// The upright picture's top-left and top-right quarter for each EXIF orientation of a
// stored red/green over blue/white picture.
struct TOrientationCase {
  int Orientation;
  const char* TopLeft;
  const char* TopRight;
};
// Lets gtest name a failing case by its orientation instead of printing the raw struct bytes.
inline void PrintTo(const TOrientationCase& c, std::ostream* os) { *os << "orientation" << c.Orientation; }

class OrientationTest : public ::testing::TestWithParam<TOrientationCase> {};

TEST_P(OrientationTest, PhotosStandUpright) {
  const TOrientationCase& c = GetParam();
  // An 80 x 40 picture, wider than tall, so a swap of width and height can be seen; an empty view
  // size asks for no scaling.
  const TPictureLoad load = DecodePicture(JpegBytes(Quarters(80, 40), c.Orientation), QSize());
  ASSERT_EQ(load.Error, TPictureError::peNone);
  EXPECT_EQ(load.Orientation, c.Orientation);
  // Orientations 5 to 8 swap width and height.
  const bool transposed = c.Orientation >= 5;
  EXPECT_EQ(load.Image.size(), transposed ? QSize(40, 80) : QSize(80, 40));
  const QImage& image = load.Image;
  // Pixels sampled 2 px in from the top corners, named by nearest colour so JPEG's colour loss
  // does not matter.
  EXPECT_EQ(NearestQuarterColour(image.pixel(2, 2)), QLatin1String(c.TopLeft));
  EXPECT_EQ(NearestQuarterColour(image.pixel(image.width() - 3, 2)), QLatin1String(c.TopRight));
}

// Orientation 6 turns the stored red/green over blue/white clockwise, so the bottom-left blue
// comes to the top left and red to the top right; orientation 3 turns it half round, giving white
// then blue.
INSTANTIATE_TEST_SUITE_P(Exif, OrientationTest,
                         ::testing::Values(TOrientationCase{1, "red", "green"}, TOrientationCase{2, "green", "red"},
                                           TOrientationCase{3, "white", "blue"}, TOrientationCase{4, "blue", "white"},
                                           TOrientationCase{5, "red", "blue"}, TOrientationCase{6, "blue", "red"},
                                           TOrientationCase{7, "white", "green"}, TOrientationCase{8, "green", "white"}),
                         [](const auto& info) { return "orientation" + std::to_string(info.param.Orientation); });

TEST(PictureLoaderTest, ScaleIsTheLargestThatStillCoversTheView) {
  // libjpeg rounds scaled sizes up: 4279 / 8 gives 535.
  EXPECT_EQ(JpegScaleDenominator(QSize(4000, 3000), kView), 4);
  // 4000 x 3000 at 1/8 is 500 wide, under 535, so 1/4 (1000 x 750) is chosen; 4279 x 2568 at 1/8
  // rounds up to 535 x 321, exactly the view, so 8; 4272 gives only 534, so 4.
  EXPECT_EQ(JpegScaleDenominator(QSize(4279, 2568), kView), 8);
  EXPECT_EQ(JpegScaleDenominator(QSize(4272, 2568), kView), 4);
  // 1070 x 642 halves to exactly 535 x 321; 600 x 300 is already shorter than 321, so it stays at
  // full scale.
  EXPECT_EQ(JpegScaleDenominator(QSize(1070, 642), kView), 2);
  EXPECT_EQ(JpegScaleDenominator(QSize(600, 300), kView), 1);

  // The scale is chosen for the upright picture: a turned photo needs its height.
  const QByteArray level = JpegBytes(Quarters(2200, 1300));
  const TPictureLoad flat = DecodePicture(level, kView);
  EXPECT_EQ(flat.ScaleDenominator, 4);
  EXPECT_EQ(flat.Image.size(), QSize(550, 325));
  // Turned by orientation 6, the upright picture is 1300 wide: 1/4 gives 325, under 535, so the
  // scale falls to 2 and the result is 650 x 1100, while FullSize keeps the stored 2200 x 1300.
  const TPictureLoad turned = DecodePicture(JpegBytes(Quarters(2200, 1300), 6), kView);
  EXPECT_EQ(turned.ScaleDenominator, 2);
  EXPECT_EQ(turned.Image.size(), QSize(650, 1100));
  EXPECT_EQ(turned.FullSize, QSize(2200, 1300));
}

TEST(PictureLoaderTest, ColourAndGreyJpegsAndOtherFormatsDecodeInFullColour) {
  const TPictureLoad colour = DecodePicture(JpegBytes(Quarters(64, 64)), QSize());
  ASSERT_EQ(colour.Error, TPictureError::peNone);
  EXPECT_EQ(NearestQuarterColour(colour.Image.pixel(60, 60)), QStringLiteral("white"));
  EXPECT_EQ(NearestQuarterColour(colour.Image.pixel(60, 4)), QStringLiteral("green"));

  // A one-channel grey JPEG must still decode to an image.
  const TPictureLoad grey = DecodePicture(JpegBytes(Quarters(64, 64).convertToFormat(QImage::Format_Grayscale8)), QSize());
  ASSERT_EQ(grey.Error, TPictureError::peNone);
  EXPECT_FALSE(grey.Image.isNull());

  // The inverted Adobe CMYK must come back as the same four colours in their quarters.
  const TPictureLoad cmyk = DecodePicture(CmykJpegBytes(Quarters(64, 64)), QSize());
  ASSERT_EQ(cmyk.Error, TPictureError::peNone);
  for (const auto& [x, y, colour] : {std::tuple{4, 4, "red"}, {60, 4, "green"}, {4, 60, "blue"}, {60, 60, "white"}})
    EXPECT_EQ(NearestQuarterColour(cmyk.Image.pixel(x, y)), QLatin1String(colour)) << x << "," << y;

  QTemporaryDir dir;
  const QString bmp = dir.filePath(QStringLiteral("field.bmp"));
  // A BMP saved by Qt goes through LoadPictureFile; at 40 x 20, smaller than the view, it keeps
  // its size.
  ASSERT_TRUE(Quarters(40, 20).save(bmp, "BMP"));
  const TPictureLoad bitmap = LoadPictureFile(bmp, kView);
  ASSERT_EQ(bitmap.Error, TPictureError::peNone);
  EXPECT_EQ(bitmap.Image.size(), QSize(40, 20));
  EXPECT_EQ(NearestQuarterColour(bitmap.Image.pixel(30, 15)), QStringLiteral("white"));
}

// Files the loader must refuse, and why.
struct TRefusalCase {
  const char* Name;
  // A plain function pointer, which the captureless lambdas in the case table convert to.
  QByteArray (*Bytes)();
  TPictureError Error;
};
inline void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

class RefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(RefusalTest, IsRefusedWithoutAPicture) {
  const TRefusalCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("picture.jpg"));
  // Every case is written under a .jpg name, the PNG one included, which still ends up with the
  // size error.
  ASSERT_TRUE(WriteBytes(path, c.Bytes()));
  const TPictureLoad load = LoadPictureFile(path, kView);
  EXPECT_EQ(load.Error, c.Error);
  EXPECT_TRUE(load.Image.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusalTest,
    ::testing::Values(
        TRefusalCase{"text", [] { return QByteArray("Field notes, not a picture.\n"); }, TPictureError::peUndecodable},
        TRefusalCase{"empty", [] { return QByteArray(); }, TPictureError::peUndecodable},
        TRefusalCase{"truncated",
                     [] {
                       // Only the first half of a real JPEG, so the picture's data ends early.
                       const QByteArray whole = JpegBytes(Quarters(256, 256));
                       return whole.left(whole.size() / 2);
                     },
                     TPictureError::peUndecodable},
        TRefusalCase{"headerOnly", [] { return JpegBytes(Quarters(16, 16)).left(20); }, TPictureError::peUndecodable},
        // 12000 x 10000 declared: 120 megapixels.
        TRefusalCase{"bomb", [] { return JpegDeclaring(12000, 10000); }, TPictureError::peTooLarge},
        // A PNG header declaring 20000 x 20000, read through Qt's readers.
        TRefusalCase{"pngBomb", [] { return PngDeclaring(20000, 20000); }, TPictureError::peTooLarge}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PictureLoaderTest, JustOverTheLimitsIsTooLargeAndAMissingFileIsUnreadable) {
  // 10000 x 10000 (100,000,000 pixels) passes the header check and 10000 x 10001 (100,010,000)
  // does not, so the pixel limit lies between the two.
  EXPECT_EQ(DecodePicture(JpegDeclaring(10000, 10001), kView).Error, TPictureError::peTooLarge);
  // A file past the byte limit is not even read (sparse: it takes no room).
  QTemporaryDir dir;
  QFile huge(dir.filePath(QStringLiteral("huge.jpg")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.write(JpegBytes(Quarters(16, 16))) > 0);
  // Resizing extends the small JPEG to one byte past kMaxPictureFileBytes without writing the
  // rest.
  ASSERT_TRUE(huge.resize(kMaxPictureFileBytes + 1));
  huge.close();
  EXPECT_EQ(LoadPictureFile(huge.fileName(), kView).Error, TPictureError::peTooLarge);
  // At the limit the header passes; the missing data then fails the decoding (at 1/8 scale).
  EXPECT_EQ(DecodePicture(JpegDeclaring(10000, 10000), kView).Error, TPictureError::peUndecodable);
  // A path that cannot be opened gives peUnreadable, kept apart from contents that fail to decode.
  EXPECT_EQ(LoadPictureFile(QStringLiteral("/no/such/folder/picture.jpg"), kView).Error, TPictureError::peUnreadable);
}

}  // namespace

// Picture files for the picture view. JPEG files are decoded by libjpeg in full colour,
// scaled down while decoding as far as the view allows, and turned upright by their EXIF
// orientation; other formats go through Qt's image readers. Pictures declaring more than
// kMaxPicturePixels are refused from their header, before any decoding.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

inline constexpr qint64 kMaxPicturePixels = 100'000'000;
// Files larger than this are not read at all.
inline constexpr qint64 kMaxPictureFileBytes = 256LL * 1024 * 1024;

enum class TPictureError {
  peNone,
  peUnreadable,   // the file cannot be opened or read
  peTooLarge,     // the declared size is over kMaxPicturePixels, or the file over kMaxPictureFileBytes
  peUndecodable,  // no reader understands it, or the data is damaged
};

struct TPictureLoad {
  QImage Image;  // null on failure
  TPictureError Error = TPictureError::peNone;
  QSize FullSize;       // the picture's size as stored (before scaling and orientation)
  int ScaleDenominator = 1;  // libjpeg's scale: 1, 2, 4 or 8
  int Orientation = 1;       // EXIF orientation, 1 to 8 (1 when absent)
};

// Decodes a whole picture file held in Data. Fill is the size (in device pixels) the
// upright picture will be stretched to; a JPEG is decoded at the smallest libjpeg scale
// (1/2, 1/4, 1/8) whose upright image still covers Fill in both directions. An empty
// Fill decodes at full size.
TPictureLoad DecodePicture(const QByteArray& data, const QSize& fill);

// Reads the whole file and decodes it as DecodePicture does.
TPictureLoad LoadPictureFile(const QString& path, const QSize& fill);

// The largest denominator of 8, 4, 2 whose scaled Image (rounded up, as libjpeg does)
// still covers Fill; 1 when none does.
int JpegScaleDenominator(const QSize& image, const QSize& fill);

// Image turned upright for an EXIF orientation (1 to 8; other values leave it as it is).
QImage OrientedImage(const QImage& image, int orientation);

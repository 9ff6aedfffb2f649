// Picture files made in tests: real JPEGs written by libjpeg, optionally with an EXIF
// orientation, and the damaged and oversized kinds a loader must refuse.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// JPEG bytes of Image; with Orientation (1 to 8) an APP1 EXIF block carrying it.
QByteArray JpegBytes(const QImage& image, int orientation = 0, int quality = 90);
QByteArray JpegBytes(const QImage& image, int orientation, int quality, bool cmyk);
// A CMYK JPEG of Image, inverted as Adobe writes it (with its Adobe marker).
QByteArray CmykJpegBytes(const QImage& image);
// Writes Bytes to Path; false when it cannot.
bool WriteBytes(const QString& path, const QByteArray& bytes);
// A picture with four coloured quarters: top left red, top right green, bottom left blue,
// bottom right white.
QImage Quarters(int width, int height);
// A small JPEG whose frame header declares Width x Height.
QByteArray JpegDeclaring(int width, int height);
// PNG chunks declaring Width x Height with no image data.
QByteArray PngDeclaring(int width, int height);
// The colour nearest to Pixel among red, green, blue and white (name), for checks that
// survive JPEG's loss.
QString NearestQuarterColour(QRgb pixel);

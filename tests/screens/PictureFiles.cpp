/*
 * Builds picture bytes for loader tests. JpegBytes encodes a QImage with libjpeg into memory, as
 * RGB or as inverted CMYK, optionally adding an EXIF orientation block. JpegDeclaring and
 * PngDeclaring produce files whose headers claim a given size: the JPEG by patching the frame
 * header of a small real image, the PNG as a header with an empty data chunk. Quarters draws the
 * four-colour test picture that the orientation and colour checks read back, and
 * NearestQuarterColour names the closest of its four colours.
 */
#include "PictureFiles.h"

#include <algorithm>
#include <cstdio>

#include <jpeglib.h>

#include <QFile>
#include <QPainter>

namespace {

// Image as four-byte CMYK rows in the Adobe form (inverted: 255 is no ink).
QByteArray AdobeCmyk(const QImage& image) {
  // Black is 255 minus the brightest channel, and each of cyan, magenta and yellow is that
  // brightest value minus its channel; every ink is stored as 255 minus ink. Pure red gives inks
  // 0, 255, 255, 0 and bytes 255, 0, 0, 255; white gives 255 in all four bytes.
  QByteArray rows;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int top = std::max({qRed(p), qGreen(p), qBlue(p)});
      for (int ink : {top - qRed(p), top - qGreen(p), top - qBlue(p), 255 - top}) rows.append(char(255 - ink));
    }
  return rows;
}

}  // namespace

QByteArray JpegBytes(const QImage& image, int orientation, int quality) { return JpegBytes(image, orientation, quality, false); }

QByteArray CmykJpegBytes(const QImage& image) { return JpegBytes(image, 0, 90, true); }

QByteArray JpegBytes(const QImage& image, int orientation, int quality, bool cmyk) {
  // RGB888 gives three bytes per pixel in R, G, B order, the layout JCS_RGB expects; grey or
  // 32-bit input is converted first.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const QByteArray cmykRows = cmyk ? AdobeCmyk(rgb) : QByteArray();
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets size when compression finishes; the buffer is
  // released with free below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(rgb.width());
  info.image_height = JDIMENSION(rgb.height());
  info.input_components = cmyk ? 4 : 3;
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to baseline values, keeping the FF C0 frame header that
  // JpegDeclaring searches for.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Markers must be written after jpeg_start_compress and before the first scanline.
  if (orientation > 0) {
    // "Exif\0\0", a little-endian TIFF header, and IFD0 holding only the orientation (0x0112).
    const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0,  //
                                  1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, (unsigned char)orientation, 0, 0, 0,
                                  0, 0, 0, 0};
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
  }
  while (info.next_scanline < info.image_height) {
    // A CMYK row starts at next_scanline x 4 x width bytes into the packed rows: width 64 and row
    // 2 give byte 512. The const_casts are needed because libjpeg takes non-const row pointers.
    JSAMPROW row = cmyk ? reinterpret_cast<uchar*>(const_cast<char*>(cmykRows.constData())) + info.next_scanline * 4 * info.image_width
                        : const_cast<uchar*>(rgb.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied out before libjpeg's buffer is freed.
  QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
  free(buffer);
  return bytes;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // True only when the file opens and every byte is written.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage Quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  // Halves round down, and the right and bottom quarters take the rest: a width of 5 gives a left
  // part of 2 and a right part of 3.
  const int w = width / 2, h = height / 2;
  painter.fillRect(0, 0, w, h, Qt::red);
  painter.fillRect(w, 0, width - w, h, Qt::green);
  painter.fillRect(0, h, w, height - h, Qt::blue);
  painter.fillRect(w, h, width - w, height - h, Qt::white);
  return image;
}

QByteArray JpegDeclaring(int width, int height) {
  // Real JPEG bytes of a 16 x 16 picture, whose declared size is then overwritten.
  QByteArray bytes = JpegBytes(Quarters(16, 16));
  // The baseline frame header: FF C0, length, precision, then height and width.
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  // With no FF C0 marker the result is empty.
  if (sof < 0) return {};
  // Height and width are written big-endian at offsets 5 to 8 from the marker, after the two
  // length bytes and the precision byte.
  bytes[sof + 5] = char(height >> 8);
  bytes[sof + 6] = char(height & 0xFF);
  bytes[sof + 7] = char(width >> 8);
  bytes[sof + 8] = char(width & 0xFF);
  return bytes;
}

namespace {

// Bitwise CRC-32, the checksum each PNG chunk carries: one byte at a time, eight shifts per byte.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    crc ^= uchar(byte);
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the constant is
    // XORed in only after shifting out a 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void AppendBigEndian(QByteArray& bytes, quint32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char(value >> shift));
}

void AppendChunk(QByteArray& png, const QByteArray& typeAndData) {
  // The length counts only the data, so the four type bytes are subtracted, while the CRC covers
  // type and data: IHDR's 13 data bytes give a length of 13 and a CRC over 17 bytes.
  AppendBigEndian(png, quint32(typeAndData.size() - 4));
  png.append(typeAndData);
  AppendBigEndian(png, Crc32(typeAndData));
}

}  // namespace

QByteArray PngDeclaring(int width, int height) {
  // The fixed eight-byte PNG signature.
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header("IHDR");
  AppendBigEndian(header, quint32(width));
  AppendBigEndian(header, quint32(height));
  // Bit depth 8 and colour type 2, then zero for compression, filter and interlace, which makes
  // the 13 bytes IHDR needs.
  header.append(char(8)).append(char(2)).append(3, '\0');  // 8-bit RGB
  AppendChunk(png, header);
  // An empty IDAT: the size can be read, but there are no pixels to decode.
  AppendChunk(png, QByteArray("IDAT"));
  AppendChunk(png, QByteArray("IEND"));
  return png;
}

QString NearestQuarterColour(QRgb pixel) {
  const std::pair<const char*, QRgb> colours[] = {
      {"red", qRgb(255, 0, 0)}, {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)}, {"white", qRgb(255, 255, 255)}};
  QString best;
  int bestDistance = INT_MAX;
  for (const auto& [name, colour] : colours) {
    const int dr = qRed(pixel) - qRed(colour), dg = qGreen(pixel) - qGreen(colour), db = qBlue(pixel) - qBlue(colour);
    const int distance = dr * dr + dg * dg + db * db;
    // Squared distance in RGB, and a strict less-than keeps the earlier colour on a tie, in the
    // order red, green, blue, white.
    if (distance < bestDistance) bestDistance = distance, best = QString::fromLatin1(name);
  }
  return best;
}

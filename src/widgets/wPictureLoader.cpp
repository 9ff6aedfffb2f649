/*
 * Turns picture bytes into an upright QImage and a TPictureLoad that reports the outcome.
 * LoadPictureFile applies the file-size limit and reads the file. DecodePicture then picks a
 * decoder by the first bytes: JPEG data goes through libjpeg in three steps (header, output size,
 * scanlines), and other data goes through QImageReader. Each libjpeg step runs under JpegGuarded,
 * so a fatal libjpeg error jumps back and becomes a failed load instead of ending the process.
 * Both decoders start with Error set to peUndecodable and set peNone only as their last step, so
 * every early return reports a failure.
 */
#include "wPictureLoader.h"

#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <libexif/exif-data.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back
// to the guard that started the step.
struct TJpegError {
  // Must stay the first member: info->err points at it, and both callbacks cast that pointer back
  // to the whole TJpegError.
  jpeg_error_mgr Manager;
  // Set by setjmp in JpegGuarded for each step; a longjmp to it is only valid while that guard's
  // frame is still running.
  std::jmp_buf Jump;
  // Set by data-loss warnings. DecodeJpeg checks it after the scanlines and fails the load even
  // when libjpeg itself finished.
  bool Damaged = false;
};

extern "C" void JpegErrorExit(j_common_ptr info) {
  // The value 1 makes setjmp in JpegGuarded return nonzero, so the guard returns false.
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

// Warnings are silent; those that tell of missing or corrupt image data mark the file damaged.
extern "C" void JpegEmitMessage(j_common_ptr info, int level) {
  // Negative levels are libjpeg warnings; levels 0 and up are trace output and are dropped.
  if (level >= 0) return;
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
      reinterpret_cast<TJpegError*>(info->err)->Damaged = true;
      break;
    default:
      break;
  }
}

// Runs Step; false when libjpeg gave up inside it. Nothing here or in a step owns a
// resource, so the jump skips no destructor.
bool JpegGuarded(TJpegError& error, void (*step)(void*), void* arg) {
  // setjmp returns 0 on the direct call and nonzero after JpegErrorExit jumps back.
  if (setjmp(error.Jump)) return false;
  step(arg);
  return true;
}

struct THeaderStep {
  jpeg_decompress_struct* Info;
  const QByteArray* Data;
};

void ReadHeader(void* arg) {
  auto* step = static_cast<THeaderStep*>(arg);
  // The source reads straight from Data's buffer, so Data must outlive every later step on Info.
  jpeg_mem_src(step->Info, reinterpret_cast<const unsigned char*>(step->Data->constData()),
               static_cast<unsigned long>(step->Data->size()));
  // APP1 markers are kept whole, so ExifOrientation can parse them after the header has been read.
  jpeg_save_markers(step->Info, JPEG_APP0 + 1, 0xFFFF);
  // TRUE makes a stream that holds only tables a fatal error, which comes back here as a failure.
  jpeg_read_header(step->Info, TRUE);
}

// Settles output_width and output_height from scale_denom and the colour space; these must be
// known before the QImage is allocated.
void CalcOutput(void* arg) { jpeg_calc_output_dimensions(static_cast<jpeg_decompress_struct*>(arg)); }

struct TScanStep {
  jpeg_decompress_struct* Info;
  uchar* Bits;
  qsizetype BytesPerLine;
  uchar* CmykRow;  // a row of four-byte pixels when the file is CMYK, else null
};

// Adobe writes CMYK inverted; so do nearly all CMYK JPEGs.
void CmykToRgb32(const uchar* cmyk, uchar* out, JDIMENSION width, bool inverted) {
  // Each pixel is written as a whole QRgb, so the result fits RGB32 whatever the byte order.
  auto* pixel = reinterpret_cast<QRgb*>(out);
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    // Plain data is flipped into the inverted form, so a single formula serves both: there, 255
    // means no ink.
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    // Each channel is scaled by k/255. Example: inverted c=255 with k=128 gives red 128, and k=0
    // gives black whatever c is.
    pixel[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

void ReadScanlines(void* arg) {
  auto* step = static_cast<TScanStep*>(arg);
  jpeg_decompress_struct* info = step->Info;
  jpeg_start_decompress(info);
  while (info->output_scanline < info->output_height) {
    // Rows are addressed by bytesPerLine, not width times 4, because QImage rows can be padded.
    uchar* line = step->Bits + step->BytesPerLine * info->output_scanline;
    // CMYK rows go through the scratch row and are converted. BGRX/XRGB rows already have RGB32's
    // layout, so they are decoded straight into the image.
    JSAMPROW row = step->CmykRow ? step->CmykRow : line;
    jpeg_read_scanlines(info, &row, 1);
    // Inverted CMYK is assumed only when libjpeg saw the APP14 colour marker.
    if (step->CmykRow) CmykToRgb32(step->CmykRow, line, info->output_width, info->saw_Adobe_marker);
  }
  jpeg_finish_decompress(info);
}

// The EXIF orientation kept in an APP1 marker; 1 when there is none.
int ExifOrientation(const jpeg_decompress_struct& info) {
  // The first APP1 marker with an EXIF header that libexif can parse decides the result; later
  // markers are not read.
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    // The EXIF payload starts with "Exif" and two zero bytes; other APP1 payloads are skipped.
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 || std::memcmp(marker->data, "Exif\0\0", 6) != 0)
      continue;
    ExifData* exif = exif_data_new_from_data(marker->data, marker->data_length);
    if (!exif) continue;
    int orientation = 1;
    // Only a SHORT entry with at least one component is read; anything else keeps orientation 1.
    if (ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1)
      orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    // Out-of-range values become 1, so callers only ever see 1 to 8.
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
  }
  return 1;
}

// These orientations swap width and height when the picture is turned upright.
bool Transposes(int orientation) { return orientation >= 5 && orientation <= 8; }

// The product is taken in qint64 so it cannot overflow. Example: 20000 x 6000 = 120,000,000, which
// is over the limit.
bool TooLarge(qint64 width, qint64 height) { return width * height > kMaxPicturePixels; }

bool IsJpeg(const QByteArray& data) {
  return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

// Frees the decompressor however the decoding ends.
struct TJpegDecompressor {
  jpeg_decompress_struct Info{};
  TJpegError Error;
  TJpegDecompressor() {
    // err must be in place before jpeg_create_decompress, which can already report through it.
    Info.err = jpeg_std_error(&Error.Manager);
    // libjpeg's default error_exit ends the process; this one jumps back to the guard instead.
    Error.Manager.error_exit = JpegErrorExit;
    Error.Manager.emit_message = JpegEmitMessage;
    jpeg_create_decompress(&Info);
  }
  // Runs on every return from DecodeJpeg, including those after a jump back into JpegGuarded.
  ~TJpegDecompressor() { jpeg_destroy_decompress(&Info); }
  // A copy would point Info.err into the other object and destroy the decompressor twice.
  TJpegDecompressor(const TJpegDecompressor&) = delete;
  TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;
};

TPictureLoad DecodeJpeg(const QByteArray& data, const QSize& fill) {
  TPictureLoad result;
  result.Error = TPictureError::peUndecodable;
  TJpegDecompressor jpeg;
  jpeg_decompress_struct& info = jpeg.Info;
  THeaderStep header{&info, &data};
  if (!JpegGuarded(jpeg.Error, ReadHeader, &header)) return result;
  result.FullSize = QSize(int(info.image_width), int(info.image_height));
  if (TooLarge(info.image_width, info.image_height)) {
    result.Error = TPictureError::peTooLarge;
    return result;
  }
  result.Orientation = ExifOrientation(info);
  // Fill describes the upright picture, so for orientations 5 to 8 it is compared turned: a
  // 535x321 fill is checked as 321x535.
  const QSize upright = Transposes(result.Orientation) ? fill.transposed() : fill;
  result.ScaleDenominator = fill.isEmpty() ? 1 : JpegScaleDenominator(result.FullSize, upright);
  // With scale_num fixed at 1, the output is 1/ScaleDenominator of the stored size.
  info.scale_num = 1;
  info.scale_denom = unsigned(result.ScaleDenominator);
  if (result.ScaleDenominator > 1) {
    // A picture shrunk for the view: the fast transform and plain upsampling lose nothing visible.
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
  }
  // YCCK is also decoded to CMYK, because the output colour space is set to CMYK for both.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  // BGRX bytes in memory read as 0xXXRRGGBB on little-endian, which is RGB32's layout.
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
#else
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_XRGB;
#endif
  if (!JpegGuarded(jpeg.Error, CalcOutput, &info)) return result;

  QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  if (image.isNull()) return result;
  QByteArray cmykRow(cmyk ? qsizetype(info.output_width) * 4 : 0, Qt::Uninitialized);
  TScanStep scan{&info, image.bits(), image.bytesPerLine(),
                 cmyk ? reinterpret_cast<uchar*>(cmykRow.data()) : nullptr};
  // A decode that finished but warned of lost data still counts as undecodable.
  if (!JpegGuarded(jpeg.Error, ReadScanlines, &scan) || jpeg.Error.Damaged) return result;
  // Turning the picture upright last works on the already-shrunk image.
  result.Image = OrientedImage(image, result.Orientation);
  result.Error = TPictureError::peNone;
  return result;
}

TPictureLoad DecodeOther(const QByteArray& data) {
  TPictureLoad result;
  result.Error = TPictureError::peUndecodable;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  // The size comes from the header without decoding, so an oversized picture is refused before any
  // pixels are allocated. An invalid size skips this check.
  const QSize size = reader.size();
  if (size.isValid() && TooLarge(size.width(), size.height())) {
    result.FullSize = size;
    result.Error = TPictureError::peTooLarge;
    return result;
  }
  QImage image = reader.read();
  if (image.isNull()) return result;
  result.FullSize = image.size();
  result.Image = std::move(image);
  result.Error = TPictureError::peNone;
  return result;
}

}  // namespace

int JpegScaleDenominator(const QSize& image, const QSize& fill) {
  // The largest denominator is tried first, so the smallest decode wins. Example: 4000x3000 at 1/8
  // is 500x375, too narrow for a 535x321 fill; 1/4 gives 1000x750, so the result is 4.
  for (int denominator : {8, 4, 2}) {
    // Rounding up matches libjpeg's output size.
    const int width = (image.width() + denominator - 1) / denominator;
    const int height = (image.height() + denominator - 1) / denominator;
    if (width >= fill.width() && height >= fill.height()) return denominator;
  }
  return 1;
}

QImage OrientedImage(const QImage& image, int orientation) {
  switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.transformed(QTransform().rotate(180));
    case 4: return image.mirrored(false, true);
    // 5 and 7 combine a quarter turn with a mirror; rotate(90) turns clockwise on screen.
    case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
  }
}

TPictureLoad DecodePicture(const QByteArray& data, const QSize& fill) {
  return IsJpeg(data) ? DecodeJpeg(data, fill) : DecodeOther(data);
}

TPictureLoad LoadPictureFile(const QString& path, const QSize& fill) {
  TPictureLoad result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.Error = TPictureError::peUnreadable;
    return result;
  }
  // The limit is checked from the file's size before anything is read.
  if (file.size() > kMaxPictureFileBytes) {
    result.Error = TPictureError::peTooLarge;
    return result;
  }
  const QByteArray data = file.readAll();
  // readAll reports no failure by itself, so the device error is checked.
  if (file.error() != QFileDevice::NoError) {
    result.Error = TPictureError::peUnreadable;
    return result;
  }
  return DecodePicture(data, fill);
}

/*
 * Writes a Paradox table through pxlib, converting text to a chosen code page with iconv. The
 * constructor turns the field list into pxlib fields, creates the file, sets the code page and,
 * when any field has a blob type, opens a .MB memo file beside it. AddRecord packs each row into
 * one reused fixed-width buffer, with fields at consecutive offsets, and appends it. Close
 * releases the document and the converter, and the destructor calls it.
 */
#include "ParadoxWriter.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace {

// Subtracted from each date's Julian day number before storing; a date with Julian day 1721426 is
// stored as 1.
constexpr long kSdnOffset = 1721425;

// These types make the constructor open a separate .MB memo file.
bool IsBlob(int type) {
  return type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb || type == pxfOLE || type == pxfGraphic;
}

}  // namespace

// Holds the pxlib document, the field layout, a record buffer as long as all field lengths
// together, and the converter, which is -1 until opened.
struct TParadoxWriter::TPrivate {
  pxdoc_t* Px = nullptr;
  QList<TParadoxField> Fields;
  std::vector<char> Record;
  iconv_t Cd = iconv_t(-1);

  // Byte arrays pass through unchanged. Any other value is converted as text from UTF-8 to the
  // table's code page, and a character the code page lacks throws.
  QByteArray Encode(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    QByteArray utf8 = value.toString().toUtf8();
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* src = utf8.data();
    size_t srcLeft = size_t(utf8.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    // Resets the converter's shift state so an earlier conversion does not affect this one.
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(Cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
      throw std::runtime_error("text not representable in the code page");
    // Keeps only the bytes written: "é" is 2 UTF-8 bytes, so the buffer holds 8, and a 1-byte
    // result in a single-byte code page leaves dstLeft at 7, so out shrinks to 1.
    out.resize(out.size() - int(dstLeft));
    return out;
  }
};

// Throws if the code page, the table file or the memo file cannot be opened. With fields of length
// 4 and 20, the record buffer is 24 bytes.
TParadoxWriter::TParadoxWriter(const QString& path, const QList<TParadoxField>& fields, int codePage)
    : d(std::make_unique<TPrivate>()) {
  d->Fields = fields;
  d->Cd = iconv_open(("CP" + std::to_string(codePage)).c_str(), "UTF-8");
  if (d->Cd == iconv_t(-1)) throw std::runtime_error("unknown code page");
  d->Px = PX_new();
  auto* pxf = static_cast<pxfield_t*>(d->Px->malloc(d->Px, size_t(fields.size()) * sizeof(pxfield_t), "fields"));
  int recordSize = 0;
  bool blobs = false;
  for (int i = 0; i < fields.size(); ++i) {
    pxf[i].px_fname = PX_strdup(d->Px, fields[i].Name.toLatin1().constData());
    pxf[i].px_ftype = char(fields[i].Type);
    pxf[i].px_flen = fields[i].Length;
    pxf[i].px_fdc = 0;
    recordSize += fields[i].Length;
    blobs = blobs || IsBlob(fields[i].Type);
  }
  if (PX_create_file(d->Px, pxf, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
    throw std::runtime_error("cannot create the table");
  PX_set_parameter(d->Px, "codepage", std::to_string(codePage).c_str());
  if (blobs) {
    // The memo file sits beside the table with the same base name: /t/Crops.DB gives /t/Crops.MB.
    const QString memo = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                         QStringLiteral(".MB");
    if (PX_set_blob_file(d->Px, QFile::encodeName(memo).constData()) < 0)
      throw std::runtime_error("cannot create the memo file");
  }
  d->Record.assign(size_t(recordSize), '\0');
}

TParadoxWriter::~TParadoxWriter() { Close(); }

// Px is set to null, so a second call, such as the one from the destructor after an explicit
// Close, returns at once.
void TParadoxWriter::Close() {
  if (!d->Px) return;
  PX_close(d->Px);
  PX_delete(d->Px);
  d->Px = nullptr;
  iconv_close(d->Cd);
}

// Values are matched to fields by position. A missing, invalid or null value leaves its field as
// zero bytes, because the buffer is cleared on every call.
void TParadoxWriter::AddRecord(const QVariantList& values) {
  std::fill(d->Record.begin(), d->Record.end(), '\0');
  char* at = d->Record.data();
  for (int i = 0; i < d->Fields.size(); ++i) {
    const TParadoxField& f = d->Fields[i];
    const QVariant v = i < values.size() ? values[i] : QVariant();
    if (v.isValid() && !v.isNull()) {
      switch (f.Type) {
        case pxfAlpha: {
          QByteArray bytes = d->Encode(v);
          // Text longer than the field is cut at Length bytes, and shorter text stays zero-padded.
          bytes.truncate(f.Length);
          std::memcpy(at, bytes.constData(), size_t(bytes.size()));
          break;
        }
        case pxfShort: PX_put_data_short(d->Px, at, f.Length, short(v.toInt())); break;
        case pxfLong:
        case pxfAutoInc: PX_put_data_long(d->Px, at, f.Length, v.toInt()); break;
        case pxfNumber:
        case pxfCurrency: PX_put_data_double(d->Px, at, f.Length, v.toDouble()); break;
        case pxfLogical: PX_put_data_byte(d->Px, at, f.Length, v.toBool() ? 1 : 0); break;
        case pxfDate: PX_put_data_long(d->Px, at, f.Length, int(v.toDate().toJulianDay() - kSdnOffset)); break;
        case pxfTime: PX_put_data_long(d->Px, at, f.Length, v.toTime().msecsSinceStartOfDay()); break;
        case pxfTimestamp: {
          const QDateTime t = v.toDateTime();
          // Julian day 1721427 at 00:00:01 gives 2 × 86400000 + 1000 = 172801000 ms.
          const double ms = double(t.date().toJulianDay() - kSdnOffset) * 86400000.0 + t.time().msecsSinceStartOfDay();
          PX_put_data_double(d->Px, at, f.Length, ms);
          break;
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb: {
          QByteArray bytes = d->Encode(v);
          PX_put_data_blob(d->Px, at, f.Length, bytes.data(), int(bytes.size()));
          break;
        }
        // Types not listed here, including pxfOLE and pxfGraphic, throw.
        default: throw std::runtime_error("field type not supported by the fixture writer");
      }
    }
    // The offset advances even for empty fields, so each field keeps its place.
    at += f.Length;
  }
  if (PX_put_record(d->Px, d->Record.data()) < 0) throw std::runtime_error("cannot write a record");
}

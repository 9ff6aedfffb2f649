// AcrParadoxReader <table.DB> <output file>
//
// Reads one Paradox table (and its .MB memo file, when there is one beside it) and writes
// its fields and rows to the output file as text:
//
//   ACR-PARADOX 1
//   codepage<TAB>1252
//   field<TAB><type><TAB><size><TAB><name>        one line per field, in field order
//   records<TAB><count>                            as the file header declares it
//   row<TAB><value><TAB><value>...                 one line per record
//   end<TAB><rows written>
//
// A value is "N" (empty), "V" + text, or "E" + why it cannot be read. Texts are UTF-8
// with backslash, tab, line feed and carriage return written as \\ \t \n \r. Dates are
// yyyy-MM-dd, times HH:mm:ss.zzz, time stamps yyyy-MM-ddTHH:mm:ss.zzz, numbers with 17
// significant digits, logical values 1 or 0, binary values in hexadecimal.
//
// Exit status 0 when the whole table was read; 2 with one line on stderr when the file is
// damaged or cannot be read. The file is checked before pxlib walks it (the header, the
// chain of data blocks, and each field's length against its type before a value is read),
// and the memo file is read here with every offset checked against its size.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace {

// Exit status used for every failure, including a wrong argument count and an output file that
// cannot be opened.
constexpr int kDamaged = 2;
constexpr long kSdnOffset = 1721425;  // days from the Julian day origin to 0001-01-01

struct TFailure {
  std::string Message;
};

// Every check ends the whole run by throwing TFailure. Only main catches it, printing Message as
// the single stderr line.
[[noreturn]] void Fail(const std::string& message) { throw TFailure{message}; }

std::string LastPxError;

// Keeps the latest non-warning pxlib message so open and record failures can include it.
void PxErrorHandler(pxdoc_t*, int type, const char* msg, void*) {
  if (type != PX_Warning && msg) LastPxError = msg;
}

// Reads in 64 KiB chunks. A file that cannot be opened returns empty, just as an empty file does.
std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path) {
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// Paradox headers and pointers are little-endian; e.g. bytes 34 12 read as 0x1234.
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The header fields the checks need, read from the raw bytes.
struct TRawHeader {
  int RecordSize = 0;
  int HeaderSize = 0;
  int FileType = 0;
  int MaxTableSize = 0;
  int32_t NumRecords = 0;
  int UsedBlocks = 0;
  int FirstBlock = 0;
  int NumFields = 0;
};

// Checks the header against the file size before pxlib sees it. Example: MaxTableSize 2 gives
// 2048-byte blocks; with RecordSize 100, (2048-6)/100 = 20 records fit a block, so 3 used blocks
// allow at most 60 records and need HeaderSize + 6144 bytes of file.
TRawHeader CheckHeader(const std::vector<unsigned char>& file) {
  if (file.size() < 0x58) Fail("the file is too short to be a Paradox table");
  TRawHeader h;
  h.RecordSize = Le16(&file[0x00]);
  h.HeaderSize = Le16(&file[0x02]);
  h.FileType = file[0x04];
  h.MaxTableSize = file[0x05];
  h.NumRecords = int32_t(Le32(&file[0x06]));
  h.UsedBlocks = Le16(&file[0x0C]);
  h.FirstBlock = int16_t(Le16(&file[0x0E]));
  h.NumFields = Le16(&file[0x21]);
  // Only the two data table types pass; any other file type fails here.
  if (h.FileType != pxfFileTypIndexDB && h.FileType != pxfFileTypNonIndexDB) Fail("the file is not a Paradox table");
  if (h.RecordSize <= 0 || h.NumFields <= 0 || h.NumFields > 255) Fail("the table header is damaged");
  if (h.MaxTableSize < 1 || h.MaxTableSize > 32) Fail("the table header is damaged");
  if (h.HeaderSize < 0x58 || size_t(h.HeaderSize) > file.size()) Fail("the table header is damaged");
  const long blockSize = long(h.MaxTableSize) * 0x400;
  if (h.RecordSize > blockSize - 6) Fail("the table header is damaged");
  if (h.NumRecords < 0) Fail("the table header is damaged");
  const long perBlock = (blockSize - 6) / h.RecordSize;
  if (long(h.NumRecords) > long(h.UsedBlocks) * perBlock) Fail("the table header declares more records than the file holds");
  if (size_t(h.HeaderSize) + size_t(h.UsedBlocks) * size_t(blockSize) > file.size())
    Fail("the file is shorter than its header declares (truncated)");
  return h;
}

// pxlib follows the chain of data blocks from the first one to a number of 0 or less,
// without end when the chain loops. Every block of the chain must lie in the file, once.
void CheckBlockChain(const std::vector<unsigned char>& file, const TRawHeader& h) {
  const size_t blockSize = size_t(h.MaxTableSize) * 0x400;
  std::vector<bool> seen;
  for (int block = h.FirstBlock; block > 0;) {
    // Blocks are numbered from 1 after the header. Example: HeaderSize 0x800, 2048-byte blocks,
    // block 3 starts at 0x800 + 2 × 0x800 = 0x1800.
    const size_t start = size_t(h.HeaderSize) + size_t(block - 1) * blockSize;
    if (start + blockSize > file.size())
      Fail("data block " + std::to_string(block) + " lies past the end of the file");
    // Seen grows to the highest block number met so far, so each block can be marked once.
    if (seen.size() < size_t(block)) seen.resize(size_t(block), false);
    if (seen[size_t(block - 1)]) Fail("the chain of data blocks loops back to block " + std::to_string(block));
    seen[size_t(block - 1)] = true;
    // The next block number sits in the block's first two bytes and is read as signed, so 0xFFFF
    // becomes -1 and ends the chain.
    block = int16_t(Le16(&file[start]));
  }
}

// The bytes a field of each type holds in a record: pxlib reads that many into a value
// of that size, so a field of another length would overrun it.
struct TLengthRange {
  int Min, Max;
};
// Blob types need at least 11 bytes: Read uses the last 10 for the pointer and size and the rest
// as the inline leader.
TLengthRange FieldLengths(int type) {
  switch (type) {
    case pxfLogical: return {1, 1};
    case pxfShort: return {2, 2};
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc: return {4, 4};
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp: return {8, 8};
    case pxfBCD: return {17, 17};
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic: return {11, 240};
    default: return {1, 255};  // Alpha, Bytes
  }
}

// The memo file: every blob is looked up with its offsets checked against the file.
class TMemoFile {
public:
  // An empty byte vector stands for "no memo file beside the table".
  explicit TMemoFile(std::vector<unsigned char> bytes) : FBytes(std::move(bytes)) {}
  bool Present() const { return !FBytes.empty(); }

  // The blob a record's memo field points at; false with Why when it cannot be read.
  bool Read(const unsigned char* field, int len, bool graphic, std::string& value, std::string& why) const {
    // Example: a 20-byte memo field has a 10-byte leader, the pointer in bytes 10–13 and the
    // stored size in bytes 14–17. A size of 7 is copied from the leader; a size of 500 needs the
    // memo file.
    const int leader = len - 10;
    const unsigned char* tail = field + leader;
    const uint32_t pointer = Le32(tail);
    const int32_t stored = int32_t(Le32(tail + 4));
    // A Graphic's stored size counts 8 bytes that are not part of the returned value.
    const long size = graphic ? long(stored) - 8 : long(stored);
    // A size of zero or less gives an empty value and needs no memo file.
    if (size <= 0) {
      value.clear();
      return true;
    }
    if (size <= leader) {
      value.assign(reinterpret_cast<const char*>(field), size_t(size));
      return true;
    }
    if (!Present()) {
      why = "the memo file is missing";
      return false;
    }
    // The low byte of the pointer is the blob's index and the rest is the block offset. Example:
    // 0x00012305 gives offset 0x12300 and index 5.
    const size_t offset = pointer & 0xffffff00u;
    const unsigned index = pointer & 0xffu;
    // At least twelve bytes past the offset must exist before the block type and its header are
    // read.
    if (offset == 0 || offset + 12 > FBytes.size()) return Damaged(why);
    const unsigned char type = FBytes[offset];
    size_t start = 0;
    // Type 2 blocks hold one blob. The index must be 0xff, the size stored at offset+3 must match
    // the field's, and the data follows a 9-byte header (17 for Graphic).
    if (type == 2) {
      const size_t header = graphic ? 17 : 9;
      if (index != 0xff || offset + header > FBytes.size()) return Damaged(why);
      if (long(int32_t(Le32(&FBytes[offset + 3]))) != long(stored)) return Damaged(why);
      start = offset + header;
    } else if (type == 3) {
      // Type 3 blocks keep a 5-byte entry per blob after twelve header bytes, with at most 64
      // entries. p[0] is the data start and p[1] the length, both in 16-byte units; p[4] is the
      // bytes used in the last unit. Example: p[1] 3 and p[4] 5 give 37 bytes.
      const size_t entry = offset + 12 + size_t(index) * 5;
      if (index >= 64 || entry + 5 > FBytes.size()) return Damaged(why);
      const unsigned char* p = &FBytes[entry];
      if (p[1] == 0 || (long(p[1]) - 1) * 16 + p[4] != long(stored)) return Damaged(why);
      start = offset + size_t(p[0]) * 16;
    } else {
      return Damaged(why);
    }
    // Whatever the block type, the blob must end inside the memo file.
    if (start + size_t(size) > FBytes.size()) return Damaged(why);
    value.assign(reinterpret_cast<const char*>(&FBytes[start]), size_t(size));
    return true;
  }

private:
  static bool Damaged(std::string& why) {
    why = "the memo file is damaged";
    return false;
  }
  std::vector<unsigned char> FBytes;
};

// Text from the table's code page to UTF-8.
class TCodePage {
public:
  explicit TCodePage(int codePage) {
    // A code page of zero or less falls back to 437. The iconv name is built as "CP" plus the
    // number, e.g. "CP1252".
    const std::string name = "CP" + std::to_string(codePage > 0 ? codePage : 437);
    FCd = iconv_open("UTF-8", name.c_str());
    if (FCd == iconv_t(-1)) Fail("the table's code page " + std::to_string(codePage) + " is not known");
  }
  ~TCodePage() { iconv_close(FCd); }
  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;

  bool ToUtf8(const std::string& in, std::string& out) {
    // Resets any conversion state left by the previous call.
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    // Reserves four output bytes per input byte plus four. A false return leaves Out holding only
    // part of the text, and callers treat it as an error.
    out.assign(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(FCd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return false;
    // Trims the buffer to the bytes iconv actually wrote.
    out.resize(out.size() - dstLeft);
    return true;
  }

private:
  iconv_t FCd;
};

// The backslash is escaped too, so the four escapes can be undone without ambiguity; e.g. a tab
// between a and b is written as a\tb.
void PutEscaped(FILE* out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '\\': std::fputs("\\\\", out); break;
      case '\t': std::fputs("\\t", out); break;
      case '\n': std::fputs("\\n", out); break;
      case '\r': std::fputs("\\r", out); break;
      default: std::fputc(c, out);
    }
  }
}

// Lower-case, two digits per byte; e.g. bytes 0x0A 0xFF give "0aff".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// A null result marks an unknown type; ReadTable rejects the field list on it.
const char* TypeName(int type) {
  switch (type) {
    case pxfAlpha: return "Alpha";
    case pxfDate: return "Date";
    case pxfShort: return "Short";
    case pxfLong: return "Long Integer";
    case pxfCurrency: return "Money";
    case pxfNumber: return "Number";
    case pxfLogical: return "Logical";
    case pxfMemoBLOb: return "Memo";
    case pxfBLOb: return "Binary";
    case pxfFmtMemoBLOb: return "Formatted Memo";
    case pxfOLE: return "OLE";
    case pxfGraphic: return "Graphic";
    case pxfTime: return "Time";
    case pxfTimestamp: return "Timestamp";
    case pxfAutoInc: return "Autoincrement";
    case pxfBCD: return "BCD";
    case pxfBytes: return "Bytes";
    default: return nullptr;
  }
}

// Day 1 plus kSdnOffset is serial day 1721426, which PX_SdnToGregorian turns into 0001-01-01.
std::string DateText(long days) {
  int year = 0, month = 0, day = 0;
  PX_SdnToGregorian(days + kSdnOffset, &year, &month, &day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// Example: 45296789 ms gives 12:34:56.789.
std::string TimeText(long ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return text;
}

// One field's value: 'N', 'V' or 'E' and the text that follows it.
struct TValue {
  char Kind = 'N';
  std::string Text;
};

// Data points at this field's bytes inside the record buffer. The value and error helpers set Kind
// to 'V' or 'E'; otherwise the value stays 'N'.
TValue ReadValue(pxdoc_t* px, const pxfield_t& f, unsigned char* data, const TMemoFile& memo, TCodePage& codePage) {
  TValue v;
  char* raw = reinterpret_cast<char*>(data);
  auto value = [&](std::string text) {
    v.Kind = 'V';
    v.Text = std::move(text);
  };
  auto error = [&](std::string why) {
    v.Kind = 'E';
    v.Text = std::move(why);
  };
  // An empty value is all zero bytes; pxlib's own test reads past short fields.
  bool empty = true;
  for (int i = 0; i < f.px_flen && empty; ++i) empty = data[i] == 0;
  if (empty) return v;
  switch (f.px_ftype) {
    case pxfAlpha: {
      char* text = nullptr;
      // Strnlen keeps the text within the field length. pxlib's copy is freed through px->free
      // once it has been copied.
      if (PX_get_data_alpha(px, raw, f.px_flen, &text) > 0 && text) {
        const std::string bytes(text, strnlen(text, size_t(f.px_flen)));
        px->free(px, text);
        std::string utf8;
        if (codePage.ToUtf8(bytes, utf8))
          value(utf8);
        else
          error("the text is not valid in the table's code page");
      }
      break;
    }
    case pxfShort: {
      short n = 0;
      if (PX_get_data_short(px, raw, f.px_flen, &n) > 0) value(std::to_string(n));
      break;
    }
    case pxfLong:
    case pxfAutoInc: {
      long n = 0;
      if (PX_get_data_long(px, raw, f.px_flen, &n) > 0) value(std::to_string(n));
      break;
    }
    case pxfDate: {
      long n = 0;
      if (PX_get_data_long(px, raw, f.px_flen, &n) > 0) {
        // Dates outside 1 to 3652059 are written as 'E' values rather than passed to DateText.
        if (n < 1 || n > 3652059)
          error("the date is out of range");
        else
          value(DateText(n));
      }
      break;
    }
    case pxfTime: {
      long n = 0;
      if (PX_get_data_long(px, raw, f.px_flen, &n) > 0) {
        if (n < 0 || n >= 86400000L)
          error("the time is out of range");
        else
          value(TimeText(n));
      }
      break;
    }
    case pxfTimestamp: {
      double ms = 0;
      if (PX_get_data_double(px, raw, f.px_flen, &ms) > 0) {
        // Non-finite stamps, stamps under one day and stamps past the same upper day bound as
        // dates are errors.
        if (!std::isfinite(ms) || ms < 86400000.0 || ms > 3652059.0 * 86400000.0) {
          error("the time stamp is out of range");
        } else {
          const long days = long(std::floor(ms / 86400000.0));
          // Example: 2 × 86400000 + 45296789.4 ms gives day 2 and 45296789 ms, written as
          // 0001-01-02T12:34:56.789. The clamp keeps a rounded 86400000 from printing as 24:00.
          const long rest = long(std::llround(ms - double(days) * 86400000.0));
          value(DateText(days) + "T" + TimeText(std::min(rest, 86399999L)));
        }
      }
      break;
    }
    case pxfCurrency:
    case pxfNumber: {
      double n = 0;
      if (PX_get_data_double(px, raw, f.px_flen, &n) > 0) {
        if (!std::isfinite(n)) {
          error("the number is not finite");
        } else {
          char text[40];
          // Seventeen significant digits let the double be read back exactly; e.g. 0.1 prints as
          // 0.10000000000000001.
          std::snprintf(text, sizeof text, "%.17g", n);
          value(text);
        }
      }
      break;
    }
    case pxfLogical: {
      char b = 0;
      if (PX_get_data_byte(px, raw, f.px_flen, &b) > 0) value(b ? "1" : "0");
      break;
    }
    case pxfBCD: {
      char* text = nullptr;
      // BCD is decoded by its digit count, px_fdc, which ReadTable has already checked to be 0 to
      // 32.
      if (PX_get_data_bcd(px, data, f.px_fdc, &text) > 0 && text) {
        value(text);
        px->free(px, text);
      }
      break;
    }
    case pxfBytes: {
      bool any = false;
      for (int i = 0; i < f.px_flen; ++i) any = any || data[i] != 0;
      if (any) value(Hex(std::string(raw, size_t(f.px_flen))));
      break;
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic: {
      std::string bytes, why;
      // The Graphic flag selects the minus-8 size and the 17-byte type 2 header.
      if (!memo.Read(data, f.px_flen, f.px_ftype == pxfGraphic, bytes, why)) {
        error(why);
      } else if (!bytes.empty()) {
        if (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb) {
          // A memo may end with the terminating zero byte of its writer.
          while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
          std::string utf8;
          // A memo made only of zero bytes stays 'N'.
          if (bytes.empty())
            break;
          else if (codePage.ToUtf8(bytes, utf8))
            value(utf8);
          else
            error("the text is not valid in the table's code page");
        } else {
          value(Hex(bytes));
        }
      }
      break;
    }
    default:
      error("the field type is not known");
  }
  return v;
}

// Matches the stem and the ".mb" extension case-insensitively, so "Crops.DB" finds "CROPS.MB". An
// unreadable folder or no match returns an empty path; blob values that need the file then read
// "the memo file is missing".
std::filesystem::path MemoFileBeside(const std::filesystem::path& table) {
  const std::filesystem::path folder = table.has_parent_path() ? table.parent_path() : std::filesystem::path(".");
  const std::string stem = table.stem().string();
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path name = entry.path().filename();
    if (lower(name.stem().string()) == lower(stem) && lower(name.extension().string()) == ".mb") return entry.path();
  }
  return {};
}

void ReadTable(const std::filesystem::path& tablePath, FILE* out) {
  const std::vector<unsigned char> file = ReadWholeFile(tablePath);
  if (file.empty()) Fail("the file cannot be read or is empty");
  const TRawHeader header = CheckHeader(file);
  // Both checks run before PX_open_file, since pxlib walks the block chain itself.
  CheckBlockChain(file, header);

  std::vector<unsigned char> memoBytes;
  const std::filesystem::path memoPath = MemoFileBeside(tablePath);
  if (!memoPath.empty()) memoBytes = ReadWholeFile(memoPath);
  const TMemoFile memo(std::move(memoBytes));

  // The handler routes pxlib's messages into LastPxError. TCloser closes the document only once it
  // was opened and deletes it on every exit, including Fail.
  pxdoc_t* px = PX_new2(PxErrorHandler, nullptr, nullptr, nullptr);
  if (!px) Fail("out of memory");
  struct TCloser {
    pxdoc_t* Px;
    bool Opened = false;
    ~TCloser() {
      if (Opened) PX_close(Px);
      PX_delete(Px);
    }
  } closer{px};
  if (PX_open_file(px, tablePath.c_str()) < 0) Fail("the table cannot be opened: " + LastPxError);
  closer.Opened = true;
  pxhead_t* head = px->px_head;
  if (!head) Fail("the table header cannot be read");
  if (head->px_encryption != 0) Fail("the table is protected by a password");
  // pxlib's header must match the raw one, so the raw checks hold for the values pxlib uses.
  if (head->px_numfields != header.NumFields || head->px_recordsize != header.RecordSize ||
      head->px_numrecords != header.NumRecords)
    Fail("the table header is damaged");
  const int fieldCount = PX_get_num_fields(px);
  pxfield_t* fields = PX_get_fields(px);
  if (fieldCount != header.NumFields || !fields) Fail("the table header is damaged");
  TCodePage codePage(head->px_doscodepage);
  long total = 0;
  for (int i = 0; i < fieldCount; ++i) {
    const pxfield_t& f = fields[i];
    if (!TypeName(f.px_ftype)) Fail("the field list of the table is damaged");
    std::string name;
    if (!f.px_fname || !codePage.ToUtf8(f.px_fname, name)) Fail("a field name cannot be read");
    const TLengthRange lengths = FieldLengths(f.px_ftype);
    if (f.px_flen < lengths.Min || f.px_flen > lengths.Max) {
      const std::string expected = lengths.Min == lengths.Max
                                       ? std::to_string(lengths.Min)
                                       : std::to_string(lengths.Min) + " to " + std::to_string(lengths.Max);
      Fail("the field \"" + name + "\" is a " + TypeName(f.px_ftype) + " field of " + std::to_string(f.px_flen) +
           " bytes; a " + TypeName(f.px_ftype) + " field has " + expected);
    }
    if (f.px_ftype == pxfBCD && (f.px_fdc < 0 || f.px_fdc > 32))
      Fail("the field \"" + name + "\" is a BCD field of " + std::to_string(f.px_fdc) + " digits; a BCD field has 0 to 32");
    total += f.px_flen;
  }
  // The field lengths must add up to the record size, so the offset walk below stays inside Data.
  if (total != header.RecordSize) Fail("the field list of the table is damaged");

  std::fprintf(out, "ACR-PARADOX 1\ncodepage\t%d\n", head->px_doscodepage);
  for (int i = 0; i < fieldCount; ++i) {
    std::string name;
    // The result is not checked again because every name already converted at the earlier name
    // check.
    codePage.ToUtf8(fields[i].px_fname, name);
    std::fprintf(out, "field\t%s\t%d\t", TypeName(fields[i].px_ftype), fields[i].px_flen);
    PutEscaped(out, name);
    std::fputc('\n', out);
  }
  // This equals the raw header's NumRecords, since pxlib's px_numrecords was compared with it.
  const int records = PX_get_num_records(px);
  std::fprintf(out, "records\t%d\n", records);
  std::vector<unsigned char> data(size_t(header.RecordSize));
  for (int r = 0; r < records; ++r) {
    // The message numbers records from 1.
    if (!PX_get_record(px, r, reinterpret_cast<char*>(data.data())))
      Fail("record " + std::to_string(r + 1) + " cannot be read: " + LastPxError);
    std::fputs("row", out);
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
      const TValue v = ReadValue(px, fields[i], data.data() + offset, memo, codePage);
      std::fputc('\t', out);
      std::fputc(v.Kind, out);
      PutEscaped(out, v.Text);
      offset += fields[i].px_flen;
    }
    std::fputc('\n', out);
  }
  // Written only after every row was read, so output without an end line means the run failed.
  std::fprintf(out, "end\t%d\n", records);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: AcrParadoxReader <table.DB> <output file>\n");
    return kDamaged;
  }
  // The output is created before the table is read. On failure it keeps what was written, with no
  // end line.
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "the output file cannot be written: %s\n", std::strerror(errno));
    return kDamaged;
  }
  int status = 0;
  try {
    ReadTable(argv[1], out);
  } catch (const TFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.Message.c_str());
    status = kDamaged;
  } catch (...) {
    std::fprintf(stderr, "the table cannot be read\n");
    status = kDamaged;
  }
  // A failed close changes the status only when reading had succeeded, so the first failure is the
  // one reported.
  if (std::fclose(out) != 0 && status == 0) {
    std::fprintf(stderr, "the output file cannot be written\n");
    status = kDamaged;
  }
  return status;
}

/*
 * Converts field values between three forms. The native form is a QVariant of the field's type,
 * the text form is for display, and the stored form is what SQLite holds: qint64, double, text or
 * bytes. ToNative parses any input and checks its size and range. CheckStoreValue adds the
 * Required rule and the field's minimum and maximum, comparing them in stored form through
 * CompareStored. StorageToNative reverses NativeToStorage and falls back to ToNative when a column
 * holds an unexpected type.
 */
#include "eValues.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "eStorageNames.h"

namespace {

const char* kDateFormat = TableStorage::kDateText;
// Times are stored with fixed width and always with milliseconds, so comparing the stored text
// orders them in time.
const char* kTimeStore = "HH:mm:ss.zzz";
const char* kStampStore = "yyyy-MM-ddTHH:mm:ss.zzz";

bool IsNullValue(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  // Empty text counts as null, so an empty Alpha value is stored as NULL rather than as "".
  if (v.typeId() == QMetaType::QString) return v.toString().isEmpty();
  return false;
}

bool IsNumberVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
    // Bool counts as a number, so true becomes 1 in an integer field. Numeric text is not a number
    // here and goes through text parsing instead.
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Digits at s[from, from + n) as a number; -1 when any is not a digit.
int Digits(const QString& s, int from, int n) {
  // The length check comes first: Digits("12", 0, 4) gives -1 instead of reading past the end.
  if (from + n > s.size()) return -1;
  int v = 0;
  for (int i = from; i < from + n; ++i) {
    const ushort c = s[i].unicode();
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "HH:mm", "HH:mm:ss" or "HH:mm:ss.zzz"; "H:mm..." with one hour digit too.
QTime ParseTime(const QString& s) {
  // One hour digit when the second character is ':': "9:05" gives h1 = 1, and "09:05" gives h1 =
  // 2.
  const int h1 = (s.size() > 1 && s[1] == QLatin1Char(':')) ? 1 : 2;
  const int h = Digits(s, 0, h1);
  if (h < 0 || s.size() < h1 + 3 || s[h1] != QLatin1Char(':')) return QTime();
  const int m = Digits(s, h1 + 1, 2);
  int sec = 0, ms = 0;
  int at = h1 + 3;
  if (at < s.size()) {
    if (s[at] != QLatin1Char(':')) return QTime();
    sec = Digits(s, at + 1, 2);
    at += 3;
    if (at < s.size()) {
      // Milliseconds need exactly three digits: in "10:00:00.5" the size is not at + 4, so the
      // time is rejected.
      if (s[at] != QLatin1Char('.') || s.size() != at + 4) return QTime();
      ms = Digits(s, at + 1, 3);
    }
  }
  // Negative results from Digits are caught here. QTime itself rejects out-of-range parts such as
  // hour 25.
  if (m < 0 || sec < 0 || ms < 0) return QTime();
  return QTime(h, m, sec, ms);
}

// "yyyy-MM-dd", alone or followed by "T" or " " and more.
QDate ParseDate(const QString& s) {
  // The separators must sit at fixed positions, so a one-digit month or day fails.
  if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-')) return QDate();
  if (s.size() > 10 && s[10] != QLatin1Char('T') && s[10] != QLatin1Char(' ')) return QDate();
  const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
  if (y < 0 || mo < 0 || d < 0) return QDate();
  return QDate(y, mo, d);  // invalid for days that do not exist
}

QDateTime ParseStamp(const QString& s) {
  const QDate d = ParseDate(s);
  if (!d.isValid()) return QDateTime();
  if (s.size() == 10) return QDateTime(d, QTime(0, 0));
  // mid(11) skips the 'T' or space that ParseDate accepted at position 10.
  const QTime t = ParseTime(s.mid(11));
  if (!t.isValid()) return QDateTime();
  return QDateTime(d, t);
}

QString FormatTime(const QTime& t) {
  // The milliseconds are shown only when non-zero.
  if (t.msec() != 0) return t.toString(QStringLiteral("HH:mm:ss.zzz"));
  return t.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// Counts UTF-16 units other than low surrogates, so a character made of a surrogate pair counts
// once.
int TextLength(const QString& text) {
  int n = 0;
  for (const QChar c : text)
    if (!c.isLowSurrogate()) ++n;
  return n;
}

bool ToNative(const TFieldDef& def, const QVariant& value, QVariant& native, QString& error) {
  // native is reset first, so every return leaves it invalid unless the conversion succeeds.
  native = QVariant();
  if (IsNullValue(value)) return true;
  const QString name = QLatin1Char('"') + def.Name + QLatin1Char('"');
  const auto bad = [&](const QString& what) {
    error = QStringLiteral("'%1' is not a valid %2 value for field %3").arg(value.toString(), what, name);
    return false;
  };
  switch (def.DataType) {
    case TFieldType::ftAlpha:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo: {
      const QString s = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
      // Only Alpha has a length limit, and a Size of 0 or less means no limit.
      if (def.DataType == TFieldType::ftAlpha && def.Size > 0 && TextLength(s) > def.Size) {
        error = QStringLiteral("value too long for field %1 (%2 characters, at most %3)")
                    .arg(name)
                    .arg(TextLength(s))
                    .arg(def.Size);
        return false;
      }
      native = s;
      return true;
    }
    case TFieldType::ftShort:
    case TFieldType::ftLongInt:
    case TFieldType::ftAutoInc: {
      qint64 v = 0;
      if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The 9.2e18 bound keeps llround inside the qint64 range. Doubles round half away from
        // zero, so 2.5 becomes 3.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return bad(QStringLiteral("integer"));
        v = std::llround(d);
      } else if (IsNumberVariant(value)) {
        v = value.toLongLong();
      } else {
        bool ok = false;
        const QString text = value.toString().trimmed();
        v = text.toLongLong(&ok);
        // Text "2.0" gives 2, but text "2.5" is rejected, unlike a double 2.5, which is rounded.
        if (!ok) {  // "2.0" is an integer written as a decimal
          const double d = QLocale::c().toDouble(text, &ok);
          if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18) return bad(QStringLiteral("integer"));
          v = qint64(d);
        }
      }
      // Short allows -32768..32767. LongInt and Autoincrement allow the 32-bit range, although the
      // value is stored as qint64, so 40000 fails only for Short.
      const qint64 lo = def.DataType == TFieldType::ftShort ? -32768 : std::numeric_limits<qint32>::min();
      const qint64 hi = def.DataType == TFieldType::ftShort ? 32767 : std::numeric_limits<qint32>::max();
      if (v < lo || v > hi) {
        error = QStringLiteral("%1 is out of range for field %2").arg(v).arg(name);
        return false;
      }
      native = v;
      return true;
    }
    case TFieldType::ftNumber:
    case TFieldType::ftMoney:
    case TFieldType::ftBCD: {
      double d = 0;
      if (IsNumberVariant(value)) {
        d = value.toDouble();
      } else {
        bool ok = false;
        // The C locale is used, so parsing does not depend on the user's locale.
        d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (!ok) return bad(QStringLiteral("floating point"));
      }
      // NaN and infinities are rejected even when they arrive as numeric variants.
      if (!std::isfinite(d)) return bad(QStringLiteral("floating point"));
      native = d;
      return true;
    }
    case TFieldType::ftLogical: {
      if (IsNumberVariant(value)) {
        native = value.toLongLong() != 0;
        return true;
      }
      // The accepted words are matched after trimming and lower-casing, so " YES " is true.
      const QString s = value.toString().trimmed().toLower();
      if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("yes") || s == QLatin1String("y") ||
          s == QLatin1String("1")) {
        native = true;
        return true;
      }
      if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("no") || s == QLatin1String("n") ||
          s == QLatin1String("0")) {
        native = false;
        return true;
      }
      return bad(QStringLiteral("logical"));
    }
    case TFieldType::ftDate: {
      QDate d;
      // A QDateTime loses its time part here.
      if (value.typeId() == QMetaType::QDate) d = value.toDate();
      else if (value.typeId() == QMetaType::QDateTime) d = value.toDateTime().date();
      else d = ParseDate(value.toString().trimmed());
      if (!d.isValid()) return bad(QStringLiteral("date"));
      native = d;
      return true;
    }
    case TFieldType::ftTime: {
      QTime t;
      if (value.typeId() == QMetaType::QTime) t = value.toTime();
      else if (value.typeId() == QMetaType::QDateTime) t = value.toDateTime().time();
      else t = ParseTime(value.toString().trimmed());
      if (!t.isValid()) return bad(QStringLiteral("time"));
      native = t;
      return true;
    }
    case TFieldType::ftTimestamp: {
      QDateTime dt;
      if (value.typeId() == QMetaType::QDateTime) dt = value.toDateTime();
      else if (value.typeId() == QMetaType::QDate) dt = QDateTime(value.toDate(), QTime(0, 0));
      else dt = ParseStamp(value.toString().trimmed());
      if (!dt.isValid()) return bad(QStringLiteral("date and time"));
      native = dt;
      return true;
    }
    case TFieldType::ftGraphic:
    case TFieldType::ftOLE:
    case TFieldType::ftBinary:
    case TFieldType::ftBytes: {
      // Text is taken as Latin-1, which NativeToText reverses with fromLatin1. Only Bytes has a
      // size limit.
      const QByteArray b = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toLatin1();
      if (def.DataType == TFieldType::ftBytes && def.Size > 0 && b.size() > def.Size) {
        error = QStringLiteral("value too long for field %1 (%2 bytes, at most %3)").arg(name).arg(b.size()).arg(def.Size);
        return false;
      }
      native = b;
      return true;
    }
    case TFieldType::ftUnknown:
      break;
  }
  // Reached by ftUnknown and by any type value outside the cases above.
  error = QStringLiteral("field %1 has an unknown type").arg(name);
  return false;
}

bool CheckStoreValue(const TFieldDef& def, const QVariant& value, QVariant& stored, QString& error) {
  stored = QVariant();
  QVariant checked;
  if (!ToNative(def, value, checked, error)) return false;
  if (!checked.isValid()) {
    // An empty Autoincrement passes even when it is Required.
    if (def.Required && def.DataType != TFieldType::ftAutoInc) {
      error = QStringLiteral("field \"%1\" must have a value").arg(def.Name);
      return false;
    }
    return true;
  }
  stored = NativeToStorage(def, checked);
  // A bound is parsed with the field's own rules and compared case-sensitively in stored form. A
  // bound that does not parse is ignored. For example, in a Short field with MinValue "10", a
  // value of "5" gives c = -1 and the error "value 5 of field ... is less than the minimum 10".
  const auto within = [&](const QString& bound, bool isMin) {
    if (bound.isEmpty()) return true;
    QVariant b;
    QString ignored;
    if (!ToNative(def, bound, b, ignored)) return true;
    const int c = CompareStored(stored, NativeToStorage(def, b), false);
    if (isMin ? c >= 0 : c <= 0) return true;
    error = QStringLiteral("value %1 of field \"%2\" is %3 than the %4 %5")
                .arg(NativeToText(def, checked), def.Name, isMin ? QStringLiteral("less") : QStringLiteral("greater"),
                     isMin ? QStringLiteral("minimum") : QStringLiteral("maximum"), bound);
    return false;
  };
  // Blob types skip the bounds, and among the text types only Alpha is checked; its bounds compare
  // UTF-8 bytes.
  if (!IsBlobType(def.DataType) && (!IsTextType(def.DataType) || def.DataType == TFieldType::ftAlpha))
    return within(def.MinValue, true) && within(def.MaxValue, false);
  return true;
}

QString NativeToText(const TFieldDef& def, const QVariant& native) {
  if (!native.isValid() || native.isNull()) return QString();
  switch (def.DataType) {
    case TFieldType::ftNumber:
    case TFieldType::ftMoney:
    case TFieldType::ftBCD:
      // 15 significant digits in 'g' form, so large values use an exponent, such as 1e+20.
      return QString::number(native.toDouble(), 'g', 15);
    case TFieldType::ftLogical:
      return native.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftDate:
      return native.toDate().toString(QLatin1String(kDateFormat));
    case TFieldType::ftTime:
      return FormatTime(native.toTime());
    case TFieldType::ftTimestamp: {
      const QDateTime dt = native.toDateTime();
      // Written with a space separator, which ParseStamp accepts when reading the text back.
      return dt.date().toString(QLatin1String(kDateFormat)) + QLatin1Char(' ') + FormatTime(dt.time());
    }
    case TFieldType::ftGraphic:
    case TFieldType::ftOLE:
    case TFieldType::ftBinary:
    case TFieldType::ftBytes:
      return QString::fromLatin1(native.toByteArray());
    default:
      return native.toString();
  }
}

QVariant NativeToStorage(const TFieldDef& def, const QVariant& native) {
  if (!native.isValid() || native.isNull()) return QVariant();
  switch (def.DataType) {
    case TFieldType::ftShort:
    case TFieldType::ftLongInt:
    case TFieldType::ftAutoInc:
      return QVariant(native.toLongLong());
    case TFieldType::ftLogical:
      // Logical is stored as the integer 1 or 0.
      return QVariant(qint64(native.toBool() ? 1 : 0));
    case TFieldType::ftNumber:
    case TFieldType::ftMoney:
    case TFieldType::ftBCD:
      return QVariant(native.toDouble());
    case TFieldType::ftDate:
      return native.toDate().toString(QLatin1String(kDateFormat));
    case TFieldType::ftTime:
      // A time with no milliseconds is still stored with them: 9:05 is stored as "09:05:00.000".
      return native.toTime().toString(QLatin1String(kTimeStore));
    case TFieldType::ftTimestamp:
      return native.toDateTime().toString(QLatin1String(kStampStore));
    case TFieldType::ftGraphic:
    case TFieldType::ftOLE:
    case TFieldType::ftBinary:
    case TFieldType::ftBytes:
      return QVariant(native.toByteArray());
    default:
      return QVariant(native.toString());
  }
}

// A value of an unexpected type falls through to ToNative. Text "12" in an integer column becomes
// 12, while text "abc" fails and is returned as read.
QVariant StorageToNative(const TFieldDef& def, const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return QVariant();
  switch (def.DataType) {
    case TFieldType::ftShort:
    case TFieldType::ftLongInt:
    case TFieldType::ftAutoInc:
      if (stored.typeId() == QMetaType::LongLong) return stored;
      break;
    case TFieldType::ftLogical:
      // Any non-zero value is true. Text that does not parse as an integer gives 0, which is
      // false.
      return QVariant(stored.toLongLong() != 0);
    case TFieldType::ftNumber:
    case TFieldType::ftMoney:
    case TFieldType::ftBCD:
      if (stored.typeId() == QMetaType::Double) return stored;
      if (stored.typeId() == QMetaType::LongLong) return QVariant(stored.toDouble());
      break;
    case TFieldType::ftDate: {
      const QDate d = ParseDate(stored.toString());
      if (d.isValid()) return d;
      break;
    }
    case TFieldType::ftTime: {
      const QTime t = ParseTime(stored.toString());
      if (t.isValid()) return t;
      break;
    }
    case TFieldType::ftTimestamp: {
      const QDateTime dt = ParseStamp(stored.toString());
      if (dt.isValid()) return dt;
      break;
    }
    case TFieldType::ftGraphic:
    case TFieldType::ftOLE:
    case TFieldType::ftBinary:
    case TFieldType::ftBytes:
      if (stored.typeId() == QMetaType::QByteArray) return stored;
      // Text found in a blob column is converted to bytes as UTF-8.
      return QVariant(stored.toString().toUtf8());
    default:
      if (stored.typeId() == QMetaType::QString) return stored;
      if (stored.typeId() == QMetaType::QByteArray) return QVariant(QString::fromUtf8(stored.toByteArray()));
      return QVariant(stored.toString());
  }
  QVariant native;
  QString error;
  if (ToNative(def, stored, native, error)) return native;
  return stored;
}

QString ColumnDeclType(TFieldType type) {
  if (IsIntegerType(type) || type == TFieldType::ftLogical) return QStringLiteral("INTEGER");
  if (IsFloatType(type)) return QStringLiteral("REAL");
  if (IsBlobType(type)) return QStringLiteral("BLOB");
  return QStringLiteral("TEXT");
}

namespace {
// Ranks follow SQLite's storage-class order. Byte arrays and any other type rank 3 and compare as
// bytes.
int Rank(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
      return 1;
    case QMetaType::QString:
      return 2;
    default:
      return 3;
  }
}

int CompareBytes(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::min(a.size(), b.size());
  const int c = n ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  // On equal prefixes the shorter one sorts first, so "ab" comes before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QByteArray FoldAscii(QByteArray s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

int CompareStored(const QVariant& a, const QVariant& b, bool noCase) {
  const int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      return 0;
    case 1:
      // Two integers compare exactly. Mixed pairs compare as doubles, so 2 and 2.0 are equal.
      if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x == y ? 0 : (x < y ? -1 : 1);
      } else {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y ? 0 : (x < y ? -1 : 1);
      }
    case 2: {
      // Text compares by UTF-8 bytes. NoCase folds only A to Z, so "É" and "é" still differ.
      QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
      if (noCase) {
        x = FoldAscii(std::move(x));
        y = FoldAscii(std::move(y));
      }
      return CompareBytes(x, y);
    }
    default:
      return CompareBytes(a.toByteArray(), b.toByteArray());
  }
}

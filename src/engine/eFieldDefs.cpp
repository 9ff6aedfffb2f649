/*
 * Maps each field type to its storage name and back, and sorts types into the families the engine
 * checks (text, integer, float, blob, date/time). Both name lookups scan one table of pairs, so a
 * new type needs its row there. Index field lists are split from their ";"-separated text.
 */
#include "eFieldDefs.h"

#include <array>
#include <utility>

namespace {
struct TTypeName {
  TFieldType Type;
  const char* Name;
};
// One row for each type except ftUnknown, which therefore gets an empty name and is what every
// unknown name maps to.
constexpr std::array<TTypeName, 17> kTypeNames{{
    {TFieldType::ftAlpha, "Alpha"},
    {TFieldType::ftNumber, "Number"},
    {TFieldType::ftMoney, "Money"},
    {TFieldType::ftShort, "Short"},
    {TFieldType::ftLongInt, "Long Integer"},
    {TFieldType::ftBCD, "BCD"},
    {TFieldType::ftDate, "Date"},
    {TFieldType::ftTime, "Time"},
    {TFieldType::ftTimestamp, "Timestamp"},
    {TFieldType::ftMemo, "Memo"},
    {TFieldType::ftFmtMemo, "Formatted Memo"},
    {TFieldType::ftGraphic, "Graphic"},
    {TFieldType::ftOLE, "OLE"},
    {TFieldType::ftLogical, "Logical"},
    {TFieldType::ftAutoInc, "Autoincrement"},
    {TFieldType::ftBinary, "Binary"},
    {TFieldType::ftBytes, "Bytes"},
}};

// Drops every whitespace character and upper-cases the rest, so "Long Integer" and "longinteger"
// both become "LONGINTEGER".
QString Squeeze(const QString& s) {
  QString out;
  for (const QChar c : s)
    if (!c.isSpace()) out += c.toUpper();
  return out;
}
}  // namespace

QString FieldTypeName(TFieldType type) {
  for (const auto& t : kTypeNames)
    if (t.Type == type) return QString::fromLatin1(t.Name);
  return QString();
}

TFieldType FieldTypeFromStorageName(const QString& name) {
  const QString key = Squeeze(name);
  // Each row's name is squeezed again on every call, and the first row whose squeezed name matches
  // wins.
  for (const auto& t : kTypeNames)
    if (Squeeze(QString::fromLatin1(t.Name)) == key) return t.Type;
  return TFieldType::ftUnknown;
}

bool FieldTypeHasSize(TFieldType type) {
  return type == TFieldType::ftAlpha || type == TFieldType::ftBytes || type == TFieldType::ftMemo ||
         type == TFieldType::ftFmtMemo;
}

bool IsTextType(TFieldType type) {
  return type == TFieldType::ftAlpha || type == TFieldType::ftMemo || type == TFieldType::ftFmtMemo;
}

bool IsIntegerType(TFieldType type) {
  return type == TFieldType::ftShort || type == TFieldType::ftLongInt || type == TFieldType::ftAutoInc;
}

bool IsFloatType(TFieldType type) {
  return type == TFieldType::ftNumber || type == TFieldType::ftMoney || type == TFieldType::ftBCD;
}

bool IsBlobType(TFieldType type) {
  return type == TFieldType::ftGraphic || type == TFieldType::ftOLE || type == TFieldType::ftBinary ||
         type == TFieldType::ftBytes;
}

bool IsDateTimeType(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftTimestamp;
}

QStringList TIndexDef::FieldList() const {
  QStringList out;
  // "A; ;B" splits into "A", " ", "B"; the blank part trims to empty and is dropped, giving ["A",
  // "B"].
  for (const QString& f : Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = f.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

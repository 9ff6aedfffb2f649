// Field and index descriptions: what a table file holds and how it is indexed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The logical field types of a table file.
enum class TFieldType {
  ftUnknown,
  ftAlpha,        // text of at most Size characters
  ftNumber,       // double
  ftMoney,        // double
  ftShort,        // 16-bit integer
  ftLongInt,      // 32-bit integer
  ftBCD,          // handled as double (no packed decimals)
  ftDate,         // calendar date
  ftTime,         // time of day
  ftTimestamp,    // date and time
  ftMemo,         // text of any length
  ftFmtMemo,      // formatted text of any length
  ftGraphic,      // bytes
  ftOLE,          // bytes
  ftLogical,      // true / false
  ftAutoInc,      // 32-bit integer, given on store when empty
  ftBinary,       // variable-length bytes
  ftBytes         // bytes of at most Size
};

// Stable storage name of a type ("Alpha", "Long Integer", ...); "" for ftUnknown.
QString FieldTypeName(TFieldType type);
// Inverse of FieldTypeName, ignoring letter case and blanks ("LONGINTEGER", "Long Integer");
// ftUnknown for names it does not know.
TFieldType FieldTypeFromStorageName(const QString& name);
// True for the types whose Size is meaningful (Alpha, Bytes; Memo/Formatted Memo keep it as a hint).
bool FieldTypeHasSize(TFieldType type);
bool IsTextType(TFieldType type);     // Alpha, Memo, Formatted Memo
bool IsIntegerType(TFieldType type);  // Short, Long Integer, Autoincrement
bool IsFloatType(TFieldType type);    // Number, Money, BCD
bool IsBlobType(TFieldType type);     // Graphic, OLE, Binary, Bytes
bool IsDateTimeType(TFieldType type); // Date, Time, Timestamp

// One field's full description. Min, Max and Default are texts in the field's own
// text form (see TField::AsString); empty means "no such check".
struct TFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;
  bool Required = false;
  QString MinValue;
  QString MaxValue;
  QString DefaultValue;
  QString Picture;

  bool operator==(const TFieldDef&) const = default;
};

enum TIndexOption : unsigned {
  ixPrimary = 1,
  ixUnique = 2,
  ixCaseInsensitive = 4,
  ixDescending = 8
};

// One index. Fields are separated by ";" ("Field ID;Seeding Date").
// The primary index has an empty Name and options ixPrimary | ixUnique.
struct TIndexDef {
  QString Name;
  QString Fields;
  unsigned Options = 0;

  bool IsPrimary() const { return (Options & ixPrimary) != 0; }
  QStringList FieldList() const;  // Fields split at ";", blanks around each name trimmed
  bool operator==(const TIndexDef&) const = default;
};

using TFieldDefs = QList<TFieldDef>;
using TIndexDefs = QList<TIndexDef>;

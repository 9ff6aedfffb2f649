/*
 * Reads and writes one field of a table object's current record, converting between the native
 * value and the typed accessors. Every access goes through the owning table's private record
 * buffer by the field's position, so a TField holds no value of its own, only its definition and
 * presentation settings. Typed reads first switch on the value's own type, then fall back to
 * parsing the field's text form. When that parse fails they raise a validation error naming the
 * table file.
 */
#include "eField.h"

#include "eErrors.h"
#include "eTable.h"
#include "eTablePrivate.h"
#include "eValues.h"

TField::TField(TTable& table, int index, const TFieldDef& def) : FTable(table), FIndex(index), FDef(def) {}

namespace {
// The text of a value: text kept as read stays as it is, a native value takes the field's text form.
QString TextOf(const TFieldDef& def, const QVariant& v) {
  // A QString value is returned untouched even in a non-text field, so text another program wrote
  // keeps its exact characters for parsing and for error messages.
  return v.typeId() == QMetaType::QString ? v.toString() : NativeToText(def, v);
}
}  // namespace

bool TField::IsNull() const {
  const QVariant v = Value();
  // Covers both an absent value (an invalid QVariant) and a typed null.
  return !v.isValid() || v.isNull();
}

void TField::Clear() { SetValue(QVariant()); }

QVariant TField::Value() const { return FTable.d->FieldValue(FIndex); }

void TField::SetValue(const QVariant& value) { FTable.d->SetFieldValue(FIndex, value); }

QString TField::AsString() const { return NativeToText(FDef, Value()); }

void TField::SetAsString(const QString& value) { SetValue(value); }

qint64 TField::AsInteger() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return 0;
  // By the value's own type: a value kept as read (text in an integer column written by
  // another program) is parsed like any text.
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
      return v.toLongLong();
    case QMetaType::Double:
      // qRound64 rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
      return qRound64(v.toDouble());
    case QMetaType::Bool:
      return v.toBool() ? 1 : 0;
    default:
      break;
  }
  bool ok = false;
  // Blanks around the digits are ignored, so " 12 " gives 12, while "12.5" or "abc" fails
  // toLongLong and raises.
  const qint64 n = TextOf(FDef, v).trimmed().toLongLong(&ok);
  if (!ok)
    throw EDatabaseError(FTable.FileName(),
                         QStringLiteral("'%1' of field \"%2\" is not an integer").arg(TextOf(FDef, v), FDef.Name),
                         EDatabaseError::ekValidation);
  return n;
}

void TField::SetAsInteger(qint64 value) { SetValue(QVariant(value)); }

double TField::AsFloat() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
      return v.toDouble();
    case QMetaType::Bool:
      return v.toBool() ? 1 : 0;
    default:
      break;
  }
  bool ok = false;
  const double n = TextOf(FDef, v).trimmed().toDouble(&ok);
  if (!ok)
    throw EDatabaseError(FTable.FileName(),
                         QStringLiteral("'%1' of field \"%2\" is not a number").arg(TextOf(FDef, v), FDef.Name),
                         EDatabaseError::ekValidation);
  return n;
}

void TField::SetAsFloat(double value) { SetValue(QVariant(value)); }

QDateTime TField::AsDateTime() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return QDateTime();
  // Chosen by the field's declared type, not the value's: a Date gets midnight as its time, and a
  // Time gets the fixed day the code supplies as its date part.
  switch (FDef.DataType) {
    case TFieldType::ftDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case TFieldType::ftTime:
      return QDateTime(QDate(1899, 12, 30), v.toTime());
    case TFieldType::ftTimestamp:
      return v.toDateTime();
    default: {
      // Any other type is read through its text form, re-parsed as a Timestamp by a copy of the
      // definition with only the type changed; text that is no timestamp raises.
      TFieldDef stamp = FDef;
      stamp.DataType = TFieldType::ftTimestamp;
      QVariant native;
      QString error;
      if (!ToNative(stamp, NativeToText(FDef, v), native, error))
        throw EDatabaseError(FTable.FileName(),
                             QStringLiteral("'%1' of field \"%2\" is not a date").arg(NativeToText(FDef, v), FDef.Name),
                             EDatabaseError::ekValidation);
      return native.toDateTime();
    }
  }
}

// An invalid QDateTime is stored as null rather than as an invalid value.
void TField::SetAsDateTime(const QDateTime& value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }

bool TField::AsBoolean() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return false;
  if (FDef.DataType == TFieldType::ftLogical) return v.toBool();
  // A non-Logical field is judged by its text form parsed as Logical text ("True"/"False"), and
  // ToNative's own error message is passed on when that fails.
  TFieldDef logical = FDef;
  logical.DataType = TFieldType::ftLogical;
  QVariant native;
  QString error;
  if (!ToNative(logical, NativeToText(FDef, v), native, error))
    throw EDatabaseError(FTable.FileName(), error, EDatabaseError::ekValidation);
  return native.toBool();
}

void TField::SetAsBoolean(bool value) { SetValue(QVariant(value)); }

QByteArray TField::AsBytes() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return QByteArray();
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  // Non-byte values give the UTF-8 of their text form, e.g. 12 in a number field gives the bytes
  // "12".
  return NativeToText(FDef, v).toUtf8();
}

// Only a null QByteArray clears the field; an empty but non-null one is stored as a value.
void TField::SetAsBytes(const QByteArray& value) { SetValue(value.isNull() ? QVariant() : QVariant(value)); }

int TField::DisplayWidth() const {
  // A width set through SetDisplayWidth wins; zero or less falls back to the type defaults below.
  if (FDisplayWidth > 0) return FDisplayWidth;
  // Defaults match each type's widest text: 6 for "-32768", 11 for "-2147483648", 10 for
  // "yyyy-MM-dd", 8 for "HH:mm:ss", 19 for "yyyy-MM-dd HH:mm:ss".
  switch (FDef.DataType) {
    case TFieldType::ftAlpha:
      return FDef.Size > 0 ? FDef.Size : 20;
    case TFieldType::ftShort:
      return 6;
    case TFieldType::ftLongInt:
    case TFieldType::ftAutoInc:
      return 11;
    case TFieldType::ftDate:
      return 10;
    case TFieldType::ftTime:
      return 8;
    case TFieldType::ftTimestamp:
      return 19;
    case TFieldType::ftLogical:
      return 5;
    default:
      return 10;
  }
}

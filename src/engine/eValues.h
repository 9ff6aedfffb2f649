// Conversions between a field's native values, its text form and its stored form.
#pragma once

#include <QString>
#include <QVariant>

#include "eFieldDefs.h"

// Converts any value to the field's native type (see TField::Value). Empty text and
// invalid variants become null (an invalid QVariant). Returns false with Error set when
// the value does not fit (not a number, not a date, Alpha too long, out of range).
bool ToNative(const TFieldDef& def, const QVariant& value, QVariant& native, QString& error);
// The rules of a store for one field: a required field (other than Autoincrement) must
// have a value, the value must fit the field (ToNative) and lie within its minimum and
// maximum. True with Stored set to the value as stored (null when empty); false with Error.
bool CheckStoreValue(const TFieldDef& def, const QVariant& value, QVariant& stored, QString& error);
// Native value as text (TField::AsString); null gives "".
QString NativeToText(const TFieldDef& def, const QVariant& native);
// Native value as stored in SQLite: qint64, double, QString or QByteArray.
QVariant NativeToStorage(const TFieldDef& def, const QVariant& native);
// Stored value back to native; values of an unexpected stored type are converted
// where possible and otherwise kept as read.
QVariant StorageToNative(const TFieldDef& def, const QVariant& stored);
// The column type declared in the data table.
QString ColumnDeclType(TFieldType type);
// Compares two stored values the way SQLite orders them (NULL < numbers < text < blob);
// NoCase folds ASCII letters as SQLite's NOCASE collation does.
int CompareStored(const QVariant& a, const QVariant& b, bool noCase);
// Characters of a text as the Alpha length rule counts them (code points).
int TextLength(const QString& text);

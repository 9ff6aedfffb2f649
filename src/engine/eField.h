// One field of a table object's current record.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "eFieldDefs.h"

class TTable;

// Reads and writes the value of one field in the table's record buffer. Writing needs
// the table in edit or insert state (EDatabaseError otherwise, as it does for a read-only
// field or table). Each write signals the table's data sources (field change).
//
// Text forms (AsString / SetAsString, and the Min / Max / Default texts of a TFieldDef):
//   integers and floats in C-locale digits ("12", "2.5"), Logical "True"/"False",
//   Date "yyyy-MM-dd", Time "HH:mm:ss", Timestamp "yyyy-MM-dd HH:mm:ss" (seconds and
//   ".zzz" kept when not zero), bytes as their raw bytes (Latin-1). A null reads as "".
//   Setting "" makes the field null.
class TField {
public:
  TField(TTable& table, int index, const TFieldDef& def);

  TTable& DataSet() const { return FTable; }
  int Index() const { return FIndex; }  // 0-based position in the table
  const TFieldDef& Def() const { return FDef; }
  QString FieldName() const { return FDef.Name; }
  TFieldType DataType() const { return FDef.DataType; }
  int Size() const { return FDef.Size; }
  bool Required() const { return FDef.Required; }

  bool IsNull() const;
  void Clear();

  // Native value: QString (text types), qint64 (integers), double (floats), bool,
  // QDate / QTime / QDateTime, QByteArray (bytes); an invalid QVariant for null.
  QVariant Value() const;
  void SetValue(const QVariant& value);

  QString AsString() const;
  void SetAsString(const QString& value);  // an Alpha text longer than Size is refused, never cut
  qint64 AsInteger() const;                // null reads as 0; a non-number raises
  void SetAsInteger(qint64 value);
  double AsFloat() const;                  // null reads as 0; a non-number raises
  void SetAsFloat(double value);
  QDateTime AsDateTime() const;            // null reads as an invalid QDateTime
  void SetAsDateTime(const QDateTime& value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& value);

  // Presentation properties kept per table object.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FDef.Name : FDisplayLabel; }
  void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }
  int DisplayWidth() const;  // characters; defaults from the type and size
  void SetDisplayWidth(int value) { FDisplayWidth = value; }

private:
  TTable& FTable;
  int FIndex;
  TFieldDef FDef;
  bool FReadOnly = false;
  bool FVisible = true;
  QString FDisplayLabel;
  int FDisplayWidth = 0;
};

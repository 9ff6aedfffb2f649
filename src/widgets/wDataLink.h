// The one binding between a control (or a grid column's editor) and a field of the
// current record of a data source. Controls hold no data of their own: they show what
// the link reads and hand what the user types to the link, which writes the field.
#pragma once

#include <exception>
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class TDataSource;
class TField;
class TTable;

// Tells the user about a failure raised by a table (validation, key violation, a
// handler's message) through the user-interaction seam. EAbort shows nothing: its
// handler has told the user already.
void ShowDataError(const std::exception& error);

// Stores Table's pending record with what the controls bound to Source (may be null) hold.
// One that cannot be stored is logged with Message under LogSource and cancelled: false.
bool StorePendingOrDrop(TTable& table, TDataSource* source, const QString& message, const QString& logSource);

class TFieldDataLink : public QObject {
  Q_OBJECT
public:
  explicit TFieldDataLink(QObject* parent = nullptr);
  ~TFieldDataLink() override;

  TDataSource* DataSource() const { return FSource; }
  void SetDataSource(TDataSource* source);
  QString FieldName() const { return FFieldName; }
  void SetFieldName(const QString& name);

  TTable* Table() const;
  // The bound field of the open table, or null (no source, table closed, no such field).
  TField* Field() const;
  // True when the control must refuse typing: no field, an inactive or read-only table,
  // a read-only field, an autoincrement field.
  bool ReadOnly() const;
  // The current record's value (null without a field) and its display text.
  QVariant Value() const;
  QString Text() const;

  // Puts the table into edit state (an empty table starts a new record). On failure the
  // user has been told once and the result is false.
  bool Edit();
  // Edit, then write Value (native, or a typed text for a text field). Reports a refusal
  // once and returns false; the control keeps what the user typed.
  bool Write(const QVariant& value);

  // A control whose text cannot be written yet (an unfinished number or date) sets a
  // commit routine; UpdateRecord runs it before the record is stored or left.
  std::function<bool()> OnCommit;
  // Runs the commit routine of every control bound to Source; false when one refuses.
  static bool UpdateRecord(TDataSource* source);

signals:
  // Show the field's value again: the record moved, the field was written by someone
  // else, the table opened or closed.
  void DataChanged();
  // The table's state changed (edit, insert, browse, inactive): look again at ReadOnly().
  void StateChanged();

private:
  void SourceRecordChanged();
  void SourceFieldChanged(TField* field);
  void SourceStateChanged();

  TDataSource* FSource = nullptr;
  QString FFieldName;
  bool FWriting = false;  // our own write: the control already shows the value
};

// What every data-aware control offers: its data source and field.
class TDBControl {
public:
  virtual ~TDBControl() = default;
  TDataSource* DataSource() const { return FLink.DataSource(); }
  void SetDataSource(TDataSource* source) { FLink.SetDataSource(source); }
  QString DataField() const { return FLink.FieldName(); }
  void SetDataField(const QString& name) { FLink.SetFieldName(name); }
  TFieldDataLink& DataLink() { return FLink; }
  // Writes text still pending in the control; false (after telling the user) when refused.
  virtual bool CommitEdit() { return true; }

protected:
  TFieldDataLink FLink;
};

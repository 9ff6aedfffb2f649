// Writes Paradox tables with pxlib: the fixtures of the import tests and benchmark.
#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QVariant>

struct TParadoxField {
  QString Name;
  int Type = 0;    // pxf... of paradox.h (pxfAlpha, pxfLong, pxfMemoBLOb, ...)
  int Length = 0;  // bytes in the record: Alpha its size, memos their in-record part (11 to 240)
};

// One table file, with a .MB memo file beside it when a field needs one. Values by type:
// QString (Alpha, memos: written in the table's code page), QByteArray (Alpha or memo bytes
// as they are), integers, double, bool, QDate, QTime, QDateTime; an invalid QVariant is empty.
class TParadoxWriter {
public:
  // Throws std::runtime_error when the file cannot be created.
  TParadoxWriter(const QString& path, const QList<TParadoxField>& fields, int codePage = 1252);
  ~TParadoxWriter();  // closes the files
  TParadoxWriter(const TParadoxWriter&) = delete;
  TParadoxWriter& operator=(const TParadoxWriter&) = delete;

  void AddRecord(const QVariantList& values);
  void Close();

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};

// A temporary application folder for one test; GetAppFolder points at it while it lives.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

#include "pACRCommon.h"

class TTempAppFolder {
public:
  TTempAppFolder() { SetAppFolder(Dir.path()); }
  ~TTempAppFolder() { SetAppFolder(QString()); }
  TTempAppFolder(const TTempAppFolder&) = delete;
  TTempAppFolder& operator=(const TTempAppFolder&) = delete;

  QString Path() const { return Dir.path(); }
  QString File(const QString& name) const { return Dir.filePath(name); }

  QTemporaryDir Dir;
};

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

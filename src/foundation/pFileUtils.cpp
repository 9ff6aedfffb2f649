/*
 * Small file helpers: time-stamped names, reading the version embedded in an executable, left
 * padding, deleting by mask and starting a detached process. The version search reads the file in
 * 1 MiB blocks and keeps the last 64 bytes of each one, so a tag and version cut by a block
 * boundary are found whole in the next pass.
 */
#include "pFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "pACRCommon.h"

QString FormatTimeStamp(const QDateTime& when) { return when.toString(QStringLiteral("yy_MM_dd_HHmmss")); }

QString GetTimeStampText() { return FormatTimeStamp(QDateTime::currentDateTime()); }

QString GetNewDBFolderName() { return AddTrailingBackslash(GetAppFolder()) + QStringLiteral("DB_") + GetTimeStampText(); }

QString GetFileVersionText(const QString& exeFile) {
  QFile f(exeFile);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray tag(kFileVersionTag);
  static const QRegularExpression fourParts(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
  // Read in overlapping blocks so a tag across a block boundary is still found.
  const qint64 block = 1 << 20;
  QByteArray carry;
  while (!f.atEnd()) {
    const QByteArray chunk = f.read(block);
    if (chunk.isEmpty()) break;
    const QByteArray data = carry + chunk;
    qsizetype at = data.indexOf(tag);
    while (at >= 0) {
      const qsizetype start = at + tag.size();
      const qsizetype end = data.indexOf('\0', start);
      // A version whose NUL lies past this block is retried after the next read, provided the tag
      // falls within the 64 carried bytes.
      if (end < 0) break;  // may continue in the next block
      const QString version = QString::fromLatin1(data.mid(start, end - start));
      if (fourParts.match(version).hasMatch())
        return version.endsWith(QLatin1String(".0")) ? version.chopped(2) : version;
      // A tag followed by anything other than four dotted numbers is skipped, and the search goes
      // on after it.
      at = data.indexOf(tag, start);
    }
    carry = data.right(64);
  }
  return {};
}

QString PadLeft(const QString& text, QChar padChar, int width) {
  if (text.size() >= width) return text;
  // PadLeft("7", '0', 3) gives "007".
  return QString(width - text.size(), padChar) + text;
}

bool DeleteFilesByMask(const QString& mask) {
  const QFileInfo maskInfo(mask);
  const QString folder = maskInfo.path();
  QString pattern = maskInfo.fileName();
  if (pattern.isEmpty() || !QFileInfo(folder).isDir()) return false;
  // As a pattern, "*.*" would demand a dot, so README would not match; "*" takes every name.
  if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");  // every entry, as the system reads it
  const QRegularExpression match(
      QRegularExpression::wildcardToRegularExpression(pattern),
      QRegularExpression::CaseInsensitiveOption);

  // "." and ".." take part in matching (so "*" always matches) but are never deleted.
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
  bool matched = false;
  for (const QFileInfo& entry : entries) {
    if (!match.match(entry.fileName()).hasMatch()) continue;
    // "*" always matches ".", so the result is true even in an empty folder.
    matched = true;
    if (entry.fileName().startsWith('.') || entry.isDir()) continue;
    // Files deleted before a failure stay deleted; the rest are left.
    if (!QFile::remove(AddTrailingBackslash(folder) + entry.fileName())) return false;
  }
  return matched;
}

bool RunProgram(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, arguments);
}

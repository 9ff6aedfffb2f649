#include "pIniFile.h"

#include <QFile>
#include <QFileInfo>

#include "pDurableFiles.h"

#include <vector>

namespace {

// Lines are kept as the bytes of the file: only names and the values asked for are decoded.
struct TIniLine {
  QByteArray Text;  // without its line end
  QByteArray Eol;   // "\r\n", "\n", "\r" or empty for a last line without one
};

struct TIniText {
  bool Bom = false;
  std::vector<TIniLine> Lines;
};

enum class TLoad { Loaded, Missing, Failed };

TLoad LoadIni(const QString& fileName, TIniText& out) {
  QFile f(fileName);
  if (!f.exists()) return TLoad::Missing;
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxIniFileBytes) return TLoad::Failed;
  // Read no more than the limit allows, also from a file that grows meanwhile.
  QByteArray bytes = f.read(kMaxIniFileBytes + 1);
  if (f.error() != QFileDevice::NoError || bytes.size() > kMaxIniFileBytes) return TLoad::Failed;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    out.Bom = true;
    bytes.remove(0, 3);
  }
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype i = start;
    while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
    TIniLine line{bytes.mid(start, i - start), {}};
    if (i < bytes.size()) {
      const qsizetype eolLength = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      line.Eol = bytes.mid(i, eolLength);
      i += eolLength;
    }
    out.Lines.push_back(std::move(line));
    start = i;
  }
  return TLoad::Loaded;
}

QString Trimmed(const QByteArray& line) { return QString::fromUtf8(line).trimmed(); }

bool IsComment(const QString& trimmed) { return trimmed.startsWith(';') || trimmed.startsWith('#'); }

// The section name of a "[Name]" line; null when the line is no section header.
QString SectionName(const QByteArray& line) {
  const QByteArray trimmed = line.trimmed();
  if (!trimmed.startsWith('[')) return {};
  const qsizetype close = trimmed.indexOf(']');
  if (close < 0) return {};
  QString name = QString::fromUtf8(trimmed.mid(1, close - 1)).trimmed();
  if (name.isNull()) name = QLatin1String("");
  return name;
}

// The key of a "Key=Value" line; null when the line holds no key.
QString KeyName(const QByteArray& line, QString* value = nullptr) {
  const QString trimmed = Trimmed(line);
  if (trimmed.isEmpty() || IsComment(trimmed)) return {};
  const qsizetype eq = trimmed.indexOf('=');
  if (eq <= 0) return {};
  if (value) *value = trimmed.mid(eq + 1).trimmed();
  return trimmed.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the first line of the section's body and one past its end; false when absent.
bool FindSection(const TIniText& ini, const QString& section, size_t& begin, size_t& end) {
  const QString wanted = section.trimmed();
  for (size_t i = 0; i < ini.Lines.size(); ++i) {
    const QString name = SectionName(ini.Lines[i].Text);
    if (name.isNull() || !SameName(name, wanted)) continue;
    begin = i + 1;
    end = begin;
    while (end < ini.Lines.size() && SectionName(ini.Lines[end].Text).isNull()) ++end;
    return true;
  }
  return false;
}

QString Unquote(const QString& value) {
  if (value.size() >= 2 && ((value.startsWith('"') && value.endsWith('"')) ||
                            (value.startsWith('\'') && value.endsWith('\''))))
    return value.mid(1, value.size() - 2);
  return value;
}

bool HasLineBreak(const QString& s) { return s.contains('\n') || s.contains('\r'); }

}  // namespace

bool IniFileTooLarge(const QString& iniFile) {
  const QFileInfo info(iniFile);
  return info.isFile() && info.size() > kMaxIniFileBytes;
}

QString ReadIniString(const QString& iniFile, const QString& section, const QString& key,
                      const QString& defaultValue) {
  TIniText ini;
  if (LoadIni(iniFile, ini) != TLoad::Loaded) return defaultValue;
  size_t begin = 0, end = 0;
  if (!FindSection(ini, section, begin, end)) return defaultValue;
  const QString wanted = key.trimmed();
  for (size_t i = begin; i < end; ++i) {
    QString value;
    const QString name = KeyName(ini.Lines[i].Text, &value);
    if (!name.isNull() && SameName(name, wanted)) return Unquote(value);
  }
  return defaultValue;
}

bool WriteIniString(const QString& iniFile, const QString& section, const QString& key, const QString& value) {
  const QString sectionName = section.trimmed();
  const QString keyName = key.trimmed();
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || sectionName.contains(']') ||
      keyName.isEmpty() || keyName.contains('=') || keyName.startsWith('[') || IsComment(keyName))
    return false;

  const QFileInfo info(iniFile);
  if (info.exists() && (!info.isFile() || !info.isWritable())) return false;
  TIniText ini;
  if (LoadIni(iniFile, ini) == TLoad::Failed) return false;

  QByteArray eol = "\n";
  for (const auto& line : ini.Lines)
    if (!line.Eol.isEmpty()) {
      eol = line.Eol;
      break;
    }
  const QByteArray entry = keyName.toUtf8() + '=' + value.toUtf8();

  size_t begin = 0, end = 0;
  if (FindSection(ini, sectionName, begin, end)) {
    bool done = false;
    for (size_t i = begin; i < end && !done; ++i) {
      TIniLine& line = ini.Lines[i];
      const QString name = KeyName(line.Text);
      if (!name.isNull() && SameName(name, keyName)) {
        // The key keeps its spelling, as its bytes stand in the file.
        line.Text = line.Text.left(line.Text.indexOf('=')).trimmed() + '=' + value.toUtf8();
        done = true;
      }
    }
    if (!done) {
      // After the section's last non-blank line, so blank separator lines stay below it.
      size_t at = end;
      while (at > begin && ini.Lines[at - 1].Text.trimmed().isEmpty()) --at;
      if (at > 0 && ini.Lines[at - 1].Eol.isEmpty()) ini.Lines[at - 1].Eol = eol;
      ini.Lines.insert(ini.Lines.begin() + static_cast<std::ptrdiff_t>(at), TIniLine{entry, eol});
    }
  } else {
    if (!ini.Lines.empty() && ini.Lines.back().Eol.isEmpty()) ini.Lines.back().Eol = eol;
    ini.Lines.push_back({'[' + sectionName.toUtf8() + ']', eol});
    ini.Lines.push_back({entry, eol});
  }

  QByteArray bytes;
  if (ini.Bom) bytes = "\xEF\xBB\xBF";
  for (const auto& line : ini.Lines) bytes += line.Text + line.Eol;
  return WriteFileDurably(iniFile, bytes);
}

#include "pIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "pCrashPoint.h"
#include "pDurableFiles.h"

#include <vector>

namespace {

struct TIniLine {
  QString Text;   // without its line end
  QString Eol;    // "\r\n", "\n", "\r" or empty for a last line without one
};

struct TIniText {
  bool Bom = false;
  std::vector<TIniLine> Lines;
};

bool LoadIni(const QString& fileName, TIniText& out) {
  QFile f(fileName);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    out.Bom = true;
    bytes.remove(0, 3);
  }
  const QString text = QString::fromUtf8(bytes);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype i = start;
    while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    TIniLine line{text.mid(start, i - start), {}};
    if (i < text.size()) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        line.Eol = QStringLiteral("\r\n");
        i += 2;
      } else {
        line.Eol = text[i];
        ++i;
      }
    }
    out.Lines.push_back(std::move(line));
    start = i;
  }
  return true;
}

bool IsComment(const QString& trimmed) { return trimmed.startsWith(';') || trimmed.startsWith('#'); }

// The section name of a "[Name]" line; null when the line is no section header.
QString SectionName(const QString& trimmed) {
  if (!trimmed.startsWith('[')) return {};
  const qsizetype close = trimmed.indexOf(']');
  if (close < 0) return {};
  QString name = trimmed.mid(1, close - 1).trimmed();
  if (name.isNull()) name = QLatin1String("");
  return name;
}

// The key of a "Key=Value" line; null when the line holds no key.
QString KeyName(const QString& trimmed, QString* value = nullptr) {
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
    const QString name = SectionName(ini.Lines[i].Text.trimmed());
    if (name.isNull() || !SameName(name, wanted)) continue;
    begin = i + 1;
    end = begin;
    while (end < ini.Lines.size() && SectionName(ini.Lines[end].Text.trimmed()).isNull()) ++end;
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

QString ReadIniString(const QString& iniFile, const QString& section, const QString& key,
                      const QString& defaultValue) {
  TIniText ini;
  if (!LoadIni(iniFile, ini)) return defaultValue;
  size_t begin = 0, end = 0;
  if (!FindSection(ini, section, begin, end)) return defaultValue;
  const QString wanted = key.trimmed();
  for (size_t i = begin; i < end; ++i) {
    QString value;
    const QString name = KeyName(ini.Lines[i].Text.trimmed(), &value);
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
  if (!LoadIni(iniFile, ini)) return false;

  QString eol = QStringLiteral("\n");
  for (const auto& line : ini.Lines)
    if (!line.Eol.isEmpty()) {
      eol = line.Eol;
      break;
    }
  const QString entry = keyName + '=' + value;

  size_t begin = 0, end = 0;
  if (FindSection(ini, sectionName, begin, end)) {
    bool done = false;
    for (size_t i = begin; i < end && !done; ++i) {
      const QString name = KeyName(ini.Lines[i].Text.trimmed());
      if (!name.isNull() && SameName(name, keyName)) {
        ini.Lines[i].Text = name + '=' + value;  // the key keeps its spelling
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
    ini.Lines.push_back({'[' + sectionName + ']', eol});
    ini.Lines.push_back({entry, eol});
  }

  QString text;
  for (const auto& line : ini.Lines) text += line.Text + line.Eol;
  QByteArray bytes = text.toUtf8();
  if (ini.Bom) bytes.prepend("\xEF\xBB\xBF");

  // Written beside the file and renamed over it once on disk (the folder synced after the
  // rename): a failure or a crash leaves the old file.
  QSaveFile out(iniFile);
  out.setDirectWriteFallback(true);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  CrashPoint("rename");
  if (!out.commit()) return false;
  SyncFolder(QFileInfo(iniFile).absolutePath());
  return true;
}

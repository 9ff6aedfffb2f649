/*
 * Turns a report definition into a line-based text form and back, and reads and writes that text
 * as files. The text begins with a header line holding a fixed marker and the format version. Each
 * item then takes one line: a keyword followed by tab-separated, escaped values. A closing "end"
 * line finishes the text. Reading checks the header, then hands each line to a table that maps the
 * keyword to its value count and a reader lambda; these fill a local definition. The caller's
 * definition is replaced only when every line parses, "end" comes last and a title was seen.
 */
#include "rwDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

#include <cmath>
#include <functional>
#include <map>

namespace {

// First field of the header line; ReportFromText refuses text whose first line is not this marker,
// one tab, and a version number.
const QString kMagic = QStringLiteral("SRW-REPORT");
// Closes the records: a line after it makes the text damaged, and text lacking it is incomplete.
const QString kEnd = QStringLiteral("end");
// 4 MB; ReadReportFile refuses anything larger before decoding.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// Replaces backslash, tab, newline and carriage return with two-character sequences. A value then
// never holds the tab that separates values or the break that ends a line; a title "a<tab>b" is
// written as a, backslash, t, b.
QString Escape(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

// Reverses Escape exactly. A lone trailing backslash, or a backslash before any other character,
// returns false, and the reader treats that as a damaged line.
bool Unescape(const QString& value, QString& out) {
  out.clear();
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\') {
      out += value[i];
      continue;
    }
    if (++i >= value.size()) return false;
    switch (value[i].unicode()) {
      case '\\': out += u'\\'; break;
      case 't': out += u'\t'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      default: return false;
    }
  }
  return true;
}

// One record: the keyword, each escaped value after a tab, then a newline; Line("title",
// {"Crops"}) gives "title", tab, "Crops", newline.
QString Line(const QString& keyword, const QStringList& values) {
  QString line = keyword;
  for (const QString& v : values) line += u'\t' + Escape(v);
  return line + u'\n';
}

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Only "0" or "1" is accepted; anything else leaves Value unchanged and fails the line.
bool ParseFlag(const QString& text, bool& value) {
  if (text != QStringLiteral("0") && text != QStringLiteral("1")) return false;
  value = text == QStringLiteral("1");
  return true;
}

}  // namespace

QString AggregateKeyword(TAggregate kind) {
  switch (kind) {
    case TAggregate::None: return QStringLiteral("none");
    case TAggregate::Count: return QStringLiteral("count");
    case TAggregate::Sum: return QStringLiteral("sum");
    case TAggregate::Avg: return QStringLiteral("avg");
    case TAggregate::Min: return QStringLiteral("min");
    case TAggregate::Max: return QStringLiteral("max");
  }
  return QString();
}

// Tries each enumerator's keyword in turn and compares case-sensitively, so "Sum" is refused; Kind
// is untouched on failure.
bool AggregateFromKeyword(const QString& keyword, TAggregate& kind) {
  for (TAggregate k : {TAggregate::None, TAggregate::Count, TAggregate::Sum, TAggregate::Avg, TAggregate::Min,
                       TAggregate::Max}) {
    if (AggregateKeyword(k) == keyword) {
      kind = k;
      return true;
    }
  }
  return false;
}

// Words shown to the user, distinct from the file keywords above.
QString AggregateCaption(TAggregate kind) {
  switch (kind) {
    case TAggregate::None: return QString();
    case TAggregate::Count: return QStringLiteral("Count");
    case TAggregate::Sum: return QStringLiteral("Sum");
    case TAggregate::Avg: return QStringLiteral("Average");
    case TAggregate::Min: return QStringLiteral("Minimum");
    case TAggregate::Max: return QStringLiteral("Maximum");
  }
  return QString();
}

// Records go out in a fixed order: the statement's parts first, then the layout. sql is written
// only when set, and landscape only when true, because a missing line leaves the reader's defaults
// (empty, false). Page header and footer are always written, since their defaults are true.
QString ReportToText(const TReportDefinition& d) {
  QString text = kMagic + u'\t' + QString::number(kReportFileVersion) + u'\n';
  text += Line(QStringLiteral("title"), {d.Title});
  for (const QString& t : d.Tables) text += Line(QStringLiteral("table"), {t});
  for (const TRwJoin& j : d.Joins)
    text += Line(QStringLiteral("join"),
                 {j.Outer ? QStringLiteral("outer") : QStringLiteral("inner"), j.LeftTable, j.LeftField, j.RightTable,
                  j.RightField});
  for (const TRwField& f : d.Fields)
    text += Line(QStringLiteral("field"), {f.Table, f.Field, f.Alias, AggregateKeyword(f.Aggregate)});
  for (const TRwCondition& c : d.Conditions)
    text += Line(QStringLiteral("where"), {c.Table, c.Field, c.Op, c.Value});
  for (const TRwOrder& o : d.Orders)
    text += Line(QStringLiteral("order"),
                 {o.Table, o.Field, o.Descending ? QStringLiteral("desc") : QStringLiteral("asc")});
  if (!d.Sql.isEmpty()) text += Line(QStringLiteral("sql"), {d.Sql});
  for (const TRwColumn& c : d.Columns)
    text += Line(QStringLiteral("column"), {c.Name, c.Title, QString::number(c.Width, 'g', 6), c.Format});
  for (const TRwGroup& g : d.Groups) text += Line(QStringLiteral("group"), {g.Column, g.Caption});
  for (const TRwTotal& t : d.Totals) text += Line(QStringLiteral("total"), {t.Column, AggregateKeyword(t.Kind)});
  if (d.Landscape) text += Line(QStringLiteral("landscape"), {Flag(d.Landscape)});
  text += Line(QStringLiteral("pageheader"), {Flag(d.PageHeader)});
  text += Line(QStringLiteral("pagefooter"), {Flag(d.PageFooter)});
  return text + kEnd + u'\n';
}

bool ReportFromText(const QString& text, TReportDefinition& definition, QString& error) {
  QStringList lines = text.split(u'\n');
  // split yields an empty last item when text ends in a newline, as written text does; dropping it
  // keeps that item from counting as a line after "end".
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // Lines ending in CRLF are accepted as well.
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  const QStringList head = lines.isEmpty() ? QStringList() : lines.first().split(u'\t');
  if (head.size() != 2 || head[0] != kMagic) {
    error = QStringLiteral("is not a report file");
    return false;
  }
  bool ok = false;
  const int version = head[1].toInt(&ok);
  // The version must be a whole number of at least 1; a version above kReportFileVersion gets its
  // own message below.
  if (!ok || version < 1) {
    error = QStringLiteral("is not a report file");
    return false;
  }
  if (version > kReportFileVersion) {
    error = QStringLiteral("was written by a newer version of the report writer (format %1)").arg(version);
    return false;
  }

  TReportDefinition d;
  bool ended = false;
  bool sawTitle = false;
  using TReader = std::function<bool(const QStringList&)>;
  // Keyword to (value count, reader). Readers of list items append, so repeated lines build the
  // lists in file order. title, sql and the flags overwrite, so the last such line wins. A reader
  // returns false for an invalid value.
  const std::map<QString, std::pair<int, TReader>> readers = {
      {QStringLiteral("title"), {1, [&](const QStringList& v) { d.Title = v[0]; sawTitle = true; return true; }}},
      {QStringLiteral("table"), {1, [&](const QStringList& v) { d.Tables << v[0]; return !v[0].isEmpty(); }}},
      {QStringLiteral("join"), {5, [&](const QStringList& v) {
         if (v[0] != QStringLiteral("inner") && v[0] != QStringLiteral("outer")) return false;
         d.Joins << TRwJoin{v[1], v[2], v[3], v[4], v[0] == QStringLiteral("outer")};
         return true;
       }}},
      {QStringLiteral("field"), {4, [&](const QStringList& v) {
         TRwField f{v[0], v[1], v[2], TAggregate::None};
         if (!AggregateFromKeyword(v[3], f.Aggregate)) return false;
         d.Fields << f;
         return true;
       }}},
      {QStringLiteral("where"), {4, [&](const QStringList& v) { d.Conditions << TRwCondition{v[0], v[1], v[2], v[3]}; return true; }}},
      {QStringLiteral("order"), {3, [&](const QStringList& v) {
         if (v[2] != QStringLiteral("asc") && v[2] != QStringLiteral("desc")) return false;
         d.Orders << TRwOrder{v[0], v[1], v[2] == QStringLiteral("desc")};
         return true;
       }}},
      {QStringLiteral("sql"), {1, [&](const QStringList& v) { d.Sql = v[0]; return true; }}},
      {QStringLiteral("column"), {4, [&](const QStringList& v) {
         bool numeric = false;
         const double width = v[2].toDouble(&numeric);
         // Width must be finite, above 0 and at most 100; "0", "nan" or "150" make the line
         // damaged.
         if (!numeric || !std::isfinite(width) || width <= 0 || width > 100) return false;
         d.Columns << TRwColumn{v[0], v[1], width, v[3]};
         return true;
       }}},
      {QStringLiteral("group"), {2, [&](const QStringList& v) { d.Groups << TRwGroup{v[0], v[1]}; return true; }}},
      {QStringLiteral("total"), {2, [&](const QStringList& v) {
         TRwTotal t{v[0], TAggregate::Sum};
         // The Sum default is replaced on success. "none" is refused because a total needs a kind.
         // The comma expression appends and yields true only after both checks pass.
         return AggregateFromKeyword(v[1], t.Kind) && t.Kind != TAggregate::None && (d.Totals << t, true);
       }}},
      {QStringLiteral("landscape"), {1, [&](const QStringList& v) { return ParseFlag(v[0], d.Landscape); }}},
      {QStringLiteral("pageheader"), {1, [&](const QStringList& v) { return ParseFlag(v[0], d.PageHeader); }}},
      {QStringLiteral("pagefooter"), {1, [&](const QStringList& v) { return ParseFlag(v[0], d.PageFooter); }}},
  };

  // Starts past the header; messages number lines from 1, hence i + 1.
  for (int i = 1; i < lines.size(); ++i) {
    if (ended) {
      error = QStringLiteral("is damaged: text follows its end (line %1)").arg(i + 1);
      return false;
    }
    if (lines[i] == kEnd) {
      ended = true;
      continue;
    }
    QStringList parts = lines[i].split(u'\t');
    const QString keyword = parts.takeFirst();
    const auto reader = readers.find(keyword);
    // An unknown keyword or a wrong value count makes the line bad; "order", tab, "Crops", tab,
    // "Name" has 2 values where 3 are needed.
    bool good = reader != readers.end() && parts.size() == reader->second.first;
    // Each value is replaced by its unescaped form before the reader sees it; once good is false,
    // Unescape is no longer called.
    for (QString& p : parts) {
      QString plain;
      good = good && Unescape(p, plain);
      p = plain;
    }
    // The reader is dereferenced only when good is true, which requires the keyword to have been
    // found.
    if (!good || !reader->second.second(parts)) {
      error = QStringLiteral("is damaged at line %1").arg(i + 1);
      return false;
    }
  }
  // A title line with an empty value still counts; only its absence fails.
  if (!ended || !sawTitle) {
    error = QStringLiteral("is incomplete");
    return false;
  }
  definition = d;
  return true;
}

// QSaveFile writes to a temporary file that commit moves over fileName. A failure in open, write
// or commit keeps the old file, and the message carries file.errorString().
bool WriteReportFile(const QString& fileName, const TReportDefinition& definition, QString& error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(ReportToText(definition).toUtf8()) < 0 || !file.commit()) {
    error = QStringLiteral("The report \"%1\" cannot be saved: %2.").arg(QFileInfo(fileName).fileName(), file.errorString());
    return false;
  }
  return true;
}

bool ReadReportFile(const QString& fileName, TReportDefinition& definition, QString& error) {
  const QString shown = QStringLiteral("The file \"%1\" ").arg(QFileInfo(fileName).fileName());
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = shown + QStringLiteral("cannot be read: ") + file.errorString() + u'.';
    return false;
  }
  // Read no more than the limit allows, also from a file that grows meanwhile.
  const QByteArray bytes = file.size() > kMaxFileSize ? QByteArray() : file.read(kMaxFileSize + 1);
  // A file whose size is already over the limit fails without reading. Otherwise one byte past the
  // limit is read, so a file that grew after size() was taken still shows as more than
  // kMaxFileSize bytes.
  if (file.size() > kMaxFileSize || bytes.size() > kMaxFileSize) {
    error = shown + QStringLiteral("is too large to be a report file (more than 4 MB).");
    return false;
  }
  // The stateless decoder reports invalid UTF-8 through hasError; such bytes, or any NUL byte, are
  // reported as not a report file.
  auto decode = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  const QString text = decode(bytes);
  QString why;
  if (decode.hasError() || bytes.contains('\0')) {
    why = QStringLiteral("is not a report file");
  } else if (ReportFromText(text, definition, why)) {
    return true;
  }
  error = shown + why + u'.';
  return false;
}

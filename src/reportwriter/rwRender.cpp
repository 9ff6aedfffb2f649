/*
 * Turns query rows into pages and paints them. Start resolves column, group and total names to
 * result indexes and fits the column widths to the page. ReadMore reads one row at a time and
 * queues group footers, group headers and a detail line; after the last row it queues the final
 * footers, or a note when there were no rows. NextLine drains that queue, and NextPage packs lines
 * onto a page until the space above the footer runs out, carrying the line that did not fit to the
 * next page. PaintPage draws a page through TRwCellTexts, which caches each cell text's layout and
 * batches its glyphs per font.
 */
#include "rwRender.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

#include "rwConnection.h"
#include "rwFormat.h"

namespace {

// Height in points kept free at the page foot for the printed-time and page-number line.
constexpr double kFooterHeight = 16.0;
// Indent in points per group level for group headers.
constexpr double kIndent = 10.0;

QFont MakeFont(int pixels, bool bold, bool italic) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

struct TReportFontEntry {
  QFont Font;
  QFontMetricsF Metrics;
};

// Pixel size times four leaves the two low bits for bold and italic: size 9 bold gives 38, and
// size 9 italic gives 37.
int FontKey(int pixels, bool bold, bool italic) { return pixels * 4 + (bold ? 2 : 0) + (italic ? 1 : 0); }

// The few fonts a report uses, with their metrics, made once.
const TReportFontEntry& FontEntry(int pixels, bool bold, bool italic) {
  // Shared by every renderer and kept for the whole run; entries are never removed.
  static std::map<int, TReportFontEntry> fonts;
  const int key = FontKey(pixels, bold, italic);
  auto found = fonts.find(key);
  if (found == fonts.end()) {
    const QFont font = MakeFont(pixels, bold, italic);
    found = fonts.emplace(key, TReportFontEntry{font, QFontMetricsF(font)}).first;
  }
  return found->second;
}

const QFont& ReportFont(int pixels, bool bold = false, bool italic = false) { return FontEntry(pixels, bold, italic).Font; }

// Metrics of a font made by ReportFont.
const QFontMetricsF& Metrics(const QFont& font) {
  // Looks up by size, bold and italic only, so any font with the same three gets the report font's
  // metrics.
  return FontEntry(font.pixelSize(), font.bold(), font.italic()).Metrics;
}

bool IsNumericFormat(const QString& format) { return format.contains(u'#') || format.contains(u'0'); }

// Values are compared as text, and two nulls are equal, so integer 5 and text "5" do not start a
// new group.
bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() != b.isNull()) return false;
  return a.isNull() || a.toString() == b.toString();
}

// A text that drawText lays out as one line: no line breaks, no tabs, no length variants.
bool OneLine(const QString& text) {
  return std::none_of(text.begin(), text.end(), [](QChar c) {
    // Control characters below 0x20 include tab and line feed, which drawText does not keep on one
    // plain line.
    return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c.unicode() == 0x9c;
  });
}

// Down to a whole 64th, as the text layout places a line.
double Sixtyfourths(double value) { return std::trunc(value * 64) / 64; }

}  // namespace

// Texts drawn in boxes as QPainter::drawText(box, flags, text) draws them, each laid out once:
// a text in a font, a box size and an alignment give the same glyphs at the same places from
// the box's corner on every page. The glyphs of a page go to the painter as one run per font,
// which a PDF writer takes far more quickly than a run per cell.
class TRwCellTexts {
public:
  // Forgets what was laid out for a device of another resolution.
  void Begin(const QPainter& painter);
  // Text in Box, aligned by Flags (Qt::AlignmentFlag), elided on the right to the box's width
  // when Elide; drawn by the next Flush, or at once when it is not one line that fits.
  void Draw(QPainter& painter, const QString& text, const QRectF& box, int flags, const QFont& font, bool elide);
  // Paints the glyphs gathered since the last call.
  void Flush(QPainter& painter);

private:
  // Two cells share a layout only when text, box size, font, alignment and elision all match, so a
  // value repeated in a column of one width is laid out once.
  struct TKey {
    QString Text;
    double Width = 0, Height = 0;
    int Font = 0, Flags = 0;
    bool Elide = false;
    bool operator==(const TKey&) const = default;
    friend size_t qHash(const TKey& key, size_t seed) {
      return qHashMulti(seed, key.Text, key.Width, key.Height, key.Font, key.Flags, key.Elide);
    }
  };
  struct TLaidOut {
    QString Shown;          // the text after elision
    bool Drawn = false;     // true: by drawText (more than a line, or it does not fit the box)
    QPointF Offset;         // of the line's corner from the box's
    QList<QGlyphRun> Runs;  // glyphs placed from the line's corner
  };
  // Glyphs of one font gathered across cells until Flush, with positions already placed on the
  // page.
  struct TPending {
    QRawFont Font;
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
  };
  static TLaidOut LayOut(const QPainter& painter, const TKey& key, const QFont& font);

  static constexpr qsizetype kMaxTexts = 20000;  // laid out texts kept, of a few hundred bytes each
  QHash<TKey, TLaidOut> FTexts;
  int FDpiX = 0, FDpiY = 0;
  std::vector<TPending> FPending;
};

void TRwCellTexts::Begin(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  // Layouts depend on the device's resolution, so only a change of DPI drops them; later pages on
  // the same device reuse every layout.
  if (device->logicalDpiX() == FDpiX && device->logicalDpiY() == FDpiY) return;
  FTexts.clear();
  FDpiX = device->logicalDpiX();
  FDpiY = device->logicalDpiY();
}

TRwCellTexts::TLaidOut TRwCellTexts::LayOut(const QPainter& painter, const TKey& key, const QFont& font) {
  TLaidOut result;
  result.Shown = key.Elide ? Metrics(font).elidedText(key.Text, Qt::ElideRight, key.Width) : key.Text;
  // Text with breaks or tabs is left to drawText.
  if (!OneLine(result.Shown)) {
    result.Drawn = true;
    return result;
  }
  // As drawText lays out a line that is not wrapped.
  QTextLayout layout(result.Shown, font, painter.device());
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  option.setTextDirection(painter.layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // A very wide line keeps anything from wrapping, so naturalTextWidth gives the text's own width.
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  const double width = line.naturalTextWidth();
  const double height = line.ascent() + line.descent();
  if (width > key.Width || height > key.Height) {
    result.Drawn = true;  // drawText clips it to the box
    return result;
  }
  double x = 0, y = 0;
  // Alignment within the box: right-aligned text 40 wide in a box 100 wide starts at x 60;
  // vertically centred text 10 high in a box 12 high starts at y 1.
  if (key.Flags & Qt::AlignRight) x = key.Width - width;
  else if (key.Flags & Qt::AlignHCenter) x = (key.Width - width) / 2;
  if (key.Flags & Qt::AlignBottom) y = key.Height - height;
  else if (key.Flags & Qt::AlignVCenter) y = (key.Height - height) / 2;
  result.Offset = QPointF(x, y);
  result.Runs = layout.glyphRuns();
  return result;
}

void TRwCellTexts::Draw(QPainter& painter, const QString& text, const QRectF& box, int flags, const QFont& font,
                        bool elide) {
  if (text.isEmpty()) return;
  const TKey key{text, box.width(), box.height(), FontKey(font.pixelSize(), font.bold(), font.italic()), flags, elide};
  auto found = FTexts.constFind(key);
  if (found == FTexts.cend()) {
    // Once kMaxTexts layouts are kept the whole cache is emptied, which bounds memory without
    // tracking each entry.
    if (FTexts.size() >= kMaxTexts) FTexts.clear();
    found = FTexts.insert(key, LayOut(painter, key, font));
  }
  const TLaidOut& laidOut = *found;
  if (laidOut.Drawn) {
    // Glyphs already gathered are painted first, so a text drawn by drawText lands over them in
    // drawing order.
    Flush(painter);
    painter.setFont(font);
    painter.drawText(box, flags, laidOut.Shown);
    return;
  }
  // The corner is truncated to a 64th, as a text layout places a line, so glyphs land where
  // drawText would put them: x 10.3 becomes 10.296875.
  const QPointF corner(Sixtyfourths(box.x() + laidOut.Offset.x()), Sixtyfourths(box.y() + laidOut.Offset.y()));
  for (const QGlyphRun& run : laidOut.Runs) {
    const QRawFont rawFont = run.rawFont();
    // A linear search is enough because a page uses only a few fonts.
    auto pending = std::find_if(FPending.begin(), FPending.end(), [&](const TPending& p) { return p.Font == rawFont; });
    if (pending == FPending.end()) pending = FPending.insert(FPending.end(), TPending{rawFont, {}, {}});
    pending->Glyphs += run.glyphIndexes();
    for (const QPointF& at : run.positions()) pending->Positions << corner + at;
  }
}

void TRwCellTexts::Flush(QPainter& painter) {
  for (const TPending& pending : FPending) {
    QGlyphRun run;
    run.setRawFont(pending.Font);
    run.setGlyphIndexes(pending.Glyphs);
    run.setPositions(pending.Positions);
    // Drawn at the origin because the gathered positions are already on the page.
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  // Emptied so that the next page starts with no glyphs.
  FPending.clear();
}

// Every non-null value counts; only numbers feed the sum, minimum and maximum. Values 3, "x", null
// and 5 give Count 3, Sum 8, Min 3 and Max 5.
void TReportRenderer::TAccumulator::Add(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return;
  ++Count;
  double number = 0;
  if (!NumericValue(value, number)) return;
  Sum += number;
  Min = HasNumber ? std::min(Min, number) : number;
  Max = HasNumber ? std::max(Max, number) : number;
  HasNumber = true;
}

// Avg divides by Count, which includes values that are not numbers: 8 / 3 for the example above.
// With no numbers, Sum gives 0 while Avg, Min and Max give null, which is shown empty.
QVariant TReportRenderer::TAccumulator::Result(TAggregate kind) const {
  switch (kind) {
    case TAggregate::Count: return QVariant(static_cast<qlonglong>(Count));
    case TAggregate::Sum: return HasNumber ? QVariant(Sum) : QVariant(0.0);
    case TAggregate::Avg: return HasNumber ? QVariant(Sum / Count) : QVariant();
    case TAggregate::Min: return HasNumber ? QVariant(Min) : QVariant();
    case TAggregate::Max: return HasNumber ? QVariant(Max) : QVariant();
    case TAggregate::None: break;
  }
  return QVariant();
}

// Letter paper in points: 8.5 by 11 inches at 72 points each.
QSizeF PageSize(const TReportDefinition& definition) {
  return definition.Landscape ? QSizeF(792.0, 612.0) : QSizeF(612.0, 792.0);
}

TReportRenderer::TReportRenderer(const TReportDefinition& definition, TReportQuery& rows, const QDateTime& printed)
    : FDefinition(definition), FRows(rows), FPrinted(printed), FCellTexts(std::make_unique<TRwCellTexts>()) {}

TReportRenderer::~TReportRenderer() = default;

bool TReportRenderer::Start() {
  FError.clear();
  QList<TRwColumn> columns = FDefinition.Columns;
  // With no columns defined, every result column is shown one inch wide with no format.
  if (columns.isEmpty())
    for (int i = 0; i < FRows.ColumnCount(); ++i) columns << TRwColumn{FRows.ColumnName(i), FRows.ColumnName(i), 1.0, {}};
  double total = 0;
  for (const TRwColumn& c : columns) {
    const int index = FRows.ColumnIndex(c.Name);
    if (index < 0) {
      FError = QStringLiteral("The column \"%1\" is not in the report's data.").arg(c.Name);
      return false;
    }
    FColumnIndex.push_back(index);
    FFormats.push_back(c.Format);
    // Widths are in inches and become points here.
    FWidths.push_back(c.Width * 72.0);
    FNumeric.push_back(IsNumericFormat(c.Format));
    total += c.Width * 72.0;
  }
  const double room = PageSize(FDefinition).width() - 2 * kPageMargin;
  // Columns wider than the printable width are scaled down together: with 720 points of columns
  // and 540 of room, each width is multiplied by 0.75.
  if (total > room)
    for (double& w : FWidths) w *= room / total;
  for (const TRwGroup& g : FDefinition.Groups) {
    const int index = FRows.ColumnIndex(g.Column);
    if (index < 0) {
      FError = QStringLiteral("The group column \"%1\" is not in the report's data.").arg(g.Column);
      return false;
    }
    FGroupIndex.push_back(index);
  }
  for (const TRwTotal& t : FDefinition.Totals) {
    // A total must name one of the shown columns, compared without regard to case.
    const bool known = std::any_of(columns.begin(), columns.end(),
                                   [&](const TRwColumn& c) { return c.Name.compare(t.Column, Qt::CaseInsensitive) == 0; });
    if (!known) {
      FError = QStringLiteral("The total's column \"%1\" is not a column of the report.").arg(t.Column);
      return false;
    }
  }
  FGroupValue.assign(FGroupIndex.size(), QVariant());
  // One row of accumulators per group level plus one more, the last, for the whole report, with
  // one accumulator per total in each row.
  FTotals.assign(FGroupIndex.size() + 1, std::vector<TAccumulator>(FDefinition.Totals.size()));
  FStarted = true;
  return true;
}

QStringList TReportRenderer::ColumnTitles() const {
  QStringList titles;
  if (FDefinition.Columns.isEmpty())
    for (int i : FColumnIndex) titles << FRows.ColumnName(i);
  else
    for (const TRwColumn& c : FDefinition.Columns) titles << c.Title;
  return titles;
}

QList<TRwLine> TReportRenderer::FooterLines(int level, const QString& label) {
  QList<TRwLine> lines;
  QList<TAggregate> kinds;
  // One footer line per distinct kind of total, in first-seen order: totals of sum, count and sum
  // give a Sum line and then a Count line.
  for (const TRwTotal& t : FDefinition.Totals)
    if (!kinds.contains(t.Kind)) kinds << t.Kind;
  const QList<TRwColumn>& columns = FDefinition.Columns;
  for (TAggregate kind : kinds) {
    TRwLine line;
    // A level equal to the group count marks the report's grand total.
    line.Kind = level < int(FGroupIndex.size()) ? TRwLineKind::GroupFooter : TRwLineKind::ReportFooter;
    line.Level = level;
    for (size_t c = 0; c < FColumnIndex.size(); ++c) line.Cells << QString();
    for (int t = 0; t < FDefinition.Totals.size(); ++t) {
      const TRwTotal& total = FDefinition.Totals[t];
      if (total.Kind != kind) continue;
      for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].Name.compare(total.Column, Qt::CaseInsensitive) != 0) continue;
        const QVariant value = FTotals[level][t].Result(kind);
        // A count is shown with no format, so a count in a currency column is not shown as money.
        line.Cells[c] = FormatValue(value, kind == TAggregate::Count ? QString() : FFormats[c]);
      }
    }
    const QString caption = AggregateCaption(kind) + (label.isEmpty() ? QString() : QStringLiteral(" for ") + label);
    // With no columns there is no cell to put the caption in.
    if (line.Cells.isEmpty()) continue;
    const QString joined = line.Cells[0].isEmpty() ? caption : caption + QStringLiteral(": ") + line.Cells[0];
    // The caption takes the first cell and the empty ones after it; when it does not fit
    // there it goes on a line of its own above the totals.
    if (Metrics(ReportFont(9, true)).horizontalAdvance(joined) + 4 <= LabelWidth(line)) {
      line.Cells[0] = joined;
    } else {
      TRwLine label = line;
      for (QString& cell : label.Cells) cell.clear();
      label.Cells[0] = caption + (line.Cells[0].isEmpty() ? QString() : QStringLiteral(":"));
      lines << label;
    }
    lines << line;
  }
  return lines;
}

void TReportRenderer::EmitFooters(int fromLevel) {
  for (int level = int(FGroupIndex.size()) - 1; level >= fromLevel; --level) {
    if (!FDefinition.Totals.isEmpty()) {
      // A group footer's label is the group's value, formatted like its column when that column is
      // also shown.
      const int groupColumn = FGroupIndex[level];
      QString format;
      for (size_t c = 0; c < FColumnIndex.size(); ++c)
        if (FColumnIndex[c] == groupColumn) format = FFormats[c];
      for (const TRwLine& line : FooterLines(level, FormatValue(FGroupValue[level], format))) FPending.push_back(line);
    }
    // This level's accumulators restart for the next group, even when the report has no totals.
    FTotals[level].assign(FDefinition.Totals.size(), TAccumulator());
  }
}

void TReportRenderer::ReadMore() {
  if (FRowsDone) return;
  if (!FRows.Next()) {
    FRowsDone = true;
    // After a read error no footers are queued; FError stops the next NextPage call.
    if (!FRows.Error().isEmpty()) {
      FError = FRows.Error();
      return;
    }
    // The end of the data closes every group, innermost first, then the grand total follows.
    if (FHaveRows) EmitFooters(0);
    if (!FHaveRows) FPending.push_back(TRwLine{TRwLineKind::Note, {QStringLiteral("No records match this report.")}, 0});
    if (FHaveRows && !FDefinition.Totals.isEmpty())
      for (const TRwLine& line : FooterLines(int(FGroupIndex.size()), QString())) FPending.push_back(line);
    return;
  }
  // A change of a group's value closes it and every group inside it.
  int changed = int(FGroupIndex.size());
  for (size_t level = 0; level < FGroupIndex.size(); ++level) {
    if (!FHaveRows || !SameValue(FRows.Value(FGroupIndex[level]), FGroupValue[level])) {
      changed = int(level);
      break;
    }
  }
  // Footers are queued before this row is added, so they hold only the rows of the closing groups.
  if (FHaveRows) EmitFooters(changed);
  for (int level = changed; level < int(FGroupIndex.size()); ++level) {
    FGroupValue[level] = FRows.Value(FGroupIndex[level]);
    QString format;
    for (size_t c = 0; c < FColumnIndex.size(); ++c)
      if (FColumnIndex[c] == FGroupIndex[level]) format = FFormats[c];
    FPending.push_back(TRwLine{TRwLineKind::GroupHeader,
                               {FDefinition.Groups[level].Caption + FormatValue(FGroupValue[level], format)},
                               level});
  }
  FHaveRows = true;

  TRwLine line;
  for (size_t c = 0; c < FColumnIndex.size(); ++c) {
    const QVariant value = FRows.Value(FColumnIndex[c]);
    // A column with no number pattern is right-aligned from the first row that brings a floating
    // or 64-bit integer value.
    if (!FNumeric[c] && (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::LongLong))
      FNumeric[c] = true;
    line.Cells << FormatValue(value, FFormats[c]);
  }
  for (int t = 0; t < FDefinition.Totals.size(); ++t) {
    const int column = FRows.ColumnIndex(FDefinition.Totals[t].Column);
    const QVariant value = FRows.Value(column);
    // Each value is added at every group level and the report level, so group totals and the grand
    // total grow together.
    for (auto& level : FTotals) level[t].Add(value);
  }
  FPending.push_back(line);
}

bool TReportRenderer::NextLine(TRwLine& line) {
  if (!FStarted) return false;
  while (FPending.empty() && !FRowsDone) ReadMore();
  if (FPending.empty()) return false;
  line = FPending.front();
  FPending.pop_front();
  return true;
}

double TReportRenderer::LabelWidth(const TRwLine& line) const {
  double width = FWidths.empty() ? 0 : FWidths[0];
  // The label runs over the first cell and each empty cell after it: widths 100, 80 and 60 with
  // cells "Sum", "" and "12" give 180.
  for (size_t c = 1; c < FWidths.size() && (int(c) >= line.Cells.size() || line.Cells[c].isEmpty()); ++c) width += FWidths[c];
  return width;
}

double TReportRenderer::LineHeight(TRwLineKind kind) {
  switch (kind) {
    case TRwLineKind::Title: return 24;
    case TRwLineKind::Heading: return 16;
    case TRwLineKind::GroupHeader: return 17;
    case TRwLineKind::GroupFooter:
    case TRwLineKind::ReportFooter: return 14;
    case TRwLineKind::Detail:
    case TRwLineKind::Note: return 12;
  }
  return 12;
}

double TReportRenderer::HeaderHeight(bool firstPage) const {
  // The title and headings appear on the first page, or on every page when PageHeader is set.
  return FDefinition.PageHeader || firstPage ? LineHeight(TRwLineKind::Title) + LineHeight(TRwLineKind::Heading) : 0;
}

bool TReportRenderer::NextPage(TRwPage& page) {
  page = TRwPage();
  if (!FStarted || !FError.isEmpty()) return false;
  const bool first = FPageNumber == 0;
  TRwLine line;
  // A line carried over from the previous page comes first, and NextLine is not called for it.
  const bool haveLine = FHaveCarry || NextLine(line);
  // The first page is always produced, even with no line, so a report shows at least its header.
  if (!haveLine && !first) return false;
  if (FHaveCarry) line = FCarry;
  FHaveCarry = false;
  page.Number = ++FPageNumber;
  // Lines go down to the bottom margin, less the footer band when one is shown.
  const double bottom = PageSize(FDefinition).height() - kPageMargin - (FDefinition.PageFooter ? kFooterHeight : 0);
  double y = kPageMargin + HeaderHeight(first);
  if (!haveLine) return true;
  for (;;) {
    const double height = LineHeight(line.Kind);
    // A group header at the foot of a page goes on to the next one with its first row.
    const bool orphan = line.Kind == TRwLineKind::GroupHeader && y + height + LineHeight(TRwLineKind::Detail) > bottom;
    // A page always takes at least one line, so a line taller than the space cannot hold layout in
    // place.
    if (!page.Lines.isEmpty() && (y + height > bottom || orphan)) {
      FCarry = line;
      FHaveCarry = true;
      return true;
    }
    page.Lines << line;
    y += height;
    // When the lines run out the page ends. Page.Number is positive here, so this returns true
    // even after a read error; the next call then stops on FError.
    if (!NextLine(line)) return FError.isEmpty() || page.Number > 0;
  }
}

void TReportRenderer::PaintPage(QPainter& painter, const TRwPage& page) {
  // Save and restore keep the caller's painter state.
  painter.save();
  painter.setPen(Qt::black);
  TRwCellTexts& texts = *FCellTexts;
  // Called before any drawing, so a change of resolution drops the cached layouts.
  texts.Begin(painter);
  const double left = kPageMargin;
  const double right = PageSize(FDefinition).width() - kPageMargin;
  double y = kPageMargin;
  auto cellText = [&](const QString& text, double x, double width, double top, double height, bool numeric,
                      const QFont& font) {
    // Two points of padding on each side; numeric columns are right-aligned and the rest
    // left-aligned, all elided to the box.
    texts.Draw(painter, text, QRectF(x + 2, top, std::max(0.0, width - 4), height),
               (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, font, true);
  };
  auto row = [&](const QStringList& cells, double top, double height, const QFont& font) {
    double x = left;
    // Cells beyond the known columns are not drawn.
    for (size_t c = 0; c < FWidths.size() && int(c) < cells.size(); ++c) {
      cellText(cells[c], x, FWidths[c], top, height, ColumnIsNumeric(int(c)), font);
      x += FWidths[c];
    }
  };

  if (FDefinition.PageHeader || page.Number == 1) {
    const double h = LineHeight(TRwLineKind::Title);
    texts.Draw(painter, FDefinition.Title, QRectF(left, y, right - left, h), Qt::AlignHCenter | Qt::AlignVCenter,
               ReportFont(14, true), false);
    y += h;
    const double hh = LineHeight(TRwLineKind::Heading);
    row(ColumnTitles(), y, hh, ReportFont(9, true));
    // The rule sits one point above the bottom of the heading line.
    painter.drawLine(QPointF(left, y + hh - 1), QPointF(right, y + hh - 1));
    y += hh;
  }
  for (const TRwLine& line : page.Lines) {
    const double h = LineHeight(line.Kind);
    switch (line.Kind) {
      case TRwLineKind::Title:
      // The title and headings are drawn above from the definition, not from the page's lines.
      case TRwLineKind::Heading: break;
      case TRwLineKind::Detail: row(line.Cells, y, h, ReportFont(9)); break;
      case TRwLineKind::Note: cellText(line.Cells.value(0), left, right - left, y, h, false, ReportFont(9, false, true)); break;
      case TRwLineKind::GroupHeader:
        // Indented by level: a level 2 header starts 20 points in.
        cellText(line.Cells.value(0), left + line.Level * kIndent, right - left - line.Level * kIndent, y, h, false,
                 ReportFont(10, true));
        break;
      case TRwLineKind::GroupFooter:
      case TRwLineKind::ReportFooter: {
        const bool report = line.Kind == TRwLineKind::ReportFooter;
        // Grand totals are bold and group totals italic.
        const QFont& font = ReportFont(9, report, !report);
        double x = left;
        for (size_t c = 0; c < FWidths.size() && int(c) < line.Cells.size(); ++c) {
          // A rule is drawn above each filled total cell, but not above the label cell.
          if (c > 0 && !line.Cells[c].isEmpty()) painter.drawLine(QPointF(x + 2, y + 1), QPointF(x + FWidths[c] - 2, y + 1));
          if (c == 0) {
            const double width = LabelWidth(line);
            // The label spans its cell and the empty cells after it, matching the fit test in
            // FooterLines.
            texts.Draw(painter, line.Cells[0], QRectF(x + 2, y, width - 4, h), Qt::AlignLeft | Qt::AlignVCenter, font, true);
          } else {
            // Total values are always right-aligned.
            cellText(line.Cells[c], x, FWidths[c], y, h, true, font);
          }
          x += FWidths[c];
        }
        break;
      }
    }
    y += h;
  }
  if (FDefinition.PageFooter) {
    // The footer sits in the kFooterHeight band that NextPage leaves free.
    const double top = PageSize(FDefinition).height() - kPageMargin - kFooterHeight;
    painter.drawLine(QPointF(left, top + 2), QPointF(right, top + 2));
    const QRectF box(left, top + 3, right - left, kFooterHeight - 3);
    // Both texts share one box, one aligned left and the other right.
    texts.Draw(painter, QStringLiteral("Printed ") + FormatValue(FPrinted, kDateTimeFormat), box,
               Qt::AlignLeft | Qt::AlignVCenter, ReportFont(8), false);
    texts.Draw(painter, QStringLiteral("Page %1").arg(page.Number), box, Qt::AlignRight | Qt::AlignVCenter,
               ReportFont(8), false);
  }
  // Flushed once per page, so the page's batched glyphs go out as one run per font.
  texts.Flush(painter);
  painter.restore();
}

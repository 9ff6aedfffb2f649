/*
 * Turns a report definition into output. Each entry point builds the statement, opens a read-only
 * query over the catalog and walks its rows. Printing and PDF go page by page through
 * TReportRenderer onto a paged paint device. HTML goes line by line through the same renderer into
 * a table, and CSV reads the query directly with the report's columns. Files go through QSaveFile,
 * so a failed export leaves an existing file as it was.
 */
#include "rwExport.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "pDelimitedText.h"
#include "rwConnection.h"
#include "rwFormat.h"
#include "rwQueryBuilder.h"
#include "rwRender.h"

namespace {

// ReportStatement turns the definition into SQL and parameters. Either failure leaves error set
// and the query unopened.
bool OpenRows(const TReportDefinition& definition, const TReportCatalog& catalog, TReportQuery& query, QString& error) {
  TRwStatement statement;
  if (!ReportStatement(definition, &catalog, statement, error)) return false;
  if (!query.Open(catalog, statement.Sql, statement.Parameters)) {
    error = query.Error();
    return false;
  }
  return true;
}

// UTF-8 through a save file; the message names only the file, not its folder.
bool WriteText(const QString& fileName, const QString& text, QString& error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    error = QStringLiteral("The file \"%1\" cannot be written: %2.").arg(QFileInfo(fileName).fileName(), file.errorString());
    return false;
  }
  return true;
}

QString Html(const QString& text) { return text.toHtmlEscaped(); }

// Letter paper without margins, turned as the report asks.
QPageLayout PageLayout(const TReportDefinition& definition) {
  return QPageLayout(QPageSize(QPageSize::Letter), definition.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

}  // namespace

// The rows are opened and the renderer started before painter.begin, so either failure returns
// without opening the device.
bool PaintReport(const TReportDefinition& definition, const TReportCatalog& catalog, QPagedPaintDevice& device,
                 QString& error, const QDateTime& printed) {
  TReportQuery query;
  if (!OpenRows(definition, catalog, query, error)) return false;
  TReportRenderer renderer(definition, query, printed);
  if (!renderer.Start()) {
    error = renderer.Error();
    return false;
  }
  QPainter painter;
  if (!painter.begin(&device)) {
    error = QStringLiteral("The report cannot be printed: the output cannot be opened.");
    return false;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  const QSizeF size = PageSize(definition);
  // Maps the logical size from PageSize onto the whole device, truncated to int, so the renderer
  // paints in that unit whatever the device resolution.
  painter.setWindow(0, 0, int(size.width()), int(size.height()));
  TRwPage page;
  bool first = true;
  while (renderer.NextPage(page)) {
    // The first page exists once painting begins; newPage goes only between pages, or the output
    // would open with a blank page.
    if (!first) device.newPage();
    first = false;
    renderer.PaintPage(painter, page);
  }
  painter.end();
  // NextPage returning false means either the end or a failure; an empty Error() says it was the
  // end.
  error = renderer.Error();
  return error.isEmpty();
}

bool ExportPdf(const TReportDefinition& definition, const TReportCatalog& catalog, const QString& fileName,
               QString& error, const QDateTime& printed) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("The file \"%1\" cannot be written: %2.").arg(QFileInfo(fileName).fileName(), file.errorString());
    return false;
  }
  {
    // The writer lives in this block so it is destroyed, which finishes the PDF into file, before
    // commit.
    QPdfWriter writer(&file);
    writer.setTitle(definition.Title);
    writer.setCreator(QStringLiteral("Shazam Report Wizard"));
    // 300 dots per inch; the window set in PaintReport keeps drawing independent of this value.
    writer.setResolution(300);
    writer.setPageLayout(PageLayout(definition));
    if (!PaintReport(definition, catalog, writer, error, printed)) {
      // Discards the temporary file, so fileName keeps its earlier content.
      file.cancelWriting();
      return false;
    }
  }
  if (!file.commit()) {
    error = QStringLiteral("The file \"%1\" cannot be written: %2.").arg(QFileInfo(fileName).fileName(), file.errorString());
    return false;
  }
  return true;
}

bool PrintReport(const TReportDefinition& definition, const TReportCatalog& catalog, QPrinter& printer, QString& error) {
  // A full page puts the origin at the paper's corner rather than the printable area, matching the
  // zero-margin layout.
  printer.setFullPage(true);
  printer.setPageLayout(PageLayout(definition));
  printer.setDocName(definition.Title);
  return PaintReport(definition, catalog, printer, error);
}

bool ExportHtml(const TReportDefinition& definition, const TReportCatalog& catalog, const QString& fileName,
                QString& error) {
  TReportQuery query;
  if (!OpenRows(definition, catalog, query, error)) return false;
  TReportRenderer renderer(definition, query, QDateTime::currentDateTime());
  if (!renderer.Start()) {
    error = renderer.Error();
    return false;
  }
  const QStringList titles = renderer.ColumnTitles();
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                                "<style>body{font-family:sans-serif}table{border-collapse:collapse}"
                                "td,th{padding:2px 8px}th{border-bottom:1px solid #000;text-align:left}"
                                ".n{text-align:right}.g{font-weight:bold;padding-top:8px}.t{font-style:italic}"
                                ".r{font-weight:bold}</style></head>\n<body>\n<h1>%1</h1>\n<table>\n<tr>")
                     .arg(Html(definition.Title));
  for (const QString& t : titles) html += QStringLiteral("<th>") + Html(t) + QStringLiteral("</th>");
  html += QStringLiteral("</tr>\n");
  TRwLine line;
  while (renderer.NextLine(line)) {
    // Group headers and notes carry their text in the first cell and span all columns.
    if (line.Kind == TRwLineKind::GroupHeader || line.Kind == TRwLineKind::Note) {
      html += QStringLiteral("<tr><td class=\"g\" colspan=\"%1\">%2</td></tr>\n").arg(titles.size()).arg(Html(line.Cells.value(0)));
      continue;
    }
    // Group footers are italic, the report footer bold, and detail rows plain.
    const QString rowClass = line.Kind == TRwLineKind::GroupFooter    ? QStringLiteral(" class=\"t\"")
                             : line.Kind == TRwLineKind::ReportFooter ? QStringLiteral(" class=\"r\"")
                                                                      : QString();
    html += QStringLiteral("<tr") + rowClass + u'>';
    for (int c = 0; c < line.Cells.size(); ++c)
      html += (renderer.ColumnIsNumeric(c) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) +
              Html(line.Cells[c]) + QStringLiteral("</td>");
    html += QStringLiteral("</tr>\n");
  }
  // Checked after the loop because NextLine stops both at the end and on failure; on failure
  // nothing is written.
  if (!renderer.Error().isEmpty()) {
    error = renderer.Error();
    return false;
  }
  html += QStringLiteral("</table>\n</body></html>\n");
  return WriteText(fileName, html, error);
}

bool ExportCsv(const TReportDefinition& definition, const TReportCatalog& catalog, const QString& fileName,
               QString& error) {
  TReportQuery query;
  if (!OpenRows(definition, catalog, query, error)) return false;
  QList<TRwColumn> columns = definition.Columns;
  // With no printed columns, every result column is exported under its own name.
  if (columns.isEmpty())
    for (int i = 0; i < query.ColumnCount(); ++i) columns << TRwColumn{query.ColumnName(i), query.ColumnName(i), 1, {}};
  QList<int> index;
  QStringList head;
  for (const TRwColumn& c : columns) {
    // Each column name is resolved once, without regard to case; an unknown name fails before any
    // row is read.
    index << query.ColumnIndex(c.Name);
    if (index.last() < 0) {
      error = QStringLiteral("The column \"%1\" is not in the report's data.").arg(c.Name);
      return false;
    }
    head << c.Title;
  }
  QString text = DelimitedLine(head, u',');
  while (query.Next()) {
    QStringList cells;
    for (int c = 0; c < columns.size(); ++c) {
      const QVariant value = query.Value(index[c]);
      const QString& format = columns[c].Format;
      // Only date, time and date-time formats are applied; every other format is dropped, so such
      // values are written as they are.
      const bool dateFormat = format == kDateFormat || format == kDateTimeFormat || format == kTimeFormat;
      cells << (dateFormat ? FormatValue(value, format) : FormatValue(value, QString()));
    }
    text += DelimitedLine(cells, u',');
  }
  // Next() is false both at the end and on failure; only a non-empty Error() means failure.
  if (!query.Error().isEmpty()) {
    error = query.Error();
    return false;
  }
  return WriteText(fileName, text, error);
}

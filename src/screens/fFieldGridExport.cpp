// The field grid's exports: Excel workbook, separated text and HTML.
#include <stdexcept>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTreeView>

#include <xlsxwriter.h>

#include "fFieldGrid.h"
#include "pDelimitedText.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "wFieldText.h"

namespace {

// Per-export strings: chooser title, filter in "Name|pattern" pairs, default extension, and the
// text logged on failure.
struct TExportKind {
  QString Title;
  QString Filter;
  QString Extension;
  QString Error;
};

// HTML is the final return, so Html and any value the switch does not match both get the HTML
// strings.
TExportKind KindOf(TFieldGridExport kind) {
  switch (kind) {
    case TFieldGridExport::Excel:
      return {QStringLiteral("To Microsoft Excel"), QStringLiteral("Excel Files|*.xlsx|All Files|*.*"),
              QStringLiteral("xlsx"), QStringLiteral("Error: cannot export the Field data to Excel.")};
    case TFieldGridExport::Csv:
      return {QStringLiteral("To Text (csv)"), QStringLiteral("Text (csv) Files|*.csv|All Files|*.*"),
              QStringLiteral("csv"), QStringLiteral("Error: cannot export the Field data to a csv text file.")};
    case TFieldGridExport::Tab:
      return {QStringLiteral("To Text (tab delimited)"), QStringLiteral("Text (tab) Files|*.txt|All Files|*.*"),
              QStringLiteral("txt"), QStringLiteral("Error: cannot export the Field data to a tab-delimited text file.")};
    case TFieldGridExport::Html:
      break;
  }
  return {QStringLiteral("To HTML"), QStringLiteral("HTML Files|*.htm|All Files|*.*"), QStringLiteral("htm"),
          QStringLiteral("Error: cannot export the Field data to an HTML.")};
}

// "Name|*.x|Name|*.*" pairs in the chooser's form: "Name (*.x);;Name (*.*)".
QString ChooserFilter(const QString& pairs) {
  // "Excel Files|*.xlsx|All Files|*.*" becomes "Excel Files (*.xlsx);;All Files (*.*)"; an
  // unpaired trailing part is dropped because the loop needs i + 1.
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return filters.join(QStringLiteral(";;"));
}

// ExportFieldGrid catches the runtime_error and logs the kind's own error text in its place.
[[noreturn]] void Fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

void Commit(QSaveFile& file) {
  // QSaveFile writes to a temporary file and commit moves it into place, so a failed write or
  // commit leaves any existing file untouched.
  if (!file.commit()) Fail(file.errorString());
}

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) Fail(QString::fromUtf8(lxw_strerror(error)));
}

// toHtmlEscaped does not cover apostrophes, so they are added; CRLF is replaced before LF so
// "a\r\nb" gives one "<br>" and no stray \r.
QString HtmlText(const QString& value) {
  QString escaped = value.toHtmlEscaped();
  escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
  escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return escaped;
}

// Follows the system short date order and separator: DMY with "/" gives "dd/mm/yyyy"; MDY falls
// through to the final month-first form.
QString ExcelDateFormat() {
  const QString sep = ShortDateSeparator();
  switch (ShortDateOrder()) {
    case TDateOrder::DMY: return QStringLiteral("dd%1mm%1yyyy").arg(sep);
    case TDateOrder::YMD: return QStringLiteral("yyyy%1mm%1dd").arg(sep);
    case TDateOrder::MDY: break;
  }
  return QStringLiteral("mm%1dd%1yyyy").arg(sep);
}

// Milliseconds become a seconds fraction: 12 s 500 ms gives 12.5.
lxw_datetime ExcelDateTime(const QDateTime& dt) {
  return lxw_datetime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                      dt.time().second() + dt.time().msec() / 1000.0};
}

}  // namespace

// A header row of the shown column titles, then one line per shown row in the shown column order,
// written as UTF-8.
void WriteGridText(const TBandedGrid& grid, const QString& fileName, QChar separator) {
  const TBandedGridModel* model = grid.Model();
  const QList<int> columns = grid.ShownColumns();
  QStringList cells;
  for (int c : columns) cells << model->Columns()[c].Title;
  QString out = DelimitedLine(cells, separator);
  for (int row : model->ShownRows()) {
    cells.clear();
    for (int c : columns) cells << model->Text(row, c);
    out += DelimitedLine(cells, separator);
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) Fail(file.errorString());
  file.write(out.toUtf8());
  Commit(file);
}

void WriteGridHtml(const TBandedGrid& grid, const QString& fileName, const QString& title) {
  const TBandedGridModel* model = grid.Model();
  const QList<int> columns = grid.ShownColumns();
  QString out = QStringLiteral(
                    "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>%1</title>\r\n"
                    "<style>table{border-collapse:collapse}th,td{border:1px solid #808080;padding:2px 4px}"
                    "th{background:#d4d0c8;text-align:left}td.n{text-align:right}</style>\r\n</head>\r\n<body>\r\n"
                    "<table>\r\n<thead>\r\n<tr>")
                    .arg(HtmlText(title));
  // Numeric columns get class n, which the inline style right-aligns.
  for (int c : columns) out += QStringLiteral("<th>") + HtmlText(model->Columns()[c].Title) + QStringLiteral("</th>");
  out += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
  for (int row : model->ShownRows()) {
    out += QStringLiteral("<tr>");
    for (int c : columns) {
      const TFieldType type = model->ColumnType(c);
      out += (IsFloatType(type) || IsIntegerType(type) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) +
             HtmlText(model->Text(row, c)) + QStringLiteral("</td>");
    }
    out += QStringLiteral("</tr>\r\n");
  }
  out += QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) Fail(file.errorString());
  file.write(out.toUtf8());
  Commit(file);
}

void WriteGridXlsx(const TBandedGrid& grid, const QString& fileName) {
  const TBandedGridModel* model = grid.Model();
  const QList<int> columns = grid.ShownColumns();
  // The C library takes a local 8-bit path, hence encodeName rather than UTF-8.
  const QByteArray path = QFile::encodeName(fileName);
  lxw_workbook* book = workbook_new(path.constData());
  if (!book) Fail(QStringLiteral("The workbook cannot be created."));
  try {
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Fields");
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format* date = workbook_add_format(book);
    const QByteArray dateFormat = ExcelDateFormat().toUtf8();
    format_set_num_format(date, dateFormat.constData());
    lxw_format* stamp = workbook_add_format(book);
    const QByteArray stampFormat = (ExcelDateFormat() + QStringLiteral(" hh:mm")).toUtf8();
    format_set_num_format(stamp, stampFormat.constData());
    // All four handles are checked together after creation, before any cell is written.
    if (!sheet || !header || !date || !stamp) Fail(QStringLiteral("The workbook cannot be created."));
    for (int i = 0; i < columns.size(); ++i) {
      const int c = columns[i];
      // Width is the grid column width divided by 7, at least 4: 144 gives about 20.6, 21 gives 4.
      Check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(4.0, grid.ColumnWidth(c) / 7.0), nullptr));
      Check(worksheet_write_string(sheet, 0, lxw_col_t(i), model->Columns()[c].Title.toUtf8().constData(), header));
    }
    // Data starts at sheet row 1 because row 0 holds the bold headers.
    lxw_row_t r = 1;
    for (int row : model->ShownRows()) {
      for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        const QVariant value = model->Value(row, c);
        // Null or invalid values leave the cell empty rather than writing text.
        if (value.isNull() || !value.isValid()) continue;
        const TFieldType type = model->ColumnType(c);
        const lxw_col_t col = lxw_col_t(i);
        if (IsFloatType(type) || IsIntegerType(type)) {
          Check(worksheet_write_number(sheet, r, col, value.toDouble(), nullptr));
        } else if (type == TFieldType::ftDate && value.toDate().isValid()) {
          lxw_datetime dt = ExcelDateTime(value.toDate().startOfDay());
          Check(worksheet_write_datetime(sheet, r, col, &dt, date));
        } else if (type == TFieldType::ftTimestamp && value.toDateTime().isValid()) {
          lxw_datetime dt = ExcelDateTime(value.toDateTime());
          // A timestamp at exactly midnight uses the date-only format, so it shows no "00:00".
          Check(worksheet_write_datetime(sheet, r, col, &dt, value.toDateTime().time() == QTime(0, 0) ? date : stamp));
        } else {
          Check(worksheet_write_string(sheet, r, col, model->Text(row, c).toUtf8().constData(), nullptr));
        }
      }
      ++r;
    }
  } catch (...) {
    // Closing frees the workbook before the error is rethrown; its own result is ignored here.
    workbook_close(book);
    throw;
  }
  // Closing writes the file, so its error is checked like every other call.
  Check(workbook_close(book));
}

void ExportFieldGrid(TFieldGrid* grid, TFieldGridExport kind) {
  // Without a grid no chooser is shown.
  if (!grid) return;
  const TExportKind k = KindOf(kind);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString chosen = UI().ChooseSaveFile(k.Title, folder, QString(), ChooserFilter(k.Filter), k.Extension);
  if (chosen.isEmpty()) return;
  if (QFileInfo::exists(chosen) &&
      !ConfirmBox(QStringLiteral("The file: ") + chosen + QStringLiteral(" already exists.\rDo you want to replace it?")))
    return;
  try {
    // The wait cursor lives only in the try block, so it is gone before an error is logged.
    TWaitCursor wait;
    switch (kind) {
      case TFieldGridExport::Excel: WriteGridXlsx(*grid, chosen); break;
      case TFieldGridExport::Csv: WriteGridText(*grid, chosen, QLatin1Char(',')); break;
      case TFieldGridExport::Tab: WriteGridText(*grid, chosen, QLatin1Char('\t')); break;
      case TFieldGridExport::Html: WriteGridHtml(*grid, chosen, QStringLiteral("Acreline Records")); break;
    }
  } catch (...) {
    // Any exception ends here; its message is dropped, and the success box is shown only when no
    // writer threw.
    LogError(k.Error, QStringLiteral("frmACRMain"));
    return;
  }
  InformationBox(QStringLiteral("Successfully saved the file: ") + chosen);
}

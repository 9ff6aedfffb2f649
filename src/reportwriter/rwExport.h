// Running a report to its outputs: pages on a printer or a PDF file, an HTML page, a
// comma-separated file.
#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

#include "rwDefinition.h"

class QPagedPaintDevice;
class QPrinter;
class TReportCatalog;

// Paints every page of the report onto Device (a printer or PDF writer set to letter
// paper), one page at a time. False with Error when the report cannot run.
bool PaintReport(const TReportDefinition& definition, const TReportCatalog& catalog, QPagedPaintDevice& device,
                 QString& error, const QDateTime& printed = QDateTime::currentDateTime());

bool ExportPdf(const TReportDefinition& definition, const TReportCatalog& catalog, const QString& fileName,
               QString& error, const QDateTime& printed = QDateTime::currentDateTime());
bool PrintReport(const TReportDefinition& definition, const TReportCatalog& catalog, QPrinter& printer, QString& error);
// The report as one HTML page: title, column titles, rows, group headers and totals.
bool ExportHtml(const TReportDefinition& definition, const TReportCatalog& catalog, const QString& fileName,
                QString& error);
// The printed columns' titles, then one line per row with the values as stored (dates as
// the report shows them); a value holding a comma, a double quote or a line break is
// written in double quotes with its quotes doubled.
bool ExportCsv(const TReportDefinition& definition, const TReportCatalog& catalog, const QString& fileName,
               QString& error);

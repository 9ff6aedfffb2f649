/*
 * Adds the ready reports shipped beside the program to the user's reports table, offering each one
 * at most once. A record file in the Common folder keeps one key per report file already offered,
 * and Offered and MarkOffered read and write it. AddReadyReports opens the table, seeds the record
 * for a list that predates it, gathers the names and paths already listed, and then appends and
 * records each shipped report that exists and is not yet recorded. Every failure is logged under
 * kSource and ends the run with false.
 */
#include "pReadyReports.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pIniFile.h"

namespace {

const QString kSource = QStringLiteral("ReadyReports");
const QString kOfferedSection = QStringLiteral("Offered");

// The ready reports that versions without the record listed at their first start.
const QStringList kListedBeforeTheRecord = {
    QStringLiteral("CropHistoryByField.SRW"),      QStringLiteral("InputCostsByFieldAndCrop.SRW"),
    QStringLiteral("YieldByFieldAndYear.SRW"),     QStringLiteral("ChemicalApplicationRecord.SRW"),
    QStringLiteral("PrecipitationByFieldAndSeason.SRW"),
};

// A report counts as offered when its key reads back non-empty; MarkOffered always writes "Y".
bool Offered(const QString& record, const QString& file) {
  return !ReadIniString(record, kOfferedSection, file).isEmpty();
}

// The record's path goes into the log, so callers only need to return false.
bool MarkOffered(const QString& record, const QString& file) {
  if (WriteIniString(record, kOfferedSection, file, QStringLiteral("Y"))) return true;
  LogError(QStringLiteral("Error: cannot write the file: ") + record, kSource);
  return false;
}

}  // namespace

const QList<TReadyReport>& ReadyReports() {
  static const QList<TReadyReport> reports = {
      {QStringLiteral("Crop History by Field"), QStringLiteral("CropHistoryByField.SRW")},
      {QStringLiteral("Input Costs by Field and Crop"), QStringLiteral("InputCostsByFieldAndCrop.SRW")},
      {QStringLiteral("Yield by Field and Year"), QStringLiteral("YieldByFieldAndYear.SRW")},
      {QStringLiteral("Chemical Application Record"), QStringLiteral("ChemicalApplicationRecord.SRW")},
      {QStringLiteral("Precipitation by Field and Season"), QStringLiteral("PrecipitationByFieldAndSeason.SRW")},
      {QStringLiteral("Pesticide Application Record"), QStringLiteral("PesticideApplicationRecord.SRW")},
  };
  return reports;
}

QString GetReadyReportsFolder() { return GetAppFolder() + QStringLiteral("/Reports"); }

QString GetReadyReportsRecordFile() { return GetCommonFolder() + QStringLiteral("/ReadyReports.ini"); }

// A row is posted before its report is recorded. A failed post therefore leaves the report
// unrecorded, and it is tried again on the next run. If recording fails after a post, the next run
// finds the name already listed and records the report without adding a second row.
bool AddReadyReports(TTable& reportsTable) {
  try {
    if (!reportsTable.Active()) reportsTable.Open();
    const QString record = GetReadyReportsRecordFile();
    // A list kept before the record existed was given the ready reports of that time.
    if (!QFileInfo::exists(record) && !reportsTable.IsEmpty())
      for (const QString& file : kListedBeforeTheRecord)
        if (!MarkOffered(record, file)) return false;

    QSet<QString> names;
    QSet<QString> paths;
    for (reportsTable.First(); !reportsTable.Eof(); reportsTable.Next()) {
      names << reportsTable.FieldByName(QStringLiteral("Report Name")).AsString();
      // Paths are compared after native separators become "/" and the path is cleaned. So
      // "C:\App\Reports\X.SRW" and "C:/App/./Reports/X.SRW" match. The comparison is exact, so a
      // path with different letter case does not match.
      paths << QDir::cleanPath(QDir::fromNativeSeparators(reportsTable.FieldByName(QStringLiteral("Report Path")).AsString()));
    }
    const QDir folder(GetReadyReportsFolder());
    for (const TReadyReport& report : ReadyReports()) {
      const QString file = folder.filePath(report.File);
      // A report whose file is missing is skipped and not recorded, so it is offered once its file
      // appears.
      if (Offered(record, report.File) || !QFileInfo::exists(file)) continue;
      // A name or a file the list holds already is not listed again (the name would be refused).
      if (!names.contains(report.Name) && !paths.contains(QDir::cleanPath(file))) {
        reportsTable.Append();
        reportsTable.FieldByName(QStringLiteral("Report Name")).SetAsString(report.Name);
        reportsTable.FieldByName(QStringLiteral("Report Path")).SetAsString(QDir::toNativeSeparators(file));
        // Cancel drops the appended row, so the table is not left holding an unposted insert.
        if (!PostTable(reportsTable)) {
          reportsTable.Cancel();
          LogError(QStringLiteral("Error: cannot add the ready report \"") + report.Name +
                       QStringLiteral("\" to the Report Manager."),
                   kSource);
          return false;
        }
      }
      // The report is also recorded when it was skipped as a duplicate, so it is not checked
      // again.
      if (!MarkOffered(record, report.File)) return false;
    }
    return true;
  } catch (const std::exception&) {
    LogError(QStringLiteral("Error: cannot add the ready reports to the Report Manager."), kSource);
    return false;
  }
}

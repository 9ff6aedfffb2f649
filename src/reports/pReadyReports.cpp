#include "pReadyReports.h"

#include <QDir>
#include <QFileInfo>

#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"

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

bool AddReadyReports(TTable& reportsTable) {
  try {
    if (!reportsTable.Active()) reportsTable.Open();
    if (!reportsTable.IsEmpty()) return true;
    const QDir folder(GetReadyReportsFolder());
    for (const TReadyReport& report : ReadyReports()) {
      const QString file = folder.filePath(report.File);
      if (!QFileInfo::exists(file)) continue;
      reportsTable.Append();
      reportsTable.FieldByName(QStringLiteral("Report Name")).SetAsString(report.Name);
      reportsTable.FieldByName(QStringLiteral("Report Path")).SetAsString(QDir::toNativeSeparators(file));
      if (!PostTable(reportsTable)) {
        reportsTable.Cancel();
        LogError(QStringLiteral("Error: cannot add the ready report \"") + report.Name + QStringLiteral("\" to the Report Manager."),
                 QStringLiteral("ReadyReports"));
        return false;
      }
    }
    return true;
  } catch (const std::exception&) {
    LogError(QStringLiteral("Error: cannot add the ready reports to the Report Manager."), QStringLiteral("ReadyReports"));
    return false;
  }
}

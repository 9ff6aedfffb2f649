/*
 * Computes the derived values of records and reads the chemical data they depend on. WorkOutCost
 * and WorkOutApplication write into the current record of a TTable through named fields, while
 * ChemicalIntervals and LatestPreHarvestInterval query the database. WorkOutApplication takes the
 * intervals that ChemicalIntervals returns, so that lookup runs before it.
 */
#include "dRecordRules.h"

#include <cmath>

#include <QDateTime>

#include "eDatabase.h"
#include "eField.h"
#include "eQuery.h"
#include "eTable.h"

void WorkOutCost(TTable& record, const QString& rateField) {
  const TField& rate = record.FieldByName(rateField);
  const TField& price = record.FieldByName(QStringLiteral("CostPerUnit"));
  // Example: a rate of 2.5 and a price of 4 give a Cost of 10; a null input leaves any older Cost
  // in place.
  if (rate.IsNull() || price.IsNull()) return;
  record.FieldByName(QStringLiteral("Cost")).SetAsFloat(rate.AsFloat() * price.AsFloat());
}

TChemicalIntervals ChemicalIntervals(TDatabase& database, const QString& chemical) {
  // An empty name returns both intervals invalid without a query. The name is matched without
  // regard to case by upper-casing both sides, and among duplicates the lowest Chemical ID wins.
  if (chemical.isEmpty()) return {};
  TQuery query(database);
  query.Open(TSelectStatement()
                 .From(QStringLiteral("ChemicalsList.DB"))
                 .Column(QStringLiteral("REI Hours"))
                 .Column(QStringLiteral("PHI Days"))
                 .Filter(TSqlExpr::Equal(TSqlExpr::Upper(TSqlExpr::Field(QStringLiteral("Chemical"))),
                                         TSqlExpr::Value(chemical.toUpper())))
                 .Order(TSqlExpr::Field(QStringLiteral("Chemical ID"))));
  if (query.Eof()) return {};
  return {query.Value(0), query.Value(1)};
}

void WorkOutApplication(TTable& record, const TChemicalIntervals& intervals) {
  const TField& rate = record.FieldByName(QStringLiteral("ChemicalRate"));
  const TField& area = record.FieldByName(QStringLiteral("Area Treated"));
  TField& total = record.FieldByName(QStringLiteral("Total Amount"));
  if (rate.IsNull() || area.IsNull()) total.Clear();
  else total.SetAsFloat(rate.AsFloat() * area.AsFloat());

  const QDate applied = record.FieldByName(QStringLiteral("Date Applied")).Value().toDate();
  TField& reiEnds = record.FieldByName(QStringLiteral("REI Ends"));
  TField& phiEnds = record.FieldByName(QStringLiteral("PHI Ends"));
  // Each interval needs a valid application date and an interval value that is present and not
  // null; otherwise its end field is cleared rather than left stale.
  const bool rei = applied.isValid() && intervals.REIHours.isValid() && !intervals.REIHours.isNull();
  const bool phi = applied.isValid() && intervals.PHIDays.isValid() && !intervals.PHIDays.isNull();
  if (rei) {
    const TField& endTime = record.FieldByName(QStringLiteral("End Time"));
    // Without an End Time the REI counts from the midnight that starts the next day. Example: an
    // End Time of 14:30 plus 12 REI hours gives 02:30 of the next day; 1.5 hours adds 5400
    // seconds.
    const QDateTime ended = endTime.IsNull() ? QDateTime(applied.addDays(1), QTime(0, 0))
                                             : QDateTime(applied, endTime.Value().toTime());
    reiEnds.SetAsDateTime(ended.addSecs(std::llround(intervals.REIHours.toDouble() * 3600)));
  } else {
    reiEnds.Clear();
  }
  // Rounded up: 2.2 PHI days become 3 days after the application date.
  if (phi)
    phiEnds.SetValue(applied.addDays(qint64(std::ceil(intervals.PHIDays.toDouble()))));
  else
    phiEnds.Clear();
}

bool LatestPreHarvestInterval(TDatabase& database, qint64 cropID, TPreHarvestInterval& interval) {
  TQuery query(database);
  query.Open(TSelectStatement()
                 .From(QStringLiteral("ChemicalApplication.DB"))
                 .Column(QStringLiteral("Chemical"))
                 .Column(QStringLiteral("Date Applied"))
                 .Column(QStringLiteral("PHI Ends"))
                 .Filter(TSqlExpr::FieldEquals(QStringLiteral("Crop ID"), cropID))
                 .Filter(TSqlExpr::Not(TSqlExpr::IsNull(TSqlExpr::Field(QStringLiteral("PHI Ends")))))
                 .Order(TSqlExpr::Field(QStringLiteral("PHI Ends")), true)
                 .Order(TSqlExpr::Field(QStringLiteral("Date Applied")), true));
  // Only rows with a PHI Ends are read, the latest end first and, among equal ends, the latest
  // Date Applied first; interval is left untouched when there is no row.
  if (query.Eof()) return false;
  interval = {query.AsString(QStringLiteral("Chemical")), query.Value(1).toDate(), query.Value(2).toDate()};
  return true;
}

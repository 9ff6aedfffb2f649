// The values a record computes from its own fields, shared by the data module's store
// rules and the screen's fill-ins.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class TDatabase;
class TTable;

// "Cost" := RateField x "CostPerUnit" when both hold a value; otherwise "Cost" is left as it is.
void WorkOutCost(TTable& record, const QString& rateField);

// The intervals of a chemical of the Chemicals list; invalid when the chemical has none.
struct TChemicalIntervals {
  QVariant REIHours;
  QVariant PHIDays;
};

// The intervals of the chemical named Chemical in ChemicalsList.DB of Database (letter case
// ignored); both invalid when it is not in the list.
TChemicalIntervals ChemicalIntervals(TDatabase& database, const QString& chemical);

// The computed values of a chemical application record, each left empty when one of its inputs is:
// "Total Amount" := "ChemicalRate" x "Area Treated";
// "REI Ends" := "Date Applied" at "End Time" (at the day's end, midnight, without one) + the REI hours;
// "PHI Ends" := "Date Applied" + the PHI days (a part of a day counts as a whole one).
void WorkOutApplication(TTable& record, const TChemicalIntervals& intervals);

// The chemical application of a crop whose pre-harvest interval ends last.
struct TPreHarvestInterval {
  QString Chemical;
  QDate Applied;
  QDate Ends;
};

// The application of the crop CropID in ChemicalApplication.DB of Database whose "PHI Ends"
// is latest; false when none of its applications has one.
bool LatestPreHarvestInterval(TDatabase& database, qint64 cropID, TPreHarvestInterval& interval);

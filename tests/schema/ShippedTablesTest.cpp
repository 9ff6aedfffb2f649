// The tables staged beside the program: every common table, every field database table of
// the template archive, the list copies, the counter and the update tables.
#include <algorithm>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"
#include "pTableDefinitions.h"
#include "pZip.h"

namespace {

// The staged program folder, fixed at build time by ACR_STAGED_APP_DIR; every shipped path below
// is resolved against it, so the build must stage the files before these tests run.
const QString kAppDir = QStringLiteral(ACR_STAGED_APP_DIR);

// Joins a path under the staged folder, for example "Common" or "UpdateCommonTables/…"; an
// absolute argument would be returned unchanged by QDir::filePath.
QString AppPath(const QString& relative) { return QDir(kAppDir).filePath(relative); }

// The template archive extracted once for the whole program.
const QString& TemplateFolder() {
  // Function-local statics are built on the first call only, so the archive is unpacked once and
  // the temporary folder lives until the program exits, when QTemporaryDir removes it.
  static QTemporaryDir folder;
  // The unpack result is computed once; later calls reuse the stored flag rather than unpacking
  // again.
  static const bool extracted = UnzipAll(folder.path(), AppPath(QStringLiteral("Common/EmptyACRTables.zip")));
  // This check runs on every call, so each test that reads the template reports a failed unpack,
  // not only the first one to reach it.
  EXPECT_TRUE(extracted);
  // Cached so the returned reference stays valid for the life of the program.
  static const QString path = folder.path();
  return path;
}

// What a field must be.
enum class TCheck {
  // Requires ftLongInt exactly; the same check is used both for keys and for the ID fields that
  // link records to a field or crop.
  Id,            // Long Integer
  Stamp,         // date and time
  Date,
  // Only an Alpha type of at least one character is required; the stored values are never
  // examined.
  Flag,          // text that holds "Y" / "N"
  AlphaExactly,  // Alpha of exactly Size
  AlphaAtLeast,  // Alpha of Size or more
  Memo,
  // Accepts whatever IsFloatType counts as a floating type, so a field checked this way may also
  // be Money, unlike Money below, which requires ftMoney exactly.
  Float,         // Number or Money
  Money,
  Time,          // time of day
  Logical,
  // Only requires that the type is recognised, that is, not ftUnknown.
  Entry,         // any type
};

// Size is read only for AlphaExactly and AlphaAtLeast and is ignored by every other check.
struct TExpectedField {
  const char* Name;
  TCheck Check;
  int Size = 0;
};

// Fields is compared as one string with the index's own field text, so an index on several fields
// must be written exactly as the table reports it.
struct TExpectedIndex {
  const char* Name;
  const char* Fields;
};

struct TTableCase {
  const char* Folder;  // "Common" or "Template"
  const char* File;
  // An empty list, as for Options.db, skips the key and row-order checks; only opening, unique
  // names and the presence of a primary index remain.
  std::vector<TExpectedField> Fields;  // the first one is the primary key
  std::vector<TExpectedIndex> Indexes;
  // When empty, the row-order check falls back to the first expected field, the key, and compares
  // its values as integers.
  const char* Order = "";      // fields the data module orders by; "" = primary key
  // Names() uses this flag to choose which files must also appear in the template archive and must
  // match their common copy row for row.
  bool IsList = false;         // one of the sixteen lists copied into every field database
};

// Lets googletest print a failing parameter as "Folder/File" rather than as raw bytes.
void PrintTo(const TTableCase& c, std::ostream* os) { *os << c.Folder << "/" << c.File; }

using C = TCheck;

// One list: ID first (its natural order is the order of its IDs), value field, ordering.
TTableCase List(const char* file, const char* id, const char* value, int size, const char* index,
                std::vector<TExpectedField> more = {}) {
  // The ID becomes the first expected field and therefore the key; the value field must have
  // exactly the given width.
  TTableCase c{"Common", file, {{id, C::Id}, {value, C::AlphaExactly, size}}, {}, "", true};
  // Extra fields go after the value field. Fields are looked up by name, so only the first entry's
  // position matters.
  for (const TExpectedField& f : more) c.Fields.push_back(f);
  // A null index name means no secondary index is expected and Order stays empty, so rows are
  // checked in ID order (for example CropStageList.DB).
  if (index) {
    c.Indexes.push_back({index, value});
    // With an index given, rows are checked in value order. For CropList.db that is "Crop" through
    // SI_Crop, compared without regard to letter case.
    c.Order = value;
  }
  return c;
}

// Shared by the chemical and fertilizer lists; the chemicals entry takes the two elements one by
// one so it can place them among its other fields.
const std::vector<TExpectedField> kPriced = {{"CostPerUnit", C::Money}, {"DefaultUnits", C::AlphaExactly, 20}};

// Sixteen entries come from List() and set IsList. ApplicatorsList.DB is written out by hand, so
// IsList stays false and it is not among the copies expected in the template. Databases.db and
// ReportsList.db are keyed by text, and Options.db has no expected fields.
const std::vector<TTableCase> kCommonTables = {
    List("ChemicalsList.DB", "Chemical ID", "Chemical", 30, "SI_Chemical",
         {{"Chemical Group", C::AlphaExactly, 30}, kPriced[0], kPriced[1], {"Registration Number", C::AlphaExactly, 30},
          {"Active Ingredients", C::AlphaExactly, 80}, {"Restricted Use", C::Logical}, {"REI Hours", C::Float},
          {"PHI Days", C::Float}}),
    List("CropList.db", "Crop List ID", "Crop", 30, "SI_Crop"),
    List("FertilizationMethodList.DB", "Fertilization Method ID", "Fertilization Method", 30, "SI_FertilizationMethod"),
    List("FertilizerTypeList.DB", "Fertilizer Type ID", "Fertilizer Type", 30, "SI_FertilizerType", kPriced),
    List("TypeOfCoverageList.DB", "Type of Coverage ID", "Type of Coverage", 30, "SI_TypeOfCoverage"),
    List("PestsList.DB", "Pest Species ID", "Pest Species", 30, "SI_PestSpecies"),
    List("DirectionSeededList.db", "Direction Seeded ID", "Direction Seeded", 30, "SI_DirectionSeeded"),
    List("VarietyList.db", "Variety ID", "Variety", 30, "SI_Variety"),
    List("FieldSizeUnitsList.db", "Field Size Units ID", "Field Size Units", 10, "SI_FieldSizeUnits"),
    List("RateUnitsList.db", "Rate Units ID", "Rate Units", 10, "SI_RateUnits"),
    List("MachineOperationList.db", "Machine Operation ID", "Machine Operation", 30, "SI_MachineOperation"),
    List("CropStageList.DB", "Crop Stage ID", "Crop Stage", 30, nullptr),
    List("WeightUnitsList.db", "Weight Units ID", "Weight Units", 10, "SI_WeightUnits"),
    List("StorageLocationList.DB", "Storage Location ID", "Storage Location", 50, nullptr),
    List("VolumePerAreaList.DB", "Volume Per Area ID", "Volume Per Area", 30, "SI_VolumePerArea"),
    List("WaterSourceList.db", "Water Source ID", "Water Source", 30, nullptr),
    {"Common", "ApplicatorsList.DB",
     {{"Applicator ID", C::Id}, {"Applicator", C::AlphaExactly, 40}, {"Certification Number", C::AlphaExactly, 30},
      {"Certification Expires", C::Date}},
     {{"SI_Applicator", "Applicator"}},
     "Applicator"},
    {"Common", "IDTable.db", {{"ID", C::Id}}, {}},
    {"Common", "Databases.db", {{"Description", C::AlphaAtLeast, 30}, {"Database Path", C::AlphaAtLeast, 255}}, {}},
    {"Common", "ReportsList.db", {{"Report Name", C::AlphaAtLeast, 30}, {"Report Path", C::AlphaAtLeast, 255}}, {},
     "Report Name"},
    {"Common", "Options.db", {}, {}},
};

// Longest fixed choices: "Excellent" (9), "km/hr" and "tenths" (6).
const std::vector<TTableCase> kFieldTables = {
    {"Template", "Fields.DB",
     {{"Field ID", C::Id}, {"Field Name", C::AlphaAtLeast, 20}, {"Field Description", C::AlphaAtLeast, 20},
      {"Legal Land Description", C::AlphaAtLeast, 20}, {"Size", C::Float}, {"Size Units", C::AlphaAtLeast, 10},
      {"Leased", C::Flag}, {"Date Entered", C::Stamp}, {"Date Last Modified", C::Stamp}},
     {},
     "Field Name"},
    {"Template", "Crops.DB",
     {{"Crop ID", C::Id}, {"Field ID", C::Id}, {"Crop", C::AlphaAtLeast, 30}, {"Variety", C::AlphaAtLeast, 30},
      {"Seeding Date", C::Date}, {"SeedingDateString", C::AlphaExactly, 8}, {"Seeding Rate", C::Entry},
      {"Seeding Rate units", C::AlphaAtLeast, 10}, {"Seed Bed Conditions", C::AlphaAtLeast, 9},
      {"Moisture Conditions", C::AlphaAtLeast, 9}, {"Sub-Soil Moisture", C::AlphaAtLeast, 9},
      {"Seeding Depth", C::Entry}, {"Seeding Depth Units", C::AlphaAtLeast, 2}, {"Soil Temperature", C::Entry},
      {"Soil Temperature Units", C::AlphaAtLeast, 2}, {"Direction Seeded", C::AlphaAtLeast, 30},
      {"Kernal Weight", C::Entry}, {"Kernal Weight Units", C::AlphaAtLeast, 10}, {"Germination Percent", C::Entry},
      {"Days to Emergence", C::Entry}, {"Target Plant Density", C::Entry}, {"Days to Maturity", C::Entry},
      {"Grade", C::Entry}, {"Dockage", C::Entry}, {"Bushel Weight", C::Entry}, {"Bushel Weight Units", C::AlphaAtLeast, 10},
      {"Protein", C::Entry}, {"Straw Removed", C::Flag}, {"Grain Dried", C::Flag}, {"Grain Aerated", C::Flag},
      {"Soil Test N", C::Entry}, {"Soil Test P", C::Entry}, {"Soil Test K", C::Entry}, {"Soil Test S", C::Entry},
      {"Soil Test pH", C::Entry}, {"Soil Test OM", C::Entry}, {"Soil Test Other", C::Entry}, {"Comments", C::Memo},
      {"Date Entered", C::Stamp}, {"Date Last Modified", C::Stamp}},
     {{"SI_Seeding_Date", "SeedingDateString"}, {"SI_FieldID", "Field ID"}}},
    {"Template", "FieldComments.DB",
     {{"Field Comments ID", C::Id}, {"Field ID", C::Id}, {"Date", C::Date}, {"Comments", C::Memo}},
     {{"SI_FieldID", "Field ID"}}},
    {"Template", "FieldPictures.db",
     {{"Picture ID", C::Id}, {"Field ID", C::Id}, {"Path", C::AlphaAtLeast, 255}, {"Date Taken", C::Date},
      {"Comments", C::Memo}},
     {{"SI_FieldID", "Field ID"}}},
    {"Template", "SummerFallowMachineOperation.DB",
     {{"Summer Fallow ID", C::Id}, {"Field ID", C::Id}, {"Machine Operation", C::AlphaAtLeast, 30}, {"Date", C::Date},
      {"Comments", C::Memo}},
     {{"SI_FieldID", "Field ID"}}},
    {"Template", "Precipitation.db",
     {{"Precipitation ID", C::Id}, {"Field ID", C::Id}, {"Precipitation Date", C::Date},
      {"Precipitation Amount", C::Entry}, {"Precipitation Units", C::AlphaAtLeast, 6}, {"Comments", C::Memo}},
     {{"SI_FieldID", "Field ID"}}},
    {"Template", "SeedingMachineOperation.DB",
     {{"Seeding Machine Op ID", C::Id}, {"Crop ID", C::Id}, {"Machine Operation", C::AlphaAtLeast, 30}, {"Date", C::Date}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "CropInsurance.DB",
     {{"Crop Insurance ID", C::Id}, {"Crop ID", C::Id}, {"Type of Coverage", C::AlphaAtLeast, 30},
      {"Cost of Coverage", C::Entry}, {"Start Date of Coverage", C::Date}, {"End Date of Coverage", C::Date}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "Fertilization.DB",
     {{"Fertilization ID", C::Id}, {"Crop ID", C::Id}, {"Fertilizer Type", C::AlphaAtLeast, 30},
      {"Date Applied", C::Date}, {"Rate", C::Float}, {"Rate Units", C::AlphaAtLeast, 10}, {"CostPerUnit", C::Float},
      {"Cost", C::Float}, {"Fertilization Method", C::AlphaAtLeast, 30}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "ChemicalApplication.DB",
     {{"Chemical App ID", C::Id}, {"Crop ID", C::Id}, {"Chemical", C::AlphaAtLeast, 30},
      {"Chemical Group", C::AlphaAtLeast, 30}, {"Date Applied", C::Date}, {"Water Volume", C::Entry},
      {"Water Volume Units", C::AlphaAtLeast, 30}, {"Water Source", C::AlphaAtLeast, 30}, {"ChemicalRate", C::Float},
      {"ChemicalRateUnits", C::AlphaAtLeast, 10}, {"CostPerUnit", C::Float}, {"Cost", C::Float},
      {"Crop Stand", C::Entry}, {"Soil Moisture", C::AlphaAtLeast, 9}, {"Temperature", C::Entry},
      {"Temp Units", C::AlphaAtLeast, 2}, {"Wind", C::Entry}, {"Wind Units", C::AlphaAtLeast, 5},
      {"Rain Amount", C::Entry}, {"Rain Amount Units", C::AlphaAtLeast, 6}, {"Registration Number", C::AlphaAtLeast, 30},
      {"Applicator", C::AlphaAtLeast, 40}, {"Area Treated", C::Float}, {"Area Units", C::AlphaAtLeast, 10},
      {"Start Time", C::Time}, {"End Time", C::Time}, {"Target Pest", C::AlphaAtLeast, 30}, {"Total Amount", C::Float},
      {"REI Ends", C::Stamp}, {"PHI Ends", C::Date}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "CropChecking.DB",
     {{"Crop Checking ID", C::Id}, {"Crop ID", C::Id}, {"Date Checked", C::Date}, {"Crop Stage", C::AlphaAtLeast, 30},
      {"Comments", C::Memo}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "Pests.DB",
     {{"Pest ID", C::Id}, {"Crop ID", C::Id}, {"Pest Species", C::AlphaAtLeast, 30}, {"Crop Stage", C::AlphaAtLeast, 30},
      {"Density", C::Entry}, {"Comments", C::Memo}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "HarvestInformation.db",
     {{"Harvest ID", C::Id}, {"Crop ID", C::Id}, {"Machine Operation", C::AlphaAtLeast, 30}, {"Date", C::Date},
      {"Yield", C::Entry}, {"Yield Units", C::AlphaAtLeast, 10}, {"Moisture %", C::Entry},
      {"Storage Location", C::AlphaAtLeast, 50}},
     {{"SI_CropID", "Crop ID"}}},
    {"Template", "Disposals.db", {{"Disposal ID", C::Id}, {"Crop ID", C::Id}}, {}},
    {"Template", "FieldBoundaries.DB",
     {{"Boundary ID", C::Id}, {"Field ID", C::Id}, {"Geometry", C::Memo}, {"Source", C::AlphaAtLeast, 120},
      {"Imported", C::Stamp}, {"Area Hectares", C::Float}, {"Perimeter Metres", C::Float}},
     {{"SI_FieldID", "Field ID"}}},
};

// Any Folder text other than exactly "Common" resolves to the extracted template.
QString Folder(const TTableCase& c) {
  return QLatin1String(c.Folder) == QLatin1String("Common") ? AppPath(QStringLiteral("Common")) : TemplateFolder();
}

// SCOPED_TRACE adds the field name to every failure raised inside, because the EXPECT lines
// themselves name only the type.
void CheckField(const TFieldDef& def, const TExpectedField& expected) {
  SCOPED_TRACE(expected.Name);
  switch (expected.Check) {
    case C::Id: EXPECT_EQ(def.DataType, TFieldType::ftLongInt); break;
    case C::Stamp: EXPECT_EQ(def.DataType, TFieldType::ftTimestamp); break;
    case C::Date: EXPECT_EQ(def.DataType, TFieldType::ftDate); break;
    case C::Flag:
      EXPECT_EQ(def.DataType, TFieldType::ftAlpha);
      EXPECT_GE(def.Size, 1);
      break;
    case C::AlphaExactly:
      EXPECT_EQ(def.DataType, TFieldType::ftAlpha);
      EXPECT_EQ(def.Size, expected.Size);
      break;
    case C::AlphaAtLeast:
      EXPECT_EQ(def.DataType, TFieldType::ftAlpha);
      // The shipped width may be wider than the minimum, so "Database Path" passes at 255
      // characters or more.
      EXPECT_GE(def.Size, expected.Size);
      break;
    case C::Memo: EXPECT_EQ(def.DataType, TFieldType::ftMemo); break;
    case C::Float: EXPECT_TRUE(IsFloatType(def.DataType)); break;
    case C::Money: EXPECT_EQ(def.DataType, TFieldType::ftMoney); break;
    case C::Time: EXPECT_EQ(def.DataType, TFieldType::ftTime); break;
    case C::Logical: EXPECT_EQ(def.DataType, TFieldType::ftLogical); break;
    case C::Entry: EXPECT_NE(def.DataType, TFieldType::ftUnknown); break;
  }
}

// Parameterised fixture with no state of its own; the single TEST_P below runs once for each entry
// of both case lists.
class ShippedTable : public testing::TestWithParam<TTableCase> {};

TEST_P(ShippedTable, OpensWithItsFieldsKeyAndIndexes) {
  const TTableCase& c = GetParam();
  // Each case opens its own connection on the table's folder. Connect is called before the table
  // is built and opened.
  TDatabase database;
  database.SetPath(Folder(c));
  database.Connect();
  TTable table(&database, QString::fromLatin1(c.File));
  // Stops the case if opening throws, because every later step reads from the open table.
  ASSERT_NO_THROW(table.Open());

  const TFieldDefs fields = table.FieldDefs();
  QSet<QString> names;
  for (const TFieldDef& def : fields) names.insert(def.Name);
  // The name set is case-sensitive, so a repeated name shrinks it below the definition count and
  // fails here.
  EXPECT_EQ(names.size(), fields.size()) << "a field name repeats";
  for (const TExpectedField& expected : c.Fields) {
    // The match is exact and case-sensitive. A name that differs only in letter case counts as
    // missing.
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const TFieldDef& def) { return def.Name == QLatin1String(expected.Name); });
    // ASSERT ends the case at the first missing field, so later fields and the indexes are not
    // checked.
    ASSERT_NE(found, fields.end()) << "missing field " << expected.Name;
    CheckField(*found, expected);
  }

  // The key is the first field and the whole primary index.
  const TIndexDefs indexes = table.IndexDefs();
  // A primary index is required even for tables with no expected fields, such as Options.db.
  const auto primary = std::find_if(indexes.begin(), indexes.end(), [](const TIndexDef& d) { return d.IsPrimary(); });
  ASSERT_NE(primary, indexes.end());
  if (!c.Fields.empty()) {
    // The expected key must be the table's first physical field. The primary index must consist of
    // that single field, so a compound key fails.
    EXPECT_EQ(fields.first().Name, QLatin1String(c.Fields.front().Name));
    EXPECT_EQ(primary->FieldList(), QStringList{QLatin1String(c.Fields.front().Name)});
  }
  // Each named secondary index must exist, cover exactly the expected field text and not be the
  // primary index.
  for (const TExpectedIndex& expected : c.Indexes) {
    const auto found = std::find_if(indexes.begin(), indexes.end(),
                                    [&](const TIndexDef& d) { return d.Name == QLatin1String(expected.Name); });
    ASSERT_NE(found, indexes.end()) << "missing index " << expected.Name;
    EXPECT_EQ(found->Fields, QLatin1String(expected.Fields));
    EXPECT_FALSE(found->IsPrimary());
  }

  // Rows come out in the order the data module asks for: by the value field, or by ID.
  const QString order = QString::fromLatin1(c.Order);
  // Chooses the field whose values must be sorted. For CropList.db Order is "Crop". For IDTable.db
  // Order is empty, so it is "ID".
  const QString orderField = order.isEmpty() && !c.Fields.empty() ? QLatin1String(c.Fields.front().Name) : order;
  // Empty only when the case has neither an Order nor any fields, which skips the row walk.
  if (!orderField.isEmpty()) {
    TIndexDef covering;
    // Only the existence of an index covering the order field is checked. The structure is read
    // straight from the table's file, and `covering` is not inspected further.
    EXPECT_TRUE(TTableStructure(table.FileName()).FindIndexForFields(orderField, covering)) << "no index on " << orderField.toStdString();
    // The index names are changed only while the table is closed, and it is reopened so the new
    // order applies. With no Order, rows come in the table's natural order.
    table.Close();
    if (!order.isEmpty()) table.SetIndexFieldNames(order);
    table.Open();
    // Starts invalid so the first row has nothing to compare with.
    QVariant previous;
    for (table.First(); !table.Eof(); table.Next()) {
      const QVariant value = table.FieldByName(orderField).Value();
      if (previous.isValid()) {
        // Text values may repeat or differ only in letter case (≤ 0). Any other type is compared
        // through toLongLong and must strictly increase, so a duplicate ID fails.
        if (value.typeId() == QMetaType::QString) {
          EXPECT_LE(previous.toString().compare(value.toString(), Qt::CaseInsensitive), 0) << value.toString().toStdString();
        } else {
          EXPECT_LT(previous.toLongLong(), value.toLongLong());
        }
      }
      previous = value;
    }
  }
  table.Close();
}

// Each test is named after the file's base name, for example ChemicalsList.DB becomes
// Common/ShippedTable.OpensWithItsFieldsKeyAndIndexes/ChemicalsList. These names must stay unique
// within each instantiation.
INSTANTIATE_TEST_SUITE_P(Common, ShippedTable, testing::ValuesIn(kCommonTables),
                         [](const auto& info) { return QFileInfo(QString::fromLatin1(info.param.File)).baseName().toStdString(); });
INSTANTIATE_TEST_SUITE_P(FieldDatabase, ShippedTable, testing::ValuesIn(kFieldTables),
                         [](const auto& info) { return QFileInfo(QString::fromLatin1(info.param.File)).baseName().toStdString(); });

// Keeps the vector's order. With listsOnly set it keeps only IsList entries, sixteen for
// kCommonTables.
QStringList Names(const std::vector<TTableCase>& cases, bool listsOnly) {
  QStringList names;
  for (const TTableCase& c : cases) {
    const QString name = QString::fromLatin1(c.File);
    if (!listsOnly || c.IsList) names << name;
  }
  return names;
}

TEST(ShippedFolders, CommonHoldsExactlyTheCommonTablesAndTheTemplate) {
  QStringList expected = Names(kCommonTables, false);
  expected << QStringLiteral("EmptyACRTables.zip");
  // Both sides are sorted case-insensitively, so ".DB" and ".db" names line up. Any extra or
  // missing file in Common fails the comparison.
  expected.sort(Qt::CaseInsensitive);
  QStringList found = QDir(AppPath(QStringLiteral("Common"))).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  EXPECT_EQ(found, expected);
  // Local must be staged as a folder even though no table in it is checked here.
  EXPECT_TRUE(QFileInfo(AppPath(QStringLiteral("Local"))).isDir());
}

TEST(ShippedFolders, TemplateHoldsTheFieldTablesAndTheListCopiesAndNothingElse) {
  // Fifteen field tables plus the sixteen list copies; the template must hold these files and
  // nothing else.
  QStringList expected = Names(kFieldTables, false) + Names(kCommonTables, true);
  expected.sort(Qt::CaseInsensitive);
  const QStringList found = QDir(TemplateFolder()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  EXPECT_EQ(found, expected);
  // Pins the counts, so adding or dropping a table in either list without updating this fails.
  EXPECT_EQ(expected.size(), 15 + 16);
}

// A snapshot of one table's structure and of every row as strings, so two copies can be compared
// with ==.
struct TRowSet {
  TFieldDefs Fields;
  TIndexDefs Indexes;
  QList<QStringList> Rows;
};

// Opening is not asserted here. Each row holds the fields in position order as AsString text, and
// rows are kept in the table's natural order.
TRowSet ReadAll(const QString& folder, const QString& tableName) {
  TDatabase database;
  database.SetPath(folder);
  database.Connect();
  TTable table(&database, tableName);
  table.Open();
  TRowSet set{table.FieldDefs(), table.IndexDefs(), {}};
  for (table.First(); !table.Eof(); table.Next()) {
    QStringList row;
    for (int i = 0; i < table.FieldCount(); ++i) row << table.Fields(i).AsString();
    set.Rows << row;
  }
  table.Close();
  return set;
}

// Rows are compared as ordered lists, so a copy with the same rows in a different order fails. The
// common list must also hold at least one row.
TEST(ShippedFolders, ListCopiesOfTheTemplateEqualTheCommonListsAndAreFilled) {
  for (const QString& list : Names(kCommonTables, true)) {
    SCOPED_TRACE(list.toStdString());
    const TRowSet common = ReadAll(AppPath(QStringLiteral("Common")), list);
    const TRowSet copy = ReadAll(TemplateFolder(), list);
    EXPECT_EQ(copy.Fields, common.Fields);
    EXPECT_EQ(copy.Indexes, common.Indexes);
    EXPECT_EQ(copy.Rows, common.Rows);
    EXPECT_FALSE(common.Rows.isEmpty());
  }
  // Every field table in the template must ship empty.
  for (const QString& table : Names(kFieldTables, false)) {
    EXPECT_TRUE(ReadAll(TemplateFolder(), table).Rows.isEmpty()) << table.toStdString();
  }
}

// Update tables are common tables whose rows are all among the shipped rows of the common table.
TEST(ShippedFolders, UpdateTablesAreShippedCommonTablesWithRows) {
  // Each table found here must also exist in Common. Only the fields are compared, not the
  // indexes.
  const QString folder = AppPath(QStringLiteral("UpdateCommonTables"));
  const QStringList tables = GetTableList(folder, true);
  // An empty update folder fails rather than passing with nothing checked.
  ASSERT_FALSE(tables.isEmpty());
  for (const QString& name : tables) {
    SCOPED_TRACE(name.toStdString());
    const TRowSet update = ReadAll(folder, name);
    const TRowSet common = ReadAll(AppPath(QStringLiteral("Common")), name);
    EXPECT_EQ(update.Fields, common.Fields);
    EXPECT_FALSE(update.Rows.isEmpty());
    // Each update row must equal a whole common row, field for field as text, in any order.
    for (const QStringList& row : update.Rows) EXPECT_TRUE(common.Rows.contains(row)) << row.join(u'|').toStdString();
  }
}

// Largest value in the first column, or 0 for a table keyed by text (for example Databases.db), a
// table with no fields, or one with no rows.
qint64 MaxKey(const QString& folder, const QString& tableName) {
  const TRowSet set = ReadAll(folder, tableName);
  qint64 max = 0;
  if (set.Fields.isEmpty() || set.Fields.first().DataType != TFieldType::ftLongInt) return 0;
  // Starting at 0 means negative keys never raise the result.
  for (const QStringList& row : set.Rows) max = std::max(max, row.first().toLongLong());
  return max;
}

TEST(ShippedCounter, StartsAboveEveryShippedRecordID) {
  const TRowSet counter = ReadAll(AppPath(QStringLiteral("Common")), QStringLiteral("IDTable.db"));
  ASSERT_EQ(counter.Rows.size(), 1);
  // The next ID to hand out is the first field of the counter's single row.
  const qint64 next = counter.Rows.first().first().toLongLong();
  qint64 largest = 0;
  QStringList folders{AppPath(QStringLiteral("Common")), AppPath(QStringLiteral("UpdateCommonTables")), TemplateFolder()};
  for (const QString& folder : folders) {
    for (const QString& table : GetTableList(folder, true)) {
      // The counter is skipped so its own value is not counted against itself; the match ignores
      // letter case.
      if (table.compare(QLatin1String("IDTable.db"), Qt::CaseInsensitive) == 0) continue;
      largest = std::max(largest, MaxKey(folder, table));
    }
  }
  // At least one shipped record must carry a key. If the largest is 1523, the counter must hold
  // 1524 or more.
  EXPECT_GT(largest, 0);
  EXPECT_GT(next, largest);
}

// Every Alpha field of every shipped table stores a value of exactly its width whole and
// refuses one character more.
TEST(ShippedWidths, ValuesOfExactlyTheFieldWidthAreStoredWhole) {
  // Each table is copied into a scratch folder so appended rows never touch the shipped files.
  QTemporaryDir scratch;
  std::vector<std::pair<QString, QString>> tables;  // (folder, file)
  for (const TTableCase& c : kCommonTables) tables.emplace_back(Folder(c), QString::fromLatin1(c.File));
  for (const TTableCase& c : kFieldTables) tables.emplace_back(Folder(c), QString::fromLatin1(c.File));
  // Counts every Alpha field checked across all tables. It also seeds the key of each new row, so
  // keys never collide.
  int checked = 0;
  for (const auto& [folder, file] : tables) {
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(QFile::copy(FindTableFile(folder, file), QDir(scratch.path()).filePath(file)));
    TDatabase database;
    database.SetPath(scratch.path());
    database.Connect();
    TTable table(&database, file);
    table.Open();
    for (const TFieldDef& def : table.FieldDefs()) {
      if (def.DataType != TFieldType::ftAlpha) continue;
      SCOPED_TRACE(def.Name.toStdString());
      // A degree sign first: widths count characters, not bytes.
      const QString whole = QStringLiteral("°") + QString(def.Size - 1, QLatin1Char('W'));
      // The row gets a key of its own unless the field under test is the key.
      TField& key = table.Fields(0);
      // When the field under test is the first field, as with Description in Databases.db, the
      // test string itself becomes the key.
      const bool isKey = key.FieldName() == def.Name;
      // A LongInt key gets 900000 + checked, so the third field checked overall uses 900002. Any
      // other key gets "K" plus the count.
      const QVariant keyValue = isKey ? QVariant(whole)
                                : key.DataType() == TFieldType::ftLongInt ? QVariant(900000 + checked)
                                                                          : QVariant(QStringLiteral("K%1").arg(checked));
      table.Append();
      table.FieldByName(def.Name).SetAsString(whole);
      // One character over the width must throw EDatabaseError. The later read-back shows whether
      // the value set before it survived.
      EXPECT_THROW(table.FieldByName(def.Name).SetAsString(whole + QLatin1Char('X')), EDatabaseError);
      // The key is set after the field under test. A key-typed test field already holds its value.
      if (!isKey) key.SetValue(keyValue);
      ASSERT_NO_THROW(table.Post());
      // Closing and reopening makes the read-back come from the stored file rather than the edit
      // buffer.
      table.Close();
      table.Open();
      // Found again by the first field, which is the key this row was given.
      ASSERT_TRUE(table.Locate(table.Fields(0).FieldName(), keyValue));
      EXPECT_EQ(table.FieldByName(def.Name).AsString(), whole);
      ++checked;
    }
    table.Close();
  }
  // Guards against passing with no Alpha field examined at all.
  EXPECT_GT(checked, 0);
}

// The field of a record that receives a list's value holds the longest value the list can hold.
TEST(ShippedWidths, ListValueFieldsHoldTheLongestValueOfTheirList) {
  // Pairs a record field with the list field whose value is copied into it.
  struct TLink {
    const char* Table;
    const char* Field;
    const char* List;
    const char* ListField;
  };
  const TLink links[] = {
      {"ChemicalApplication.DB", "Chemical", "ChemicalsList.DB", "Chemical"},
      {"ChemicalApplication.DB", "Chemical Group", "ChemicalsList.DB", "Chemical Group"},
      {"ChemicalApplication.DB", "ChemicalRateUnits", "RateUnitsList.db", "Rate Units"},
      {"ChemicalApplication.DB", "Water Volume Units", "VolumePerAreaList.DB", "Volume Per Area"},
      {"ChemicalApplication.DB", "Water Source", "WaterSourceList.db", "Water Source"},
      {"ChemicalApplication.DB", "Registration Number", "ChemicalsList.DB", "Registration Number"},
      {"ChemicalApplication.DB", "Applicator", "ApplicatorsList.DB", "Applicator"},
      {"ChemicalApplication.DB", "Area Units", "FieldSizeUnitsList.db", "Field Size Units"},
      {"ChemicalApplication.DB", "Target Pest", "PestsList.DB", "Pest Species"},
      {"Crops.DB", "Crop", "CropList.db", "Crop"},
      {"Crops.DB", "Variety", "VarietyList.db", "Variety"},
      {"Crops.DB", "Seeding Rate units", "RateUnitsList.db", "Rate Units"},
      {"Crops.DB", "Direction Seeded", "DirectionSeededList.db", "Direction Seeded"},
      {"Crops.DB", "Kernal Weight Units", "WeightUnitsList.db", "Weight Units"},
      {"Crops.DB", "Bushel Weight Units", "WeightUnitsList.db", "Weight Units"},
      {"Fields.DB", "Size Units", "FieldSizeUnitsList.db", "Field Size Units"},
      {"Fertilization.DB", "Fertilizer Type", "FertilizerTypeList.DB", "Fertilizer Type"},
      {"Fertilization.DB", "Rate Units", "RateUnitsList.db", "Rate Units"},
      {"Fertilization.DB", "Fertilization Method", "FertilizationMethodList.DB", "Fertilization Method"},
      {"CropInsurance.DB", "Type of Coverage", "TypeOfCoverageList.DB", "Type of Coverage"},
      {"Pests.DB", "Pest Species", "PestsList.DB", "Pest Species"},
      {"Pests.DB", "Crop Stage", "CropStageList.DB", "Crop Stage"},
      {"CropChecking.DB", "Crop Stage", "CropStageList.DB", "Crop Stage"},
      {"HarvestInformation.db", "Machine Operation", "MachineOperationList.db", "Machine Operation"},
      {"HarvestInformation.db", "Yield Units", "RateUnitsList.db", "Rate Units"},
      {"HarvestInformation.db", "Storage Location", "StorageLocationList.DB", "Storage Location"},
      {"SeedingMachineOperation.DB", "Machine Operation", "MachineOperationList.db", "Machine Operation"},
      {"SummerFallowMachineOperation.DB", "Machine Operation", "MachineOperationList.db", "Machine Operation"},
      {"ChemicalsList.DB", "DefaultUnits", "RateUnitsList.db", "Rate Units"},
      {"FertilizerTypeList.DB", "DefaultUnits", "RateUnitsList.db", "Rate Units"},
  };
  // Reads the width from the table file. The code treats positions above zero as found and returns
  // -1 otherwise.
  const auto sizeOf = [](const QString& folder, const char* table, const char* field) {
    const TTableStructure structure(FindTableFile(folder, QString::fromLatin1(table)));
    const int position = structure.FieldPosition(QString::fromLatin1(field));
    return position > 0 ? structure.Field(position).Size : -1;
  };
  for (const TLink& link : links) {
    SCOPED_TRACE(std::string(link.Table) + "." + link.Field);
    // Link tables named like a list (the two DefaultUnits links) are read from Common; all others
    // are read from the template.
    const QString tableFolder =
        QString::fromLatin1(link.Table).contains(QLatin1String("List")) ? AppPath(QStringLiteral("Common")) : TemplateFolder();
    // For Fields.DB, "Size Units" must be at least as wide as "Field Size Units" in
    // FieldSizeUnitsList.db, which is 10 wide.
    EXPECT_GE(sizeOf(tableFolder, link.Table, link.Field), sizeOf(AppPath(QStringLiteral("Common")), link.List, link.ListField));
  }
}

// Every table is exactly what its definition rows create, in both definition folders.
TEST(ShippedDefinitions, EveryTableIsWhatItsDefinitionRowsCreate) {
  // TblDef describes the template tables and TblDefCommon the common ones; each set is checked
  // against its own folder.
  const struct {
    const char* Definitions;
    QString Folder;
  } sets[] = {{"TblDef", TemplateFolder()}, {"TblDefCommon", AppPath(QStringLiteral("Common"))}};
  for (const auto& set : sets) {
    const QList<TTableDefinition> definitions = ReadTableDefinitions(AppPath(QString::fromLatin1(set.Definitions)));
    QStringList names;
    for (const TTableDefinition& definition : definitions) {
      SCOPED_TRACE(definition.TableName.toStdString());
      names << definition.TableName;
      TFieldDefs expected;
      for (const TFieldDefinitionRow& row : definition.Fields) {
        // Both type mappings agree on every shipped row.
        EXPECT_EQ(ParadoxFieldTypeFromName(row.DataType), FieldTypeFromName(row.DataType));
        EXPECT_NE(FieldTypeFromName(row.DataType), TFieldType::ftUnknown);
        // Built in definition-row order, so the comparison below also checks the order of the
        // fields.
        expected << FieldDefForCreate(row);
      }
      // The first definition index must be named as a primary index by IsPrimaryIndexName.
      ASSERT_FALSE(definition.Indexes.isEmpty());
      EXPECT_TRUE(IsPrimaryIndexName(definition.Indexes.first().IndexName));
      const TTableStructure structure(FindTableFile(set.Folder, definition.TableName));
      EXPECT_EQ(structure.Fields(), expected);
      // The structure update, run over a fresh table, finds every field unchanged.
      for (const TFieldDefinitionRow& row : definition.Fields) {
        const int position = structure.FieldPosition(row.FieldName);
        ASSERT_GT(position, 0);
        // The definition used for updating must equal the shipped field, so an update pass over
        // these tables changes nothing.
        EXPECT_EQ(structure.Field(position), FieldDefForUpdate(row)) << row.FieldName.toStdString();
      }
      TIndexDefs indexes = structure.Indexes();
      TIndexDefs wanted = IndexDefsForCreate(definition.Indexes);
      // Both lists are sorted by name so that index order does not matter to the comparison.
      const auto byName = [](const TIndexDef& a, const TIndexDef& b) { return a.Name < b.Name; };
      std::sort(indexes.begin(), indexes.end(), byName);
      std::sort(wanted.begin(), wanted.end(), byName);
      EXPECT_EQ(indexes, wanted);
    }
    names.sort(Qt::CaseInsensitive);
    // Only the ".db" and ".DB" spellings are listed. Every such file needs a definition, and every
    // definition needs a file.
    QStringList files = QDir(set.Folder).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase);
    EXPECT_EQ(files, names) << set.Definitions;
  }
}

}  // namespace

namespace {

// The catalogue and the report list refuse a second row with the same description or name
// (letter case counts) and take rows that share the other field.
TEST(ShippedKeys, DescriptionsAndReportNamesAreUnique) {
  // Each entry pairs a field that must be unique with a field that may repeat.
  const struct {
    const char* File;
    const char* Key;
    const char* Other;
  } tables[] = {{"Databases.db", "Description", "Database Path"}, {"ReportsList.db", "Report Name", "Report Path"}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.File);
    // Fresh scratch copy per table, so rows added for one table never affect the other.
    QTemporaryDir scratch;
    const QString file = QString::fromLatin1(t.File);
    ASSERT_TRUE(QFile::copy(FindTableFile(AppPath(QStringLiteral("Common")), file), QDir(scratch.path()).filePath(file)));
    TDatabase database;
    database.SetPath(scratch.path());
    database.Connect();
    TTable table(&database, file);
    table.Open();
    // Appends a row and posts it. On failure it expects a key violation and cancels the pending
    // row so the next Append starts clean. Any other exception escapes.
    const auto store = [&](const char* key, const char* other) {
      table.Append();
      table.FieldByName(QString::fromLatin1(t.Key)).SetAsString(QString::fromLatin1(key));
      table.FieldByName(QString::fromLatin1(t.Other)).SetAsString(QString::fromLatin1(other));
      try {
        table.Post();
        return true;
      } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Kind(), EDatabaseError::ekKeyViolation);
        table.Cancel();
        return false;
      }
    };
    // Two rows may share a path.
    EXPECT_TRUE(store("Home Quarter", "/farm/a"));
    EXPECT_TRUE(store("North Land", "/farm/a"));
    // A repeated description or name is refused.
    EXPECT_FALSE(store("Home Quarter", "/farm/b"));
    // Accepted because letter case counts, so this key differs from "Home Quarter".
    EXPECT_TRUE(store("home quarter", "/farm/c"));
    // Three rows hold only if the shipped table starts empty, because the refused row was
    // cancelled.
    EXPECT_EQ(table.RecordCount(), 3);
    table.Close();
  }
}

}  // namespace

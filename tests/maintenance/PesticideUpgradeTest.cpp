// A field database and a common database made before the pesticide record fields existed
// are brought up to date by the structure update, keeping every row and value.
#include <QDir>

#include "MaintenanceFixture.h"
#include "dUpdateDatabases.h"
#include "eDatabase.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"
#include "pTableDefinitions.h"

namespace {

// The fields the pesticide records added, by table.
const QMap<QString, QStringList> kAdded = {
    {QStringLiteral("ChemicalApplication.DB"),
     {"Registration Number", "Applicator", "Area Treated", "Area Units", "Start Time", "End Time", "Target Pest",
      "Total Amount", "REI Ends", "PHI Ends"}},
    {QStringLiteral("ChemicalsList.DB"),
     {"Registration Number", "Active Ingredients", "Restricted Use", "REI Hours", "PHI Days"}},
};
// A table the pesticide records added outright; MakeOldTables leaves it out, so the update has to
// create it.
const QString kApplicators = QStringLiteral("ApplicatorsList.DB");

class PesticideUpgradeTest : public TAppFolderTest {
protected:
  // Builds Old/Field from the TblDef definitions and Old/Common from TblDefCommon, both copied by
  // the base SetUp, then puts one row in each changed table.
  void SetUp() override {
    TAppFolderTest::SetUp();
    FieldFolder = App(QStringLiteral("Old/Field"));
    CommonFolder = App(QStringLiteral("Old/Common"));
    QDir().mkpath(FieldFolder);
    QDir().mkpath(CommonFolder);
    MakeOldTables(App(QStringLiteral("TblDef")), FieldFolder);
    MakeOldTables(App(QStringLiteral("TblDefCommon")), CommonFolder);
    FillOldRows();
  }

  // Every table of the definitions as it was before: without the added fields and lists.
  static void MakeOldTables(const QString& definitions, const QString& folder) {
    // Each definition is taken by value, so removeIf trims only this copy; a table missing from
    // kAdded gets an empty list from value() and is created as defined.
    for (TTableDefinition table : ReadTableDefinitions(definitions)) {
      if (table.TableName == kApplicators) continue;
      const QStringList added = kAdded.value(table.TableName);
      table.Fields.removeIf([&added](const TFieldDefinitionRow& row) { return added.contains(row.FieldName); });
      CreateTableFromDefinition(folder, table);
    }
  }

  // One row with a value in every old field of each changed table.
  void FillOldRows() {
    // Twenty fields, each holding a value, which the test checks as nineteen "|" separators in the
    // row text.
    Insert(FieldFolder, QStringLiteral("ChemicalApplication.DB"),
           {{"Chemical App ID", 20001}, {"Crop ID", 20000}, {"Chemical", "Glyphosate 540"},
            {"Chemical Group", "Group 9 herbicide"}, {"Date Applied", QDate(2023, 5, 20)}, {"Water Volume", 10.0},
            {"Water Volume Units", "gal/ac"}, {"Water Source", "Dugout"}, {"ChemicalRate", 0.5},
            {"ChemicalRateUnits", "L/ac"}, {"CostPerUnit", 6.5}, {"Cost", 3.25}, {"Crop Stand", "Good"},
            {"Soil Moisture", "Fair"}, {"Temperature", 18.0}, {"Temp Units", "°C"}, {"Wind", "10"},
            {"Wind Units", "km/hr"}, {"Rain Amount", 0.0}, {"Rain Amount Units", "mm"}});
    Insert(CommonFolder, QStringLiteral("ChemicalsList.DB"),
           {{"Chemical ID", 1001}, {"Chemical", "Glyphosate 540"}, {"Chemical Group", "Group 9 herbicide"},
            {"CostPerUnit", 6.5}, {"DefaultUnits", "L/ac"}});
  }

  // Opens its own connection on Folder and posts one appended row, setting each named field from
  // its QVariant.
  static void Insert(const QString& folder, const QString& table, const QList<std::pair<const char*, QVariant>>& values) {
    TDatabase database;
    database.SetPath(folder);
    database.Connect();
    TTable t(&database, table);
    t.Open();
    t.Append();
    for (const auto& [field, value] : values) t.FieldByName(QLatin1String(field)).SetValue(value);
    t.Post();
  }

  // Every row of a table, field by field ("name=value").
  static QStringList Rows(const QString& folder, const QString& table) {
    TDatabase database;
    database.SetPath(folder);
    database.Connect();
    TTable t(&database, table);
    t.Open();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList row;
      // Null fields are left out of the text, so fields the update appends, still null on the old
      // row, leave it unchanged and rows read before and after can be compared.
      for (int i = 0; i < t.FieldCount(); ++i)
        if (!t.Fields(i).IsNull()) row << t.Fields(i).FieldName() + u'=' + t.Fields(i).AsString();
      rows << row.join(u'|');
    }
    return rows;
  }

  // Both structure runs of an upgrade; Log gathers their lines (each run replaces the file).
  bool Update() {
    // The file is read into Log after each run, before the next run writes it again; the common
    // run is skipped when the field run fails.
    const QString log = App(QStringLiteral("Old/UpdateLogFile.txt"));
    if (!UpdateDatabaseStructures(App(QStringLiteral("TblDef")), FieldFolder, log)) return false;
    Log += ReadText(log);
    if (!UpdateDatabaseStructures(App(QStringLiteral("TblDefCommon")), CommonFolder, log)) return false;
    Log += ReadText(log);
    return true;
  }

  QString FieldFolder;
  QString CommonFolder;
  QString Log;
};

TEST_F(PesticideUpgradeTest, AddsEveryFieldAndTheListKeepsEveryValueAndASecondRunChangesNothing) {
  const QStringList applicationsBefore = Rows(FieldFolder, QStringLiteral("ChemicalApplication.DB"));
  const QStringList chemicalsBefore = Rows(CommonFolder, QStringLiteral("ChemicalsList.DB"));
  ASSERT_EQ(applicationsBefore.size(), 1);
  ASSERT_EQ(applicationsBefore.first().count(u'|'), 19);  // all twenty old fields hold a value

  ASSERT_TRUE(Update()) << FUI.Texts().join(" | ").toStdString();
  // One line from each changed table and the creation of the applicators list, matched together
  // with their leading spaces.
  for (const QString& line : {"    Add Field, strFieldName = REI Ends", "    Add Field, strFieldName = Restricted Use",
                              "  dmodUpdateDatabases.CreateNewTable: ApplicatorsList.DB"})
    EXPECT_TRUE(Log.contains(line)) << line.toStdString();

  // Each changed table now has exactly the structure a new database gets.
  struct TShape {
    QString Definitions, Folder;
  };
  for (const TShape& shape : {TShape{App(QStringLiteral("TblDef")), FieldFolder},
                              TShape{App(QStringLiteral("TblDefCommon")), CommonFolder}}) {
    for (const TTableDefinition& table : ReadTableDefinitions(shape.Definitions)) {
      // Only the changed tables and the new list are checked; the other tables were built from
      // their definitions unchanged.
      if (!kAdded.contains(table.TableName) && table.TableName != kApplicators) continue;
      SCOPED_TRACE(table.TableName.toStdString());
      const TTableStructure upgraded(FindTableFile(shape.Folder, table.TableName));
      // Field counts must match before the fields are compared one by one.
      ASSERT_EQ(upgraded.FieldCount(), table.Fields.size());
      for (int i = 0; i < table.Fields.size(); ++i) {
        // FieldDefForCreate turns a definition row into the TFieldDef a new table would get; Field
        // is numbered from 1, hence i + 1.
        const TFieldDef expected = FieldDefForCreate(table.Fields[i]);
        const TFieldDef found = upgraded.Field(i + 1);
        EXPECT_EQ(found.Name, expected.Name);
        EXPECT_EQ(found.DataType, expected.DataType) << expected.Name.toStdString();
        EXPECT_EQ(found.Size, expected.Size) << expected.Name.toStdString();
      }
    }
  }
  EXPECT_EQ(Rows(FieldFolder, QStringLiteral("ChemicalApplication.DB")), applicationsBefore);
  EXPECT_EQ(Rows(CommonFolder, QStringLiteral("ChemicalsList.DB")), chemicalsBefore);
  // The new applicators list starts with no rows.
  EXPECT_TRUE(Rows(CommonFolder, kApplicators).isEmpty());

  // The second run finds every field as described.
  Log.clear();
  ASSERT_TRUE(Update());
  // None of the four kinds of change may appear in the second run's log, and the rows stay as they
  // were.
  EXPECT_FALSE(Log.contains(QStringLiteral("Add Field"))) << Log.toStdString();
  EXPECT_FALSE(Log.contains(QStringLiteral("Change Field"))) << Log.toStdString();
  EXPECT_FALSE(Log.contains(QStringLiteral("CreateNewTable"))) << Log.toStdString();
  EXPECT_FALSE(Log.contains(QStringLiteral("Add Secondary Index"))) << Log.toStdString();
  EXPECT_EQ(Rows(FieldFolder, QStringLiteral("ChemicalApplication.DB")), applicationsBefore);
  EXPECT_EQ(Rows(CommonFolder, QStringLiteral("ChemicalsList.DB")), chemicalsBefore);
}

}  // namespace

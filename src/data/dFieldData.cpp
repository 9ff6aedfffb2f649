/*
 * The data module that owns the common and field database connections with their tables and data
 * sources, and the choice of the current field database. Construction gives every table and source
 * its name, connection, order and master link from the kSources and kTables entries through member
 * pointers, then reads the settings and picks a database from the catalogue. OpenDatabaseAtStartUp
 * or OpenDatabase then connect the field database, run the upgrade hook and open the tables.
 * Destruction writes the settings back only if they were read, then closes the tables and
 * disconnects. The rest serves the Field Data screen: record checks, filtering by the current
 * field, and picture file names and copies.
 */
#include "dFieldData.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "dFieldDataScreen.h"
#include "eErrors.h"
#include "eField.h"
#include "pCommon.h"
#include "pRecovery.h"

namespace {

// The source name that most errors of this module are logged under.
const QString kSource = QStringLiteral("DM_FieldData");

// Picks the connection in SetUpTables: cnCommon binds a table to dbCommon (the common folder),
// cnField binds it to dbFieldData (the current field database).
enum TConnection { cnCommon, cnField };

// File, connection, group, order and link of one table object.
struct TTableSetUp {
  // A member pointer, so one constant entry describes that member of whichever instance
  // SetUpTables is running on (resolved with this->*).
  TTable TDM_FieldData::*Table;
  const char* Name;
  const char* File;
  TConnection Connection;
  // Passed to SetTag; every entry has 0 except tblFieldsSearch, which has 3.
  int Group;
  // An empty string means no index is set; SetUpTables tests only the first character.
  const char* IndexName;        // a named secondary index
  const char* IndexFieldNames;  // or an order by fields
  // kNoMaster leaves the table unlinked; otherwise the table follows that data source through
  // MasterFields.
  TDataSource TDM_FieldData::*Master;
  const char* MasterFields;
  // True for the shipped lists; each gets an AfterOpen hook that runs ApplyListDisplay every time
  // it opens.
  bool List;
};

using D = TDM_FieldData;
// A typed null, so the braced entries below can fill the member-pointer field with "no master".
constexpr TDataSource D::*kNoMaster = nullptr;

// In creation order.
const TTableSetUp kTables[] = {
    {&D::tblFields, "tblFields", "Fields.DB", cnField, 0, "", "Field Name", kNoMaster, "", false},
    {&D::tblChemicalsList, "tblChemicalsList", "ChemicalsList.DB", cnCommon, 0, "", "Chemical", kNoMaster, "", true},
    {&D::tblCropList, "tblCropList", "CropList.db", cnCommon, 0, "", "Crop", kNoMaster, "", true},
    {&D::tblFertilizationMethodList, "tblFertilizationMethodList", "FertilizationMethodList.DB", cnCommon, 0, "",
     "Fertilization Method", kNoMaster, "", true},
    {&D::tblFertilizerTypeList, "tblFertilizerTypeList", "FertilizerTypeList.DB", cnCommon, 0, "", "Fertilizer Type",
     kNoMaster, "", true},
    {&D::tblTypeOfCoverageList, "tblTypeOfCoverageList", "TypeOfCoverageList.DB", cnCommon, 0, "",
     "Type of Coverage", kNoMaster, "", true},
    {&D::tblIDTable, "tblIDTable", "IDTable.db", cnCommon, 0, "", "", kNoMaster, "", false},
    {&D::tblOptions, "tblOptions", "Options.db", cnCommon, 0, "", "", kNoMaster, "", false},
    {&D::tblReportsList, "tblReportsList", "ReportsList.db", cnCommon, 0, "", "Report Name", kNoMaster, "", false},
    {&D::tblDatabases, "tblDatabases", "Databases.db", cnCommon, 0, "", "", kNoMaster, "", false},
    {&D::tblPictures, "tblPictures", "FieldPictures.db", cnField, 0, "SI_FieldID", "", &D::datFields, "Field ID",
     false},
    {&D::tblPestsList, "tblPestsList", "PestsList.DB", cnCommon, 0, "", "Pest Species", kNoMaster, "", true},
    {&D::tblCrops, "tblCrops", "Crops.DB", cnField, 0, "SI_Seeding_Date", "", kNoMaster, "", false},
    {&D::tblCropInsurance, "tblCropInsurance", "CropInsurance.DB", cnField, 0, "SI_CropID", "", &D::datCrops,
     "Crop ID", false},
    {&D::tblFertilization, "tblFertilization", "Fertilization.DB", cnField, 0, "SI_CropID", "", &D::datCrops,
     "Crop ID", false},
    {&D::tblSummerFallowMachineOperation, "tblSummerFallowMachineOperation", "SummerFallowMachineOperation.DB",
     cnField, 0, "SI_FieldID", "", &D::datFields, "Field ID", false},
    {&D::tblPrecipitation, "tblPrecipitation", "Precipitation.db", cnField, 0, "SI_FieldID", "", &D::datFields,
     "Field ID", false},
    {&D::tblPests, "tblPests", "Pests.DB", cnField, 0, "SI_CropID", "", &D::datCrops, "Crop ID", false},
    {&D::tblChemicalApplication, "tblChemicalApplication", "ChemicalApplication.DB", cnField, 0, "SI_CropID", "",
     &D::datCrops, "Crop ID", false},
    {&D::tblHarvestInformation, "tblHarvestInformation", "HarvestInformation.db", cnField, 0, "SI_CropID", "",
     &D::datCrops, "Crop ID", false},
    {&D::tblDirectionSeededList, "tblDirectionSeededList", "DirectionSeededList.db", cnCommon, 0, "",
     "Direction Seeded", kNoMaster, "", true},
    {&D::tblSeedingMachineOperation, "tblSeedingMachineOperation", "SeedingMachineOperation.DB", cnField, 0,
     "SI_CropID", "", &D::datCrops, "Crop ID", false},
    {&D::tblVarietyList, "tblVarietyList", "VarietyList.db", cnCommon, 0, "", "Variety", kNoMaster, "", true},
    {&D::tblFieldSizeUnitsList, "tblFieldSizeUnitsList", "FieldSizeUnitsList.db", cnCommon, 0, "",
     "Field Size Units", kNoMaster, "", true},
    {&D::tblRateUnitsList, "tblRateUnitsList", "RateUnitsList.db", cnCommon, 0, "", "Rate Units", kNoMaster, "",
     true},
    {&D::tblMachineOperationList, "tblMachineOperationList", "MachineOperationList.db", cnCommon, 0, "",
     "Machine Operation", kNoMaster, "", true},
    {&D::tblCropChecking, "tblCropChecking", "CropChecking.DB", cnField, 0, "SI_CropID", "", &D::datCrops,
     "Crop ID", false},
    {&D::tblCropStageList, "tblCropStageList", "CropStageList.DB", cnCommon, 0, "", "", kNoMaster, "", true},
    {&D::tblFieldsSearch, "tblFieldsSearch", "Fields.DB", cnField, 3, "", "Field Name", kNoMaster, "", false},
    {&D::tblWeightUnitsList, "tblWeightUnitsList", "WeightUnitsList.db", cnCommon, 0, "", "Weight Units",
     kNoMaster, "", true},
    {&D::tblStorageLocationList, "tblStorageLocationList", "StorageLocationList.DB", cnCommon, 0, "", "",
     kNoMaster, "", true},
    {&D::tblVolumePerAreaList, "tblVolumePerAreaList", "VolumePerAreaList.DB", cnCommon, 0, "", "Volume Per Area",
     kNoMaster, "", true},
    {&D::tblWaterSourceList, "tblWaterSourceList", "WaterSourceList.db", cnCommon, 0, "", "", kNoMaster, "", true},
    {&D::tblFieldComments, "tblFieldComments", "FieldComments.DB", cnField, 0, "SI_FieldID", "", &D::datFields,
     "Field ID", false},
    {&D::tblApplicatorsList, "tblApplicatorsList", "ApplicatorsList.DB", cnCommon, 0, "", "Applicator", kNoMaster, "",
     true},
};

// Pairs each data source with the table it shows; the master links in kTables point at two of
// these sources (datFields, datCrops).
struct TSourceSetUp {
  TDataSource TDM_FieldData::*Source;
  const char* Name;
  TTable TDM_FieldData::*Table;
};

// SetUpTables handles these before the tables, so every source already has its data set when a
// table is linked to it.
const TSourceSetUp kSources[] = {
    {&D::datFields, "datFields", &D::tblFields},
    {&D::datCrops, "datCrops", &D::tblCrops},
    {&D::datPictures, "datPictures", &D::tblPictures},
    {&D::datFieldComments, "datFieldComments", &D::tblFieldComments},
    {&D::datPrecipitation, "datPrecipitation", &D::tblPrecipitation},
    {&D::datSummerFallowMachineOperation, "datSummerFallowMachineOperation", &D::tblSummerFallowMachineOperation},
    {&D::datCropInsurance, "datCropInsurance", &D::tblCropInsurance},
    {&D::datFertilitization, "datFertilitization", &D::tblFertilization},
    {&D::datChemicalApplication, "datChemicalApplication", &D::tblChemicalApplication},
    {&D::datPests, "datPests", &D::tblPests},
    {&D::datCropChecking, "datCropChecking", &D::tblCropChecking},
    {&D::datSeedingMachineOperation, "datSeedingMachineOperation", &D::tblSeedingMachineOperation},
    {&D::datHarvestInformation, "datHarvestInformation", &D::tblHarvestInformation},
    {&D::datReportsList, "datReportsList", &D::tblReportsList},
    {&D::datDatabases, "datDatabases", &D::tblDatabases},
};

// Display of the two priced lists: field, label, width, in the order shown.
struct TListColumn {
  const char* Field;
  const char* Label;
  // Passed as is to SetDisplayWidth.
  int Width;
};
// Also the order ListDisplayFields returns; applied after the generic pass, so these labels and
// widths override the ones taken from field sizes.
const TListColumn kChemicalsColumns[] = {{"Chemical", "Chemical", 20},
                                         {"Chemical Group", "Chemical Group", 10},
                                         {"CostPerUnit", "Cost Per Unit", 10},
                                         {"DefaultUnits", "Default Units", 10},
                                         {"Registration Number", "Registration No.", 12},
                                         {"Active Ingredients", "Active Ingredients", 20},
                                         {"Restricted Use", "Restricted Use", 8},
                                         {"REI Hours", "REI (hours)", 8},
                                         {"PHI Days", "PHI (days)", 8}};
// The same for the fertilizer types: three columns, applied in the same way.
const TListColumn kFertilizerTypeColumns[] = {
    {"Fertilizer Type", "Fertilizer Type", 20}, {"CostPerUnit", "Cost Per Unit", 10}, {"DefaultUnits", "Default Units", 10}};

// A file name that stays inside its folder: no separator, not "." or "..", no NUL.
bool IsPlainFileName(const QString& name) {
  // For example "North" passes, while "", "..", "a/b" and "a\b" are refused.
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace

// SetUpTables must come first: DM_FieldDataCreate opens tblDatabases, which needs the database and
// file name set there.
TDM_FieldData::TDM_FieldData() : TDataModule(QStringLiteral("DM_FieldData")) {
  SetUpTables();
  WireRules();
  DM_FieldDataCreate();
}

TDM_FieldData::~TDM_FieldData() { DM_FieldDataDestroy(); }

void TDM_FieldData::SetUpTables() {
  for (const TSourceSetUp& s : kSources) {
    // Resolves the entry's member pointer against this instance.
    TDataSource& source = this->*s.Source;
    source.setObjectName(QLatin1String(s.Name));
    source.SetDataSet(&(this->*s.Table));
  }
  for (const TTableSetUp& t : kTables) {
    TTable& table = this->*t.Table;
    table.SetName(QLatin1String(t.Name));
    // Only the two connections exist, so anything other than cnCommon goes to the field database.
    table.SetDatabase(t.Connection == cnCommon ? &dbCommon : &dbFieldData);
    table.SetTableName(QLatin1String(t.File));
    table.SetTag(t.Group);
    // The two orders are set independently; each entry fills at most one of them.
    if (*t.IndexName) table.SetIndexName(QLatin1String(t.IndexName));
    if (*t.IndexFieldNames) table.SetIndexFieldNames(QLatin1String(t.IndexFieldNames));
    if (t.Master) {
      // The detail table then follows the current record of datFields or datCrops through the
      // named field.
      table.SetMasterSource(&(this->*t.Master));
      table.SetMasterFields(QLatin1String(t.MasterFields));
    }
    if (t.List) {
      // The hook captures this, so it must not outlive the module; it runs on every open of the
      // list table.
      table.AfterOpen = [this](TTable& opened) { ApplyListDisplay(opened); };
    }
    AddComponent(table);
  }
}

void TDM_FieldData::ApplyListDisplay(TTable& table) {
  // The ID field is hidden; every other field shows under its name, as wide as its size.
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    // For example "Chemical ID" is hidden, while "Chemical" stays visible.
    if (field.FieldName().endsWith(QLatin1String(" ID"))) {
      field.SetVisible(false);
      continue;
    }
    // Only alpha fields with a positive size take their size as their width; other types keep
    // their default width.
    if (field.DataType() == TFieldType::ftAlpha && field.Size() > 0) field.SetDisplayWidth(field.Size());
  }
  // Fields a table lacks are skipped, so a list file without one of these columns still opens.
  auto apply = [&table](const auto& columns) {
    for (const TListColumn& c : columns)
      if (TField* field = table.FindField(QLatin1String(c.Field))) {
        field->SetDisplayLabel(QLatin1String(c.Label));
        field->SetDisplayWidth(c.Width);
      }
  };
  // Compared by address, so the fixed columns go only to these two table members.
  if (&table == &tblChemicalsList) apply(kChemicalsColumns);
  if (&table == &tblFertilizerTypeList) apply(kFertilizerTypeColumns);
}

QStringList TDM_FieldData::ListDisplayFields(const TTable& listTable) const {
  QStringList fields;
  auto fixed = [&fields](const auto& columns) {
    for (const TListColumn& c : columns) fields << QLatin1String(c.Field);
  };
  // The two priced lists always give their fixed columns, even when closed; any other list gives
  // its visible fields only while open, and an empty list when closed.
  if (&listTable == &tblChemicalsList) {
    fixed(kChemicalsColumns);
  } else if (&listTable == &tblFertilizerTypeList) {
    fixed(kFertilizerTypeColumns);
  } else if (listTable.Active()) {
    for (int i = 0; i < listTable.FieldCount(); ++i)
      if (listTable.Fields(i).Visible()) fields << listTable.Fields(i).FieldName();
  }
  return fields;
}

// ---- creation and destruction

void TDM_FieldData::DM_FieldDataCreate() {
  // What an interrupted repair left in the program's own folders is put back before any of
  // their tables is opened.
  RecoverProgramFolders();
  // Without the common folder nothing else can open; the terminate flag is what TStartup reads
  // through TerminateRequested.
  if (!SetDatabasePath(dbCommon, GetCommonFolder())) {
    LogError(QStringLiteral("Error: cannot initialize the common database."), kSource);
    FTerminateRequested = true;
    return;
  }
  try {
    // Only the catalogue is opened here; the remaining tables wait for OpenTables.
    tblDatabases.Open();
    // A restore that a crash interrupted is finished (or undone) before a database is chosen,
    // so the catalogue names only complete folders.
    FinishInterruptedRestore(*this);
    ReadSettings();
    // The fallback runs when the catalogue is empty or the settings name no database or no
    // description.
    if (tblDatabases.IsEmpty() || DatabasePath.isEmpty() || DatabaseDescription.isEmpty()) {
      const QString mainDatabase = QStringLiteral("Main Database");
      bool found = false, chosen = false;
      if (tblDatabases.Locate(QStringLiteral("Description"), mainDatabase, {TLocateMatch::lmExact, true})) {
        found = true;
        DatabaseDescription = tblDatabases.FieldByName(QStringLiteral("Description")).AsString();
        DatabasePath = tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
        // The row is used only if its path names an existing folder; an empty or vanished folder
        // falls through to CreateDatabase.
        chosen = !DatabasePath.isEmpty() && QFileInfo(DatabasePath).isDir();
      }
      // A "Main Database" row whose folder is gone takes the new folder: a second row of
      // that description would be refused by the catalogue.
      if (!chosen && CreateDatabase(mainDatabase, found)) {
        // Read back from the catalogue's current row after CreateDatabase, then saved so that the
        // next start finds it in the settings.
        DatabaseDescription = tblDatabases.FieldByName(QStringLiteral("Description")).AsString();
        DatabasePath = tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
        WriteSettings();
      }
    }
  } catch (...) {
    // Any failure while opening the catalogue or choosing the database ends the program through
    // the terminate flag.
    LogError(QStringLiteral("Error: cannot open the tables."), kSource);
    FTerminateRequested = true;
  }
}

void TDM_FieldData::DM_FieldDataDestroy() {
  // Settings that were never read are not written over the file.
  if (FSettingsRead) WriteSettings();
  SetTablesActive(*this, 0, false);
  try {
    // Disconnect errors are swallowed so that the destructor does not throw.
    dbFieldData.Disconnect();
  } catch (...) {
  }
}

// ---- settings

bool TDM_FieldData::ReadSettings() {
  TACRSettings settings;
  // The values are copied even when reading fails, and FSettingsRead is set either way, so
  // destruction writes them back.
  const bool ok = ::ReadSettings(settings);
  DatabasePath = settings.DatabasePath;
  DatabaseDescription = settings.DatabaseDescription;
  ReportsPath = settings.ReportsPath;
  YearFilter = settings.YearFilter;
  FSettingsRead = true;
  return ok;
}

bool TDM_FieldData::WriteSettings() {
  // The braced order must match the member order of TACRSettings: path, description, reports path,
  // year filter.
  return ::WriteSettings({DatabasePath, DatabaseDescription, ReportsPath, YearFilter});
}

// ---- tables and the current database

bool TDM_FieldData::OpenDatabaseAtStartUp() {
  // Operations a crash interrupted in this database are finished before it is upgraded or shown.
  RecoverDatabaseFolder(DatabasePath);
  // With no hook installed the upgrade is skipped; a hook that returns false ends start-up here,
  // before any connection.
  if (OnUpgradeDatabase && !OnUpgradeDatabase(DatabaseDescription, DatabasePath)) return false;
  if (!SetDatabasePath(dbFieldData, DatabasePath)) {
    LogError(QStringLiteral("Error: cannot initialize the database."), QStringLiteral("Source"));
    return false;
  }
  // The result is not looked at: start-up goes on even if some tables fail to open.
  OpenTables();
  return true;
}

bool TDM_FieldData::OpenTables() {
  try {
    // Group 0 is the same group that destruction closes.
    const bool ok = SetTablesActive(*this, 0, true);
    // The crops follow the current field of the database just opened.
    if (ok) datFieldsDataChange();
    return ok;
  } catch (...) {
    return false;
  }
}

bool TDM_FieldData::OpenDatabase(QString& description, QString& folder) {
  if (description.isEmpty() || folder.isEmpty()) {
    // Either one missing asks the user; description and folder are in/out, so a chosen pair
    // returns to the caller. A cancel returns false.
    if (!UI().SelectDatabase(description, folder)) return false;
  }
  try {
    // \r is the line break in these box texts.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
      WarningBox(QStringLiteral("The following database does not exist:\r\rDescription: ") + description +
                 QStringLiteral("\rDatabase Path: ") + folder +
                 QStringLiteral("\r\rPlease select a different database to open."));
      return false;
    }
    if (!SetDatabasePath(dbFieldData, folder)) {
      LogError(QStringLiteral("Error: cannot initialize the database."), kSource);
      return false;
    }
    // Operations a crash interrupted in this database are finished before it is upgraded or shown.
    RecoverDatabaseFolder(folder);
    // The new choice is stored and written before the upgrade and the opening, so it stays chosen
    // even if those steps fail. Here the upgrade's result is ignored.
    DatabasePath = folder;
    DatabaseDescription = description;
    WriteSettings();
    if (OnUpgradeDatabase) OnUpgradeDatabase(description, folder);
    OpenTables();
    return true;
  } catch (...) {
    return false;
  }
}

// Only the field database is disconnected; the common tables stay open.
bool TDM_FieldData::CloseDatabase() {
  try {
    dbFieldData.Disconnect();
    return true;
  } catch (...) {
    return false;
  }
}

// Both overloads return the path with AddTrailingBackslash applied; the stored DatabasePath keeps
// its own form.
void TDM_FieldData::GetDatabasePath(QString& path) const { path = AddTrailingBackslash(DatabasePath); }

QString TDM_FieldData::GetDatabasePath() const { return AddTrailingBackslash(DatabasePath); }

void TDM_FieldData::GetDatabaseDescription(QString& description) const { description = DatabaseDescription; }

// ---- services of the Field Data screen

bool TDM_FieldData::FieldRecordsExist(bool showMessage) {
  try {
    // Pending edits are posted first, so a field being inserted counts as a record.
    PostTable(tblFields);
    if (!tblFields.IsEmpty()) return true;
    // The message is optional; false is returned either way.
    if (showMessage)
      InformationBox(QStringLiteral(
          "There are no field records in the database.\rPlease insert the appropriate field record then try again."));
    return false;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot determine if there are any field records.\rPlease restart the program "
                            "then try again."),
             kSource);
    return false;
  }
}

bool TDM_FieldData::CropRecordsExist(bool showMessage) {
  try {
    // The field check shows its own message, so this one stops without a second message.
    if (!FieldRecordsExist(showMessage)) return false;
    PostTable(tblCrops);
    // An empty table, or a current crop with no Field ID, counts as no crops.
    if (tblCrops.IsEmpty() || tblCrops.FieldByName(QStringLiteral("Field ID")).IsNull()) {
      if (showMessage)
        InformationBox(QStringLiteral("There are no crop records for the current field.\rPlease insert the "
                                      "appropriate crop record then try again."));
      return false;
    }
    const QString cropField = tblCrops.FieldByName(QStringLiteral("Field ID")).AsString();
    const QString currentField = tblFields.FieldByName(QStringLiteral("Field ID")).AsString();
    // Compared as strings, so a crop row that follows a different field is caught here.
    if (cropField == currentField) return true;
    // A mismatch is logged as an error only when a message is asked for; otherwise it is just
    // false.
    if (showMessage)
      LogError(QStringLiteral("Error: the current crop record is not properly linked to the current field "
                              "record.\rPlease restart the program then try again."),
               kSource);
    return false;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot determine if there are any crop records.\rPlease restart the program "
                            "then try again."),
             kSource);
    return false;
  }
}

QString TDM_FieldData::FieldRestriction() {
  // With no open field table or a null ID the filter uses 0. For example a current Field ID of 42
  // gives "[Field ID] = 42".
  qint64 id = 0;
  if (tblFields.Active()) {
    const TField& fieldID = tblFields.FieldByName(QStringLiteral("Field ID"));
    if (!fieldID.IsNull()) id = fieldID.AsInteger();
  }
  return QStringLiteral("[Field ID] = ") + QString::number(id);
}

void TDM_FieldData::FilterByCurrentField(TTable& table) {
  if (!table.Active() || !tblFields.Active()) return;
  try {
    table.SetFilter(FieldRestriction());
    table.SetFiltered(true);
    // Crops open on their last record and every other table on its first.
    if (&table == &tblCrops)
      table.Last();
    else
      table.First();
  } catch (...) {
    LogError(QStringLiteral("Error: cannot show all the records for the current field."), kSource);
  }
}

// For a field named North the name is folder/North.jpg, then North_1.jpg, North_2.jpg and so on
// until it names no existing file; fileName is filled even when the name check returns false.
bool TDM_FieldData::GetNewPictureFileName(const QString& fieldName, QString& fileName) {
  const QString folder = GetPicturesFolder();
  fileName.clear();
  if (folder.isEmpty()) return false;
  fileName = folder + QLatin1Char('/') + fieldName + QStringLiteral(".jpg");
  for (int n = 1; QFileInfo::exists(fileName); ++n)
    fileName = folder + QLatin1Char('/') + fieldName + QLatin1Char('_') + QString::number(n) + QStringLiteral(".jpg");
  return fieldName.isEmpty() || IsPlainFileName(fieldName);
}

bool TDM_FieldData::CopyPictureFile(const QString& source, const QString& target) {
  const QString folder = GetPicturesFolder();
  if (folder.isEmpty()) return false;
  const QFileInfo info(target);
  // The part after the folder and its separator, checked as one plain name below.
  const QString name = target.mid(folder.size() + 1);
  static const QRegularExpression suffix(QStringLiteral("(_[0-9]+)?\\.jpg$"));
  // The "_n" and ".jpg" ending is stripped before the dot check: "..jpg" leaves ".", which is
  // refused.
  const QString stem = QString(name).remove(suffix);
  if (stem == QLatin1String(".") || stem == QLatin1String("..")) return false;
  // Only a plain name directly in the Pictures folder, and never over an existing file.
  if (!target.startsWith(folder + QLatin1Char('/')) || !IsPlainFileName(name) ||
      QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ||
      info.exists())
    return false;
  // QFile::copy does not overwrite an existing file; the info.exists() check above refuses that
  // case earlier.
  return QFile::copy(source, target);
}

void TDM_FieldData::ShowCurrentPicture(bool force) {
  if (!FScreen) return;
  // Without force, the picture loads only while the Pictures page is showing.
  if (!force && !FScreen->PicturesPageActive()) return;
  QString path;
  // With no open or no non-empty pictures table, LoadPicture gets an empty path.
  if (tblPictures.Active() && !tblPictures.IsEmpty()) path = tblPictures.FieldByName(QStringLiteral("Path")).AsString();
  FScreen->LoadPicture(path);
}

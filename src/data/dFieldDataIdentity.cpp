// Record identity: IDs and defaults of new records, the insert guards, and the
// recovery when a record cannot be stored.
#include <QDateTime>

#include "dFieldData.h"
#include "dFieldDataScreen.h"
#include "eErrors.h"
#include "eField.h"
#include "pCommon.h"

namespace {
// Source name passed with every error logged in this file, so its messages can be told apart from
// those of other modules.
const QString kSource = QStringLiteral("DM_FieldData");
// Stored in the yes/no text columns as the default of new field and crop records.
const QString kNo = QStringLiteral("N");
using D = TDM_FieldData;
}  // namespace

// Attaches every record rule in this file to the tables' hooks and the data sources' change
// signals; until it has run, a new record gets no key, no defaults and no guard.
void TDM_FieldData::WireRules() {
  // Turns a member-function pointer into a callable that captures this, so a table's hook, which
  // only receives the table, still reaches this module's handler.
  auto bind = [this](void (TDM_FieldData::*handler)(TTable&)) {
    return [this, handler](TTable& table) { (this->*handler)(table); };
  };
  // Same wrapping for the three-argument store-failure handlers, which also get the exception and
  // can set the action the table takes next.
  auto bindError = [this](void (TDM_FieldData::*handler)(TTable&, const std::exception&, TDataAction&)) {
    return [this, handler](TTable& table, const std::exception& error, TDataAction& action) {
      (this->*handler)(table, error, action);
    };
  };

  // One row per table whose new records draw their key from the shared ID counter; a null
  // BeforeInsert leaves that table's BeforeInsert hook as it was.
  struct TKeyed {
    TTable& Table;
    void (TDM_FieldData::*AfterInsert)(TTable&);
    void (TDM_FieldData::*BeforeInsert)(TTable&);
  };
  // Rows with a BeforeInsert belong to tables under a field or crop and refuse a new record while
  // no parent exists; tblFields, tblPictures and the lookup lists have no such guard.
  const TKeyed keyed[] = {
      {tblFields, &D::tblFieldsAfterInsert, nullptr},
      {tblCrops, &D::tblCropsAfterInsert, &D::tblCropsBeforeInsert},
      {tblFieldComments, &D::tblFieldCommentsAfterInsert, &D::tblFieldCommentsBeforeInsert},
      {tblPictures, &D::tblPicturesAfterInsert, nullptr},
      {tblPrecipitation, &D::tblPrecipitationAfterInsert, &D::tblPrecipitationBeforeInsert},
      {tblSummerFallowMachineOperation, &D::tblSummerFallowMachineOperationAfterInsert,
       &D::tblSummerFallowMachineOperationBeforeInsert},
      {tblCropInsurance, &D::tblCropInsuranceAfterInsert, &D::tblCropInsuranceBeforeInsert},
      {tblFertilization, &D::tblFertilizationAfterInsert, &D::tblFertilizationBeforeInsert},
      {tblChemicalApplication, &D::tblChemicalApplicationAfterInsert, &D::tblChemicalApplicationBeforeInsert},
      {tblPests, &D::tblPestsAfterInsert, &D::tblPestsBeforeInsert},
      {tblCropChecking, &D::tblCropCheckingAfterInsert, &D::tblCropCheckingBeforeInsert},
      {tblSeedingMachineOperation, &D::tblSeedingMachineOperationAfterInsert,
       &D::tblSeedingMachineOperationBeforeInsert},
      {tblHarvestInformation, &D::tblHarvestInformationAfterInsert, &D::tblHarvestInformationBeforeInsert},
      {tblChemicalsList, &D::tblChemicalsListAfterInsert, nullptr},
      {tblCropList, &D::tblCropListAfterInsert, nullptr},
      {tblFertilizationMethodList, &D::tblFertilizationMethodListAfterInsert, nullptr},
      {tblFertilizerTypeList, &D::tblFertilizerTypeListAfterInsert, nullptr},
      {tblTypeOfCoverageList, &D::tblTypeOfCoverageListAfterInsert, nullptr},
      {tblPestsList, &D::tblPestsListAfterInsert, nullptr},
      {tblDirectionSeededList, &D::tblDirectionSeededListAfterInsert, nullptr},
      {tblVarietyList, &D::tblVarietyListAfterInsert, nullptr},
      {tblFieldSizeUnitsList, &D::tblFieldSizeUnitsListAfterInsert, nullptr},
      {tblRateUnitsList, &D::tblRateUnitsListAfterInsert, nullptr},
      {tblMachineOperationList, &D::tblMachineOperationListAfterInsert, nullptr},
      {tblCropStageList, &D::tblCropStageListAfterInsert, nullptr},
      {tblWeightUnitsList, &D::tblWeightUnitsListAfterInsert, nullptr},
      {tblStorageLocationList, &D::tblStorageLocationListAfterInsert, nullptr},
      {tblVolumePerAreaList, &D::tblVolumePerAreaListAfterInsert, nullptr},
      {tblWaterSourceList, &D::tblWaterSourceListAfterInsert, nullptr},
      {tblApplicatorsList, &D::tblApplicatorsListAfterInsert, nullptr},
  };
  for (const TKeyed& k : keyed) {
    k.Table.AfterInsert = bind(k.AfterInsert);
    if (k.BeforeInsert) k.Table.BeforeInsert = bind(k.BeforeInsert);
    // Every keyed table shares the fields table's store-failure handler, since for all of them a
    // taken key has the same cause and the same repair of the shared counter.
    k.Table.OnPostError = bindError(&D::tblFieldsPostError);
  }
  // A store failure in the reports list is handled as a clash of report names rather than of IDs.
  tblReportsList.OnPostError = bindError(&D::tblReportsListPostError);
  tblDatabases.BeforePost = bind(&D::tblDatabasesBeforePost);
  tblDatabases.OnPostError = bindError(&D::tblDatabasesPostError);

  // Only these five tables compute values on store; the others are stored as typed.
  tblFields.BeforePost = bind(&D::tblFieldsBeforePost);
  tblCrops.BeforePost = bind(&D::tblCropsBeforePost);
  tblFertilization.BeforePost = bind(&D::tblFertilizationBeforePost);
  tblChemicalApplication.BeforePost = bind(&D::tblChemicalApplicationBeforePost);
  tblHarvestInformation.BeforePost = bind(&D::tblHarvestInformationBeforePost);
  // Only fields and crops cascade their deletion into the tables below them.
  tblFields.BeforeDelete = bind(&D::tblFieldsBeforeDelete);
  tblCrops.BeforeDelete = bind(&D::tblCropsBeforeDelete);

  // Each data source is the connection's context object, so Qt drops the connection when that
  // source is destroyed.
  QObject::connect(&datFields, &TDataSource::RecordChanged, &datFields, [this] { datFieldsDataChange(); });
  QObject::connect(&datCrops, &TDataSource::RecordChanged, &datCrops, [this] { datCropsDataChange(); });
  QObject::connect(&datPictures, &TDataSource::RecordChanged, &datPictures, [this] { datPicturesDataChange(); });
}

// ---- the insert sequence

void TDM_FieldData::InsertRecordDefaults(TTable& table, const QString& keyField, TTable* parent,
                                         const QString& parentField, const QString& message,
                                         const std::function<void(TTable&)>& defaults,
                                         void (IFieldDataScreen::*focus)()) {
  // The zero-ID case is raised after the try block, so the catch does not log the same message a
  // second time.
  bool failed = false;
  try {
    table.Edit();
    // Every call draws from the same counter in tblIDTable, so keys of all tables come from one
    // sequence; a result of 0 is taken as failure.
    const int id = GetNextID(tblIDTable, QStringLiteral("ID"));
    if (id == 0) {
      failed = true;
    } else {
      // The key is set before the parent key, the defaults and the focus, so a later failure still
      // aborts a record that already carries its ID.
      table.FieldByName(keyField).SetAsInteger(id);
      // Copies the parent's current key; a crop inserted while field 12 is current gets Field ID
      // 12, because parentField names the column in both tables.
      if (parent) table.FieldByName(parentField).SetAsInteger(parent->FieldByName(parentField).AsInteger());
      // Defaults run after the keys, so a defaults callback can rely on the new record's parent
      // key already being set.
      if (defaults) defaults(table);
      // Focus moves only when a screen is attached; with no screen the record is still created
      // with its key and defaults.
      if (focus && FScreen) (FScreen->*focus)();
    }
  } catch (...) {
    // Any exception, including one from the defaults callback or the focus call, ends the insert
    // with the caller's message.
    LogError(message, kSource);
    throw EAbort();  // the table drops the new record
  }
  if (failed) {
    LogError(message, kSource);
    throw EAbort();
  }
}

// Lookup lists have no parent, defaults or focus: a new row only gets its key.
void TDM_FieldData::ListInsert(TTable& table, const QString& keyField, const QString& message) {
  InsertRecordDefaults(table, keyField, nullptr, QString(), message, nullptr, nullptr);
}

// A new field starts as not leased and stamped with the moment of entry, then focus moves to its
// name.
void TDM_FieldData::tblFieldsAfterInsert(TTable& table) {
  InsertRecordDefaults(
      table, QStringLiteral("Field ID"), nullptr, QString(), QStringLiteral("Error: cannot insert a new field record."),
      [](TTable& t) {
        t.FieldByName(QStringLiteral("Leased")).SetAsString(kNo);
        t.FieldByName(QStringLiteral("Date Entered")).SetAsDateTime(QDateTime::currentDateTime());
      },
      &IFieldDataScreen::FocusFieldName);
}

// A crop takes the Field ID of the current field and starts with straw removed, grain dried and
// grain aerated all set to "N".
void TDM_FieldData::tblCropsAfterInsert(TTable& table) {
  InsertRecordDefaults(
      table, QStringLiteral("Crop ID"), &tblFields, QStringLiteral("Field ID"),
      QStringLiteral("Error: cannot insert a new crop record."),
      [](TTable& t) {
        t.FieldByName(QStringLiteral("Date Entered")).SetAsDateTime(QDateTime::currentDateTime());
        t.FieldByName(QStringLiteral("Straw Removed")).SetAsString(kNo);
        t.FieldByName(QStringLiteral("Grain Dried")).SetAsString(kNo);
        t.FieldByName(QStringLiteral("Grain Aerated")).SetAsString(kNo);
      },
      &IFieldDataScreen::FocusCrop);
}

// Comments hang under the current field; focus goes to the comment date.
void TDM_FieldData::tblFieldCommentsAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Field Comments ID"), &tblFields, QStringLiteral("Field ID"),
                       QStringLiteral("Error: cannot insert a new field comments record."), nullptr,
                       &IFieldDataScreen::FocusFieldCommentsDate);
}

// Pictures take the current field's key but no defaults, and focus is not moved.
void TDM_FieldData::tblPicturesAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Picture ID"), &tblFields, QStringLiteral("Field ID"),
                       QStringLiteral("Error: cannot insert a new picture."), nullptr, nullptr);
}

void TDM_FieldData::tblPrecipitationAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Precipitation ID"), &tblFields, QStringLiteral("Field ID"),
                       QStringLiteral("Error: cannot insert a new precipitation record."), nullptr, nullptr);
}

void TDM_FieldData::tblSummerFallowMachineOperationAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Summer Fallow ID"), &tblFields, QStringLiteral("Field ID"),
                       QStringLiteral("Error: cannot insert a new summer fallow record."), nullptr, nullptr);
}

// From here on, the detail records hang under the current crop and take its Crop ID.
void TDM_FieldData::tblCropInsuranceAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Crop Insurance ID"), &tblCrops, QStringLiteral("Crop ID"),
                       QStringLiteral("Error: cannot insert a new insurance record."), nullptr, nullptr);
}

void TDM_FieldData::tblFertilizationAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Fertilization ID"), &tblCrops, QStringLiteral("Crop ID"),
                       QStringLiteral("Error: cannot insert a new fertilization record."), nullptr, nullptr);
}

// The area treated starts as the whole of the crop's field.
void TDM_FieldData::tblChemicalApplicationAfterInsert(TTable& table) {
  InsertRecordDefaults(
      table, QStringLiteral("Chemical App ID"), &tblCrops, QStringLiteral("Crop ID"),
      QStringLiteral("Error: cannot insert a chemical application information record."),
      [this](TTable& t) {
        // Copies the size only when the current field row is the crop's own field; a crop with
        // Field ID 7 while tblFields shows field 9 gets no area. A closed or empty fields table
        // gives none either.
        if (!tblFields.Active() || tblFields.IsEmpty() ||
            tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger() !=
                tblCrops.FieldByName(QStringLiteral("Field ID")).AsInteger())
          return;
        const TField& size = tblFields.FieldByName(QStringLiteral("Size"));
        const TField& units = tblFields.FieldByName(QStringLiteral("Size Units"));
        // A null size or unit leaves the new record's column untouched rather than writing a zero
        // or empty value.
        if (!size.IsNull()) t.FieldByName(QStringLiteral("Area Treated")).SetAsFloat(size.AsFloat());
        if (!units.IsNull()) t.FieldByName(QStringLiteral("Area Units")).SetAsString(units.AsString());
      },
      nullptr);
}

void TDM_FieldData::tblPestsAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Pest ID"), &tblCrops, QStringLiteral("Crop ID"),
                       QStringLiteral("Error: cannot insert a new pest record."), nullptr, nullptr);
}

void TDM_FieldData::tblCropCheckingAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Crop Checking ID"), &tblCrops, QStringLiteral("Crop ID"),
                       QStringLiteral("Error: cannot insert a new crop checking record."), nullptr, nullptr);
}

void TDM_FieldData::tblSeedingMachineOperationAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Seeding Machine Op ID"), &tblCrops, QStringLiteral("Crop ID"),
                       QStringLiteral("Error: cannot insert a seeding record."), nullptr, nullptr);
}

void TDM_FieldData::tblHarvestInformationAfterInsert(TTable& table) {
  InsertRecordDefaults(table, QStringLiteral("Harvest ID"), &tblCrops, QStringLiteral("Crop ID"),
                       QStringLiteral("Error: cannot insert a harvest record."), nullptr, nullptr);
}

// Works like the other lists, but a new chemical also starts as not restricted.
void TDM_FieldData::tblChemicalsListAfterInsert(TTable& table) {
  InsertRecordDefaults(
      table, QStringLiteral("Chemical ID"), nullptr, QString(), QStringLiteral("Error: cannot insert a new chemical record."),
      [](TTable& t) { t.FieldByName(QStringLiteral("Restricted Use")).SetAsBoolean(false); }, nullptr);
}

// The remaining lists differ only in key column and message.
void TDM_FieldData::tblCropListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Crop List ID"), QStringLiteral("Error: cannot insert a new crop type record."));
}

void TDM_FieldData::tblFertilizationMethodListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Fertilization Method ID"),
             QStringLiteral("Error: cannot insert a new fertilization method record."));
}

void TDM_FieldData::tblFertilizerTypeListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Fertilizer Type ID"),
             QStringLiteral("Error: cannot insert a new fertilizer type record."));
}

void TDM_FieldData::tblTypeOfCoverageListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Type of Coverage ID"),
             QStringLiteral("Error: cannot insert a new \"type of coverage\" record."));
}

void TDM_FieldData::tblPestsListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Pest Species ID"), QStringLiteral("Error: cannot insert a new pest species record."));
}

void TDM_FieldData::tblDirectionSeededListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Direction Seeded ID"),
             QStringLiteral("Error: cannot insert a new \"direction seeded\" record."));
}

void TDM_FieldData::tblVarietyListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Variety ID"), QStringLiteral("Error: cannot insert a new variety record."));
}

void TDM_FieldData::tblFieldSizeUnitsListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Field Size Units ID"),
             QStringLiteral("Error: cannot insert a new field size unit record."));
}

void TDM_FieldData::tblRateUnitsListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Rate Units ID"), QStringLiteral("Error: cannot insert a new rate units record."));
}

void TDM_FieldData::tblMachineOperationListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Machine Operation ID"),
             QStringLiteral("Error: cannot insert a new machine operation record."));
}

void TDM_FieldData::tblCropStageListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Crop Stage ID"), QStringLiteral("Error: cannot insert a new crop stage list record."));
}

void TDM_FieldData::tblWeightUnitsListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Weight Units ID"), QStringLiteral("Error: cannot insert a new weight units record."));
}

void TDM_FieldData::tblStorageLocationListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Storage Location ID"),
             QStringLiteral("Error: cannot insert a new storage location record."));
}

void TDM_FieldData::tblVolumePerAreaListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Volume Per Area ID"),
             QStringLiteral("Error: cannot insert a new volume/area record."));
}

void TDM_FieldData::tblWaterSourceListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Water Source ID"), QStringLiteral("Error: cannot insert a new water source record."));
}

void TDM_FieldData::tblApplicatorsListAfterInsert(TTable& table) {
  ListInsert(table, QStringLiteral("Applicator ID"), QStringLiteral("Error: cannot insert a new applicator record."));
}

// ---- insert guards

namespace {
// The abort stops the insert before it starts, so AfterInsert never runs and no ID is drawn.
void RefuseUnless(bool allowed) {
  if (!allowed) throw EAbort();
}
}  // namespace

// Detail records of a field cannot be started while no field record exists.
void TDM_FieldData::tblCropsBeforeInsert(TTable&) { RefuseUnless(FieldRecordsExist(true)); }
void TDM_FieldData::tblFieldCommentsBeforeInsert(TTable&) { RefuseUnless(FieldRecordsExist(true)); }
void TDM_FieldData::tblPrecipitationBeforeInsert(TTable&) { RefuseUnless(FieldRecordsExist(true)); }
void TDM_FieldData::tblSummerFallowMachineOperationBeforeInsert(TTable&) { RefuseUnless(FieldRecordsExist(true)); }
// Detail records of a crop cannot be started while no crop record exists.
void TDM_FieldData::tblCropInsuranceBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }
void TDM_FieldData::tblFertilizationBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }
void TDM_FieldData::tblChemicalApplicationBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }
void TDM_FieldData::tblPestsBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }
void TDM_FieldData::tblCropCheckingBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }
void TDM_FieldData::tblSeedingMachineOperationBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }
void TDM_FieldData::tblHarvestInformationBeforeInsert(TTable&) { RefuseUnless(CropRecordsExist(true)); }

// ---- store failures

void TDM_FieldData::tblFieldsPostError(TTable& table, const std::exception& error, TDataAction& action) {
  // Only a key that is taken already can come from a counter that fell behind. Any other
  // cause (a value too long, a locked file) is not mended by the repair: the user is told
  // and keeps what was typed.
  const auto* storageError = dynamic_cast<const EDatabaseError*>(&error);
  // An exception that is not a database error is treated as a taken key too, so it also triggers
  // the counter repair.
  const bool keyTaken = !storageError || storageError->Kind() == EDatabaseError::ekKeyViolation;
  // Repairs the counter in IDTable.db; only when the repair succeeds is the typed record
  // cancelled, so the user starts the insert again and draws a fresh ID.
  if (keyTaken && UpdateMaxID(GetDatabasePath(), GetCommonFolder(), QStringLiteral("IDTable.db"), QStringLiteral("ID"))) {
    LogError(QStringLiteral("An error occurred when trying to save the current record.\r\nThis error was corrected "
                            "so please try again."),
             kSource);
    // Cancelling here discards what was typed; in the other branch the record stays in editing.
    table.Cancel();
  } else {
    // The table's name is added so the log shows which dataset refused the record.
    LogError(QStringLiteral("Error: cannot insert a new record into the following dataset: ") + table.Name(),
             kSource);
  }
  // The store is abandoned in both branches; it is not tried again.
  action = TDataAction::daAbort;
}

// Any store failure here is taken to be a report name already in use.
void TDM_FieldData::tblReportsListPostError(TTable& table, const std::exception&, TDataAction& action) {
  // The reports list is opened when it is closed, before the user is asked for a new name.
  if (!tblReportsList.Active()) tblReportsList.Open();
  InformationBox(QStringLiteral("The report name is already used.\rPlease enter a unique report description."));
  QString name;
  // Closing the input box without confirming abandons the store, and the record keeps the
  // duplicate name.
  if (!UI().InputBox(QStringLiteral("Report Name"), QStringLiteral("Please enter brief description of the report:"),
                     name)) {
    action = TDataAction::daAbort;
    return;
  }
  // A blank name is refused outright instead of asking again.
  if (name.isEmpty()) {
    InformationBox(QStringLiteral("The report name cannot be blank."));
    action = TDataAction::daAbort;
    return;
  }
  table.FieldByName(QStringLiteral("Report Name")).SetAsString(name);
  // The new name is written into the record, and the table is asked to store it again; should that
  // name clash too, this handler runs once more.
  action = TDataAction::daRetry;
}

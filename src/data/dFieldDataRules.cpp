// Record rules: values computed on store, the cascading deletions of fields and
// crops, and the views kept in step with the current field, crop and picture.
#include <map>
#include <memory>

#include <QDateTime>

#include "dFieldData.h"
#include "dFieldDataScreen.h"
#include "eField.h"
#include "eQuery.h"
#include "eTransaction.h"
#include "pCommon.h"
#include "pCommonDB.h"

// The deletions of one field or crop: every file is locked and changed inside its own
// transaction, and nothing is committed until every deletion has run. A failure anywhere
// rolls every file back, so either all of the records go or none does.
class TDeletionBatch {
public:
  explicit TDeletionBatch(TDatabase& database) : FDatabase(database) {}

  bool Delete(const QString& tableName, const TSqlExpr& condition) {
    try {
      auto& transaction = FFiles[tableName.toLower()];
      if (!transaction) {
        auto begun = std::make_unique<TMultiFileTransaction>(FDatabase, QStringList{tableName});
        begun->Begin();
        transaction = std::move(begun);
      }
      return DeleteRecords(*transaction, tableName, condition);
    } catch (...) {
      return false;
    }
  }

  bool Commit() {
    try {
      for (auto& [name, transaction] : FFiles) transaction->Commit();
      return true;
    } catch (...) {
      return false;
    }
  }

private:
  TDatabase& FDatabase;
  std::map<QString, std::unique_ptr<TMultiFileTransaction>> FFiles;
};

namespace {

const QString kSource = QStringLiteral("DM_FieldData");

struct TCropDetail {
  const char* File;
  const char* Message;
};

const TCropDetail kCropDetails[] = {
    {"SeedingMachineOperation.db", "Error: cannot delete the Seeding Machine Operation records"},
    {"CropInsurance.DB", "Error: cannot delete the Crop Insurance records"},
    {"Fertilization.db", "Error: cannot delete the Fertilization records"},
    {"ChemicalApplication.db", "Error: cannot delete the Chemical Application records"},
    {"CropChecking.db", "Error: cannot delete the Crop Checking records"},
    {"Pests.db", "Error: cannot delete the Pest records"},
    {"HarvestInformation.db", "Error: cannot delete the Harvest records"},
    {"Disposals.db", "Error: cannot delete the Disposal records"},
};

// The last steps of a field's deletion: file and message.
const TCropDetail kFieldDetails[] = {
    {"Crops.DB", "Error: cannot delete the crop records for the current field record.\r"},
    {"SummerFallowMachineOperation.DB", "Error: cannot delete the summer fallow records for the current field record.\r"},
    {"Precipitation.db", "Error: cannot delete the precipitation records for the current field record.\r"},
    {"FieldPictures.db", "Error: cannot delete the picture records for the current field record.\r"},
};

qint64 IDFromText(const QString& text) {
  bool ok = false;
  const qint64 id = text.trimmed().toLongLong(&ok);
  return ok ? id : 0;
}

// The tables whose rows a cascading deletion may have removed behind their views.
void RefreshViews(std::initializer_list<TTable*> tables) {
  for (TTable* table : tables) {
    try {
      if (table->Active() && table->State() == TTableState::dsBrowse) table->Refresh();
    } catch (...) {
    }
  }
}

}  // namespace

// ---- values computed on store

void TDM_FieldData::ModificationStamp(TTable& table, bool seedingDate) {
  try {
    if (seedingDate) {
      const TField& date = table.FieldByName(QStringLiteral("Seeding Date"));
      TField& text = table.FieldByName(QStringLiteral("SeedingDateString"));
      if (date.IsNull()) text.Clear();
      else text.SetAsString(SeedingDateString(date.AsDateTime().date()));
    }
    table.FieldByName(QStringLiteral("Date Last Modified")).SetAsDateTime(QDateTime::currentDateTime());
  } catch (...) {
    LogError(QStringLiteral("Error: cannot update the Date Last Modified field."), kSource);
    table.Cancel();
    throw EAbort();
  }
}

void TDM_FieldData::tblFieldsBeforePost(TTable& table) { ModificationStamp(table, false); }

void TDM_FieldData::tblCropsBeforePost(TTable& table) { ModificationStamp(table, true); }

namespace {
void Cost(TTable& table, const QString& rateField) {
  const TField& rate = table.FieldByName(rateField);
  const TField& price = table.FieldByName(QStringLiteral("CostPerUnit"));
  if (rate.IsNull() || price.IsNull()) return;
  table.FieldByName(QStringLiteral("Cost")).SetAsFloat(rate.AsFloat() * price.AsFloat());
}
}  // namespace

void TDM_FieldData::tblFertilizationBeforePost(TTable& table) { Cost(table, QStringLiteral("Rate")); }

void TDM_FieldData::tblChemicalApplicationBeforePost(TTable& table) { Cost(table, QStringLiteral("ChemicalRate")); }

// ---- cascading deletions

bool TDM_FieldData::DeleteCropData(TDeletionBatch& batch, qint64 cropID, QString& errorText) {
  const TSqlExpr condition = ParentCondition(QStringLiteral("Crop ID"), cropID);
  for (const TCropDetail& detail : kCropDetails) {
    errorText = QLatin1String(detail.Message);
    if (!batch.Delete(QLatin1String(detail.File), condition)) return false;
  }
  errorText.clear();
  return true;
}

bool TDM_FieldData::DeleteFieldCropData(TDeletionBatch& batch, qint64 fieldID, QString& errorText) {
  try {
    QList<std::pair<qint64, QString>> crops;
    {
      TQuery query(dbFieldData);
      TSelectStatement select;
      select.From(QStringLiteral("Crops.DB"))
          .Column(QStringLiteral("Crop ID"))
          .Column(QStringLiteral("Crop"))
          .Filter(ParentCondition(QStringLiteral("Field ID"), fieldID))
          .Order(TSqlExpr::Field(QStringLiteral("Crop ID")));
      query.Open(select);
      for (; !query.Eof(); query.Next())
        crops.append({query.Value(QStringLiteral("Crop ID")).toLongLong(), query.AsString(QStringLiteral("Crop"))});
      query.Close();
    }
    for (const auto& [cropID, crop] : crops) {
      QString cropError;
      if (!DeleteCropData(batch, cropID, cropError)) {
        errorText = QStringLiteral("Cannot delete the crop information for \rcrop: \"") + crop +
                    QStringLiteral("\"\r") + cropError;
        return false;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool TDM_FieldData::DeleteCropData(const QString& cropID, QString& errorText) {
  TDeletionBatch batch(dbFieldData);
  if (!DeleteCropData(batch, IDFromText(cropID), errorText)) return false;
  if (!batch.Commit()) return false;
  RefreshViews({&tblSeedingMachineOperation, &tblCropInsurance, &tblFertilization, &tblChemicalApplication,
                &tblCropChecking, &tblPests, &tblHarvestInformation});
  return true;
}

bool TDM_FieldData::DeleteFieldCropData(const QString& fieldID, QString& errorText) {
  TDeletionBatch batch(dbFieldData);
  if (!DeleteFieldCropData(batch, IDFromText(fieldID), errorText)) return false;
  if (!batch.Commit()) return false;
  RefreshViews({&tblSeedingMachineOperation, &tblCropInsurance, &tblFertilization, &tblChemicalApplication,
                &tblCropChecking, &tblPests, &tblHarvestInformation});
  return true;
}

void TDM_FieldData::tblFieldsBeforeDelete(TTable& table) {
  if (!ConfirmBox(QStringLiteral("If you delete the current field record, you will be deleting all the information "
                                 "for the current field e.g. summer fallow, seeding, crop insurance, harvest records, "
                                 "etc.\r\rAre you sure?"))) {
    InformationBox(QStringLiteral("The current field information has not been deleted as requested."));
    throw EAbort();
  }
  auto fail = [](const QString& message) {
    LogError(message, kSource);
    throw EAbort();
  };
  const qint64 fieldID = IDFromText(table.FieldByName(QStringLiteral("Field ID")).AsString());
  const TSqlExpr condition = ParentCondition(QStringLiteral("Field ID"), fieldID);
  TDeletionBatch batch(dbFieldData);
  if (!batch.Delete(QStringLiteral("FieldComments.db"), condition))
    fail(QStringLiteral("Error: cannot delete the comments for the current field record.\r"));
  QString errorText;
  if (!DeleteFieldCropData(batch, fieldID, errorText))
    fail(QStringLiteral("Error: cannot delete the crop data for current field record.\r") + errorText);
  for (const TCropDetail& detail : kFieldDetails)
    if (!batch.Delete(QLatin1String(detail.File), condition)) fail(QLatin1String(detail.Message));
  if (!batch.Commit()) fail(QStringLiteral("Error: cannot delete the records of the current field record.\r"));
  // The field's own record is deleted by the table after this rule; its detail views
  // follow the move that the deletion makes.
  RefreshViews({&tblCrops, &tblFieldComments, &tblPictures, &tblSummerFallowMachineOperation, &tblPrecipitation});
}

void TDM_FieldData::tblCropsBeforeDelete(TTable& table) {
  if (!ConfirmBox(QStringLiteral("If you delete the current crop record, you will be deleting all the information "
                                 "for the current crop e.g. seeding, crop insurance, harvest records, etc.\r\rAre "
                                 "you sure?"))) {
    InformationBox(QStringLiteral("The current crop information has not been deleted as requested."));
    throw EAbort();
  }
  QString errorText;
  TDeletionBatch batch(dbFieldData);
  if (!DeleteCropData(batch, IDFromText(table.FieldByName(QStringLiteral("Crop ID")).AsString()), errorText) ||
      !batch.Commit()) {
    LogError(errorText.isEmpty() ? QStringLiteral("Error: cannot delete the records of the current crop record.")
                                 : errorText,
             kSource);
    throw EAbort();
  }
}

// ---- views kept in step

void TDM_FieldData::datFieldsDataChange() {
  if (!FScreen || FieldScreenLoading || tblFields.State() != TTableState::dsBrowse) return;
  FilterByCurrentField(tblCrops);
}

void TDM_FieldData::datCropsDataChange() {
  if (!FScreen || FieldScreenLoading || tblCrops.State() != TTableState::dsBrowse) return;
  FScreen->SetPriorCropEnabled(!tblCrops.Bof());
  FScreen->SetNextCropEnabled(!tblCrops.Eof());
}

void TDM_FieldData::datPicturesDataChange() {
  if (FieldScreenLoading || tblPictures.State() != TTableState::dsBrowse) return;
  ShowCurrentPicture(false);
}

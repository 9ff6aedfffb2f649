// Record rules: values computed on store, the cascading deletions of fields and
// crops, and the views kept in step with the current field, crop and picture.
#include <map>
#include <memory>

#include <QDateTime>

#include "dFieldData.h"
#include "dFieldDataScreen.h"
#include "dRecordRules.h"
#include "eField.h"
#include "eQuery.h"
#include "eTransaction.h"
#include "pCommon.h"
#include "pCommonDB.h"
#include "pRecovery.h"
#include "pShortDate.h"

// The deletions of one field or crop: every file is locked and changed inside its own
// transaction, and nothing is committed until every deletion has run. A failure before the
// commit rolls every file back, so either all of the records go or none does. The commits
// of the files follow one another; the deletion is recorded before the first of them
// (pRecovery.h), so that a crash between two of them is finished at the next opening.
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
      FFiles.clear();
      return true;
    } catch (...) {
      Rollback();
      return false;
    }
  }

  // Rolls back every file not committed yet and lets the files go.
  void Rollback() { FFiles.clear(); }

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
    {"FieldBoundaries.DB", "Error: cannot delete the boundary of the current field record.\r"},
};

qint64 IDFromText(const QString& text) {
  bool ok = false;
  const qint64 id = text.trimmed().toLongLong(&ok);
  return ok ? id : 0;
}

// The crops of a field: (Crop ID, Crop), by Crop ID.
QList<std::pair<qint64, QString>> CropsOfField(TDatabase& database, qint64 fieldID) {
  QList<std::pair<qint64, QString>> crops;
  TQuery query(database);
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
  return crops;
}

// Every deletion of a recorded field or crop deletion, into Batch. Tables missing from the
// folder are passed over when SkipMissing is set (they hold nothing to delete).
bool AddRecordedDeletions(TDatabase& database, TDeletionBatch& batch, const TPendingDeletion& deletion,
                          bool skipMissing) {
  auto remove = [&](const char* file, const TSqlExpr& condition) {
    if (skipMissing && !database.TableExists(QLatin1String(file))) return true;
    return batch.Delete(QLatin1String(file), condition);
  };
  auto removeCrop = [&](qint64 crop) {
    const TSqlExpr condition = ParentCondition(QStringLiteral("Crop ID"), crop);
    for (const TCropDetail& detail : kCropDetails)
      if (!remove(detail.File, condition)) return false;
    return true;
  };
  if (deletion.Kind == TPendingDeletion::pdCrop)
    return removeCrop(deletion.ID) && remove("Crops.DB", ParentCondition(QStringLiteral("Crop ID"), deletion.ID));
  // The crops recorded, and any the field still has.
  QList<qint64> crops = deletion.Crops;
  if (!skipMissing || database.TableExists(QStringLiteral("Crops.DB")))
    for (const auto& [crop, name] : CropsOfField(database, deletion.ID))
      if (!crops.contains(crop)) crops << crop;
  for (qint64 crop : crops)
    if (!removeCrop(crop)) return false;
  const TSqlExpr condition = ParentCondition(QStringLiteral("Field ID"), deletion.ID);
  if (!remove("FieldComments.db", condition)) return false;
  for (const TCropDetail& detail : kFieldDetails)
    if (!remove(detail.File, condition)) return false;
  return remove("Fields.DB", condition);
}

// How a deletion's commit ended.
enum TCommitOutcome { coDone, coRefused, coReported };

// Records the deletion, commits every file of the batch and removes the record. Should a
// commit fail, the deletion is run once more from its record; when that fails too it has
// been reported and the record stays for the next opening.
TCommitOutcome CommitDeletion(TDatabase& database, TDeletionBatch& batch, const TPendingDeletion& deletion) {
  const QString folder = database.Path();
  if (!WritePendingDeletion(folder, deletion)) return coRefused;  // nothing was committed
  if (!batch.Commit()) {
    TDeletionBatch again(database);
    if (!AddRecordedDeletions(database, again, deletion, true) || !again.Commit()) {
      again.Rollback();
      LogError(QStringLiteral("Error: cannot delete the records of the current ") +
                   (deletion.Kind == TPendingDeletion::pdField ? QStringLiteral("field") : QStringLiteral("crop")) +
                   QStringLiteral(" record.\rThe deletion is finished the next time the database is opened."),
               kSource);
      return coReported;
    }
  }
  RemovePendingDeletion(folder);
  return coDone;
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

void TDM_FieldData::tblFertilizationBeforePost(TTable& table) { WorkOutCost(table, QStringLiteral("Rate")); }

void TDM_FieldData::tblChemicalApplicationBeforePost(TTable& table) {
  WorkOutCost(table, QStringLiteral("ChemicalRate"));
  WorkOutApplication(table, ChemicalIntervals(dbCommon, table.FieldByName(QStringLiteral("Chemical")).AsString()));
}

void TDM_FieldData::tblHarvestInformationBeforePost(TTable& table) {
  const QDate harvested = table.FieldByName(QStringLiteral("Date")).Value().toDate();
  if (!harvested.isValid()) return;
  TPreHarvestInterval interval;
  if (!LatestPreHarvestInterval(dbFieldData, table.FieldByName(QStringLiteral("Crop ID")).AsInteger(), interval) ||
      harvested >= interval.Ends)
    return;
  if (!ConfirmBox(QStringLiteral("The pre-harvest interval of ") + interval.Chemical + QStringLiteral(" applied on ") +
                  FormatShortDate(interval.Applied) + QStringLiteral(" ends on ") + FormatShortDate(interval.Ends) +
                  QStringLiteral(".\rSave this harvest record anyway?")))
    throw EAbort();  // the record stays in editing
}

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

bool TDM_FieldData::DeleteFieldCropData(TDeletionBatch& batch, const QList<std::pair<qint64, QString>>& crops,
                                        QString& errorText) {
  for (const auto& [cropID, crop] : crops) {
    QString cropError;
    if (!DeleteCropData(batch, cropID, cropError)) {
      errorText = QStringLiteral("Cannot delete the crop information for \rcrop: \"") + crop + QStringLiteral("\"\r") +
                  cropError;
      return false;
    }
  }
  return true;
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
  QList<std::pair<qint64, QString>> crops;
  try {
    crops = CropsOfField(dbFieldData, IDFromText(fieldID));
  } catch (...) {
    return false;
  }
  if (!DeleteFieldCropData(batch, crops, errorText)) return false;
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
  TPendingDeletion deletion{TPendingDeletion::pdField, fieldID, {}};
  QString errorText;
  bool cropsDeleted = false;
  try {
    const auto crops = CropsOfField(dbFieldData, fieldID);
    for (const auto& crop : crops) deletion.Crops << crop.first;
    cropsDeleted = DeleteFieldCropData(batch, crops, errorText);
  } catch (...) {
  }
  if (!cropsDeleted) fail(QStringLiteral("Error: cannot delete the crop data for current field record.\r") + errorText);
  for (const TCropDetail& detail : kFieldDetails)
    if (!batch.Delete(QLatin1String(detail.File), condition)) fail(QLatin1String(detail.Message));
  // The field's own row goes in the same batch: the whole deletion is one recorded unit.
  // The table's deletion of the row afterwards finds it gone and only updates the view.
  if (!batch.Delete(QStringLiteral("Fields.DB"), condition))
    fail(QStringLiteral("Error: cannot delete the records of the current field record.\r"));
  switch (CommitDeletion(dbFieldData, batch, deletion)) {
    case coDone:
      break;
    case coRefused:
      fail(QStringLiteral("Error: cannot delete the records of the current field record.\r"));
      break;
    case coReported:
      throw EAbort();
  }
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
  const qint64 cropID = IDFromText(table.FieldByName(QStringLiteral("Crop ID")).AsString());
  TDeletionBatch batch(dbFieldData);
  if (!DeleteCropData(batch, cropID, errorText) ||
      !batch.Delete(QStringLiteral("Crops.DB"), ParentCondition(QStringLiteral("Crop ID"), cropID))) {
    LogError(errorText.isEmpty() ? QStringLiteral("Error: cannot delete the records of the current crop record.")
                                 : errorText,
             kSource);
    throw EAbort();
  }
  switch (CommitDeletion(dbFieldData, batch, TPendingDeletion{TPendingDeletion::pdCrop, cropID, {}})) {
    case coDone:
      break;
    case coRefused:
      LogError(QStringLiteral("Error: cannot delete the records of the current crop record."), kSource);
      throw EAbort();
    case coReported:
      throw EAbort();
  }
}

bool FinishPendingDeletion(const QString& databaseFolder) {
  if (!PendingDeletionExists(databaseFolder)) return true;
  TPendingDeletion deletion;
  if (!ReadPendingDeletion(databaseFolder, deletion)) {
    // Recorded in one step, so a record that cannot be read was never complete: nothing
    // was committed after it.
    return RemovePendingDeletion(databaseFolder);
  }
  try {
    TDatabase database;
    database.SetPath(databaseFolder);
    database.Connect();
    TDeletionBatch batch(database);
    if (AddRecordedDeletions(database, batch, deletion, true) && batch.Commit()) {
      RemovePendingDeletion(databaseFolder);
      return true;
    }
  } catch (...) {
  }
  LogError(QStringLiteral("Error: cannot finish the deletion of the ") +
               (deletion.Kind == TPendingDeletion::pdField ? QStringLiteral("field") : QStringLiteral("crop")) +
               QStringLiteral(" record with the ID ") + QString::number(deletion.ID) +
               QStringLiteral(", which was interrupted.\r\nIt is tried again the next time the database is opened.") +
               QStringLiteral("\r\nPlease contact Norvale for support."),
           kSource);
  return false;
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

// The data module: both connections, every table object and data source, the current
// field database and its settings, and the record rules run by the tables' events.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "eDataSource.h"
#include "eDatabase.h"
#include "eTable.h"
#include "pCommonDB.h"

class IFieldDataScreen;
class TDeletionBatch;

class TDM_FieldData : public TDataModule {
public:
  // Builds the connections, tables and data sources and runs DM_FieldDataCreate.
  // Afterwards TerminateRequested() tells whether the application must end.
  TDM_FieldData();
  // Runs DM_FieldDataDestroy.
  ~TDM_FieldData() override;

  // Creation and destruction handlers.
  void DM_FieldDataCreate();
  void DM_FieldDataDestroy();
  // True when creation failed (reported) and the application has to end.
  bool TerminateRequested() const { return FTerminateRequested; }

  // Connections.
  TDatabase dbCommon{QStringLiteral("ACR_Common")};
  TDatabase dbFieldData{QStringLiteral("ACR_Field_Data")};

  // Table objects, in creation order.
  TTable tblFields;
  TTable tblChemicalsList;
  TTable tblCropList;
  TTable tblFertilizationMethodList;
  TTable tblFertilizerTypeList;
  TTable tblTypeOfCoverageList;
  TTable tblIDTable;
  TTable tblOptions;
  TTable tblReportsList;
  TTable tblDatabases;
  TTable tblPictures;
  TTable tblPestsList;
  TTable tblCrops;
  TTable tblCropInsurance;
  TTable tblFertilization;
  TTable tblSummerFallowMachineOperation;
  TTable tblPrecipitation;
  TTable tblPests;
  TTable tblChemicalApplication;
  TTable tblHarvestInformation;
  TTable tblDirectionSeededList;
  TTable tblSeedingMachineOperation;
  TTable tblVarietyList;
  TTable tblFieldSizeUnitsList;
  TTable tblRateUnitsList;
  TTable tblMachineOperationList;
  TTable tblCropChecking;
  TTable tblCropStageList;
  TTable tblFieldsSearch;
  TTable tblWeightUnitsList;
  TTable tblStorageLocationList;
  TTable tblVolumePerAreaList;
  TTable tblWaterSourceList;
  TTable tblFieldComments;
  TTable tblApplicatorsList;

  // Data sources.
  TDataSource datFields;
  TDataSource datCrops;
  TDataSource datPictures;
  TDataSource datFieldComments;
  TDataSource datPrecipitation;
  TDataSource datSummerFallowMachineOperation;
  TDataSource datCropInsurance;
  TDataSource datFertilitization;
  TDataSource datChemicalApplication;
  TDataSource datPests;
  TDataSource datCropChecking;
  TDataSource datSeedingMachineOperation;
  TDataSource datHarvestInformation;
  TDataSource datReportsList;
  TDataSource datDatabases;

  // The current field database and the settings of ACR_Settings.ini.
  QString DatabasePath;
  QString DatabaseDescription;
  QString ReportsPath;
  QString YearFilter;

  // True until the Field Data screen has been created; the data-change rules wait for it.
  bool FieldScreenLoading = true;

  // The version check and upgrade of a field database before its tables are opened
  // (installed by the layer above at start-up); its result is not looked at.
  std::function<bool(const QString& description, const QString& folder)> OnUpgradeDatabase;

  // The Field Data screen, or null while it does not exist (not owned).
  void SetFieldDataScreen(IFieldDataScreen* screen) { FScreen = screen; }
  IFieldDataScreen* FieldDataScreen() const { return FScreen; }

  // Start-up after the main window exists: the upgrade of the current field database,
  // its connection and the opening of the tables. False when the application has to end
  // (the failure has been reported).
  bool OpenDatabaseAtStartUp();

  // Tables and the current database.
  bool OpenTables();
  bool OpenDatabase(QString& description, QString& folder);
  bool CloseDatabase();
  void GetDatabasePath(QString& path) const;
  QString GetDatabasePath() const;
  void GetDatabaseDescription(QString& description) const;
  bool ReadSettings();
  bool WriteSettings();

  // Services of the Field Data screen.
  bool FieldRecordsExist(bool showMessage);
  // False also when the current crop belongs to another field (reported when asked), so that
  // no detail record is ever inserted under it.
  bool CropRecordsExist(bool showMessage);
  // "[Field ID] = n" for the current field (n is 0 without one): the filter that keeps a
  // table to the current field's records.
  QString FieldRestriction();
  void FilterByCurrentField(TTable& table);
  // The name a picture copied for FieldName receives in the Pictures folder. False when
  // FieldName would lead out of that folder (the name is still filled in, for the copy
  // message), or with an empty name when the Pictures folder cannot be made.
  bool GetNewPictureFileName(const QString& fieldName, QString& fileName);
  // Copies a picture file to Target, which must be a file directly in the Pictures folder
  // and must not exist yet. False when the copy is refused or fails.
  bool CopyPictureFile(const QString& source, const QString& target);
  void ShowCurrentPicture(bool force);

  // The fields a grid of a list table shows, in their order.
  QStringList ListDisplayFields(const TTable& listTable) const;

  // Catalogue.
  bool CreateNewDatabase(const QString& description);
  // Stands tblDatabases (opened when closed) on the row with exactly this description
  // (letter case counts); false when there is none.
  bool LocateDatabase(const QString& description);
  void tblDatabasesBeforePost(TTable& table);
  void tblDatabasesPostError(TTable& table, const std::exception& error, TDataAction& action);

  // Insert rules.
  void tblFieldsAfterInsert(TTable& table);
  void tblCropsAfterInsert(TTable& table);
  void tblFieldCommentsAfterInsert(TTable& table);
  void tblPicturesAfterInsert(TTable& table);
  void tblPrecipitationAfterInsert(TTable& table);
  void tblSummerFallowMachineOperationAfterInsert(TTable& table);
  void tblCropInsuranceAfterInsert(TTable& table);
  void tblFertilizationAfterInsert(TTable& table);
  void tblChemicalApplicationAfterInsert(TTable& table);
  void tblPestsAfterInsert(TTable& table);
  void tblCropCheckingAfterInsert(TTable& table);
  void tblSeedingMachineOperationAfterInsert(TTable& table);
  void tblHarvestInformationAfterInsert(TTable& table);
  void tblChemicalsListAfterInsert(TTable& table);
  void tblCropListAfterInsert(TTable& table);
  void tblFertilizationMethodListAfterInsert(TTable& table);
  void tblFertilizerTypeListAfterInsert(TTable& table);
  void tblTypeOfCoverageListAfterInsert(TTable& table);
  void tblPestsListAfterInsert(TTable& table);
  void tblDirectionSeededListAfterInsert(TTable& table);
  void tblVarietyListAfterInsert(TTable& table);
  void tblFieldSizeUnitsListAfterInsert(TTable& table);
  void tblRateUnitsListAfterInsert(TTable& table);
  void tblMachineOperationListAfterInsert(TTable& table);
  void tblCropStageListAfterInsert(TTable& table);
  void tblWeightUnitsListAfterInsert(TTable& table);
  void tblStorageLocationListAfterInsert(TTable& table);
  void tblVolumePerAreaListAfterInsert(TTable& table);
  void tblWaterSourceListAfterInsert(TTable& table);
  void tblApplicatorsListAfterInsert(TTable& table);

  // Insert guards: each abandons the insert silently after telling the user why.
  void tblCropsBeforeInsert(TTable& table);
  void tblFieldCommentsBeforeInsert(TTable& table);
  void tblPrecipitationBeforeInsert(TTable& table);
  void tblSummerFallowMachineOperationBeforeInsert(TTable& table);
  void tblCropInsuranceBeforeInsert(TTable& table);
  void tblFertilizationBeforeInsert(TTable& table);
  void tblChemicalApplicationBeforeInsert(TTable& table);
  void tblPestsBeforeInsert(TTable& table);
  void tblCropCheckingBeforeInsert(TTable& table);
  void tblSeedingMachineOperationBeforeInsert(TTable& table);
  void tblHarvestInformationBeforeInsert(TTable& table);

  // Store failures.
  void tblFieldsPostError(TTable& table, const std::exception& error, TDataAction& action);
  void tblReportsListPostError(TTable& table, const std::exception& error, TDataAction& action);

  // Store rules.
  void tblFieldsBeforePost(TTable& table);
  void tblCropsBeforePost(TTable& table);
  void tblFertilizationBeforePost(TTable& table);
  void tblChemicalApplicationBeforePost(TTable& table);
  // Asks before a harvest dated inside the pre-harvest interval of the crop's chemicals is stored.
  void tblHarvestInformationBeforePost(TTable& table);

  // Deletion rules.
  void tblFieldsBeforeDelete(TTable& table);
  void tblCropsBeforeDelete(TTable& table);
  bool DeleteCropData(const QString& cropID, QString& errorText);
  bool DeleteFieldCropData(const QString& fieldID, QString& errorText);

  // Data-change rules.
  void datFieldsDataChange();
  void datCropsDataChange();
  void datPicturesDataChange();

private:
  void InsertRecordDefaults(TTable& table, const QString& keyField, TTable* parent, const QString& parentField,
                            const QString& message, const std::function<void(TTable&)>& defaults,
                            void (IFieldDataScreen::*focus)());
  void ListInsert(TTable& table, const QString& keyField, const QString& message);
  void SetUpTables();
  void WireRules();
  void ApplyListDisplay(TTable& table);
  // CreateNewDatabase; with ReuseCurrentRow the catalogue's current row takes the new
  // folder instead of a new row.
  bool CreateDatabase(const QString& description, bool reuseCurrentRow);
  bool DeleteCropData(TDeletionBatch& batch, qint64 cropID, QString& errorText);
  bool DeleteFieldCropData(TDeletionBatch& batch, const QList<std::pair<qint64, QString>>& crops, QString& errorText);
  void ModificationStamp(TTable& table, bool seedingDate);

  IFieldDataScreen* FScreen = nullptr;
  bool FTerminateRequested = false;
  bool FSettingsRead = false;
};

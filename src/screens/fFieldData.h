// The Field Data screen: the field list on the left, and pages for the current field's
// details, comments, crops and their detail records, summer fallow, precipitation and
// pictures. Every control is bound to a table of the data module; record rules are the
// data module's.
#pragma once

#include <array>

#include <QString>
#include <QWidget>

#include "dFieldDataScreen.h"

class QAbstractButton;
class QBoxLayout;
class QMdiArea;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class IFieldList;
class TPicturesPage;
class TDataSource;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TDBMemo;
class TDBNavigator;
class TDBRadioGroup;
class TDBText;
class TDM_FieldData;
class TTable;

// The record kinds with their own Insert, Save and Delete commands.
enum class TRecordKind {
  Field, Comments, Crop, SeedingMachineOp, CropInsurance, Fertilizer, ChemicalApp, CropChecking, Pests, Harvest,
  SummerFallow, Precipitation
};
constexpr int kRecordKinds = 12;

enum class TRecordCommand { Insert, Save, Delete };

class TfrmFieldData final : public QWidget, public IFieldDataScreen {
  Q_OBJECT
public:
  static constexpr int kToolStripHeight = 36;
  static constexpr int kFieldListWidth = 210;
  static constexpr int kMinFieldListWidth = 50;
  static constexpr int kMaxFieldListWidth = 730;

  explicit TfrmFieldData(TDM_FieldData& dataModule, QWidget* parent = nullptr);
  ~TfrmFieldData() override;

  // IFieldDataScreen.
  void FocusFieldName() override;
  void FocusFieldCommentsDate() override;
  void FocusCrop() override;
  void SetPriorCropEnabled(bool enabled) override;
  void SetNextCropEnabled(bool enabled) override;
  bool PicturesPageActive() const override;
  void LoadPicture(const QString& path) override;

  // The record commands of every page.
  void RecordCommand(TRecordKind kind, TRecordCommand command);
  QAbstractButton* CommandButton(TRecordKind kind, TRecordCommand command) const;

  // "Prior Crop" and "Next Crop".
  void sbPriorCropClick();
  void sbNextCropClick();

  // The field list's width after the splitter was released: kept within 50 to 730 pixels.
  void ClampFieldListWidth();
  int FieldListWidth() const;

  IFieldList* FieldList() const { return FFieldList; }
  TDM_FieldData& DataModule() const { return FDM; }
  // The picture last asked for (the Pictures page shows it).
  QString PicturePath() const { return FPicturePath; }

  // Tool strip.
  QWidget* pnlToolStrip;
  std::array<QToolButton*, 5> sbFieldList;  // best fit, customize, expand, collapse, preview
  std::array<QToolButton*, 4> sbMoveField;  // first, prior, next, last
  TDBNavigator* dbnFields;
  QSplitter* splFieldList;

  // Pages.
  QTabWidget* pgctlMain;
  QWidget* tsFieldDetails;
  QWidget* tsCropRecords;
  QWidget* tsSummerFallow;
  QWidget* tsPrecipitation;
  QWidget* tsPictures;
  TPicturesPage* pnlPictures;  // the Pictures page's content
  QTabWidget* pgctlCropRecords;
  QWidget* tsCropDetails;
  QWidget* tsSeeding;
  QWidget* tsCropInsurance;
  QWidget* tsFertilizer;
  QWidget* tsChemicalApp;
  QWidget* tsCropChecking;
  QWidget* tsPests;
  QWidget* tsHarvest;

  // Field Details.
  TDBEdit* dbeFieldName;
  TDBEdit* dbeFieldDescription;
  TDBEdit* dbeLegalLandDescription;
  TDBEdit* dbeFieldSize;
  TDBLookupCombo* dblcFieldSizeUnits;
  TDBCheckBox* dbcbLeased;
  TDBText* dbtFieldDateEntered;
  TDBText* dbtFieldDateLastModified;
  TDBNavigator* dbnFieldComments;
  TDBDateEdit* dbdtFieldCommentsDate;
  TDBMemo* dbmFieldComments;

  // Crop header.
  QWidget* pnlCropHeader;
  TDBText* dbtCrop;
  TDBText* dbtVariety;
  TDBText* dbtSeedingDate;
  QPushButton* sbPriorCrop;
  QPushButton* sbNextCrop;
  TDBNavigator* dbnCrops;

  // Crop Details.
  TDBLookupCombo* dblcCrop;
  TDBLookupCombo* dblcVariety;
  TDBMemo* dbmCropComments;
  TDBText* dbtCropDateEntered;
  TDBText* dbtCropDateLastModified;
  std::array<TDBEdit*, 7> dbeSoilTest;  // N, P, K, S, pH, O.M., Other

  // Seeding.
  TDBDateEdit* dbdtSeedingDate;
  TDBEdit* dbeSeedingRate;
  TDBLookupCombo* dblcSeedingRateUnits;
  TDBLookupCombo* wwDBLookupCombo5;  // Direction Seeded
  TDBRadioGroup* dbrgSeedBedConditions;
  TDBRadioGroup* dbrgMoistureConditions;
  TDBRadioGroup* dbrgSubSoilMoisture;
  TDBEdit* dbeSeedingDepth;
  TDBComboBox* dbcbSeedingDepthUnits;
  TDBEdit* dbeSoilTemperature;
  TDBComboBox* dbcbSoilTemperatureUnits;
  TDBEdit* dbeKernalWeight;
  TDBLookupCombo* wwDBLookupCombo1;  // Kernal Weight Units
  TDBEdit* dbeGermination;
  TDBEdit* dbeTargetPlantDensity;
  TDBEdit* dbeDaysToEmergence;
  TDBEdit* dbeDaysToMaturity;
  TDBNavigator* dbnSeedingMachineOp;
  TDBGrid* dbgSeedingMachineOp;
  TDBLookupCombo* dblcSeedingMachineOperation;

  // Grid pages and their cell editors.
  TDBGrid* dbgCropInsurance;
  TDBLookupCombo* dblcTypeOfCoverage;
  TDBGrid* dbgFertilizer;
  TDBLookupCombo* dblcFertilizerType;
  TDBLookupCombo* dblcFertilizationRateUnits;
  TDBLookupCombo* dblcFertilizationMethod;
  TDBGrid* dbgChemicalApp;
  TDBLookupCombo* dblcChemical;
  TDBLookupCombo* dblcWaterSource;
  TDBLookupCombo* dblcWaterVolumeUnits;
  TDBLookupCombo* dblcChemAppRateUnits;
  TDBGrid* dbgCropChecking;
  TDBLookupCombo* dblcCropStage;
  TDBMemo* dbmCropCheckingComments;
  TDBGrid* dbgPests;
  TDBLookupCombo* dblcPestSpecies;
  TDBLookupCombo* dblcPestCropStage;
  TDBMemo* dbmPestComments;
  TDBGrid* dbgHarvest;
  TDBLookupCombo* dblcHarvestMachineOp;
  TDBLookupCombo* dblcStorageLocation;
  TDBLookupCombo* dblcYieldUnits;
  TDBEdit* dbeGrade;
  TDBEdit* dbeDockage;
  TDBEdit* dbeBushelWeight;
  TDBLookupCombo* wwDBLookupCombo2;  // Bushel Weight Units
  TDBEdit* dbeProtein;
  TDBCheckBox* dbcbStrawRemoved;
  TDBCheckBox* dbcbGrainDried;
  TDBCheckBox* dbcbGrainAerated;
  TDBGrid* dbgSummerFallow;
  TDBLookupCombo* dblcSummerFallowMachineOperation;
  TDBMemo* dbmSummerFallowComments;
  TDBGrid* dbgPrecipitation;
  TDBMemo* dbmPrecipitationComments;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TRecordCommands {
    TTable* Table = nullptr;
    TDataSource* Source = nullptr;
    QWidget* MainPage = nullptr;
    QWidget* CropPage = nullptr;  // null: not on the Crop Records page
    QWidget* Focus = nullptr;     // what Insert focuses
    QString DeleteQuestion;
    std::array<QAbstractButton*, 3> Buttons{};
  };

  // Page builders (one file per group of pages).
  QWidget* BuildToolStrip();
  QWidget* BuildFieldDetailsPage();
  QWidget* BuildCropRecordsPage();
  QWidget* BuildCropHeader();
  QWidget* BuildCropDetailsPage();
  QWidget* BuildSeedingPage();
  QWidget* BuildCropInsurancePage();
  QWidget* BuildFertilizerPage();
  QWidget* BuildChemicalAppPage();
  QWidget* BuildCropCheckingPage();
  QWidget* BuildPestsPage();
  QWidget* BuildHarvestPage();
  QWidget* BuildSummerFallowPage();
  QWidget* BuildPrecipitationPage();
  QWidget* BuildPicturesPage();

  // Shared pieces of the pages.
  // Insert, Save and Delete of Kind, added to Strip.
  void AddCommandButtons(TRecordKind kind, bool pictures, QBoxLayout* strip, QWidget* parent);
  TDBNavigator* PageNavigator(const QString& name, TDataSource* source, const QString& locateField,
                              QWidget* parent, bool filter = true);
  TDBLookupCombo* Lookup(const QString& name, TTable& list, const QString& listField, bool restricted, int listIndex,
                         const QString& prompt, QWidget* parent);
  // Opens the list editor on list ListIndex; without Caption the button shows a picture.
  QAbstractButton* ListButton(const QString& name, const QString& caption, const QString& hint, int listIndex,
                              QWidget* parent);
  void SetCommands(TRecordKind kind, TTable& table, TDataSource& source, QWidget* mainPage, QWidget* cropPage,
                   QWidget* focus, const QString& question);
  void ShowBlueRowsWithComments(TDBGrid* grid);

  // Cost fill-ins when a fertilizer type, a chemical or chemical rate units are chosen.
  void FertilizerTypeCloseUp();
  void ChemicalCloseUp();
  void ChemAppRateUnitsCloseUp();

  void NameCellEditors();
  void MainPageChanged(int index);
  void ShowPages(QWidget* mainPage, QWidget* cropPage);
  void MoveCrop(bool forward);

  TDM_FieldData& FDM;
  IFieldList* FFieldList = nullptr;
  std::array<TRecordCommands, kRecordKinds> FCommands;
  QString FPicturePath;
};

// The one screen, or null.
TfrmFieldData* frmFieldData();

// Creates the screen on first use as a maximized child window of Area without caption
// buttons, puts the latest crop of the current field forward, and shows it. False when it
// could not be shown (reported).
bool ShowFieldDataScreen(QMdiArea* area, TDM_FieldData& dataModule);

// The Field Data screen: the field list on the left, and pages for the current field's
// details, comments, crops and their detail records, summer fallow, precipitation and
// pictures. Each page is a class of its own that owns its controls; the screen puts them
// together, runs the record commands they offer and answers the data module's calls.
#pragma once

#include <array>

#include <QString>
#include <QWidget>

#include "dFieldDataScreen.h"
#include "fFieldDataBuild.h"

class QMdiArea;
class QSplitter;
class QTabWidget;
class IFieldList;
class TCropDetailsPage;
class TCropHeader;
class TDM_FieldData;
class TFieldDetailsPage;
class TPicturesPage;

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

  // The field list's width after the splitter was released: kept within 50 to 730 pixels.
  void ClampFieldListWidth();
  int FieldListWidth() const;

  IFieldList* FieldList() const { return FFieldList; }
  TDM_FieldData& DataModule() const { return FDM; }
  // The picture last asked for (the Pictures page shows it).
  QString PicturePath() const { return FPicturePath; }

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Where a kind's records are shown: a main page and, on the Crop Records page, a crop page.
  struct TCommandPlace {
    TRecordCommands Commands;
    QWidget* MainPage = nullptr;
    QWidget* CropPage = nullptr;
  };

  QWidget* BuildToolStrip();
  QWidget* BuildCropRecordsPage();
  void AddCommands(const TRecordCommands& commands, QWidget* mainPage, QWidget* cropPage);
  void NameCellEditors();
  void MainPageChanged(int index);
  void ShowPages(QWidget* mainPage, QWidget* cropPage);

  TDM_FieldData& FDM;
  IFieldList* FFieldList = nullptr;
  QSplitter* splFieldList;
  QTabWidget* pgctlMain;
  QTabWidget* pgctlCropRecords;
  QWidget* tsFieldDetails;
  QWidget* tsCropRecords;
  QWidget* tsCropDetails;
  QWidget* tsPictures;
  TFieldDetailsPage* FFieldDetails;
  TCropHeader* FCropHeader;
  TCropDetailsPage* FCropDetails;
  TPicturesPage* FPictures;
  std::array<TCommandPlace, kRecordKinds> FCommands;
  QString FPicturePath;
};

// The one screen, or null.
TfrmFieldData* frmFieldData();

// Creates the screen on first use as a maximized child window of Area without caption
// buttons, puts the latest crop of the current field forward, and shows it. False when it
// could not be shown (reported).
bool ShowFieldDataScreen(QMdiArea* area, TDM_FieldData& dataModule);

// The content of the Field Data screen's "Map" page: the fields with a boundary on a map,
// filled by the crop of a chosen crop year, with the current field outlined. The map and
// the field list follow each other: a click on the map makes that field current.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPagedPaintDevice;
class QPushButton;
class TDM_FieldData;
class TFieldMap;

class TMapPage final : public QWidget {
  Q_OBJECT
public:
  explicit TMapPage(TDM_FieldData& dataModule, QWidget* parent = nullptr);

  // Reads the boundaries, the crop years and the crops again (after an import, on showing).
  void Reload();
  // The year whose crops fill the map; 0 while no crop has a seeding date.
  int CropYear() const;

  // Writes the map with its legend as a PNG image or a PDF document (by the extension).
  // False when the file cannot be written (reported).
  bool SaveMapImage(const QString& path);
  // Draws the map with its legend and a title onto the pages of Device (one page).
  void PaintMap(QPagedPaintDevice& device) const;

  QComboBox* cboMapYear;
  QPushButton* bitbtnZoomToAll;
  QPushButton* bitbtnZoomToField;
  QPushButton* bitbtnPrintMap;
  QPushButton* bitbtnSaveMapImage;
  TFieldMap* mapFields;
  QLabel* lblNoBoundary;
  QListWidget* lstNoBoundary;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void YearChanged();
  void FieldClicked(qint64 fieldID);
  void FollowCurrentField();
  void PrintClick();
  void SaveImageClick();

  TDM_FieldData& FDataModule;
  bool FLoaded = false;
};

// The lookup lists of the common database, named by one identity in the order of the
// main window's Lists menu. Menus, list buttons and the list editor all use it.
#pragma once

#include <QString>

class TDM_FieldData;
class TTable;

enum class TListID {
  Applicators,
  Chemicals,
  CropStage,
  CropVariety,
  Crops,
  DirectionSeeded,
  FertilizationMethod,
  FertilizerType,
  FieldSizeUnits,
  MachineOperation,
  PestSpecies,
  RateUnits,
  StorageLocation,
  TypesOfCoverage,
  VolumeUnits,
  WaterSource,
  WeightUnits,
};

// The number of lists; every TListID is below it.
constexpr int kListCount = int(TListID::WeightUnits) + 1;

// The data module's table object of the list.
TTable& ListTable(TDM_FieldData& dataModule, TListID list);
// The list's caption in the list editor, e.g. "Chemicals List".
QString ListCaption(TListID list);

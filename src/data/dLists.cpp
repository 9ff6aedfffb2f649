/*
 * Maps each TListID to its table in the data module and its caption through one array indexed by
 * the enum's value, so the array's order must follow the enum's. ListTable and ListCaption do no
 * range check and expect a TListID below kListCount.
 */
#include "dLists.h"

#include <iterator>

#include "dFieldData.h"

namespace {

// A pointer to member, so one entry serves whichever TDM_FieldData instance is passed to
// ListTable.
struct TListEntry {
  TTable TDM_FieldData::*Table;
  const char* Caption;
};

// In TListID order.
const TListEntry kLists[] = {
    {&TDM_FieldData::tblApplicatorsList, "Applicators List"},
    {&TDM_FieldData::tblChemicalsList, "Chemicals List"},
    {&TDM_FieldData::tblCropStageList, "Crop Stage List"},
    {&TDM_FieldData::tblVarietyList, "Crop Variety List"},
    {&TDM_FieldData::tblCropList, "Crops List"},
    {&TDM_FieldData::tblDirectionSeededList, "Direction Seeded List"},
    {&TDM_FieldData::tblFertilizationMethodList, "Fertilization Method List"},
    {&TDM_FieldData::tblFertilizerTypeList, "Fertilizer Type List"},
    {&TDM_FieldData::tblFieldSizeUnitsList, "Field Size Units List"},
    {&TDM_FieldData::tblMachineOperationList, "Machine Operation List"},
    {&TDM_FieldData::tblPestsList, "Pest Species List"},
    {&TDM_FieldData::tblRateUnitsList, "Rate Units List"},
    {&TDM_FieldData::tblStorageLocationList, "Storage Location List"},
    {&TDM_FieldData::tblTypeOfCoverageList, "Types of Coverage List"},
    {&TDM_FieldData::tblVolumePerAreaList, "Volume Units List"},
    {&TDM_FieldData::tblWaterSourceList, "Water Source List"},
    {&TDM_FieldData::tblWeightUnitsList, "Weight Units List"},
};
// Catches a list added to the enum without an entry, or an entry without a list; two swapped
// entries still pass.
static_assert(std::size(kLists) == kListCount);

}  // namespace

TTable& ListTable(TDM_FieldData& dataModule, TListID list) { return dataModule.*(kLists[int(list)].Table); }

QString ListCaption(TListID list) { return QString::fromLatin1(kLists[int(list)].Caption); }

/*
 * Holds the data module set at start-up and runs the import command with it; the window's database
 * box is refilled only when the import reports mtrDone.
 */
#include "fImportParadox.h"

#include "fACRMain.h"
#include "pImportParadox.h"

namespace {
TDM_FieldData* ImportDataModule = nullptr;
}  // namespace

void SetImportParadoxDataModule(TDM_FieldData* dataModule) { ImportDataModule = dataModule; }

void mnuiImportParadoxDatabaseClick(TfrmACRMain& window) {
  if (!ImportDataModule) return;
  if (mnuiImportParadoxDatabaseClick(*ImportDataModule) == mtrDone) window.RefreshDatabaseBox();
}

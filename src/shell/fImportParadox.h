// The main window's "Import Paradox Database..." command.
#pragma once

class TDM_FieldData;
class TfrmACRMain;

// The data module the command imports with (set at start-up; null while there is none).
void SetImportParadoxDataModule(TDM_FieldData* dataModule);

// Imports a Paradox field database into a new catalogued one and refills the window's
// database box; the current database stays open.
void mnuiImportParadoxDatabaseClick(TfrmACRMain& window);

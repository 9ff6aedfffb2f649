// Removing a catalogued field database with all its files.
#pragma once

class TDM_FieldData;

enum TRemoveResult {
  rmrNotAsked,  // the user answered No, or the folder was refused: nothing changed, the tables stay open
  rmrStopped,   // the tables were closed, then a failure stopped it: the row stays
  rmrRemoved    // the catalogue row is gone (with the folder's files, or after a missing-folder message)
};

// The Database List Editor's "Remove" on the catalogue's current row. An existing folder is
// emptied of its plain files and removed after the confirmation; a missing one is reported
// and its row deleted. Every table of group 0 except the catalogue is closed first, but only
// once the removal goes ahead (Yes, or a missing folder): the caller then disables its
// "Close" button, so that the user leaves the editor by opening a database. A path that is
// not absolute, or that is the application folder, one of the application's own folders or
// a folder above it, is never emptied.
TRemoveResult bitbtnRemoveClick(TDM_FieldData& dataModule);

// Copying rows and field values between two table objects.
#pragma once

class TTable;

// Copies every row of Source into Target (both opened when closed). MatchFields 0 appends
// every row; 1, 2 or 3 first looks for a Target row whose first one, two or three fields
// (by Source's field names; at most as many as Source has) hold the same values, texts
// compared without regard to case: such a row is deleted and replaced when
// ReplaceExisting, else the Source row is skipped. False, without a message, when a row
// cannot be copied or stored; an unexpected failure reports
// "Error: cannot copy data to the selected database." and returns false.
bool CopyTableData(TTable& source, TTable& target, int matchFields, bool unlockReadOnly, bool copyNulls,
                   bool replaceExisting);

// Puts Target's current row in edit mode (unless it is being inserted) and assigns every
// Target field the value of Source's field of the same name. Fields Source lacks are skipped,
// and so are empty Source values unless CopyNulls. With Overwrite a value is assigned unless
// the Target field is read-only; without it only into an empty field that is not read-only.
// UnlockReadOnly lifts a field's read-only flag for the assignment. On failure the Target
// row's change is cancelled and the result is false.
bool CopyRecordFields(TTable& source, TTable& target, bool overwrite, bool unlockReadOnly, bool copyNulls);

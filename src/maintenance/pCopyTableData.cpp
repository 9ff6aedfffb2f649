/*
 * Copies rows and single field values between two tables, pairing fields by name. CopyTableData
 * walks Source from its first row. When match fields are asked for, FindMatch moves Target onto a
 * row whose leading fields equal the Source row's (SameValue: both null, or the same text ignoring
 * case). That row is then either kept, skipping the Source row, or deleted. A new Target row is
 * then appended, filled through CopyRecordFields with Overwrite on, and stored through PostRow.
 * Both functions move the current rows of the tables they are given.
 */
#include "pCopyTableData.h"

#include <algorithm>

#include "eField.h"
#include "eTable.h"
#include "pErrorLog.h"

namespace {

// Null equals only null. Other values compare by their text form without regard to case, so
// "Wheat" and "WHEAT" match.
bool SameValue(const TField& a, const TField& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.AsString().compare(b.AsString(), Qt::CaseInsensitive) == 0;
}

// Moves Target to its first row whose leading fields match Source's current row.
bool FindMatch(TTable& source, TTable& target, int count) {
  QList<TField*> sourceFields;
  QList<TField*> targetFields;
  for (int i = 0; i < count; ++i) {
    TField& field = source.Fields(i);
    TField* other = target.FindField(field.FieldName());
    // A match field that Target lacks means no row can match, so CopyTableData appends the Source
    // row as new.
    if (!other) return false;
    sourceFields << &field;
    targetFields << other;
  }
  auto allMatch = [&] {
    for (qsizetype i = 0; i < sourceFields.size(); ++i)
      if (!SameValue(*sourceFields[i], *targetFields[i])) return false;
    return true;
  };
  const TField& first = *sourceFields.first();
  // Locate narrows the candidates by the first field only, so every hit is still checked against
  // all match fields before it counts.
  if (!first.IsNull()) {
    const TLocateOptions options{TLocateMatch::lmExact, false};
    for (bool found = target.Locate(first.FieldName(), first.Value(), options); found;
         found = target.LocateNext(first.FieldName(), first.Value(), options)) {
      if (allMatch()) return true;
    }
    return false;
  }
  // A null first value cannot be located, so every Target row is scanned from the top.
  for (target.First(); !target.Eof(); target.Next())
    if (allMatch()) return true;
  return false;
}

bool PostRow(TTable& table) {
  try {
    return table.Post();
  } catch (...) {
    return false;
  }
}

}  // namespace

bool CopyRecordFields(TTable& source, TTable& target, bool overwrite, bool unlockReadOnly, bool copyNulls) {
  try {
    // A row already being appended or edited keeps its state; only a browsing or inactive table is
    // put into edit mode.
    if (target.State() == TTableState::dsBrowse || target.State() == TTableState::dsInactive) target.Edit();
    for (int i = 0; i < target.FieldCount(); ++i) {
      TField& field = target.Fields(i);
      const TField* from = source.FindField(field.FieldName());
      if (!from) continue;
      if (from->IsNull() && !copyNulls) continue;
      // The flag is kept so that it can be put back both after the assignment and when the
      // assignment throws.
      const bool readOnly = field.ReadOnly();
      if (unlockReadOnly) field.SetReadOnly(false);
      try {
        // Overwrite replaces any field that is not read-only; without it, existing values are kept
        // and only null fields are filled.
        const bool assign = overwrite ? !field.ReadOnly() : field.IsNull() && !field.ReadOnly();
        if (assign) {
          if (from->IsNull())
            field.Clear();
          else
            field.SetValue(from->Value());
        }
      } catch (...) {
        field.SetReadOnly(readOnly);
        throw;
      }
      field.SetReadOnly(readOnly);
    }
    return true;
  } catch (...) {
    // Cancel may throw as well; that is swallowed so that the caller still gets false.
    try {
      target.Cancel();
    } catch (...) {
    }
    return false;
  }
}

bool CopyTableData(TTable& source, TTable& target, int matchFields, bool unlockReadOnly, bool copyNulls,
                   bool replaceExisting) {
  try {
    if (!source.Active()) source.Open();
    if (!target.Active()) target.Open();
    // At most three fields, and never more than Source has: matchFields 5 with a two-field Source
    // gives 2, and 0 or less disables matching.
    const int matchCount = std::min({matchFields, 3, source.FieldCount()});
    for (source.First(); !source.Eof(); source.Next()) {
      if (matchCount > 0 && FindMatch(source, target, matchCount)) {
        // Without ReplaceExisting a matched row stays as it is; otherwise it is deleted and the
        // Source row is appended in its place.
        if (!replaceExisting) continue;
        target.Delete();
      }
      if (!target.Append()) return false;
      if (!CopyRecordFields(source, target, true, unlockReadOnly, copyNulls)) return false;
      if (!PostRow(target)) {
        // Drops the unposted append so that Target is not left in insert state.
        target.Cancel();
        return false;
      }
    }
    return true;
  } catch (...) {
    LogError(QStringLiteral("Error: cannot copy data to the selected database."), QStringLiteral("pCommonDB"));
    return false;
  }
}

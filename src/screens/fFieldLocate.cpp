#include "fFieldLocate.h"


#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "wDataLink.h"
#include "wDialogSetup.h"
#include "wFieldText.h"
#include "wLocateDialog.h"

namespace {

// The next record after the current one whose field equals Value exactly, any letter case.
bool FindNextSilently(TDataSource* source, const QString& fieldName, const QString& value) {
  TTable* t = source->DataSet();
  const TField* f = t && t->Active() ? t->FindField(fieldName) : nullptr;
  if (!f) return false;
  QVariant typed;
  QString error;
  if (!TypedValue(f->DataType(), value, typed, error)) return false;
  if (!TFieldDataLink::UpdateRecord(source) || !t->CheckBrowseMode()) return false;
  return t->LocateNext(f->FieldName(), typed, {TLocateMatch::lmExact, false});
}

}  // namespace

bool LocateRecord(TDataSource* source, bool firstSearch, QString& field, QString& value, QWidget* parent) {
  if (!source || !source->DataSet()) return false;
  try {
    if (!firstSearch && !value.isEmpty()) return FindNextSilently(source, field, value);
    TLocateDialog dialog(source, parent);
    SetUpLocateDialog(&dialog, field, true);
    dialog.SetSearchValue(value);
    const bool found = dialog.exec() == QDialog::Accepted;
    // A find from Find Next is remembered as from Find First, so the next Find Next goes on from it.
    field = dialog.SearchField();
    value = dialog.SearchValue();
    return found;
  } catch (...) {
    return false;
  }
}

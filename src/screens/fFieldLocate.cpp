#include "fFieldLocate.h"

#include <QHash>

#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "wDBNavigator.h"
#include "wDataLink.h"
#include "wDialogSetup.h"
#include "wFieldText.h"
#include "wLocateDialog.h"
#include "wSearchDialog.h"

QString LocateSearchField(const QString& tableName) {
  static const QHash<QString, QString> fields = {
      {QStringLiteral("fields.db"), QStringLiteral("Field Name")},
      {QStringLiteral("fieldcomments.db"), QStringLiteral("Comments")},
      {QStringLiteral("crops.db"), QStringLiteral("Crop")},
      {QStringLiteral("seedingmachineoperation.db"), QStringLiteral("Machine Operation")},
      {QStringLiteral("cropinsurance.db"), QStringLiteral("Type of Coverage")},
      {QStringLiteral("fertilization.db"), QStringLiteral("Fertilizer Type")},
      {QStringLiteral("chemicalapplication.db"), QStringLiteral("Chemical")},
      {QStringLiteral("cropchecking.db"), QStringLiteral("Crop Stage")},
      {QStringLiteral("pests.db"), QStringLiteral("Pest Species")},
      {QStringLiteral("harvestinformation.db"), QStringLiteral("Machine Operation")},
      {QStringLiteral("summerfallowmachineoperation.db"), QStringLiteral("Machine Operation")},
      {QStringLiteral("precipitation.db"), QStringLiteral("Precipitation Date")},
  };
  return fields.value(tableName.toLower());
}

void SetUpNavigatorDialogs(TDBNavigator* navigator, TTable* searchTable) {
  QObject::connect(navigator, &TDBNavigator::DialogCreated, navigator, [navigator, searchTable](QDialog* dialog) {
    if (qobject_cast<TLocateDialog*>(dialog)) {
      const TTable* table = navigator->DataSource() ? navigator->DataSource()->DataSet() : nullptr;
      SetUpLocateDialog(dialog, table ? LocateSearchField(table->TableName()) : QString(), true);
    } else if (searchTable && qobject_cast<TSearchDialog*>(dialog)) {
      SetUpSearchDialog(dialog, searchTable);
    }
  });
}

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

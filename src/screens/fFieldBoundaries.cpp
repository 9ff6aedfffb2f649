/*
 * Imports field boundaries from a boundary file and exports the stored ones.
 * ImportFieldBoundariesFrom reads the file, stores pending edits, reads the farm's fields and
 * shows TfrmBoundaryImport. In that window each feature is a row whose Field cell picks an
 * existing field, a new field or skip through TBoundaryTargetDelegate's combo. After OK, the
 * window's Rows, Fields and NewFieldUnits feed BuildBoundaryImport; the result is stored, and the
 * visible map pages reload. ExportFieldBoundariesCommand reads the stored boundaries, asks for a
 * crop year and a file, and writes them in the format the file name selects.
 */
#include "fFieldBoundaries.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "fMapPage.h"
#include "pBoundaryExport.h"
#include "pCommon.h"
#include "pFarmBoundaries.h"

namespace {

// This is the source name passed with every LogError of this file.
const QString kSource = QStringLiteral("frmACRMain");
const QString kNewFieldText = QStringLiteral("(new field)");
const QString kSkipText = QStringLiteral("(skip)");
// The same role holds two things. In the Name column it is the feature's index into the file's
// Features; in the Field column it is the target: a field ID, kNewField or kSkipFeature.
constexpr int kTargetRole = Qt::UserRole;

// A linear search that returns null when no field has the ID.
const TFarmField* FieldOf(const std::vector<TFarmField>& fields, qint64 id) {
  for (const TFarmField& f : fields)
    if (f.ID == id) return &f;
  return nullptr;
}

// A refusal that is an error of the file is logged; one the user can mend is a warning.
void ShowRefusal(const QString& message) {
  // Only messages that begin with "Error: " go to the log. Any other message is shown to the user
  // as a warning.
  if (message.startsWith(QLatin1String("Error: "))) LogError(message, kSource);
  else WarningBox(message);
}

// The map pages of the window that holds Parent read their boundaries again.
void ReloadMaps(QWidget* parent) {
  // With no parent or no top window, nothing reloads. Map pages that are not visible are left
  // alone.
  QWidget* top = parent ? parent->window() : nullptr;
  if (!top) return;
  for (TMapPage* page : top->findChildren<TMapPage*>())
    if (page->isVisible()) page->Reload();
}

QString AreaText(double value, const QString& units) {
  // Two decimals in the system locale; in an English locale, for example, 12.3456 and "acres" give
  // "12.35 acres".
  return QLocale::system().toString(value, 'f', 2) + QLatin1Char(' ') + units;
}

}  // namespace

// ---- the drop-down of the Field column

TBoundaryTargetDelegate::TBoundaryTargetDelegate(const std::vector<TFarmField>& fields, QObject* parent)
    : QStyledItemDelegate(parent), FFields(fields) {}

// An ID that matches none of the fields shows as "(skip)", the same text as the skip target.
QString TBoundaryTargetDelegate::TargetText(qint64 target) const {
  if (target == kNewField) return kNewFieldText;
  if (target == kSkipFeature) return kSkipText;
  const TFarmField* f = FieldOf(FFields, target);
  return f ? f->Name : kSkipText;
}

QWidget* TBoundaryTargetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  // The items are "(new field)", "(skip)", then each field by name. Each item's data is its
  // target, in the same form kTargetRole holds.
  auto* box = new QComboBox(parent);
  box->setAccessibleName(QStringLiteral("Field"));
  box->addItem(kNewFieldText, kNewField);
  box->addItem(kSkipText, kSkipFeature);
  for (const TFarmField& f : FFields) box->addItem(f.Name, f.ID);
  // A choice from the list (or by the arrow keys) is taken at once.
  connect(box, &QComboBox::activated, this, [this, box] {
    // createEditor is const, but commitData is emitted by the delegate, hence the const_cast.
    // Emitting it on activation makes the view call setModelData at once, not only when the editor
    // closes.
    auto* self = const_cast<TBoundaryTargetDelegate*>(this);
    emit self->commitData(box);
  });
  return box;
}

void TBoundaryTargetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  // findData gives -1 for a target that is not in the list; max turns that into index 0, "(new
  // field)".
  box->setCurrentIndex(std::max(0, box->findData(index.data(kTargetRole))));
}

void TBoundaryTargetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  const qint64 target = box->currentData().toLongLong();
  // The target is written before the text. So any itemChanged these writes raise already finds the
  // new target when RowTargetChanged reads it.
  model->setData(index, target, kTargetRole);
  model->setData(index, TargetText(target), Qt::DisplayRole);
}

// ---- the matching window

TfrmBoundaryImport::TfrmBoundaryImport(const TBoundaryFile& file, std::vector<TFarmField> fields, QWidget* parent)
    : QDialog(parent), FFile(file), FFields(std::move(fields)) {
  setObjectName(QStringLiteral("frmBoundaryImport"));
  setWindowTitle(QStringLiteral("Import Field Boundaries"));
  resize(720, 520);

  cboNameAttribute = new QComboBox(this);
  cboNameAttribute->setObjectName(QStringLiteral("cboNameAttribute"));
  cboNameAttribute->addItems(file.AttributeNames);
  // PreselectNameAttribute chooses which of the file's attributes starts out selected as the
  // source of field names.
  cboNameAttribute->setCurrentIndex(PreselectNameAttribute(file, FFields));
  cboNameAttribute->setAccessibleName(QStringLiteral("Field names are in:"));
  cboNameAttribute->setToolTip(QStringLiteral("The attribute of the file that holds the field names"));
  cboNameAttribute->setAccessibleDescription(cboNameAttribute->toolTip());

  cboNewFieldUnits = new QComboBox(this);
  cboNewFieldUnits->setObjectName(QStringLiteral("cboNewFieldUnits"));
  // The box is editable, so units other than acres and hectares can be typed. UpdateArea then
  // decides whether an area can be given in them.
  cboNewFieldUnits->setEditable(true);
  cboNewFieldUnits->addItems({QStringLiteral("acres"), QStringLiteral("hectares")});
  cboNewFieldUnits->setCurrentText(DefaultNewFieldUnits(FFields));
  cboNewFieldUnits->setAccessibleName(QStringLiteral("Size units for new fields"));
  cboNewFieldUnits->setToolTip(QStringLiteral("The size units the new fields get; their size is measured in these units"));
  cboNewFieldUnits->setAccessibleDescription(cboNewFieldUnits->toolTip());

  grdFeatures = new QTableWidget(0, colCount, this);
  grdFeatures->setObjectName(QStringLiteral("grdFeatures"));
  grdFeatures->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Field"), QStringLiteral("Area"), QStringLiteral("Set Field Size")});
  grdFeatures->setAccessibleName(QStringLiteral("Boundaries of the file"));
  grdFeatures->setToolTip(QStringLiteral("Each boundary of the file: the field it goes to, its measured area, and whether "
                                         "the area becomes the field's size"));
  grdFeatures->setAccessibleDescription(grdFeatures->toolTip());
  grdFeatures->verticalHeader()->setVisible(false);
  grdFeatures->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
  grdFeatures->horizontalHeader()->setSectionResizeMode(colField, QHeaderView::Stretch);
  // The Name and Area items carry no ItemIsEditable flag and Set Field Size is only checkable. So
  // these triggers open an editor only in the Field column, where the delegate's combo is used.
  grdFeatures->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grdFeatures->setSelectionBehavior(QAbstractItemView::SelectRows);
  FDelegate = new TBoundaryTargetDelegate(FFields, this);
  grdFeatures->setItemDelegateForColumn(colField, FDelegate);

  btnsImport = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnsImport->setObjectName(QStringLiteral("btnsImport"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Field &names are in:"), cboNameAttribute);
  form->addRow(QStringLiteral("Size &units for new fields:"), cboNewFieldUnits);
  auto* layout = new QVBoxLayout(this);
  auto* source = new QLabel(QStringLiteral("%1 boundaries in %2").arg(file.Features.size()).arg(QFileInfo(file.Path).fileName()), this);
  layout->addWidget(source);
  layout->addLayout(form);
  layout->addWidget(grdFeatures, 1);
  layout->addWidget(btnsImport);

  // Choosing another attribute rebuilds every row from fresh proposals, so any targets picked by
  // hand are replaced.
  connect(cboNameAttribute, &QComboBox::currentIndexChanged, this, &TfrmBoundaryImport::FillRows);
  // Rows for new or skipped features measure their area in these units, so every row is
  // recomputed.
  connect(cboNewFieldUnits, &QComboBox::currentTextChanged, this, [this] {
    for (int row = 0; row < grdFeatures->rowCount(); ++row) UpdateArea(row);
  });
  // While FFilling is set, changes made by the code itself (filling, a target's role, a check
  // state) do not reach RowTargetChanged. Only edits in the Field column do.
  connect(grdFeatures, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!FFilling && item->column() == colField) RowTargetChanged(item->row());
  });
  connect(btnsImport, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(btnsImport, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FillRows();
}

void TfrmBoundaryImport::FillRows() {
  FFilling = true;
  const std::vector<TMatchRow> rows = ProposeMatches(FFile, cboNameAttribute->currentIndex(), FFields);
  grdFeatures->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    const TMatchRow& row = rows[size_t(r)];
    // A feature whose name is empty shows as "feature N", where N is the file's own feature
    // number. The item's data is the feature index, which UpdateArea and Rows read back.
    auto* name = new QTableWidgetItem(row.Name.isEmpty() ? QStringLiteral("feature %1").arg(FFile.Features[size_t(row.Feature)].Number)
                                                         : row.Name);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setData(kTargetRole, row.Feature);
    grdFeatures->setItem(r, colName, name);
    auto* field = new QTableWidgetItem(FDelegate->TargetText(row.Target));
    field->setData(kTargetRole, row.Target);
    grdFeatures->setItem(r, colField, field);
    auto* area = new QTableWidgetItem;
    area->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    area->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdFeatures->setItem(r, colArea, area);
    auto* setSize = new QTableWidgetItem;
    setSize->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    setSize->setCheckState(row.SetSize ? Qt::Checked : Qt::Unchecked);
    grdFeatures->setItem(r, colSetSize, setSize);
    // The proposal's check state is set first; UpdateArea may then disable the check when no size
    // can be set.
    UpdateArea(r);
  }
  FFilling = false;
}

void TfrmBoundaryImport::SetTarget(int row, qint64 target) {
  QTableWidgetItem* item = grdFeatures->item(row, colField);
  // The role is written under the guard so no handler runs for it. The setText below is outside
  // the guard, so its itemChanged runs RowTargetChanged with the new target.
  FFilling = true;
  item->setData(kTargetRole, target);
  FFilling = false;
  item->setText(FDelegate->TargetText(target));  // signals the change
}

void TfrmBoundaryImport::RowTargetChanged(int row) {
  const qint64 target = grdFeatures->item(row, colField)->data(kTargetRole).toLongLong();
  const TFarmField* field = FieldOf(FFields, target);
  FFilling = true;
  // The check is set for a new field or for an existing field that has no size yet. Choosing a
  // field that already has a size clears the check.
  grdFeatures->item(row, colSetSize)->setCheckState(target == kNewField || (field && !field->Size.has_value()) ? Qt::Checked
                                                                                                              : Qt::Unchecked);
  FFilling = false;
  UpdateArea(row);
}

void TfrmBoundaryImport::UpdateArea(int row) {
  const int feature = grdFeatures->item(row, colName)->data(kTargetRole).toInt();
  const qint64 target = grdFeatures->item(row, colField)->data(kTargetRole).toLongLong();
  const TBoundaryFeature& f = FFile.Features[size_t(feature)];
  const TFarmField* field = FieldOf(FFields, target);
  // An existing field is measured in its own size units. A new or skipped feature uses the typed
  // new-field units.
  const QString units = field ? field->SizeUnits : cboNewFieldUnits->currentText().trimmed();
  const std::optional<double> area = AreaInUnits(f, units);
  QTableWidgetItem* setSize = grdFeatures->item(row, colSetSize);
  const bool sizable = area.has_value() && target != kSkipFeature;
  // When no area is given in those units, the cell falls back to the area in hectares with "ha".
  if (area) grdFeatures->item(row, colArea)->setText(AreaText(*area, units));
  else grdFeatures->item(row, colArea)->setText(AreaText(f.Measure.Hectares(), QStringLiteral("ha")));
  // Set Field Size is enabled only when an area exists and the row is not skipped. Disabling it
  // keeps its check state, which Rows then ignores.
  setSize->setFlags(sizable ? setSize->flags() | Qt::ItemIsEnabled : setSize->flags() & ~Qt::ItemIsEnabled);
  setSize->setToolTip(sizable ? QString()
                              : QStringLiteral("Sizes are set only for fields measured in acres or hectares"));
}

std::vector<TMatchRow> TfrmBoundaryImport::Rows() const {
  std::vector<TMatchRow> rows;
  for (int r = 0; r < grdFeatures->rowCount(); ++r) {
    TMatchRow row;
    row.Feature = grdFeatures->item(r, colName)->data(kTargetRole).toInt();
    // The name is taken again from the current attribute and trimmed. It can be empty even where
    // the cell shows "feature N".
    row.Name = FFile.Features[size_t(row.Feature)].Values.value(cboNameAttribute->currentIndex()).trimmed();
    row.Target = grdFeatures->item(r, colField)->data(kTargetRole).toLongLong();
    // A checked but disabled Set Field Size counts as not set.
    row.SetSize = grdFeatures->item(r, colSetSize)->checkState() == Qt::Checked &&
                  (grdFeatures->item(r, colSetSize)->flags() & Qt::ItemIsEnabled);
    rows.push_back(row);
  }
  return rows;
}

QString TfrmBoundaryImport::NewFieldUnits() const {
  const QString units = cboNewFieldUnits->currentText().trimmed();
  // Empty or blank units fall back to "acres".
  return units.isEmpty() ? QStringLiteral("acres") : units;
}

// ---- the commands

bool ImportFieldBoundaries(TDM_FieldData& dataModule, QWidget* parent) {
  // With no field database open, there is nothing to import into.
  if (dataModule.DatabasePath.isEmpty()) return false;
  const QString path = UI().ChooseOpenFile(
      QStringLiteral("Import Field Boundaries"), QString(),
      QStringLiteral("Boundary files (*.shp *.zip *.geojson *.json *.kml *.kmz *.gpkg);;Shapefiles (*.shp *.zip);;"
                     "GeoJSON (*.geojson *.json);;KML (*.kml *.kmz);;GeoPackage (*.gpkg);;All files (*)"));
  if (path.isEmpty()) return false;
  return ImportFieldBoundariesFrom(dataModule, path, parent);
}

bool ImportFieldBoundariesFrom(TDM_FieldData& dataModule, const QString& path, QWidget* parent) {
  TBoundaryFile file;
  QString error;
  std::vector<TFarmField> fields;
  {
    // The wait cursor lasts only for the reading and ends before the matching window opens.
    TWaitCursor wait;
    if (!ReadBoundaryFile(path, file, error)) {
      ShowRefusal(error);
      return false;
    }
    // Pending typing in the field record is stored before the fields are read.
    if (!SaveAllChanges(dataModule, 0)) return false;
    try {
      // A failed read is logged and nothing is shown or stored.
      fields = ReadFarmFields(dataModule.dbFieldData);
    } catch (const std::exception& e) {
      LogError(QStringLiteral("Error: cannot read the fields of the database.\r") + QString::fromUtf8(e.what()), kSource);
      return false;
    }
  }
  const QString name = QFileInfo(path).fileName();
  // The user is told when a file without a coordinate system had its coordinates taken as WGS 84.
  if (file.TakenAsWgs84)
    InformationBox(QStringLiteral("The file \"%1\" has no coordinate system.\rIts coordinates are longitudes and "
                                  "latitudes, and were taken as WGS 84.")
                       .arg(name));
  TfrmBoundaryImport window(file, fields, parent);
  // Cancelling the window stores nothing.
  if (window.exec() != QDialog::Accepted) return false;

  // The list starts with what the file reader skipped; BuildBoundaryImport gets it and can add to
  // it.
  QStringList skipped = file.Skipped;
  TBoundaryImport import = BuildBoundaryImport(file, window.Rows(), window.Fields(), window.NewFieldUnits(), skipped);
  int newFields = 0;
  // An item with FieldID 0 is counted as a new field for the summary.
  for (const TBoundaryImportItem& item : import.Items)
    if (item.FieldID == 0) ++newFields;
  // When nothing is imported, nothing is stored or reloaded. The summary is still shown, and the
  // result is false.
  if (!import.Items.empty()) {
    TWaitCursor wait;
    if (!StoreBoundaryImport(dataModule.dbFieldData, dataModule.tblIDTable, import, error)) {
      LogError(error, kSource);
      return false;
    }
    try {
      // A failed refresh is ignored, since the boundaries are already stored by then.
      dataModule.tblFields.Refresh();
    } catch (...) {
    }
    ReloadMaps(parent);
  }
  QString summary = QStringLiteral("Imported %1 field boundaries from \"%2\"").arg(import.Items.size()).arg(name);
  summary += newFields ? QStringLiteral(", with %1 new fields.").arg(newFields) : QStringLiteral(".");
  if (!skipped.isEmpty()) summary += QStringLiteral("\r\rSkipped:\r") + skipped.join(QLatin1Char('\r'));
  InformationBox(summary);
  return !import.Items.empty();
}

bool ExportFieldBoundariesCommand(TDM_FieldData& dataModule, QWidget*) {
  if (dataModule.DatabasePath.isEmpty()) return false;
  std::vector<TFieldBoundary> fields;
  QList<int> years;
  try {
    // SaveAllChanges runs inside the try, so a throw from it is logged like a read error.
    if (!SaveAllChanges(dataModule, 0)) return false;
    fields = ReadFieldBoundaries(dataModule.dbFieldData);
    years = CropYears(dataModule.dbFieldData);
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Error: cannot read the field boundaries.\r") + QString::fromUtf8(e.what()), kSource);
    return false;
  }
  // When no field has any geometry, the user is told to import boundaries first.
  if (std::none_of(fields.begin(), fields.end(), [](const TFieldBoundary& f) { return !f.Geometry.empty(); })) {
    InformationBox(QStringLiteral("No field has a boundary to export.\rImport the boundaries first with Utilities > "
                                  "Import Field Boundaries..."));
    return false;
  }
  int year = 0;
  // The year is asked for only when the database has crop years; otherwise it stays 0 and no crops
  // are read. The prompt repeats until a whole number from 1 to 9999 is given or it is cancelled.
  // For example, "20x" gives a warning and asks again with that same text.
  if (!years.isEmpty()) {
    QString text = QString::number(years.first());
    for (;;) {
      if (!UI().InputBox(QStringLiteral("Export Field Boundaries"),
                         QStringLiteral("The crop year whose crops go with the fields:"), text))
        return false;
      bool ok = false;
      year = text.trimmed().toInt(&ok);
      if (ok && year >= 1 && year <= 9999) break;
      WarningBox(QStringLiteral("Please type a year, for example %1.").arg(years.first()));
    }
  }
  const QString file = UI().ChooseSaveFile(QStringLiteral("Export Field Boundaries"), QString(),
                                           QStringLiteral("Field Boundaries.geojson"),
                                           QStringLiteral("GeoJSON (*.geojson);;KML (*.kml);;Zipped Shapefile (*.zip)"),
                                           QStringLiteral("geojson"));
  if (file.isEmpty()) return false;
  TBoundaryExportFormat format;
  // The format comes from the chosen file name; a name the function does not accept stops the
  // export.
  if (!BoundaryExportFormatOf(file, format)) {
    WarningBox(QStringLiteral("The file name must end in .geojson, .kml or .zip (a zipped Shapefile)."));
    return false;
  }
  if (QFileInfo::exists(file) &&
      !ConfirmBox(QStringLiteral("The file: ") + file + QStringLiteral(" already exists.\rDo you want to replace it?")))
    return false;
  int exported = 0;
  QString error;
  {
    TWaitCursor wait;
    QHash<qint64, QString> crops;
    try {
      // Failing to read the year's crops is ignored, and the export goes on with no crops.
      if (year) crops = CropsOfYear(dataModule.dbFieldData, year);
    } catch (...) {
    }
    // ExportFieldBoundaries sets the count of exported boundaries that the closing message shows.
    if (!ExportFieldBoundaries(fields, crops, year, file, format, exported, error)) {
      LogError(error, kSource);
      return false;
    }
  }
  InformationBox(QStringLiteral("Exported %1 field boundaries to %2.").arg(exported).arg(file));
  return true;
}

// Utilities > "Import Field Boundaries..." with its matching window, and
// "Export Field Boundaries...".
#pragma once

#include <vector>

#include <QDialog>
#include <QStyledItemDelegate>

#include "pBoundaryMatch.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;
class TDM_FieldData;

// The drop-down of the "Field" column: the farm's fields, "(new field)" and "(skip)".
class TBoundaryTargetDelegate final : public QStyledItemDelegate {
  Q_OBJECT
public:
  TBoundaryTargetDelegate(const std::vector<TFarmField>& fields, QObject* parent);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // The text shown for a target.
  QString TargetText(qint64 target) const;

private:
  const std::vector<TFarmField>& FFields;
};

// The matching window: which attribute holds the names, and where each feature goes.
class TfrmBoundaryImport final : public QDialog {
  Q_OBJECT
public:
  enum TColumn { colName, colField, colArea, colSetSize, colCount };

  TfrmBoundaryImport(const TBoundaryFile& file, std::vector<TFarmField> fields, QWidget* parent = nullptr);

  // The rows as the user left them.
  std::vector<TMatchRow> Rows() const;
  QString NewFieldUnits() const;
  const std::vector<TFarmField>& Fields() const { return FFields; }
  // Puts a row's feature to Target (a field's ID, kNewField or kSkipFeature), as the
  // drop-down does.
  void SetTarget(int row, qint64 target);

  QComboBox* cboNameAttribute;
  QComboBox* cboNewFieldUnits;
  QTableWidget* grdFeatures;
  QDialogButtonBox* btnsImport;

private:
  void FillRows();
  void RowTargetChanged(int row);
  void UpdateArea(int row);

  const TBoundaryFile& FFile;
  std::vector<TFarmField> FFields;
  TBoundaryTargetDelegate* FDelegate;
  bool FFilling = false;
};

// The two commands. Each shows its messages through the user-interaction seam; true when
// something was imported or exported.
bool ImportFieldBoundaries(TDM_FieldData& dataModule, QWidget* parent);
bool ExportFieldBoundariesCommand(TDM_FieldData& dataModule, QWidget* parent);
// The import's steps after the file is chosen: read it, match in the window, store, sum up.
bool ImportFieldBoundariesFrom(TDM_FieldData& dataModule, const QString& path, QWidget* parent);

// The list editor: one modal dialog that edits any lookup list of the common database in
// a grid, with Insert, Save and Delete.
#pragma once

#include <QDialog>
#include <QString>

#include "dLists.h"
#include "eDataSource.h"

class QGroupBox;
class QPushButton;
class TDBGrid;
class TDBLookupCombo;
class TDBNavigator;
class TDM_FieldData;
class TTable;

class TfrmListEditor final : public QDialog {
  Q_OBJECT
public:
  TfrmListEditor(TDM_FieldData& dataModule, TTable& listTable, const QString& caption);
  ~TfrmListEditor() override;

  static constexpr int kMinWidth = 317;
  static constexpr int kMinHeight = 350;

  void bitbtnInsertClick();
  void bitbtnSaveClick();
  void bitbtnDeleteClick();

  QGroupBox* gbList;
  QPushButton* bitbtnInsert;
  QPushButton* bitbtnSave;
  QPushButton* bitbtnDelete;
  TDBNavigator* dbnList;
  TDBGrid* dbgList;
  TDBLookupCombo* dblcRateUnits;  // the Default Units cell editor of the priced lists; else hidden
  QPushButton* bitbtnClose;

  // Every way of closing (Close, Escape, the window's close) ends here: the pending record
  // is stored first, or reported and dropped.
  void reject() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  TTable& FTable;
  TDataSource FSource;
  QString FCaption;
};

// The open editor, or null.
TfrmListEditor* frmListEditor();

// Shows the editor modally on ListTable (a table object of the data module) with Caption.
// False when it could not be shown (reported).
bool ShowListEditor(TDM_FieldData& dataModule, TTable& listTable, const QString& caption);

// ShowListEditor on the data module's list List with its caption.
bool ShowListEditor(TDM_FieldData& dataModule, TListID list);

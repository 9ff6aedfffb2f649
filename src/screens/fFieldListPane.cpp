/*
 * Builds the field list as a read-only grid over the fields data source and hands it out through
 * the IFieldList interface. The pane owns its grid as a child widget but holds the data source
 * only by reference, so the source must outlive the pane. The grid follows the table's cursor. Row
 * moves first post any pending edit through the data link and only then move that cursor. Of the
 * layout commands, only best fit does anything.
 */
#include "fFieldListPane.h"

#include <exception>

#include <QVBoxLayout>
#include <QWidget>

#include "eDataSource.h"
#include "eTable.h"
#include "wDBGrid.h"
#include "wDataLink.h"
#include "wFieldList.h"

namespace {

class TFieldListPane final : public QWidget, public IFieldList {
public:
  TFieldListPane(TDataSource& fields, QWidget* parent) : QWidget(parent), FFields(fields) {
    setObjectName(QStringLiteral("pnlFieldList"));
    FGrid = new TDBGrid(this);
    FGrid->setObjectName(QStringLiteral("dbgFieldList"));
    FGrid->setAccessibleName(QStringLiteral("Fields"));
    FGrid->SetReadOnly(true);
    FGrid->SetDataSource(&fields);
    FGrid->SetColumns({{QStringLiteral("Field Name"), 20, QString()},
                       {QStringLiteral("Field Description"), 25, QString()},
                       {QStringLiteral("Size"), 8, QString()},
                       {QStringLiteral("Size Units"), 10, QString()}});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGrid);
  }

  QWidget* Widget() override { return this; }

  // Does nothing when the table is missing or closed. It also does nothing when posting the
  // pending edit fails, so the cursor stays on the record being edited. Errors from posting or
  // moving are shown to the user and not passed on to the caller.
  void MoveFocusedRow(TFieldListMove move) override {
    TTable* table = FFields.DataSet();
    if (!table || !table->Active()) return;
    try {
      if (!TFieldDataLink::UpdateRecord(&FFields)) return;
      switch (move) {
        case TFieldListMove::First: table->First(); break;
        case TFieldListMove::Prior: table->Prior(); break;
        case TFieldListMove::Next: table->Next(); break;
        case TFieldListMove::Last: table->Last(); break;
      }
    } catch (const std::exception& e) {
      ShowDataError(e);
    }
  }

  void BestFit() override { FGrid->resizeColumnsToContents(); }
  // The plain list has no layout to customize, no groups and no preview.
  void Customize() override {}
  void FullExpand() override {}
  void FullCollapse() override {}
  void Preview() override {}

private:
  TDataSource& FFields;
  TDBGrid* FGrid;
};

}  // namespace

IFieldList* CreateFieldList(TDataSource& fields, QWidget* parent) { return new TFieldListPane(fields, parent); }

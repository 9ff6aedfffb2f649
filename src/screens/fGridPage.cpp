/*
 * Builds one detail table's page. A strip above the grid holds list buttons, the record command
 * buttons and a navigator, and the grid edits the table through its data source. A comments memo
 * or any other panel can be added below the grid. The constructor fills the strip and grid and
 * points the record commands at the table, the source and the grid. The Add methods are called
 * afterwards to attach cell editors and extras. List buttons go at the front of the strip, in the
 * order they are added, ahead of the commands.
 */
#include "fGridPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"

using namespace fielddata;

namespace {

// Rows whose comment is not empty are drawn in blue; the row being inserted is read from
// the record itself.
void ShowBlueRowsWithComments(TDBGrid* grid) {
  TDataSource* source = grid->DataSource();
  // The colour rule is asked for each row as it is drawn. A recNo of 0 stands for the row being
  // inserted, so its value comes from the field itself; other rows are read from the table's view.
  // When the table is closed or has no Comments field, an empty QColor is returned.
  grid->Model()->RowTextColor = [source](int recNo) -> QColor {
    TTable* table = source ? source->DataSet() : nullptr;
    if (!table || !table->Active()) return {};
    const TField* comments = table->FindField(QStringLiteral("Comments"));
    if (!comments) return {};
    const QVariant value = recNo == 0 ? comments->Value() : table->ViewValue(recNo, comments->Index());
    return value.isNull() || value.toString().isEmpty() ? QColor(Qt::black) : QColor(Qt::blue);
  };
}

}  // namespace

TGridPage::TGridPage(TDM_FieldData& dataModule, const TSpec& spec, TTable& table, TDataSource& source,
                     const QList<TDBGridColumn>& columns, QWidget* parent)
    : QWidget(parent), FDM(dataModule) {
  setObjectName(QString::fromLatin1(spec.Page));
  FStrip = new QHBoxLayout;
  FCommands = CommandButtons(spec.Kind, false, FStrip, this);
  FStrip->addWidget(
      PageNavigator(QString::fromLatin1(spec.Navigator), &source, QString::fromLatin1(spec.LocateField), this));
  FStrip->addStretch();

  FGrid = new TDBGrid(this);
  FGrid->setObjectName(QString::fromLatin1(spec.Grid));
  FGrid->setAccessibleName(QString::fromLatin1(spec.Caption));
  FGrid->SetDataSource(&source);
  FGrid->SetColumns(columns);

  FLayout = new QVBoxLayout(this);
  FLayout->addLayout(FStrip);
  FLayout->addWidget(FGrid, 1);

  // The commands act on this table and source and give focus back to the grid. The delete question
  // is stored on the commands and also handed to the grid's own delete.
  FCommands.Table = &table;
  FCommands.Source = &source;
  FCommands.Focus = FGrid;
  FCommands.DeleteQuestion = QString::fromLatin1(spec.DeleteQuestion);
  FGrid->SetConfirmDelete(FCommands.DeleteQuestion);
}

void TGridPage::AddListButton(const QString& name, const QString& caption, const QString& hint, TListID listID) {
  // FListButtons counts the buttons inserted so far, so each new button lands right after the
  // earlier ones and before the commands. For example, with two already added, the third goes in
  // at index 2.
  FStrip->insertWidget(FListButtons++, ListButton(FDM, name, caption, hint, listID, this));
}

TDBLookupCombo* TGridPage::AddLookup(const QString& column, const QString& name, TTable& list, const QString& listField,
                                     bool restricted, TListID listID, const QString& prompt) {
  // The combo is created without a parent and handed to the grid as the editor for Column's cells.
  TDBLookupCombo* box = Lookup(FDM, name, list, listField, restricted, listID, prompt, nullptr);
  FGrid->SetColumnEditor(column, box);
  return box;
}

void TGridPage::AddDateCell(const QString& column, const QString& name, bool calendarOnEntry) {
  FGrid->SetColumnEditor(column, DateCell(name, calendarOnEntry));
}

void TGridPage::AddComboCell(const QString& column, const QString& name, const QStringList& items) {
  FGrid->SetColumnEditor(column, FreeComboCell(name, items));
}

void TGridPage::AddComments(const QString& name, const QString& caption) {
  ShowBlueRowsWithComments(FGrid);
  TDBMemo* memo = Memo(name, FGrid->DataSource(), QStringLiteral("Comments"), this);
  // The grid's stretch goes from 1 to 3 against the memo's 1, so the memo gets about a quarter of
  // the spare height.
  FLayout->setStretchFactor(FGrid, 3);
  FLayout->addWidget(Caption(caption, memo, this));
  FLayout->addWidget(memo, 1);
}

void TGridPage::AddBelow(QWidget* panel) {
  // Reparenting lets the page take ownership of a panel that was built without a parent.
  panel->setParent(this);
  FLayout->addWidget(panel);
}

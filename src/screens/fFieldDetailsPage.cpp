/*
 * Builds the Field Details page from two data sources: the upper grid of data-aware controls is
 * bound to the data module's fields source, and the Comments group below is bound to its
 * field-comments source with its own command strip and navigator. The constructor creates every
 * control, lays it out, and only then fills in the comment commands' table, source and delete
 * question. Only the field-name edit and the comments date box are kept as members, because the
 * two focus methods need them after construction.
 */
#include "fFieldDetailsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"
#include "wFocus.h"

using namespace fielddata;

TFieldDetailsPage::TFieldDetailsPage(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent) {
  // Every control above the Comments group shares this source; the group itself uses
  // datFieldComments instead.
  TDataSource* fields = &dataModule.datFields;
  dbeFieldName = Edit(QStringLiteral("dbeFieldName"), fields, QStringLiteral("Field Name"), this);
  auto* dbeFieldDescription =
      Edit(QStringLiteral("dbeFieldDescription"), fields, QStringLiteral("Field Description"), this);
  auto* dbeLegalLandDescription =
      Edit(QStringLiteral("dbeLegalLandDescription"), fields, QStringLiteral("Legal Land Description"), this);
  auto* dbeFieldSize = Edit(QStringLiteral("dbeFieldSize"), fields, QStringLiteral("Size"), this);
  dbeFieldSize->setMaximumWidth(100);
  // The lookup is given its list table when it is made, but the record source and the "Size Units"
  // field it edits are only set afterwards.
  auto* dblcFieldSizeUnits =
      Lookup(dataModule, QStringLiteral("dblcFieldSizeUnits"), dataModule.tblFieldSizeUnitsList,
             QStringLiteral("Field Size Units"), false, TListID::FieldSizeUnits,
             QStringLiteral("The Field Size Units list is empty.\rDo you want to edit this list?"), this);
  dblcFieldSizeUnits->SetDataSource(fields);
  dblcFieldSizeUnits->SetDataField(QStringLiteral("Size Units"));
  dblcFieldSizeUnits->setMaximumWidth(160);
  auto* dbcbLeased =
      CheckBox(QStringLiteral("dbcbLeased"), QStringLiteral("Leased"), fields, QStringLiteral("Leased"), this);
  SetHint(dbcbLeased, QStringLiteral("Check this box if this field is leased"));
  auto* dbtFieldDateEntered = Text(QStringLiteral("dbtFieldDateEntered"), fields, QStringLiteral("Date Entered"), this);
  auto* dbtFieldDateLastModified =
      Text(QStringLiteral("dbtFieldDateLastModified"), fields, QStringLiteral("Date Last Modified"), this);

  // Columns 0 and 2 hold captions and columns 1 and 3 hold values; rows 0 to 2 pass an extra
  // argument of 3 that the shorter rows leave out.
  auto* grid = new QGridLayout;
  AddRow(grid, 0, 0, QStringLiteral("Field Name:"), dbeFieldName, 3);
  AddRow(grid, 1, 0, QStringLiteral("Field Description:"), dbeFieldDescription, 3);
  AddRow(grid, 2, 0, QStringLiteral("Legal Land Description:"), dbeLegalLandDescription, 3);
  AddRow(grid, 3, 0, QStringLiteral("Field Size:"), dbeFieldSize);
  auto* unitsLine = new QHBoxLayout;
  unitsLine->addWidget(Caption(QStringLiteral("Size Units:"), dblcFieldSizeUnits, this));
  unitsLine->addWidget(dblcFieldSizeUnits);
  unitsLine->addWidget(ListButton(dataModule, QStringLiteral("sbEditFieldSizeUnits"), QString(),
                                  QStringLiteral("Edit the Field Size Units list"), TListID::FieldSizeUnits, this));
  unitsLine->addStretch();
  // The units caption, lookup and list button share row 3 beside the size, spanning one row and
  // the two right-hand columns.
  grid->addLayout(unitsLine, 3, 2, 1, 2);
  // The check box carries its own caption, so it sits in the value column with nothing in column
  // 0.
  grid->addWidget(dbcbLeased, 4, 1);
  AddRow(grid, 5, 0, QStringLiteral("Date Entered:"), dbtFieldDateEntered);
  AddRow(grid, 5, 2, QStringLiteral("Date Last Modified:"), dbtFieldDateLastModified);
  // Only the two value columns stretch, equally, so the caption columns keep their natural width
  // when the page grows.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  auto* comments = new QGroupBox(QStringLiteral("Comments"), this);
  comments->setObjectName(QStringLiteral("gbFieldComments"));
  TDataSource* source = &dataModule.datFieldComments;
  auto* strip = new QHBoxLayout;
  // The command buttons go into the strip first, so they sit left of the navigator.
  FCommands = CommandButtons(TRecordKind::Comments, true, strip, comments);
  strip->addWidget(PageNavigator(QStringLiteral("dbnFieldComments"), source, QStringLiteral("Comments"), comments));
  strip->addStretch();
  dbdtFieldCommentsDate = DateBox(QStringLiteral("dbdtFieldCommentsDate"), source, QStringLiteral("Date"), comments);
  auto* dbmFieldComments = Memo(QStringLiteral("dbmFieldComments"), source, QStringLiteral("Comments"), comments);
  auto* dateLine = new QHBoxLayout;
  dateLine->addWidget(Caption(QStringLiteral("Date:"), dbdtFieldCommentsDate, comments));
  dateLine->addWidget(dbdtFieldCommentsDate);
  dateLine->addStretch();
  auto* commentsLayout = new QVBoxLayout(comments);
  commentsLayout->addLayout(strip);
  commentsLayout->addLayout(dateLine);
  commentsLayout->addWidget(
      Caption(QStringLiteral("Comments about the selected field for the above date:"), dbmFieldComments, comments));
  // Stretch factor 1 gives the memo all spare height in the group, just as the group gets all
  // spare height on the page.
  commentsLayout->addWidget(dbmFieldComments, 1);

  auto* page = new QVBoxLayout(this);
  page->addLayout(grid);
  page->addWidget(comments, 1);
  setMinimumSize(520, 400);

  // These are filled only after the buttons exist, so whatever reads Commands() sees the table,
  // source and question once the constructor has returned.
  FCommands.Table = &dataModule.tblFieldComments;
  FCommands.Source = source;
  FCommands.DeleteQuestion =
      QStringLiteral("Are you sure you want to delete the current comments record for the current field?");
}

void TFieldDetailsPage::FocusFieldName() { TrySetFocus(dbeFieldName); }

void TFieldDetailsPage::FocusCommentsDate() { TrySetFocus(dbdtFieldCommentsDate); }

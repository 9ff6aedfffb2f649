// The field's own pages: Field Details, Summer Fallow, Precipitation and Pictures.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "fFieldData.h"
#include "fFieldDataBuild.h"
#include "fPicturesPage.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"

using namespace fielddata;

namespace {

// Builds the four field-level tab pages of TfrmFieldData from data-bound widgets on FDM's data
// sources. Field Details binds its editors to the current record of FDM.datFields and adds a
// Comments group bound to FDM.datFieldComments. Summer Fallow and Precipitation each pair a grid
// with a comments memo on one data source, and Pictures wraps a TPicturesPage. Each builder stores
// its page in a ts member and returns it. Every builder but Pictures ends with SetCommands, which
// must come after that member is set because the page is one of its arguments.
constexpr int kFieldSizeUnitsList = 7;
// Each list number goes to both Lookup and ListButton, which ties a combo to the button that edits
// the same list. The crop grid pages define kMachineOperationList with the same value 8, and the
// two must agree.
constexpr int kMachineOperationList = 8;

// A grid above a captioned memo on the same records.
void GridWithMemo(QVBoxLayout* page, TDBGrid* grid, TDBMemo* memo, const QString& caption) {
  page->addWidget(grid, 3);
  // Caption is given page->parentWidget(), which is null until the layout is installed on a
  // widget. Both callers therefore construct the page layout with its page widget before calling
  // this.
  page->addWidget(Caption(caption, memo, page->parentWidget()));
  page->addWidget(memo, 1);
}

}  // namespace

// Builds Field Details: editors on the current field record in FDM.datFields at the top and a
// Comments group on FDM.datFieldComments below. The content is built on a plain widget and handed
// to Scrolling, whose result becomes tsFieldDetails.
QWidget* TfrmFieldData::BuildFieldDetailsPage() {
  auto* content = new QWidget;
  TDataSource* fields = &FDM.datFields;
  dbeFieldName = Edit(QStringLiteral("dbeFieldName"), fields, QStringLiteral("Field Name"), content);
  dbeFieldDescription = Edit(QStringLiteral("dbeFieldDescription"), fields, QStringLiteral("Field Description"), content);
  dbeLegalLandDescription =
      Edit(QStringLiteral("dbeLegalLandDescription"), fields, QStringLiteral("Legal Land Description"), content);
  dbeFieldSize = Edit(QStringLiteral("dbeFieldSize"), fields, QStringLiteral("Size"), content);
  dbeFieldSize->setMaximumWidth(100);
  // Choices come from FDM.tblFieldSizeUnitsList, while the next two calls bind the chosen value to
  // the field record's "Size Units" column. kFieldSizeUnitsList is also given to the list button
  // on the same row.
  dblcFieldSizeUnits = Lookup(QStringLiteral("dblcFieldSizeUnits"), FDM.tblFieldSizeUnitsList,
                              QStringLiteral("Field Size Units"), false, kFieldSizeUnitsList,
                              QStringLiteral("The Field Size Units list is empty.\rDo you want to edit this list?"),
                              content);
  dblcFieldSizeUnits->SetDataSource(fields);
  dblcFieldSizeUnits->SetDataField(QStringLiteral("Size Units"));
  dblcFieldSizeUnits->setMaximumWidth(160);
  dbcbLeased = CheckBox(QStringLiteral("dbcbLeased"), QStringLiteral("Leased"), fields, QStringLiteral("Leased"), content);
  SetHint(dbcbLeased, QStringLiteral("Check this box if this field is leased"));
  dbtFieldDateEntered = Text(QStringLiteral("dbtFieldDateEntered"), fields, QStringLiteral("Date Entered"), content);
  dbtFieldDateLastModified =
      Text(QStringLiteral("dbtFieldDateLastModified"), fields, QStringLiteral("Date Last Modified"), content);

  // Rows 0 to 2 pass an extra 3 to AddRow, which the shorter rows omit, so the text editors run
  // across the other columns. Row 3 puts Field Size in columns 0 and 1 and the units line in
  // columns 2 and 3. Row 5 places the two date texts side by side.
  auto* grid = new QGridLayout;
  AddRow(grid, 0, 0, QStringLiteral("Field Name:"), dbeFieldName, 3);
  AddRow(grid, 1, 0, QStringLiteral("Field Description:"), dbeFieldDescription, 3);
  AddRow(grid, 2, 0, QStringLiteral("Legal Land Description:"), dbeLegalLandDescription, 3);
  AddRow(grid, 3, 0, QStringLiteral("Field Size:"), dbeFieldSize);
  auto* unitsLine = new QHBoxLayout;
  auto* unitsLabel = Caption(QStringLiteral("Size Units:"), dblcFieldSizeUnits, content);
  unitsLine->addWidget(unitsLabel);
  unitsLine->addWidget(dblcFieldSizeUnits);
  unitsLine->addWidget(ListButton(QStringLiteral("sbEditFieldSizeUnits"), QString(),
                                  QStringLiteral("Edit the Field Size Units list"), kFieldSizeUnitsList, content));
  unitsLine->addStretch();
  grid->addLayout(unitsLine, 3, 2, 1, 2);
  // Column 1 lines the check box up under the editors instead of under the labels in column 0.
  grid->addWidget(dbcbLeased, 4, 1);
  AddRow(grid, 5, 0, QStringLiteral("Date Entered:"), dbtFieldDateEntered);
  AddRow(grid, 5, 2, QStringLiteral("Date Last Modified:"), dbtFieldDateLastModified);
  // Only the editor columns 1 and 3 stretch, and they share extra width equally, so the label
  // columns 0 and 2 keep their natural width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // Comments are separate records in FDM.datFieldComments, not columns of the field record, so
  // this group has its own command buttons, navigator and date box.
  auto* comments = new QGroupBox(QStringLiteral("Comments"), content);
  comments->setObjectName(QStringLiteral("gbFieldComments"));
  TDataSource* source = &FDM.datFieldComments;
  auto* strip = new QHBoxLayout;
  // This is the only AddCommandButtons call on these pages that passes true as the second
  // argument.
  AddCommandButtons(TRecordKind::Comments, true, strip, comments);
  dbnFieldComments = PageNavigator(QStringLiteral("dbnFieldComments"), source, QStringLiteral("Comments"), comments);
  strip->addWidget(dbnFieldComments);
  strip->addStretch();
  dbdtFieldCommentsDate = DateBox(QStringLiteral("dbdtFieldCommentsDate"), source, QStringLiteral("Date"), comments);
  dbmFieldComments = Memo(QStringLiteral("dbmFieldComments"), source, QStringLiteral("Comments"), comments);
  auto* dateLine = new QHBoxLayout;
  dateLine->addWidget(Caption(QStringLiteral("Date:"), dbdtFieldCommentsDate, comments));
  dateLine->addWidget(dbdtFieldCommentsDate);
  dateLine->addStretch();
  // Strip, date line, caption and memo stack in that order; only the memo gets a stretch, so it
  // takes the group's spare height.
  auto* commentsLayout = new QVBoxLayout(comments);
  commentsLayout->addLayout(strip);
  commentsLayout->addLayout(dateLine);
  commentsLayout->addWidget(
      Caption(QStringLiteral("Comments about the selected field for the above date:"), dbmFieldComments, comments));
  commentsLayout->addWidget(dbmFieldComments, 1);

  // The top grid layout has no stretch and the Comments group has stretch 1, so all spare page
  // height goes to the group.
  auto* page = new QVBoxLayout(content);
  page->addLayout(grid);
  page->addWidget(comments, 1);
  // The content is laid out no smaller than 520 by 400. What Scrolling returns, not content, is
  // stored in tsFieldDetails, passed to SetCommands and returned.
  content->setMinimumSize(520, 400);
  tsFieldDetails = Scrolling(content, QStringLiteral("tsFieldDetails"));
  // The date box takes the slot where the grid pages pass their grid. Like Summer Fallow and
  // Precipitation, this passes the page itself and then nullptr, while the crop pages pass
  // tsCropRecords and then their own page.
  SetCommands(TRecordKind::Comments, FDM.tblFieldComments, FDM.datFieldComments, tsFieldDetails, nullptr,
              dbdtFieldCommentsDate,
              QStringLiteral("Are you sure you want to delete the current comments record for the current field?"));
  return tsFieldDetails;
}

// Builds Summer Fallow on FDM.datSummerFallowMachineOperation. A strip holds the list button, the
// command buttons and the navigator, and below it the grid sits over its comments memo.
QWidget* TfrmFieldData::BuildSummerFallowPage() {
  tsSummerFallow = new QWidget;
  tsSummerFallow->setObjectName(QStringLiteral("tsSummerFallow"));
  TDataSource* source = &FDM.datSummerFallowMachineOperation;
  auto* strip = new QHBoxLayout;
  strip->addWidget(ListButton(QStringLiteral("sbEditSummerFallowMachineOperation"), QString(),
                              QStringLiteral("Edit the Machine Operation list"), kMachineOperationList, tsSummerFallow));
  AddCommandButtons(TRecordKind::SummerFallow, false, strip, tsSummerFallow);
  strip->addWidget(PageNavigator(QStringLiteral("dbnSummerFallow"), source, QStringLiteral("Machine Operation"),
                                 tsSummerFallow));
  strip->addStretch();

  dbgSummerFallow = new TDBGrid(tsSummerFallow);
  dbgSummerFallow->setObjectName(QStringLiteral("dbgSummerFallow"));
  dbgSummerFallow->setAccessibleName(QStringLiteral("Summer Fallow"));
  dbgSummerFallow->SetDataSource(source);
  dbgSummerFallow->SetColumns({{QStringLiteral("Machine Operation"), 38, QString()}, {QStringLiteral("Date"), 18, QString()}});
  // Created with no parent and no data source of its own. It is used only as the Machine Operation
  // column editor, with choices from FDM.tblMachineOperationList, the table the Harvest page also
  // uses.
  dblcSummerFallowMachineOperation =
      Lookup(QStringLiteral("dblcSummerFallowMachineOperation"), FDM.tblMachineOperationList,
             QStringLiteral("Machine Operation"), true, kMachineOperationList,
             QStringLiteral("The Machine Operation list is empty.\rDo you want to edit this list?"), nullptr);
  dbgSummerFallow->SetColumnEditor(QStringLiteral("Machine Operation"), dblcSummerFallowMachineOperation);
  dbgSummerFallow->SetColumnEditor(QStringLiteral("Date"), DateCell(QStringLiteral("dbdtSummerFallowDate"), true));
  // Called on each grid in these pages that has a comments memo beneath it, and on no other.
  ShowBlueRowsWithComments(dbgSummerFallow);
  dbmSummerFallowComments = Memo(QStringLiteral("dbmSummerFallowComments"), source, QStringLiteral("Comments"), tsSummerFallow);

  auto* page = new QVBoxLayout(tsSummerFallow);
  page->addLayout(strip);
  GridWithMemo(page, dbgSummerFallow, dbmSummerFallowComments,
               QStringLiteral("Comments about the selected summer fallow record:"));
  // Passes the page and nullptr in the two page slots, the same as Precipitation and Field
  // Details.
  SetCommands(TRecordKind::SummerFallow, FDM.tblSummerFallowMachineOperation, *source, tsSummerFallow, nullptr,
              dbgSummerFallow,
              QStringLiteral("Are you sure you want to delete the current summer fallow record for the current field?"));
  return tsSummerFallow;
}

// Builds Precipitation on FDM.datPrecipitation with the same strip, grid and memo arrangement as
// Summer Fallow.
QWidget* TfrmFieldData::BuildPrecipitationPage() {
  tsPrecipitation = new QWidget;
  tsPrecipitation->setObjectName(QStringLiteral("tsPrecipitation"));
  TDataSource* source = &FDM.datPrecipitation;
  auto* strip = new QHBoxLayout;
  strip->addWidget(ListButton(QStringLiteral("sbEditPrecipitationMachineOperation"), QString(),
                              QStringLiteral("Edit the Machine Operation list"), kMachineOperationList, tsPrecipitation));
  AddCommandButtons(TRecordKind::Precipitation, false, strip, tsPrecipitation);
  strip->addWidget(PageNavigator(QStringLiteral("dbnPrecipitation"), source, QStringLiteral("Precipitation Date"),
                                 tsPrecipitation));
  strip->addStretch();

  dbgPrecipitation = new TDBGrid(tsPrecipitation);
  dbgPrecipitation->setObjectName(QStringLiteral("dbgPrecipitation"));
  dbgPrecipitation->setAccessibleName(QStringLiteral("Precipitation"));
  dbgPrecipitation->SetDataSource(source);
  // Each third entry pairs a long field name with a shorter title, so "Precipitation Amount" goes
  // with "Amount". The Amount column gets no column editor of its own.
  dbgPrecipitation->SetColumns({{QStringLiteral("Precipitation Date"), 15, QStringLiteral("Date")},
                                {QStringLiteral("Precipitation Amount"), 7, QStringLiteral("Amount")},
                                {QStringLiteral("Precipitation Units"), 9, QStringLiteral("Units")}});
  dbgPrecipitation->SetColumnEditor(QStringLiteral("Precipitation Date"),
                                    DateCell(QStringLiteral("dbdtPrecipitationDate"), true));
  // Units come from the fixed RainUnits() choices in code, not from a table. No list button or
  // empty-list prompt goes with them, and the Chemical Application page reuses the same choices.
  dbgPrecipitation->SetColumnEditor(QStringLiteral("Precipitation Units"),
                                    FreeComboCell(QStringLiteral("dbcbPrecipitationUnits"), RainUnits()));
  ShowBlueRowsWithComments(dbgPrecipitation);
  dbmPrecipitationComments =
      Memo(QStringLiteral("dbmPrecipitationComments"), source, QStringLiteral("Comments"), tsPrecipitation);

  auto* page = new QVBoxLayout(tsPrecipitation);
  page->addLayout(strip);
  GridWithMemo(page, dbgPrecipitation, dbmPrecipitationComments,
               QStringLiteral("Comments about the selected precipitation record:"));
  SetCommands(TRecordKind::Precipitation, FDM.tblPrecipitation, *source, tsPrecipitation, nullptr, dbgPrecipitation,
              QStringLiteral("Are you sure you want to delete the current precipitation record for the current field?"));
  return tsPrecipitation;
}

// The page's content is a widget of its own.
QWidget* TfrmFieldData::BuildPicturesPage() {
  // tsPictures is the page that is returned, and pnlPictures inside it is given FDM. Unlike the
  // other builders, this one makes no SetCommands call.
  tsPictures = new QWidget;
  tsPictures->setObjectName(QStringLiteral("tsPictures"));
  pnlPictures = new TPicturesPage(FDM, tsPictures);
  pnlPictures->setObjectName(QStringLiteral("pnlPictures"));
  auto* page = new QVBoxLayout(tsPictures);
  // Zero margins let pnlPictures fill the whole page.
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(pnlPictures);
  return tsPictures;
}

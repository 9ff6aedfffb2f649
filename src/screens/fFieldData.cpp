/*
 * Builds and runs the Field Data screen: a tool strip on top, then a splitter with the field grid
 * on the left and a tab widget of pages on the right, where the Crop Records page holds a second
 * tab widget. Each page hands over its three record-command buttons, which AddCommands files in
 * FCommands by record kind and routes to RecordCommand, which acts on that kind's table. The
 * constructor registers the screen with the data module and clears its loading flag; the
 * destructor undoes the registration. An application-wide event filter runs the Enter rule and
 * clamps the splitter. One screen lives in gScreen, created by ShowFieldDataScreen.
 */
#include "fFieldData.h"

#include <exception>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "eTable.h"
#include "fCropDetailsPage.h"
#include "fCropHeader.h"
#include "fFieldDetailsPage.h"
#include "fFieldGrid.h"
#include "fGridPage.h"
#include "fPicturesPage.h"
#include "fSeedingPage.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDBGrid.h"
#include "wDBNavigator.h"
#include "wDataLink.h"
#include "wDialogSetup.h"
#include "wFieldList.h"
#include "wFocus.h"

namespace {

// The source name given to LogError when the screen cannot be shown.
const QString kSource = QStringLiteral("frmFieldData");
// A QPointer turns null when the screen is destroyed, so frmFieldData then returns null and
// ShowFieldDataScreen builds a new screen.
QPointer<TfrmFieldData> gScreen;

// Active tab in the button face colour with blue text, the others grey with white text.
const QString kTabColours = QStringLiteral(
    "QTabBar::tab { background: #808080; color: white; padding: 3px 8px; border: 1px solid #606060; }"
    "QTabBar::tab:selected { background: palette(button); color: blue; }");

// An empty Text selects the standard icon; otherwise the text is shown and Picture is ignored, as
// the move buttons do with SP_CustomBase.
QToolButton* StripButton(const QString& name, const QString& text, QStyle::StandardPixmap picture, const QString& hint,
                         QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  if (text.isEmpty())
    button->setIcon(parent->style()->standardIcon(picture));
  else
    button->setText(text);
  button->setFixedSize(25, 25);
  SetHint(button, hint);
  return button;
}

// Save uses this to decide whether the crop record must first be put into edit mode.
bool IsEditing(const TTable& table) {
  return table.State() == TTableState::dsEdit || table.State() == TTableState::dsInsert;
}

// Enter moves on except in grids, their cell editors and memos.
bool EnterStaysInControl(QWidget* focus) {
  // Walks up the parents, so a cell editor inside a grid view counts as part of that grid.
  if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) return true;
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (qobject_cast<QAbstractItemView*>(w)) return true;
  return false;
}

}  // namespace

// Order matters: BuildToolStrip stores the Field kind's buttons in FCommands before the Field
// Details page exists, and the Field commands are completed further down once the data module's
// table is at hand.
TfrmFieldData::TfrmFieldData(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent), FDM(dataModule) {
  setObjectName(QStringLiteral("frmFieldData"));
  setWindowTitle(QStringLiteral("Field Data"));
  QFont font = QApplication::font();
  font.setPointSize(8);
  setFont(font);
  resize(796, 530);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildToolStrip());

  // The field grid keeps its layout in the Settings folder.
  const QString settings = GetSettingsFolder();
  // QDir::mkdir makes only the last level of the path, so a missing parent folder leaves the
  // folder uncreated.
  if (!settings.isEmpty() && !QDir(settings).exists()) QDir().mkdir(settings);
  splFieldList = new QSplitter(Qt::Horizontal, this);
  splFieldList->setObjectName(QStringLiteral("splFieldList"));
  splFieldList->setHandleWidth(4);
  splFieldList->setChildrenCollapsible(false);
  FFieldList = CreateFieldGrid(FDM, splFieldList);
  // A minimum of 1 lets the splitter shrink the list freely, and setChildrenCollapsible(false)
  // stops it at that minimum instead of hiding it.
  FFieldList->Widget()->setMinimumWidth(1);
  splFieldList->addWidget(FFieldList->Widget());

  pgctlMain = new QTabWidget(splFieldList);
  pgctlMain->setObjectName(QStringLiteral("pgctlMain"));
  pgctlMain->tabBar()->setStyleSheet(kTabColours);
  FFieldDetails = new TFieldDetailsPage(FDM);
  tsFieldDetails = fielddata::Scrolling(FFieldDetails, QStringLiteral("tsFieldDetails"));
  pgctlMain->addTab(tsFieldDetails, QStringLiteral("Field Details"));
  AddCommands(FFieldDetails->Commands(), tsFieldDetails, nullptr);
  pgctlMain->addTab(BuildCropRecordsPage(), QStringLiteral("Crop Records"));
  const std::pair<TGridPage*, const char*> grids[] = {{SummerFallowPage(FDM), "Summer Fallow"},
                                                      {PrecipitationPage(FDM), "Precipitation"}};
  for (auto [grid, caption] : grids) {
    pgctlMain->addTab(grid, QString::fromLatin1(caption));
    AddCommands(grid->Commands(), grid, nullptr);
  }
  tsPictures = new QWidget;
  tsPictures->setObjectName(QStringLiteral("tsPictures"));
  FPictures = new TPicturesPage(FDM, tsPictures);
  FPictures->setObjectName(QStringLiteral("pnlPictures"));
  auto* pictures = new QVBoxLayout(tsPictures);
  pictures->setContentsMargins(0, 0, 0, 0);
  pictures->addWidget(FPictures);
  pgctlMain->addTab(tsPictures, QStringLiteral("Pictures"));
  splFieldList->addWidget(pgctlMain);
  splFieldList->setStretchFactor(1, 1);
  // With the default width of 210, the pages start at 796 - 210 = 586 pixels.
  splFieldList->setSizes({kFieldListWidth, 796 - kFieldListWidth});
  // Handle 1 lies between the list and the pages; releasing it triggers ClampFieldListWidth
  // through eventFilter.
  splFieldList->handle(1)->installEventFilter(this);
  layout->addWidget(splFieldList, 1);

  // Copies the buttons that BuildToolStrip stored, adds the table, source and delete question,
  // then AddCommands replaces the whole entry and connects the clicks once.
  TRecordCommands fields = FCommands[int(TRecordKind::Field)].Commands;
  fields.Table = &FDM.tblFields;
  fields.Source = &FDM.datFields;
  fields.DeleteQuestion =
      QStringLiteral("If you delete the current field record you will be deleting all of the information "
                     "connected to that record including the crop records, summer fallow records, etc.\r"
                     "Are you sure?");
  AddCommands(fields, tsFieldDetails, nullptr);

  // Runs after every page is built so that findChildren reaches every grid.
  NameCellEditors();
  pgctlMain->setCurrentWidget(tsFieldDetails);
  pgctlCropRecords->setCurrentWidget(tsCropDetails);
  // Connected after the first pages are chosen; MainPageChanged also ignores changes while
  // FieldScreenLoading is set, which is cleared just below.
  connect(pgctlMain, &QTabWidget::currentChanged, this, &TfrmFieldData::MainPageChanged);
  // Sees keys before the controls do (the Enter rule).
  qApp->installEventFilter(this);

  FDM.SetFieldDataScreen(this);
  FDM.FieldScreenLoading = false;
}

// Disconnecting the tab widget keeps tab changes made while the children are torn down from
// reaching MainPageChanged. The data module is cleared only if it still points at this screen.
TfrmFieldData::~TfrmFieldData() {
  qApp->removeEventFilter(this);
  disconnect(pgctlMain, nullptr, this, nullptr);
  if (FDM.FieldDataScreen() == this) FDM.SetFieldDataScreen(nullptr);
}

// Builds the fixed-height strip: a 157-pixel block of field-list buttons, the Field record
// commands, four move buttons and a navigator.
QWidget* TfrmFieldData::BuildToolStrip() {
  auto* pnlToolStrip = new QWidget(this);
  pnlToolStrip->setObjectName(QStringLiteral("pnlToolStrip"));
  pnlToolStrip->setFixedHeight(kToolStripHeight);
  auto* strip = new QHBoxLayout(pnlToolStrip);
  strip->setContentsMargins(4, 0, 4, 0);
  strip->setSpacing(2);

  auto* listBlock = new QWidget(pnlToolStrip);
  listBlock->setObjectName(QStringLiteral("pnlFieldListButtons"));
  listBlock->setFixedWidth(157);
  auto* listLayout = new QHBoxLayout(listBlock);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(2);
  struct TListButton {
    const char* Name;
    QStyle::StandardPixmap Picture;
    const char* Hint;
    void (IFieldList::*Command)();
  };
  const TListButton listButtons[] = {
      {"sbBestFit", QStyle::SP_ToolBarHorizontalExtensionButton, "Resize the columns for best fit", &IFieldList::BestFit},
      {"sbCustomize", QStyle::SP_FileDialogDetailedView, "Customize Columns", &IFieldList::Customize},
      {"sbFullExpand", QStyle::SP_ArrowDown, "Full Expand", &IFieldList::FullExpand},
      {"sbFullCollapse", QStyle::SP_ArrowUp, "Full Collapse", &IFieldList::FullCollapse},
      {"sbPreview", QStyle::SP_FileDialogContentsView, "Preview the Grid", &IFieldList::Preview}};
  for (const TListButton& b : listButtons) {
    QToolButton* button =
        StripButton(QString::fromLatin1(b.Name), QString(), b.Picture, QString::fromLatin1(b.Hint), listBlock);
    listLayout->addWidget(button);
    // The lambda reads FFieldList only when clicked, because the field grid is created after this
    // strip.
    connect(button, &QToolButton::clicked, this, [this, command = b.Command] { (FFieldList->*command)(); });
  }
  listLayout->addStretch();
  strip->addWidget(listBlock);

  // Only the buttons are known here; the constructor adds the table, source and delete question.
  FCommands[int(TRecordKind::Field)].Commands = fielddata::CommandButtons(TRecordKind::Field, false, strip, pnlToolStrip);

  struct TMoveButton {
    const char* Name;
    const char* Text;
    const char* Hint;
    TFieldListMove Move;
  };
  const TMoveButton moveButtons[] = {
      {"sbFirstField", "|\u25C0", "Move to the first field", TFieldListMove::First},
      {"sbPriorField", "\u25C0", "Move to the prior field", TFieldListMove::Prior},
      {"sbNextField", "\u25B6", "Move to the next field", TFieldListMove::Next},
      {"sbLastField", "\u25B6|", "Move to the last field", TFieldListMove::Last}};
  strip->addSpacing(6);
  for (const TMoveButton& b : moveButtons) {
    QToolButton* button = StripButton(QString::fromLatin1(b.Name), QString::fromUtf8(b.Text), QStyle::SP_CustomBase,
                                      QString::fromLatin1(b.Hint), pnlToolStrip);
    if (b.Move == TFieldListMove::Prior || b.Move == TFieldListMove::Next) {
      // Holding Prior or Next repeats the move every 75 ms.
      button->setAutoRepeat(true);
      button->setAutoRepeatInterval(75);
    }
    strip->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, move = b.Move] { FFieldList->MoveFocusedRow(move); });
  }
  strip->addSpacing(6);

  auto* dbnFields = new TDBNavigator(pnlToolStrip);
  dbnFields->setObjectName(QStringLiteral("dbnFields"));
  dbnFields->SetButtons({TNavButton::nbCancel, TNavButton::nbSetBookmark, TNavButton::nbGotoBookmark,
                         TNavButton::nbLocate, TNavButton::nbSearch, TNavButton::nbFilter});
  dbnFields->SetDataSource(&FDM.datFields);
  // Each dialog the navigator creates is set up for both locate (by Field Name) and search over
  // tblFieldsSearch.
  connect(dbnFields, &TDBNavigator::DialogCreated, this, [this](QDialog* dialog) {
    SetUpLocateDialog(dialog, QStringLiteral("Field Name"), true);
    SetUpSearchDialog(dialog, &FDM.tblFieldsSearch);
  });
  strip->addWidget(dbnFields);
  strip->addStretch();
  return pnlToolStrip;
}

// The crop header above the crop's own pages.
QWidget* TfrmFieldData::BuildCropRecordsPage() {
  // Every crop-level kind is filed with tsCropRecords as its main page and its own tab as its crop
  // page, so ShowPages can bring forward both tab levels.
  tsCropRecords = new QWidget;
  tsCropRecords->setObjectName(QStringLiteral("tsCropRecords"));
  pgctlCropRecords = new QTabWidget;
  pgctlCropRecords->setObjectName(QStringLiteral("pgctlCropRecords"));
  pgctlCropRecords->tabBar()->setStyleSheet(kTabColours);
  FCropHeader = new TCropHeader(FDM, tsCropRecords);
  auto* page = new QVBoxLayout(tsCropRecords);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(FCropHeader);

  FCropDetails = new TCropDetailsPage(FDM);
  tsCropDetails = fielddata::Scrolling(FCropDetails, QStringLiteral("tsCropDetails"));
  pgctlCropRecords->addTab(tsCropDetails, QStringLiteral("Crop Details"));
  // The crop header's commands type into the Crop Details tab.
  AddCommands(FCropHeader->Commands(), tsCropRecords, tsCropDetails);
  auto* seeding = new TSeedingPage(FDM);
  QWidget* tsSeeding = fielddata::Scrolling(seeding, QStringLiteral("tsSeeding"));
  pgctlCropRecords->addTab(tsSeeding, QStringLiteral("Seeding"));
  AddCommands(seeding->Commands(), tsCropRecords, tsSeeding);
  const std::pair<TGridPage*, const char*> grids[] = {{CropInsurancePage(FDM), "Crop Insurance"},
                                                      {FertilizerPage(FDM), "Fertilizer"},
                                                      {ChemicalAppPage(FDM), "Chemical Application"},
                                                      {CropCheckingPage(FDM), "Crop Checking"},
                                                      {PestsPage(FDM), "Pests"},
                                                      {HarvestPage(FDM), "Harvest"}};
  for (auto [grid, caption] : grids) {
    pgctlCropRecords->addTab(grid, QString::fromLatin1(caption));
    AddCommands(grid->Commands(), tsCropRecords, grid);
  }
  // The minimum size makes the surrounding scroll area scroll instead of squeezing the crop pages.
  pgctlCropRecords->setMinimumSize(560, 380);
  page->addWidget(fielddata::Scrolling(pgctlCropRecords, QStringLiteral("sbxCropRecords")), 1);
  return tsCropRecords;
}

// ---- the data module's calls

void TfrmFieldData::FocusFieldName() {
  // The page is brought forward first so the control being focused is visible.
  ShowPages(tsFieldDetails, nullptr);
  FFieldDetails->FocusFieldName();
}

void TfrmFieldData::FocusFieldCommentsDate() {
  ShowPages(tsFieldDetails, nullptr);
  FFieldDetails->FocusCommentsDate();
}

void TfrmFieldData::FocusCrop() {
  ShowPages(tsCropRecords, tsCropDetails);
  FCropDetails->FocusCrop();
}

void TfrmFieldData::SetPriorCropEnabled(bool enabled) { FCropHeader->SetPriorCropEnabled(enabled); }

void TfrmFieldData::SetNextCropEnabled(bool enabled) { FCropHeader->SetNextCropEnabled(enabled); }

bool TfrmFieldData::PicturesPageActive() const { return pgctlMain->currentWidget() == tsPictures; }

void TfrmFieldData::LoadPicture(const QString& path) {
  FPicturePath = path;
  FPictures->LoadPicture(path);
}

void TfrmFieldData::MainPageChanged(int index) {
  // Shows the current picture only when the Pictures tab is chosen after loading.
  if (!FDM.FieldScreenLoading && pgctlMain->widget(index) == tsPictures) FDM.ShowCurrentPicture(true);
}

// ---- record commands

void TfrmFieldData::AddCommands(const TRecordCommands& commands, QWidget* mainPage, QWidget* cropPage) {
  // Replaces any earlier entry for this kind; the lambda captures kind and command by value, with
  // button index c giving the command.
  TCommandPlace& place = FCommands[int(commands.Kind)];
  place = {commands, mainPage, cropPage};
  for (int c = 0; c < 3; ++c) {
    connect(commands.Buttons[c], &QAbstractButton::clicked, this,
            [this, kind = commands.Kind, command = TRecordCommand(c)] { RecordCommand(kind, command); });
  }
}

QAbstractButton* TfrmFieldData::CommandButton(TRecordKind kind, TRecordCommand command) const {
  return FCommands[int(kind)].Commands.Buttons[int(command)];
}

// A null argument leaves that tab widget on its current page.
void TfrmFieldData::ShowPages(QWidget* mainPage, QWidget* cropPage) {
  if (mainPage) pgctlMain->setCurrentWidget(mainPage);
  if (cropPage) pgctlCropRecords->setCurrentWidget(cropPage);
}

// Insert starts a record (the data module's rules give it its identity or refuse it) and
// shows where it is typed; Save stores the pending record (the crop always, so its stamps
// are renewed); Delete asks first and abandons a record not stored yet.
void TfrmFieldData::RecordCommand(TRecordKind kind, TRecordCommand command) {
  const TCommandPlace& place = FCommands[int(kind)];
  const TRecordCommands& c = place.Commands;
  // A kind with no table does nothing.
  if (!c.Table) return;
  TTable& table = *c.Table;
  try {
    switch (command) {
      case TRecordCommand::Insert:
        // Writes typed text into the record first; a false result stops the command.
        if (!TFieldDataLink::UpdateRecord(c.Source)) return;
        if (!table.Insert()) return;
        if (c.Focus) {
          ShowPages(place.MainPage, place.CropPage);
          TrySetFocus(c.Focus);
        }
        break;
      case TRecordCommand::Save:
        if (!TFieldDataLink::UpdateRecord(c.Source)) return;
        if (kind == TRecordKind::Crop && table.Active() && !IsEditing(table)) table.Edit();
        PostTable(table);
        break;
      case TRecordCommand::Delete:
        if (!ConfirmBox(c.DeleteQuestion)) return;
        if (table.State() == TTableState::dsInsert)
          table.Cancel();
        else
          table.Delete();  // an empty table raises the data layer's own error
        break;
    }
  } catch (const std::exception& e) {
    // Data-layer errors are shown here and not passed to the caller.
    ShowDataError(e);
  }
}

// ---- field list width

int TfrmFieldData::FieldListWidth() const { return splFieldList->sizes().value(0); }

// Keeps the total width and moves only the divider. Example: sizes {20, 776} give width 50 and
// total 796, so the new sizes are {50, 746}; {760, 36} give {730, 66}. A width already in range
// returns without change.
void TfrmFieldData::ClampFieldListWidth() {
  QList<int> sizes = splFieldList->sizes();
  if (sizes.size() < 2) return;
  const int width = std::clamp(sizes[0], kMinFieldListWidth, kMaxFieldListWidth);
  if (width == sizes[0]) return;
  const int total = sizes[0] + sizes[1];
  splFieldList->setSizes({width, std::max(0, total - width)});
}

// ---- events

bool TfrmFieldData::eventFilter(QObject* watched, QEvent* event) {
  // Returns false so the splitter still gets the release.
  if (event->type() == QEvent::MouseButtonRelease && watched == splFieldList->handle(1)) {
    ClampFieldListWidth();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // The keypad flag is masked off, so Enter on the keypad counts, but Shift, Ctrl or Alt with
  // Enter do not.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QWidget* focus = QApplication::focusWidget();
  // Acts only on the focus widget's own event inside this screen; the application filter also sees
  // the key again as it passes to parents, and an open popup keeps its own Enter.
  if (!focus || watched != focus || !isAncestorOf(focus) || QApplication::activePopupWidget()) return false;
  if (EnterStaysInControl(focus)) return false;
  focusNextPrevChild(true);
  // True consumes the key, so the control never sees this Enter.
  return true;
}

// The screen stays open: a close request only stores what is pending, typed text included.
void TfrmFieldData::closeEvent(QCloseEvent* event) {
  // Every kind's typed text is written to its record before SaveAllChanges; ignoring the event
  // keeps the window open.
  for (const TCommandPlace& place : FCommands)
    if (place.Commands.Source) TFieldDataLink::UpdateRecord(place.Commands.Source);
  SaveAllChanges(FDM, 0);
  event->ignore();
}

// A cell editor is named by its column's title.
void TfrmFieldData::NameCellEditors() {
  // Editors that already have an accessible name keep it; an empty title falls back to the field
  // name, and '~' becomes a space, so "Seed~Rate" gives "Seed Rate".
  for (TDBGrid* grid : findChildren<TDBGrid*>()) {
    for (const TDBGridColumn& column : grid->Model()->Columns()) {
      QWidget* editor = grid->ColumnEditor(column.FieldName);
      if (!editor || !editor->accessibleName().isEmpty()) continue;
      const QString title = column.Title.isEmpty() ? column.FieldName : column.Title;
      editor->setAccessibleName(QString(title).replace(QLatin1Char('~'), QLatin1Char(' ')));
    }
  }
}

TfrmFieldData* frmFieldData() { return gScreen; }

bool ShowFieldDataScreen(QMdiArea* area, TDM_FieldData& dataModule) {
  // Any std::exception, including the missing-area error below, restores the arrow cursor, logs
  // and returns false.
  try {
    TWaitCursor wait;
    // The screen is built once; later calls only refresh the crops and show it again.
    if (!gScreen) {
      if (!area) throw std::runtime_error("no main window");
      auto* screen = new TfrmFieldData(dataModule);
      // No caption buttons: no system menu, minimize, maximize or close box, and no caption bar.
      QMdiSubWindow* window =
          area->addSubWindow(screen, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
      window->setObjectName(QStringLiteral("mdiFieldData"));
      window->setWindowTitle(screen->windowTitle());
      gScreen = screen;
    }
    // Runs on every call, so the crops follow the current field each time the screen is shown.
    dataModule.FilterByCurrentField(dataModule.tblCrops);
    dataModule.datCropsDataChange();
    // The parent is the MDI sub-window created by addSubWindow, which is the widget that gets
    // maximized.
    if (QWidget* window = gScreen->parentWidget())
      window->showMaximized();
    gScreen->show();
    return true;
  } catch (const std::exception&) {
    UI().ArrowCursor();
    LogError(QStringLiteral("Error: cannot initialize the \"Field Data\" screen."), kSource);
    return false;
  }
}

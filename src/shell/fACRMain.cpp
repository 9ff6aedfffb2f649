/*
 * Builds the main window and its database box, then runs the start-up steps. The constructor
 * creates the MDI area, menus and toolbar before ConnectCommands, which needs the pointers they
 * set. FormCreate runs later, with the data module set: it fixes geometry and toolbar height,
 * loads the notice's settings and fills the box, releasing the splash even on a throw.
 * RefreshDatabaseBox and ShowInDatabaseBox fill and set the box with its signals blocked; closing
 * stores pending edits and emits Closed.
 */
#include "fACRMain.h"

#include <iterator>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include "dFieldData.h"
#include "eQuery.h"
#include "fAbout.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pUserInterface.h"
#include "wAccessible.h"

namespace {

// A proxy over the current style that changes only tooltip timing; every other hint goes to the
// wrapped style.
class THintTimingStyle final : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 10;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    // Each widget polished under this style gets a 5000 ms tooltip duration.
    widget->setToolTipDuration(5000);
  }
  using QProxyStyle::polish;
};

// The lists of the Edit menu, in TListID order: item caption (the list's own caption and
// table come with the list editor).
const char* const kListItems[] = {
    "Applicators...",       "&Chemicals...",       "C&rop Stage...",      "Cr&op Variety...",
    "Cro&ps...",            "&Direction Seeded...", "&Fertilization Method...", "F&ertilizer Type...",
    "F&ield Size Units...", "&Machine Operation...", "Pe&st Species...",   "R&ate Units...",
    "Stora&ge Location...", "&Type of Coverage...", "&Volume Units...",   "&Water Source",
    "Weig&ht Units...",
};
// One caption per TListID value, so mnuiLists[i] belongs to TListID(i).
static_assert(std::size(kListItems) == kListCount);

// Runs Steps and then Finally, also when Steps throws.
template <typename F, typename G>
void RunThenAlways(F steps, G finally) {
  // Finally runs exactly once: on a throw it runs before the exception is rethrown unchanged,
  // otherwise after Steps returns.
  try {
    steps();
  } catch (...) {
    finally();
    throw;
  }
  finally();
}

}  // namespace

void ApplyHintTiming() {
  // Already installed: wrapping again would stack one proxy on another.
  if (dynamic_cast<THintTimingStyle*>(QApplication::style())) return;
  // The proxy is built on a new instance of the current style, looked up by its name, and replaces
  // the application style.
  QApplication::setStyle(new THintTimingStyle(QApplication::style()->name()));
}

TfrmACRMain::TfrmACRMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmACRMain"));
  setWindowTitle(QStringLiteral("Acreline (ACR)"));
  setWindowIcon(QIcon(ProductPixmap(32)));
  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  setCentralWidget(mdiArea);
  // Menus and toolbar first: ConnectCommands connects the actions and box they create.
  BuildMenus();
  BuildToolBar();
  ConnectCommands();
}

TDatabaseBox::TDatabaseBox(QWidget* parent) : QComboBox(parent) { setEditable(false); }

void TDatabaseBox::showPopup() {
  // Emitted before the list opens, so a listener can record the text from before the user's
  // choice.
  emit DroppedDown();
  QComboBox::showPopup();
}

void TDatabaseBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      // Swallowed: the box is not editable, and these keys must not change the choice.
      event->accept();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      // Ctrl or Meta with these keys goes to QComboBox unchanged.
      if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) break;
      event->accept();
      showPopup();
      return;
    default:
      // A printable character without Ctrl or Alt opens the list and highlights the first row
      // starting with it: "c" on a list holding "Alpha" and "Crops" highlights "Crops".
      if (const QString text = event->text(); !text.isEmpty() && text.at(0).isPrint() &&
                                              !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        showPopup();
        view()->keyboardSearch(text);
        return;
      }
      break;
  }
  QComboBox::keyPressEvent(event);
}

// The ignored event goes on to the parent, so the wheel never changes the closed box's choice.
void TDatabaseBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

void TfrmACRMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  mnuiNewDatabase = file->addAction(QStringLiteral("&New Database..."));
  mnuiOpenDatabase = file->addAction(QStringLiteral("&Open Database..."));
  file->addSeparator();
  QMenu* exportMenu = file->addMenu(QStringLiteral("Export Field Grid"));
  mnuiExportExcel = exportMenu->addAction(QStringLiteral("To Microsoft Excel..."));
  mnuiExportCsv = exportMenu->addAction(QStringLiteral("To Text (csv)..."));
  mnuiExportTab = exportMenu->addAction(QStringLiteral("To Text (tab delimited)..."));
  mnuiExportHtml = exportMenu->addAction(QStringLiteral("To HTML..."));
  file->addSeparator();
  mnuiExit = file->addAction(QStringLiteral("E&xit"));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  mnuiFieldData = edit->addAction(QStringLiteral("&Field Data"));
  QMenu* lists = edit->addMenu(QStringLiteral("L&ists"));
  for (const char* item : kListItems) mnuiLists << lists->addAction(QString::fromLatin1(item));
  mnuiDatabaseList = edit->addAction(QStringLiteral("&Database List..."));

  QMenu* search = menuBar()->addMenu(QStringLiteral("&Search"));
  mnuiFindFirst = search->addAction(QStringLiteral("&Find First..."));
  mnuiFindFirst->setShortcut(Qt::Key_F2);
  mnuiFindNext = search->addAction(QStringLiteral("Find &Next"));
  mnuiFindNext->setShortcut(Qt::Key_F3);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  mnuiLicence = view->addAction(QStringLiteral("&Licence Agreement"));
  mnuiReadMe = view->addAction(QStringLiteral("&ReadMe File"));
  view->addSeparator();
  mnuiErrorLog = view->addAction(QStringLiteral("&Error Log"));

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  mnuiResetGrid = options->addAction(QStringLiteral("Reset Field Grid Default Settings"));

  QMenu* utilities = menuBar()->addMenu(QStringLiteral("&Utilities"));
  mnuiBackup = utilities->addAction(QStringLiteral("&Backup Current Database"));
  mnuiRestore = utilities->addAction(QStringLiteral("Restore Database"));
  mnuiImportParadox = utilities->addAction(QStringLiteral("Import Paradox Database..."));
  utilities->addSeparator();
  mnuiImportBoundaries = utilities->addAction(QStringLiteral("Import Field Boundaries..."));
  mnuiExportBoundaries = utilities->addAction(QStringLiteral("Export Field Boundaries..."));
  utilities->addSeparator();
  mnuiOptimize = utilities->addAction(QStringLiteral("&Optimize Databases"));

  QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
  mnuiReportManager = reports->addAction(QStringLiteral("Report &Manager..."));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuiAbout = help->addAction(QStringLiteral("&About"));
}

void TfrmACRMain::BuildToolBar() {
  tbMain = addToolBar(QStringLiteral("Main"));
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setMovable(false);
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QStyle* s = style();
  sbExit = tbMain->addAction(s->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Exit"));
  sbExit->setToolTip(QStringLiteral("Exit the Acreline"));
  tbMain->addSeparator();
  sbReports = tbMain->addAction(s->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Reports"));
  sbReports->setToolTip(QStringLiteral("Open the Report Manager"));
  sbCalculator = tbMain->addAction(s->standardIcon(QStyle::SP_ComputerIcon), QString());
  sbCalculator->setToolTip(QStringLiteral("Open the Windows Calculator"));
  // widgetForAction gives the toolbar's button for the action; it is set to icon only because the
  // action has no text.
  if (auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(sbCalculator))) {
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetHint(button, sbCalculator->toolTip());  // a picture only: named by its hint
  }
  tbMain->addSeparator();
  auto* label = new QLabel(QStringLiteral(" &Database: "));
  tbMain->addWidget(label);
  tbMain->addSeparator();
  cboDatabase = new TDatabaseBox;
  cboDatabase->setObjectName(QStringLiteral("cboDatabase"));
  cboDatabase->setAccessibleName(QStringLiteral("Database:"));
  // The label's &D mnemonic moves focus to the box.
  label->setBuddy(cboDatabase);
  cboDatabase->setFixedWidth(314);
  cboDatabase->setMaxVisibleItems(8);
  tbMain->addWidget(cboDatabase);
}

void TfrmACRMain::FormCreate(const QString& databaseDescription) {
  ShowSplash();
  RunThenAlways(
      [&] {
        ApplyHintTiming();
        // Normal state first so the 640 x 450 geometry becomes the size restored from maximized.
        setWindowState(Qt::WindowNoState);
        setGeometry(0, 0, 640, 450);
        setWindowState(Qt::WindowMaximized);
        // Every toolbar button gets the same fixed height; the label and the box are not tool
        // buttons and are skipped.
        for (QAction* action : tbMain->actions())
          if (auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(action)))
            button->setFixedHeight(kToolButtonHeight);
        // Loaded here so that Execute, below, sees the user's stored check box state.
        mbACRMainFormScreenRes.LoadSettings();
        RefreshDatabaseBox();
        ShowInDatabaseBox(databaseDescription);
      },
      [] { ReleaseSplash(); });
  // Outside RunThenAlways, so the notice comes after the splash is released and is skipped when a
  // step throws; without a primary screen there is no notice.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    if (TScreenResNotice::ScreenNeedsNotice(screen->size())) mbACRMainFormScreenRes.Execute();
}

// The catalogue is read through a query of its own, so its current row stays where it was.
void TfrmACRMain::RefreshDatabaseBox() {
  // Blocks signals until the function returns, so clearing and refilling never reach the box's
  // listeners.
  const QSignalBlocker quiet(cboDatabase);
  cboDatabase->clear();
  if (!FDataModule) return;
  QStringList items;
  // A throw mid-read keeps the descriptions collected so far, which are still sorted and shown.
  try {
    TQuery query(FDataModule->dbCommon);
    query.SetReadOnly(true);
    query.Open(TSelectStatement().From(FDataModule->tblDatabases.TableName()).Column(QStringLiteral("Description")));
    for (; !query.Eof(); query.Next()) items << query.AsString(QStringLiteral("Description"));
  } catch (const std::exception&) {
    // Silent: the box keeps what was read.
  }
  // Case-insensitive: "alpha", "Beta", "charlie" keep this order.
  items.sort(Qt::CaseInsensitive);
  cboDatabase->addItems(items);
}

void TfrmACRMain::ShowCurrentDatabase() {
  if (!FDataModule) return;
  QString description;
  FDataModule->GetDatabaseDescription(description);
  ShowInDatabaseBox(description);
}

// Selects Text in the box (inserted in its sorted place when the catalogue did not list it),
// without signals.
void TfrmACRMain::ShowInDatabaseBox(const QString& text) {
  const QSignalBlocker quiet(cboDatabase);
  // Exact, case-sensitive match; index stays -1 when the text is missing.
  int index = cboDatabase->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0 && !text.isEmpty()) {
    index = 0;
    while (index < cboDatabase->count() && cboDatabase->itemText(index).compare(text, Qt::CaseInsensitive) <= 0) ++index;
    cboDatabase->insertItem(index, text);
  }
  // An empty text not found leaves index -1, which clears the selection.
  cboDatabase->setCurrentIndex(index);
}

void TfrmACRMain::ViewTextFile(const QString& file, const QString& errorText, const QString& missingText) {
  if (!QFileInfo::exists(file)) {
    InformationBox(missingText + file + QStringLiteral(" does not exist."));
    return;
  }
  // A failed launch is logged, not shown to the user.
  if (!RunProgram(AddTrailingBackslash(GetWindowsFolder()) + QStringLiteral("xdg-open"), {file}))
    LogError(errorText + file, QStringLiteral("frmACRMain"));
}

// The report writer asks about an unsaved report, and its Cancel keeps the program running.
// Pending edits are stored without asking; the close goes on whatever the outcome.
void TfrmACRMain::closeEvent(QCloseEvent* event) {
  // With no CloseReportWriter joined the question is skipped; a false answer keeps the window
  // open.
  if (Screens.CloseReportWriter && !Screens.CloseReportWriter()) {
    event->ignore();
    return;
  }
  if (FDataModule) {
    try {
      // Exceptions are swallowed so the close proceeds even when saving fails.
      SaveAllChanges(*FDataModule, 0);
    } catch (...) {
      // Reported where it failed.
    }
  }
  event->accept();
  // Emitted only after the close is accepted; the ignored path above returns without it.
  emit Closed();
}

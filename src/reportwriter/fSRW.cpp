/*
 * The report writer's main window: a tabbed designer whose search, layout, preview and SQL pages
 * all edit one TReportDefinition kept in FDefinition. FillPages writes FDefinition into the
 * widgets with FFilling set, and CollectPages reads the widgets back, so Definition() always
 * collects before returning. Changing the page collects the widgets and then rebuilds either the
 * preview or the statement. Unsaved changes are found by comparing the text form of the current
 * definition with FSavedText, which is taken at new, open and successful save; New, Close and
 * QuerySaveChanges all rely on this comparison. Printing and exporting run through RunReport,
 * which shows a wait cursor and a cancellable progress window and reports any error after that
 * window closes.
 */
#include "fSRW.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "pACRCommon.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "rwExport.h"
#include "rwFormat.h"
#include "rwPreview.h"
#include "rwQueryBuilder.h"
#include "wAccessible.h"

namespace {

const QString kSource = QStringLiteral("SRW_Reports");
// Both letter cases of the extension are listed, so the filter matches either spelling.
const QString kReportFilter = QStringLiteral("Reports (*.SRW *.srw)");

// The columns of the designer's grids, in their order.
enum TFieldsColumn { fcTable, fcField, fcAlias, fcTotal };
enum TConditionsColumn { ccTable, ccField, ccComparison, ccValue };
enum TOrderColumn { ocTable, ocField, ocDescending };
// AddLink fills columns 0 to 3 by number and then sets lcKeepUnmatched. This order must stay the
// same as the header labels given to Grid.
enum TLinksColumn { lcTable, lcField, lcLinkedTable, lcLinkedField, lcKeepUnmatched };
enum TColumnsColumn { cnColumn, cnTitle, cnWidth, cnFormat };
enum TGroupsColumn { gcColumn, gcCaption };
enum TTotalsColumn { tcColumn, tcTotal };

// Starts with no rows. Tab key navigation is off, so Tab moves to the next control instead of
// walking through the cells.
QTableWidget* Grid(const QString& name, const QStringList& headers, const QString& hint, QWidget* parent) {
  auto* grid = new QTableWidget(0, headers.size(), parent);
  grid->setObjectName(name);
  grid->setHorizontalHeaderLabels(headers);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->hide();
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setTabKeyNavigation(false);
  SetHint(grid, hint);
  return grid;
}

int AddRow(QTableWidget* grid) {
  const int row = grid->rowCount();
  grid->insertRow(row);
  return row;
}

// Any item already in the cell is replaced, and the grid owns the new item.
void SetText(QTableWidget* grid, int row, int column, const QString& text) {
  grid->setItem(row, column, new QTableWidgetItem(text));
}

// The item has no ItemIsEditable flag, so the cell can only be checked or cleared, not typed into.
void SetCheck(QTableWidget* grid, int row, int column, bool checked) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  grid->setItem(row, column, item);
}

// The combo is a cell widget, not an item, and Text reads it back through qobject_cast. When not
// editable, an unknown current value falls back to the first choice, because indexOf gives -1 and
// max(0, -1) is 0. When editable, any text is kept, such as a custom format.
void SetChoice(QTableWidget* grid, int row, int column, const QStringList& choices, const QString& current,
               bool editable = false) {
  auto* combo = new QComboBox;
  combo->addItems(choices);
  combo->setEditable(editable);
  if (editable)
    combo->setCurrentText(current);
  else
    combo->setCurrentIndex(std::max(0, int(choices.indexOf(current))));
  grid->setCellWidget(row, column, combo);
}

// A combo in the cell wins over an item. Item text is trimmed but combo text is not. A cell with
// neither gives an empty string.
QString Text(const QTableWidget* grid, int row, int column) {
  if (auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(row, column))) return combo->currentText();
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text().trimmed() : QString();
}

// A cell with no item counts as unchecked.
bool Checked(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item && item->checkState() == Qt::Checked;
}

// With no current row, currentRow() is -1 and nothing is removed.
void RemoveCurrentRow(QTableWidget* grid) {
  if (grid->currentRow() >= 0) grid->removeRow(grid->currentRow());
}

// A grid with Add and Remove buttons under it, in a group box.
QGroupBox* GridBox(const QString& title, QTableWidget* grid, QPushButton* add, QPushButton* remove, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  // The button row is the box layout's second item; BuildLayoutPage relies on that position to
  // insert an extra button.
  layout->addLayout(buttons);
  return box;
}

// "(none)" is at index 0: AddChosenField takes first() to mean no total, and the Totals grid uses
// mid(1) to leave it out.
QStringList AggregateCaptions() {
  return {QStringLiteral("(none)"), AggregateCaption(TAggregate::Count), AggregateCaption(TAggregate::Sum),
          AggregateCaption(TAggregate::Avg), AggregateCaption(TAggregate::Min), AggregateCaption(TAggregate::Max)};
}

// Any caption that matches no aggregate, "(none)" included, gives None.
TAggregate AggregateOf(const QString& caption) {
  for (TAggregate k : {TAggregate::Count, TAggregate::Sum, TAggregate::Avg, TAggregate::Min, TAggregate::Max})
    if (AggregateCaption(k) == caption) return k;
  return TAggregate::None;
}

// The inverse of AggregateOf for display, so None shows as "(none)" and round-trips back to None.
QString ShownAggregate(TAggregate kind) { return kind == TAggregate::None ? QStringLiteral("(none)") : AggregateCaption(kind); }

}  // namespace

TSRW::TSRW(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("SRW_Reports"));
  setWindowTitle(Caption);
  // Closing only hides the window. The object and its report stay alive and are reused when it is
  // shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  pgctlPages = new QTabWidget(this);
  pgctlPages->setObjectName(QStringLiteral("pgctlPages"));
  setCentralWidget(pgctlPages);

  tsSearch = new QWidget;
  tsSearch->setObjectName(QStringLiteral("tsSearch"));
  BuildSearchPage();
  tsLayout = new QWidget;
  tsLayout->setObjectName(QStringLiteral("tsLayout"));
  BuildLayoutPage();
  tsPreview = new QWidget;
  tsPreview->setObjectName(QStringLiteral("tsPreview"));
  rwPreview = new TReportPreview(tsPreview);
  (new QVBoxLayout(tsPreview))->addWidget(rwPreview);
  tsSql = new QWidget;
  tsSql->setObjectName(QStringLiteral("tsSql"));
  memSql = new QPlainTextEdit(tsSql);
  memSql->setObjectName(QStringLiteral("memSql"));
  memSql->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
  auto* sqlLabel = new QLabel(QStringLiteral("&Statement:"), tsSql);
  SetLabel(sqlLabel, memSql);
  SetHint(memSql, QStringLiteral("The statement the report runs; edit it to read what the search page cannot"));
  cbEditedSql = new QCheckBox(QStringLiteral("&Use the edited statement"), tsSql);
  cbEditedSql->setObjectName(QStringLiteral("cbEditedSql"));
  SetHint(cbEditedSql, QStringLiteral("Clear to build the statement from the search page again"));
  auto* sqlLayout = new QVBoxLayout(tsSql);
  sqlLayout->addWidget(sqlLabel);
  sqlLayout->addWidget(memSql, 1);
  sqlLayout->addWidget(cbEditedSql);
  // An edit to the statement marks it as edited, except while FillPages or RefreshSql set the text
  // from code.
  connect(memSql, &QPlainTextEdit::textChanged, this, [this] {
    if (!FFilling) cbEditedSql->setChecked(true);
  });
  // Clearing the box drops the stored statement and rebuilds it from the search page. RefreshSql's
  // own setChecked(false) runs with FFilling set, so it does not re-enter this handler.
  connect(cbEditedSql, &QCheckBox::toggled, this, [this](bool on) {
    if (!on && !FFilling) {
      FDefinition.Sql.clear();
      RefreshSql();
    }
  });

  // The tab order must match the View menu's page list, which selects tabs by the same index.
  pgctlPages->addTab(tsSearch, QStringLiteral("Define Sea&rch"));
  pgctlPages->addTab(tsLayout, QStringLiteral("&Layout Page"));
  pgctlPages->addTab(tsPreview, QStringLiteral("&Preview Report"));
  pgctlPages->addTab(tsSql, QStringLiteral("View S&QL"));
  connect(pgctlPages, &QTabWidget::currentChanged, this, &TSRW::PageChanged);

  BuildMenus();
  // A new window starts from a blank definition, with FSavedText matching it, so it has no unsaved
  // changes.
  NewReport();
  resize(1000, 720);
}

TSRW::~TSRW() = default;

void TSRW::BuildSearchPage() {
  tvAvailable = new QTreeWidget(tsSearch);
  tvAvailable->setObjectName(QStringLiteral("tvAvailable"));
  tvAvailable->setHeaderLabels({QStringLiteral("Tables and fields")});
  auto* availableLabel = new QLabel(QStringLiteral("A&vailable tables:"), tsSearch);
  SetLabel(availableLabel, tvAvailable);
  SetHint(tvAvailable, QStringLiteral("Double click a table to add it, a field to add it to the report"));
  // A field (an item with a parent) is added to the report, and a top-level table is added to the
  // report tables.
  connect(tvAvailable, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item->parent())
      AddChosenField();
    else
      AddTable(item->text(0));
  });

  lstTables = new QListWidget(tsSearch);
  lstTables->setObjectName(QStringLiteral("lstTables"));
  auto* tablesLabel = new QLabel(QStringLiteral("Report ta&bles:"), tsSearch);
  SetLabel(tablesLabel, lstTables);
  SetHint(lstTables, QStringLiteral("The tables the report reads, the first one leading"));
  auto* addTable = HintedButton(QStringLiteral("btnAddTable"), QStringLiteral("Add Table"), QStringLiteral("Add the highlighted table to the report"), tsSearch);
  auto* removeTable = HintedButton(QStringLiteral("btnRemoveTable"), QStringLiteral("Remove Table"), QStringLiteral("Remove the highlighted report table"), tsSearch);
  connect(addTable, &QPushButton::clicked, this, [this] {
    // When a field is highlighted, its table is added.
    if (QTreeWidgetItem* item = tvAvailable->currentItem()) AddTable(item->parent() ? item->parent()->text(0) : item->text(0));
  });
  connect(removeTable, &QPushButton::clicked, this, &TSRW::RemoveTable);

  gridFields = Grid(QStringLiteral("gridFields"),
                    {QStringLiteral("Table"), QStringLiteral("Field"), QStringLiteral("Alias"), QStringLiteral("Total")},
                    QStringLiteral("The fields the report reads, each with an optional total"), tsSearch);
  auto* addField = HintedButton(QStringLiteral("btnAddField"), QStringLiteral("Add Field"), QStringLiteral("Add the highlighted field"), tsSearch);
  auto* removeField = HintedButton(QStringLiteral("btnRemoveField"), QStringLiteral("Remove Field"), QStringLiteral("Remove the highlighted field"), tsSearch);
  connect(addField, &QPushButton::clicked, this, &TSRW::AddChosenField);
  connect(removeField, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridFields); });

  gridConditions = Grid(QStringLiteral("gridConditions"),
                        {QStringLiteral("Table"), QStringLiteral("Field"), QStringLiteral("Comparison"), QStringLiteral("Value")},
                        QStringLiteral("Conditions every row must meet; dates as month/day/year"), tsSearch);
  auto* addCondition = HintedButton(QStringLiteral("btnAddCondition"), QStringLiteral("Add Condition"), QStringLiteral("Add a condition on the highlighted field"), tsSearch);
  auto* removeCondition = HintedButton(QStringLiteral("btnRemoveCondition"), QStringLiteral("Remove Condition"), QStringLiteral("Remove the highlighted condition"), tsSearch);
  connect(addCondition, &QPushButton::clicked, this, &TSRW::AddCondition);
  connect(removeCondition, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridConditions); });

  gridOrder = Grid(QStringLiteral("gridOrder"), {QStringLiteral("Table"), QStringLiteral("Field"), QStringLiteral("Descending")},
                   QStringLiteral("The sort order of the rows"), tsSearch);
  auto* addOrder = HintedButton(QStringLiteral("btnAddOrder"), QStringLiteral("Add Sort Field"), QStringLiteral("Sort by the highlighted field"), tsSearch);
  auto* removeOrder = HintedButton(QStringLiteral("btnRemoveOrder"), QStringLiteral("Remove Sort Field"), QStringLiteral("Remove the highlighted sort field"), tsSearch);
  connect(addOrder, &QPushButton::clicked, this, &TSRW::AddOrder);
  connect(removeOrder, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridOrder); });

  gridLinks = Grid(QStringLiteral("gridLinks"),
                   {QStringLiteral("Table"), QStringLiteral("Field"), QStringLiteral("Linked Table"), QStringLiteral("Linked Field"),
                    QStringLiteral("Keep Unmatched")},
                   QStringLiteral("How each table's rows meet the rows of the tables before it"), tsSearch);
  auto* addLink = HintedButton(QStringLiteral("btnAddLink"), QStringLiteral("Add Link"), QStringLiteral("Link two report tables on a field"), tsSearch);
  auto* removeLink = HintedButton(QStringLiteral("btnRemoveLink"), QStringLiteral("Remove Link"), QStringLiteral("Remove the highlighted link"), tsSearch);
  connect(addLink, &QPushButton::clicked, this, &TSRW::AddLink);
  connect(removeLink, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridLinks); });

  auto* left = new QWidget(tsSearch);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(availableLabel);
  leftLayout->addWidget(tvAvailable, 2);
  leftLayout->addWidget(tablesLabel);
  leftLayout->addWidget(lstTables, 1);
  auto* tableButtons = new QHBoxLayout;
  tableButtons->addWidget(addTable);
  tableButtons->addWidget(removeTable);
  leftLayout->addLayout(tableButtons);

  auto* right = new QWidget(tsSearch);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->addWidget(GridBox(QStringLiteral("Fields"), gridFields, addField, removeField, right), 2);
  rightLayout->addWidget(GridBox(QStringLiteral("Conditions"), gridConditions, addCondition, removeCondition, right), 1);
  rightLayout->addWidget(GridBox(QStringLiteral("Sort Order"), gridOrder, addOrder, removeOrder, right), 1);
  rightLayout->addWidget(GridBox(QStringLiteral("Link &Tables"), gridLinks, addLink, removeLink, right), 1);

  auto* splitter = new QSplitter(tsSearch);
  splitter->addWidget(left);
  splitter->addWidget(right);
  // Only the right side has a stretch factor, so it takes the extra width when the window grows.
  splitter->setStretchFactor(1, 3);
  (new QVBoxLayout(tsSearch))->addWidget(splitter);
}

void TSRW::BuildLayoutPage() {
  edtTitle = new QLineEdit(tsLayout);
  edtTitle->setObjectName(QStringLiteral("edtTitle"));
  auto* titleLabel = new QLabel(QStringLiteral("&Title:"), tsLayout);
  SetLabel(titleLabel, edtTitle);
  SetHint(edtTitle, QStringLiteral("The title printed at the top of the report"));
  cbPageHeader = new QCheckBox(QStringLiteral("Page &header (title and column titles on every page)"), tsLayout);
  cbPageHeader->setObjectName(QStringLiteral("cbPageHeader"));
  SetHint(cbPageHeader, QStringLiteral("Repeat the title and the column titles on every page"));
  cbPageFooter = new QCheckBox(QStringLiteral("Page &footer (date printed and page number)"), tsLayout);
  cbPageFooter->setObjectName(QStringLiteral("cbPageFooter"));
  SetHint(cbPageFooter, QStringLiteral("Print the date and the page number at the foot of every page"));
  cbLandscape = new QCheckBox(QStringLiteral("La&ndscape page (for wide reports)"), tsLayout);
  cbLandscape->setObjectName(QStringLiteral("cbLandscape"));
  SetHint(cbLandscape, QStringLiteral("Print across the long side of the page"));

  gridColumns = Grid(QStringLiteral("gridColumns"),
                     {QStringLiteral("Column"), QStringLiteral("Title"), QStringLiteral("Width (in)"), QStringLiteral("Format")},
                     QStringLiteral("The printed columns with their titles, widths and display formats"), tsLayout);
  auto* addColumn = HintedButton(QStringLiteral("btnAddColumn"), QStringLiteral("Add Column"), QStringLiteral("Add a printed column"), tsLayout);
  auto* removeColumn = HintedButton(QStringLiteral("btnRemoveColumn"), QStringLiteral("Remove Column"), QStringLiteral("Remove the highlighted column"), tsLayout);
  auto* fromSearch = HintedButton(QStringLiteral("btnColumnsFromSearch"), QStringLiteral("Columns from Search"),
                            QStringLiteral("One column for each field of the search page"), tsLayout);
  // A new column starts with width "1" and an editable format combo, so a format not in the list
  // can be typed.
  connect(addColumn, &QPushButton::clicked, this, [this] {
    const int row = AddRow(gridColumns);
    SetText(gridColumns, row, cnColumn, QString());
    SetText(gridColumns, row, cnTitle, QString());
    SetText(gridColumns, row, cnWidth, QStringLiteral("1"));
    SetChoice(gridColumns, row, cnFormat, {QString(), kCurrencyFormat, kFloatFormat, kDateFormat, kDateTimeFormat, kTimeFormat}, QString(), true);
  });
  connect(removeColumn, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridColumns); });
  connect(fromSearch, &QPushButton::clicked, this, &TSRW::ColumnsFromSearch);

  gridGroups = Grid(QStringLiteral("gridGroups"), {QStringLiteral("Column"), QStringLiteral("Header Caption")},
                    QStringLiteral("Rows are grouped while these columns keep their values"), tsLayout);
  auto* addGroup = HintedButton(QStringLiteral("btnAddGroup"), QStringLiteral("Add Group"), QStringLiteral("Group the rows by a column"), tsLayout);
  auto* removeGroup = HintedButton(QStringLiteral("btnRemoveGroup"), QStringLiteral("Remove Group"), QStringLiteral("Remove the highlighted group"), tsLayout);
  connect(addGroup, &QPushButton::clicked, this, [this] {
    const int row = AddRow(gridGroups);
    SetText(gridGroups, row, gcColumn, QString());
    SetText(gridGroups, row, gcCaption, QString());
  });
  connect(removeGroup, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridGroups); });

  gridTotals = Grid(QStringLiteral("gridTotals"), {QStringLiteral("Column"), QStringLiteral("Total")},
                    QStringLiteral("Totals printed in each group footer and at the end of the report"), tsLayout);
  auto* addTotal = HintedButton(QStringLiteral("btnAddTotal"), QStringLiteral("Add Total"), QStringLiteral("Total a column"), tsLayout);
  auto* removeTotal = HintedButton(QStringLiteral("btnRemoveTotal"), QStringLiteral("Remove Total"), QStringLiteral("Remove the highlighted total"), tsLayout);
  // The total combo leaves out "(none)" and starts at Sum.
  connect(addTotal, &QPushButton::clicked, this, [this] {
    const int row = AddRow(gridTotals);
    SetText(gridTotals, row, tcColumn, QString());
    SetChoice(gridTotals, row, tcTotal, AggregateCaptions().mid(1), AggregateCaption(TAggregate::Sum));
  });
  connect(removeTotal, &QPushButton::clicked, this, [this] { RemoveCurrentRow(gridTotals); });

  auto* form = new QFormLayout;
  form->addRow(titleLabel, edtTitle);
  auto* layout = new QVBoxLayout(tsLayout);
  layout->addLayout(form);
  layout->addWidget(cbPageHeader);
  layout->addWidget(cbPageFooter);
  layout->addWidget(cbLandscape);
  auto* columnsBox = GridBox(QStringLiteral("Columns"), gridColumns, addColumn, removeColumn, tsLayout);
  // Puts "Columns from Search" after Add and Remove in the button row that GridBox builds as the
  // box layout's item 1; changing GridBox's layout breaks this cast.
  static_cast<QBoxLayout*>(columnsBox->layout()->itemAt(1)->layout())->insertWidget(2, fromSearch);
  layout->addWidget(columnsBox, 2);
  auto* lower = new QHBoxLayout;
  lower->addWidget(GridBox(QStringLiteral("Groups"), gridGroups, addGroup, removeGroup, tsLayout));
  lower->addWidget(GridBox(QStringLiteral("Totals"), gridTotals, addTotal, removeTotal, tsLayout));
  layout->addLayout(lower, 1);
}

void TSRW::BuildMenus() {
  // An empty key sequence leaves the action with no shortcut.
  auto action = [this](const QString& name, const QString& caption, const QString& hint, const QKeySequence& keys) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!keys.isEmpty()) a->setShortcut(keys);
    return a;
  };
  mnuiNew = action(QStringLiteral("mnuiNew"), QStringLiteral("&New"), QStringLiteral("Start a new report"), QKeySequence::New);
  mnuiOpen = action(QStringLiteral("mnuiOpen"), QStringLiteral("&Open..."), QStringLiteral("Open a report file"), QKeySequence::Open);
  mnuiSave = action(QStringLiteral("mnuiSave"), QStringLiteral("&Save"), QStringLiteral("Save the report"), QKeySequence::Save);
  mnuiSaveAs = action(QStringLiteral("mnuiSaveAs"), QStringLiteral("Save &As..."), QStringLiteral("Save the report to another file"), QKeySequence());
  mnuiPrint = action(QStringLiteral("mnuiPrint"), QStringLiteral("&Print..."), QStringLiteral("Print the report"), QKeySequence::Print);
  mnuiExportPdf = action(QStringLiteral("mnuiExportPdf"), QStringLiteral("&PDF File..."), QStringLiteral("Export the report to a PDF file"), QKeySequence());
  mnuiExportHtml = action(QStringLiteral("mnuiExportHtml"), QStringLiteral("&HTML File..."), QStringLiteral("Export the report to a web page"), QKeySequence());
  mnuiExportCsv = action(QStringLiteral("mnuiExportCsv"), QStringLiteral("&Comma-Separated File..."), QStringLiteral("Export the report's rows to a comma-separated file"), QKeySequence());
  mnuiClose = action(QStringLiteral("mnuiClose"), QStringLiteral("&Close"), QStringLiteral("Close the report writer"), QKeySequence());
  mnuiHelp = action(QStringLiteral("mnuiHelp"), QStringLiteral("&Creating Reports"), QStringLiteral("How to create reports"), QKeySequence::HelpContents);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  file->addActions({mnuiNew, mnuiOpen, mnuiSave, mnuiSaveAs});
  file->addSeparator();
  file->addAction(mnuiPrint);
  QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
  exportMenu->setObjectName(QStringLiteral("mnuExport"));
  exportMenu->addActions({mnuiExportPdf, mnuiExportHtml, mnuiExportCsv});
  file->addSeparator();
  file->addAction(mnuiClose);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  auto* addField = action(QStringLiteral("mnuiAddField"), QStringLiteral("Add &Field"), QStringLiteral("Add the highlighted field"), QKeySequence());
  auto* addCondition = action(QStringLiteral("mnuiAddCondition"), QStringLiteral("Add &Condition"), QStringLiteral("Add a condition on the highlighted field"), QKeySequence());
  auto* addOrder = action(QStringLiteral("mnuiAddOrder"), QStringLiteral("Add &Sort Field"), QStringLiteral("Sort by the highlighted field"), QKeySequence());
  auto* addLink = action(QStringLiteral("mnuiAddLink"), QStringLiteral("Add &Link"), QStringLiteral("Link two report tables"), QKeySequence());
  auto* columns = action(QStringLiteral("mnuiColumnsFromSearch"), QStringLiteral("Columns from Sea&rch"), QStringLiteral("One column for each field of the search page"), QKeySequence());
  edit->addActions({addField, addCondition, addOrder, addLink});
  edit->addSeparator();
  edit->addAction(columns);
  connect(addField, &QAction::triggered, this, &TSRW::AddChosenField);
  connect(addCondition, &QAction::triggered, this, &TSRW::AddCondition);
  connect(addOrder, &QAction::triggered, this, &TSRW::AddOrder);
  connect(addLink, &QAction::triggered, this, &TSRW::AddLink);
  connect(columns, &QAction::triggered, this, &TSRW::ColumnsFromSearch);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  const QStringList pages = {QStringLiteral("Define &Search"), QStringLiteral("&Layout Page"), QStringLiteral("&Preview Report"),
                             QStringLiteral("S&QL")};
  // Each page gets Ctrl plus its position, so i = 2 gives "Ctrl+3", which shows the Preview tab at
  // index 2.
  for (int i = 0; i < pages.size(); ++i) {
    auto* a = action(QStringLiteral("mnuiViewPage%1").arg(i), pages[i], QStringLiteral("Show this page"), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
    connect(a, &QAction::triggered, this, [this, i] { pgctlPages->setCurrentIndex(i); });
    view->addAction(a);
  }
  view->addSeparator();
  auto* zoomIn = action(QStringLiteral("mnuiZoomIn"), QStringLiteral("Zoom &In"), QStringLiteral("Show the page larger"), QKeySequence::ZoomIn);
  auto* zoomOut = action(QStringLiteral("mnuiZoomOut"), QStringLiteral("Zoom &Out"), QStringLiteral("Show the page smaller"), QKeySequence::ZoomOut);
  // Zoom In multiplies by 1.25 and Zoom Out divides by it, so 1.0 goes to 1.25 and back to 1.0.
  connect(zoomIn, &QAction::triggered, this, [this] { rwPreview->SetZoom(rwPreview->Zoom() * 1.25); });
  connect(zoomOut, &QAction::triggered, this, [this] { rwPreview->SetZoom(rwPreview->Zoom() / 1.25); });
  view->addActions({zoomIn, zoomOut});

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->addAction(mnuiHelp);

  QToolBar* bar = addToolBar(QStringLiteral("Report"));
  bar->setObjectName(QStringLiteral("tbReport"));
  bar->addActions({mnuiNew, mnuiOpen, mnuiSave, mnuiPrint});
  auto* preview = action(QStringLiteral("mnuiPreview"), QStringLiteral("Preview"), QStringLiteral("Preview the report"), QKeySequence());
  connect(preview, &QAction::triggered, this, &TSRW::ShowPreview);
  bar->addAction(preview);

  connect(mnuiNew, &QAction::triggered, this, &TSRW::mnuiNewClick);
  connect(mnuiOpen, &QAction::triggered, this, &TSRW::mnuiOpenClick);
  connect(mnuiSave, &QAction::triggered, this, &TSRW::mnuiSaveClick);
  connect(mnuiSaveAs, &QAction::triggered, this, &TSRW::mnuiSaveAsClick);
  connect(mnuiPrint, &QAction::triggered, this, &TSRW::mnuiPrintClick);
  connect(mnuiExportPdf, &QAction::triggered, this, &TSRW::mnuiExportPdfClick);
  connect(mnuiExportHtml, &QAction::triggered, this, &TSRW::mnuiExportHtmlClick);
  connect(mnuiExportCsv, &QAction::triggered, this, &TSRW::mnuiExportCsvClick);
  // Close goes through closeEvent, so unsaved changes are still asked about.
  connect(mnuiClose, &QAction::triggered, this, &QWidget::close);
  connect(mnuiHelp, &QAction::triggered, this, &TSRW::mnuiHelpClick);
}

// Replaces the catalog and rebuilds the tree with tables at the top level and their fields as
// children. The add commands use this parent/child shape to tell a field from a table.
void TSRW::SetDatabase(const QString& fieldFolder, const QString& commonFolder) {
  FCatalog = TReportCatalog(fieldFolder, commonFolder);
  tvAvailable->clear();
  for (const TRwTable& table : FCatalog.Tables()) {
    auto* item = new QTreeWidgetItem(tvAvailable, {table.Name});
    for (const TRwFieldInfo& field : FCatalog.Fields(table.Name)) new QTreeWidgetItem(item, {field.Name});
  }
}

// Returns false and does nothing when the window is already visible; otherwise it shows it
// maximized and brings it forward.
bool TSRW::Activate() {
  if (isVisible()) return false;
  showMaximized();
  raise();
  activateWindow();
  return true;
}

bool TSRW::IsOpen() const { return isVisible(); }

// Clearing FFileName makes the first Save ask for a file. FSavedText is taken from the blank
// report, so it starts with no changes.
bool TSRW::NewReport() {
  TReportDefinition blank;
  blank.Title = NewReportName;
  FFileName.clear();
  SetDefinition(blank);
  FSavedText = ReportToText(blank);
  pgctlPages->setCurrentWidget(tsSearch);
  return true;
}

void TSRW::ReportError(const QString& error) {
  // The user's own Cancel is no failure: it is told, not logged.
  if (error == TReportQuery::CancelledText())
    InformationBox(error);
  else
    LogError(QStringLiteral("Error: ") + error, kSource);
}

// FFileName and FSavedText change only after a successful write, so a failed save still counts as
// unsaved.
bool TSRW::SaveToFile(const QString& file) {
  const TReportDefinition definition = Definition();
  QString error;
  if (!WriteReportFile(file, definition, error)) {
    ReportError(error);
    return false;
  }
  FFileName = file;
  FSavedText = ReportToText(definition);
  return true;
}

// On a read failure the shown report and its file name stay as they were.
bool TSRW::OpenFile(const QString& file) {
  TReportDefinition definition;
  QString error;
  if (!ReadReportFile(file, definition, error)) {
    ReportError(error);
    return false;
  }
  FFileName = file;
  SetDefinition(definition);
  FSavedText = ReportToText(definition);
  return true;
}

// When the preview is already showing, currentChanged would not fire, so PageChanged is called
// directly to rebuild it.
void TSRW::ShowPreview() {
  if (pgctlPages->currentWidget() == tsPreview)
    PageChanged(pgctlPages->currentIndex());
  else
    pgctlPages->setCurrentWidget(tsPreview);
}

// The printer is chosen through the ChoosePrinter hook when set. With no printer installed, the
// user picks a PDF file; otherwise a print dialog is shown. Cancelling any of these returns false
// without reporting anything.
bool TSRW::Print() {
  QPrinter printer(QPrinter::HighResolution);
  bool chosen = false;
  if (ChoosePrinter) {
    chosen = ChoosePrinter(printer);
  } else if (QPrinterInfo::availablePrinters().isEmpty()) {
    const QString file = UI().ChooseSaveFile(QStringLiteral("No printer is set up: print to a PDF file"), QString(),
                                              Definition().Title + QStringLiteral(".pdf"),
                                              QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    chosen = !file.isEmpty();
    if (chosen) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
    }
  } else {
    QPrintDialog dialog(&printer, this);
    chosen = dialog.exec() == QDialog::Accepted;
  }
  if (!chosen) return false;
  // Definition() runs inside the work, so it collects the pages as they stand at that moment.
  return RunReport(QStringLiteral("Printing the report..."),
                   [&](QString& error) { return PrintReport(Definition(), FCatalog, printer, error); });
}

// The braces end the wait cursor and the progress window before ReportError can show a message.
// done is set on every path before it is read.
bool TSRW::RunReport(const QString& caption, const std::function<bool(QString&)>& run) {
  QString error;
  bool done;
  {
    TWaitCursor wait;
    TCancellableWork work(caption);
    done = run(error);
  }
  // Told once the progress window is gone.
  if (!done) ReportError(error);
  return done;
}

// FSavedText is set to the current text, so closeEvent's QuerySaveChanges finds no changes and
// closes without asking. Nothing is written.
void TSRW::CloseWithoutSaving() {
  FSavedText = ReportToText(Definition());
  close();
}

// Returns true when the report may be dropped. Yes saves through mnuiSaveClick, which may open
// Save As; a cancelled or failed save leaves the text different, so the result is false. Cancel,
// or any answer other than Yes or No, also gives false.
bool TSRW::QuerySaveChanges() {
  if (ReportToText(Definition()) == FSavedText) return true;
  const TMsgAnswer answer = UI().MessageBox(TMsgKind::Confirmation, QStringLiteral("Save the changes to the report?"),
                                            Caption, TMsgButtons::YesNoCancel);
  if (answer == TMsgAnswer::No) return true;
  if (answer != TMsgAnswer::Yes) return false;
  mnuiSaveClick();
  return ReportToText(Definition()) == FSavedText;
}

// A refused close keeps the window and its preview; an accepted close clears the preview before
// hiding.
void TSRW::closeEvent(QCloseEvent* event) {
  if (!QuerySaveChanges()) {
    event->ignore();
    return;
  }
  rwPreview->Clear();
  event->accept();
}

// Asks only when the current text differs from FSavedText.
void TSRW::mnuiNewClick() {
  if (ReportToText(Definition()) != FSavedText &&
      !ConfirmBox(QStringLiteral("The report has changes that are not saved.\rDo you want to start a new report anyway?")))
    return;
  NewReport();
}

void TSRW::mnuiOpenClick() {
  const QString file = UI().ChooseOpenFile(QStringLiteral("Open Report"), QFileInfo(FFileName).absolutePath(), kReportFilter);
  if (!file.isEmpty()) OpenFile(file);
}

// A report with no file yet goes to Save As.
void TSRW::mnuiSaveClick() {
  if (FFileName.isEmpty())
    mnuiSaveAsClick();
  else
    SaveToFile(FFileName);
}

void TSRW::mnuiSaveAsClick() {
  const QString file = UI().ChooseSaveFile(QStringLiteral("Save Report"), QFileInfo(FFileName).absolutePath(),
                                           QFileInfo(FFileName).fileName(), kReportFilter, FileExtension);
  if (!file.isEmpty()) SaveToFile(file);
}

void TSRW::mnuiPrintClick() { Print(); }

// An empty file from the dialog means cancelled and returns false with nothing reported. The
// default name is the title plus "." plus the extension, e.g. "Yield.pdf".
bool TSRW::Export(const QString& filter, const QString& extension,
                  const std::function<bool(const QString&, QString&)>& write) {
  const QString file = UI().ChooseSaveFile(QStringLiteral("Export Report"), QFileInfo(FFileName).absolutePath(),
                                           Definition().Title + u'.' + extension, filter, extension);
  if (file.isEmpty()) return false;
  return RunReport(QStringLiteral("Exporting the report..."), [&](QString& error) { return write(file, error); });
}

// The definition is taken before the file dialog opens, and the lambda uses it by reference, which
// holds because Export finishes before returning.
void TSRW::mnuiExportPdfClick() {
  const TReportDefinition d = Definition();
  Export(QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"),
         [&](const QString& file, QString& error) { return ExportPdf(d, FCatalog, file, error); });
}

void TSRW::mnuiExportHtmlClick() {
  const TReportDefinition d = Definition();
  Export(QStringLiteral("HTML files (*.html)"), QStringLiteral("html"),
         [&](const QString& file, QString& error) { return ExportHtml(d, FCatalog, file, error); });
}

void TSRW::mnuiExportCsvClick() {
  const TReportDefinition d = Definition();
  Export(QStringLiteral("Comma-separated files (*.csv)"), QStringLiteral("csv"),
         [&](const QString& file, QString& error) { return ExportCsv(d, FCatalog, file, error); });
}

// A missing guide and a failed open are both passed to ReportError, which logs them.
void TSRW::mnuiHelpClick() {
  const QString guide = GetShippedFolder() + u'/' + HelpFile;
  if (!QFileInfo::exists(guide) || !QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
    ReportError(QStringLiteral("the guide \"%1\" cannot be shown.").arg(guide));
}

// Not const, because it first collects the widgets into FDefinition.
TReportDefinition TSRW::Definition() {
  CollectPages();
  return FDefinition;
}

// Fills the widgets and clears the old preview. If the preview or SQL page is showing, no page
// change will rebuild it, so PageChanged is called here.
void TSRW::SetDefinition(const TReportDefinition& definition) {
  FDefinition = definition;
  FillPages();
  rwPreview->Clear();
  if (pgctlPages->currentWidget() == tsPreview || pgctlPages->currentWidget() == tsSql) PageChanged(pgctlPages->currentIndex());
}

// Ignored while filling. Otherwise the widgets are collected first, so the preview and the
// statement use the latest edits.
void TSRW::PageChanged(int index) {
  if (FFilling) return;
  CollectPages();
  FShownPage = index;
  QWidget* page = pgctlPages->widget(index);
  if (page == tsPreview) {
    TWaitCursor wait;
    rwPreview->SetReport(FDefinition, FCatalog);
  } else if (page == tsSql) {
    RefreshSql();
  }
}

// A stored statement is shown as it is, with the box checked. Otherwise a statement is built from
// the definition with the box cleared, and a failed build shows empty text. FFilling keeps both
// signal handlers from reacting.
void TSRW::RefreshSql() {
  FFilling = true;
  if (!FDefinition.Sql.isEmpty()) {
    memSql->setPlainText(FDefinition.Sql);
    cbEditedSql->setChecked(true);
  } else {
    TRwStatement statement;
    QString error;
    memSql->setPlainText(BuildStatement(FDefinition, &FCatalog, statement, error) ? statement.Sql : QString());
    cbEditedSql->setChecked(false);
  }
  FFilling = false;
}

// Each grid is emptied with setRowCount(0) before it is refilled. FFilling stays set throughout,
// so signals do not collect half-filled widgets or mark the statement as edited.
void TSRW::FillPages() {
  FFilling = true;
  const TReportDefinition& d = FDefinition;
  lstTables->clear();
  lstTables->addItems(d.Tables);
  gridFields->setRowCount(0);
  for (const TRwField& f : d.Fields) {
    const int row = AddRow(gridFields);
    SetText(gridFields, row, fcTable, f.Table);
    SetText(gridFields, row, fcField, f.Field);
    SetText(gridFields, row, fcAlias, f.Alias);
    SetChoice(gridFields, row, fcTotal, AggregateCaptions(), ShownAggregate(f.Aggregate));
  }
  gridConditions->setRowCount(0);
  for (const TRwCondition& c : d.Conditions) {
    const int row = AddRow(gridConditions);
    SetText(gridConditions, row, ccTable, c.Table);
    SetText(gridConditions, row, ccField, c.Field);
    SetChoice(gridConditions, row, ccComparison, ConditionOperators(), c.Op);
    SetText(gridConditions, row, ccValue, c.Value);
  }
  gridOrder->setRowCount(0);
  for (const TRwOrder& o : d.Orders) {
    const int row = AddRow(gridOrder);
    SetText(gridOrder, row, ocTable, o.Table);
    SetText(gridOrder, row, ocField, o.Field);
    SetCheck(gridOrder, row, ocDescending, o.Descending);
  }
  gridLinks->setRowCount(0);
  for (const TRwJoin& j : d.Joins) {
    const int row = AddRow(gridLinks);
    SetText(gridLinks, row, lcTable, j.LeftTable);
    SetText(gridLinks, row, lcField, j.LeftField);
    SetText(gridLinks, row, lcLinkedTable, j.RightTable);
    SetText(gridLinks, row, lcLinkedField, j.RightField);
    SetCheck(gridLinks, row, lcKeepUnmatched, j.Outer);
  }
  edtTitle->setText(d.Title);
  cbPageHeader->setChecked(d.PageHeader);
  cbPageFooter->setChecked(d.PageFooter);
  cbLandscape->setChecked(d.Landscape);
  gridColumns->setRowCount(0);
  for (const TRwColumn& c : d.Columns) {
    const int row = AddRow(gridColumns);
    SetText(gridColumns, row, cnColumn, c.Name);
    SetText(gridColumns, row, cnTitle, c.Title);
    SetText(gridColumns, row, cnWidth, QString::number(c.Width));
    SetChoice(gridColumns, row, cnFormat, {QString(), kCurrencyFormat, kFloatFormat, kDateFormat, kDateTimeFormat, kTimeFormat}, c.Format, true);
  }
  gridGroups->setRowCount(0);
  for (const TRwGroup& g : d.Groups) {
    const int row = AddRow(gridGroups);
    SetText(gridGroups, row, gcColumn, g.Column);
    SetText(gridGroups, row, gcCaption, g.Caption);
  }
  gridTotals->setRowCount(0);
  for (const TRwTotal& t : d.Totals) {
    const int row = AddRow(gridTotals);
    SetText(gridTotals, row, tcColumn, t.Column);
    SetChoice(gridTotals, row, tcTotal, AggregateCaptions().mid(1), AggregateCaption(t.Kind));
  }
  memSql->setPlainText(d.Sql);
  // The box is checked exactly when the definition carries its own statement.
  cbEditedSql->setChecked(!d.Sql.isEmpty());
  FFilling = false;
}

// The reverse of FillPages. It is skipped during filling so that half-filled widgets are never
// read back.
void TSRW::CollectPages() {
  if (FFilling) return;
  TReportDefinition& d = FDefinition;
  d.Tables.clear();
  for (int i = 0; i < lstTables->count(); ++i) d.Tables << lstTables->item(i)->text();
  d.Fields.clear();
  for (int r = 0; r < gridFields->rowCount(); ++r)
    d.Fields << TRwField{Text(gridFields, r, fcTable), Text(gridFields, r, fcField), Text(gridFields, r, fcAlias), AggregateOf(Text(gridFields, r, fcTotal))};
  d.Conditions.clear();
  for (int r = 0; r < gridConditions->rowCount(); ++r)
    d.Conditions << TRwCondition{Text(gridConditions, r, ccTable), Text(gridConditions, r, ccField), Text(gridConditions, r, ccComparison),
                                 gridConditions->item(r, ccValue) ? gridConditions->item(r, ccValue)->text() : QString()};
  d.Orders.clear();
  for (int r = 0; r < gridOrder->rowCount(); ++r)
    d.Orders << TRwOrder{Text(gridOrder, r, ocTable), Text(gridOrder, r, ocField), Checked(gridOrder, r, ocDescending)};
  d.Joins.clear();
  for (int r = 0; r < gridLinks->rowCount(); ++r)
    d.Joins << TRwJoin{Text(gridLinks, r, lcTable), Text(gridLinks, r, lcField), Text(gridLinks, r, lcLinkedTable), Text(gridLinks, r, lcLinkedField),
                       Checked(gridLinks, r, lcKeepUnmatched)};
  d.Title = edtTitle->text();
  d.PageHeader = cbPageHeader->isChecked();
  d.PageFooter = cbPageFooter->isChecked();
  d.Landscape = cbLandscape->isChecked();
  d.Columns.clear();
  for (int r = 0; r < gridColumns->rowCount(); ++r) {
    bool ok = false;
    double width = Text(gridColumns, r, cnWidth).toDouble(&ok);
    // A width that is not a number or is not above zero becomes 1.0; for example, "abc" or "-2"
    // gives 1.
    if (!ok || width <= 0) width = 1.0;
    d.Columns << TRwColumn{Text(gridColumns, r, cnColumn), Text(gridColumns, r, cnTitle), width, Text(gridColumns, r, cnFormat)};
  }
  d.Groups.clear();
  for (int r = 0; r < gridGroups->rowCount(); ++r)
    d.Groups << TRwGroup{Text(gridGroups, r, gcColumn), gridGroups->item(r, gcCaption) ? gridGroups->item(r, gcCaption)->text() : QString()};
  d.Totals.clear();
  for (int r = 0; r < gridTotals->rowCount(); ++r) {
    const TAggregate kind = AggregateOf(Text(gridTotals, r, tcTotal));
    // A total with no valid caption is stored as Sum.
    d.Totals << TRwTotal{Text(gridTotals, r, tcColumn), kind == TAggregate::None ? TAggregate::Sum : kind};
  }
  // The typed statement is kept only while the box is checked; empty means it is built from the
  // pages.
  d.Sql = cbEditedSql->isChecked() ? memSql->toPlainText() : QString();
}

// Empty names and tables already listed are ignored; MatchFixedString compares without regard to
// case. An automatic link is then added: for example, if an earlier table and the new one both
// have "Field ID", one non-outer link joins them on it. Tables with no shared " ID" field get no
// link.
void TSRW::AddTable(const QString& table) {
  if (table.isEmpty() || !lstTables->findItems(table, Qt::MatchFixedString).isEmpty()) return;
  lstTables->addItem(table);
  // A new table is linked on the first key field it shares with a table before it.
  const QList<TRwFieldInfo> fields = FCatalog.Fields(table);
  // i + 1 < count leaves out the table just added at the end. The earlier tables are scanned in
  // list order, and the first match ends the search.
  for (int i = 0; i + 1 < lstTables->count(); ++i) {
    const QString other = lstTables->item(i)->text();
    for (const TRwFieldInfo& f : FCatalog.Fields(other)) {
      if (!f.Name.endsWith(QStringLiteral(" ID"))) continue;
      const bool shared = std::any_of(fields.begin(), fields.end(), [&](const TRwFieldInfo& g) { return g.Name == f.Name; });
      if (!shared) continue;
      const int row = AddRow(gridLinks);
      SetText(gridLinks, row, lcTable, other);
      SetText(gridLinks, row, lcField, f.Name);
      SetText(gridLinks, row, lcLinkedTable, table);
      SetText(gridLinks, row, lcLinkedField, f.Name);
      SetCheck(gridLinks, row, lcKeepUnmatched, false);
      return;
    }
  }
}

void TSRW::RemoveTable() {
  // Only the list entry is removed. Field, condition, order and link rows that name the table stay
  // as they are.
  if (QListWidgetItem* item = lstTables->currentItem()) delete lstTables->takeItem(lstTables->row(item));
}

// Does nothing unless a field is highlighted. The field's table is added first, which may add a
// link too. The alias starts as the field name and the total starts as "(none)".
void TSRW::AddChosenField() {
  QTreeWidgetItem* item = tvAvailable->currentItem();
  if (!item || !item->parent()) return;
  const QString table = item->parent()->text(0);
  AddTable(table);
  const int row = AddRow(gridFields);
  SetText(gridFields, row, fcTable, table);
  SetText(gridFields, row, fcField, item->text(0));
  SetText(gridFields, row, fcAlias, item->text(0));
  SetChoice(gridFields, row, fcTotal, AggregateCaptions(), AggregateCaptions().first());
}

// With a field highlighted, the row names that field; with a table or nothing highlighted, the row
// is blank. The comparison starts at "=", or at the first operator if "=" is not among
// ConditionOperators().
void TSRW::AddCondition() {
  QTreeWidgetItem* item = tvAvailable->currentItem();
  const bool field = item && item->parent();
  const int row = AddRow(gridConditions);
  SetText(gridConditions, row, ccTable, field ? item->parent()->text(0) : QString());
  SetText(gridConditions, row, ccField, field ? item->text(0) : QString());
  SetChoice(gridConditions, row, ccComparison, ConditionOperators(), QStringLiteral("="));
  SetText(gridConditions, row, ccValue, QString());
}

void TSRW::AddOrder() {
  QTreeWidgetItem* item = tvAvailable->currentItem();
  const bool field = item && item->parent();
  const int row = AddRow(gridOrder);
  SetText(gridOrder, row, ocTable, field ? item->parent()->text(0) : QString());
  SetText(gridOrder, row, ocField, field ? item->text(0) : QString());
  SetCheck(gridOrder, row, ocDescending, false);
}

void TSRW::AddLink() {
  const int row = AddRow(gridLinks);
  for (int c = 0; c < 4; ++c) SetText(gridLinks, row, c, QString());
  SetCheck(gridLinks, row, lcKeepUnmatched, false);
}

// Replaces every column with one per search field. Each column's name and title are the alias, or
// the field name when there is no alias, and its width is 1. The format follows the field type,
// but Avg is checked before Date, so Avg on a Date field gets the float format.
void TSRW::ColumnsFromSearch() {
  CollectPages();
  FDefinition.Columns.clear();
  for (const TRwField& f : FDefinition.Fields) {
    const QString name = f.Alias.isEmpty() ? f.Field : f.Alias;
    const QString type = FCatalog.FieldType(f.Table, f.Field);
    QString format;
    if (type == QStringLiteral("Money")) format = kCurrencyFormat;
    else if (type == QStringLiteral("Number") || f.Aggregate == TAggregate::Avg) format = kFloatFormat;
    else if (type == QStringLiteral("Date")) format = kDateFormat;
    else if (type.compare(QStringLiteral("Timestamp"), Qt::CaseInsensitive) == 0) format = kDateTimeFormat;
    else if (type == QStringLiteral("Time")) format = kTimeFormat;
    // A Count column has no format, even on a Money field.
    if (f.Aggregate == TAggregate::Count) format.clear();
    FDefinition.Columns << TRwColumn{name, name, 1.0, format};
  }
  // Refilling draws the new columns. The other pages are refilled from the values just collected,
  // so nothing else changes.
  FillPages();
}

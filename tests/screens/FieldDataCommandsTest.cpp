// The Field Data screen's record commands, lookup boxes and cost fill-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QTimer>

#include "FieldDataFixture.h"
#include "fListEditor.h"
#include "pCommonDB.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"

namespace {

// Marks "not set" in the cost cases. Set skips it, and the checks use std::isnan because NaN never
// compares equal.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The message breaks its line with a lone \r and is matched exactly.
const QString kNoCrop =
    QStringLiteral("There are no crop records for the current field.\rPlease insert the appropriate crop record then try again.");

class TFieldDataCommandsTest : public TFieldDataTest {
protected:
  // The ASSERT returns only from this helper, so the calling test carries on after a missing
  // button; the failure is still recorded.
  void Click(TfrmFieldData& screen, TRecordKind kind, TRecordCommand command) {
    QAbstractButton* button = screen.CommandButton(kind, command);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Counts the writes of Table (its post rules still run).
  void CountPosts(TTable& table, int& posts) {
    // Copies the existing rule before replacing it, so the counter runs first and the table's own
    // rule still runs after it. The counter is held by reference and must stay alive while the
    // table posts.
    auto rule = table.BeforePost;
    table.BeforePost = [rule, &posts](TTable& t) {
      ++posts;
      if (rule) rule(t);
    };
  }
};

// Without a crop, Insert shows only the no-crop message, opens no record and leaves the field
// details page in front.
TEST_F(TFieldDataCommandsTest, InsertWithoutACropIsRefusedAndThePageStays) {
  Field("Fallow");
  TfrmFieldData& screen = Open();
  Click(screen, TRecordKind::Fertilizer, TRecordCommand::Insert);
  EXPECT_EQ(FUI.Texts(), QStringList({kNoCrop}));
  EXPECT_EQ(DM->tblFertilization.State(), TTableState::dsBrowse);
  EXPECT_EQ(MainPages(screen)->currentWidget(), Control(screen, "tsFieldDetails"));
}

// Each Insert starts a record of its table, brings its page forward and focuses its box or grid.
struct TInsertCase {
  TRecordKind Kind;
  // Matched exactly against TableName, including the case of its extension.
  const char* Table;
  const char* MainPage;
  const char* CropPage;  // null: not a crop page
  // Object name of the widget that must hold focus, either itself or through a widget inside it.
  const char* Focus;
};
// Names a parameter by its table in gtest output.
void PrintTo(const TInsertCase& c, std::ostream* os) { *os << c.Table; }

class TInsertTest : public TFieldDataCommandsTest, public ::testing::WithParamInterface<TInsertCase> {};

TEST_P(TInsertTest, InsertShowsThePageAndFocusesWhereTheRecordIsTyped) {
  const TInsertCase& c = GetParam();
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  TfrmFieldData& screen = Open();
  // Starting on the pictures page makes the page change caused by Insert observable.
  MainPages(screen)->setCurrentWidget(Control(screen, "tsPictures"));
  Click(screen, c.Kind, TRecordCommand::Insert);
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
  TTable* table = nullptr;
  // Takes the first data module component whose table name matches.
  for (TTable* t : DM->Components())
    if (!table && t->TableName() == QString::fromLatin1(c.Table)) table = t;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->State(), TTableState::dsInsert);
  EXPECT_EQ(MainPages(screen)->currentWidget(), Control(screen, c.MainPage));
  if (c.CropPage) {
    EXPECT_EQ(CropPages(screen)->currentWidget(), Control(screen, c.CropPage));
  }
  QWidget* focus = screen.findChild<QWidget*>(QString::fromLatin1(c.Focus));
  ASSERT_NE(focus, nullptr);
  QWidget* focused = QApplication::focusWidget();
  // Accepts focus on the named widget or on anything inside it, such as a grid's inner widget.
  EXPECT_TRUE(focused == focus || focus->isAncestorOf(focused))
      << (focused ? focused->objectName().toStdString() : std::string("none"));
}

// Field and Comments stay on the field details page without a crop page, while Summer Fallow and
// Precipitation have main pages of their own.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TInsertTest,
    ::testing::Values(TInsertCase{TRecordKind::Field, "Fields.DB", "tsFieldDetails", nullptr, "dbeFieldName"},
                      TInsertCase{TRecordKind::Comments, "FieldComments.DB", "tsFieldDetails", nullptr,
                                  "dbdtFieldCommentsDate"},
                      TInsertCase{TRecordKind::Crop, "Crops.DB", "tsCropRecords", "tsCropDetails", "dblcCrop"},
                      TInsertCase{TRecordKind::SeedingMachineOp, "SeedingMachineOperation.DB", "tsCropRecords",
                                  "tsSeeding", "dbgSeedingMachineOp"},
                      TInsertCase{TRecordKind::CropInsurance, "CropInsurance.DB", "tsCropRecords",
                                  "tsCropInsurance", "dbgCropInsurance"},
                      TInsertCase{TRecordKind::Fertilizer, "Fertilization.DB", "tsCropRecords", "tsFertilizer",
                                  "dbgFertilizer"},
                      TInsertCase{TRecordKind::ChemicalApp, "ChemicalApplication.DB", "tsCropRecords",
                                  "tsChemicalApp", "dbgChemicalApp"},
                      TInsertCase{TRecordKind::CropChecking, "CropChecking.DB", "tsCropRecords",
                                  "tsCropChecking", "dbgCropChecking"},
                      TInsertCase{TRecordKind::Pests, "Pests.DB", "tsCropRecords", "tsPests", "dbgPests"},
                      TInsertCase{TRecordKind::Harvest, "HarvestInformation.db", "tsCropRecords", "tsHarvest",
                                  "dbgHarvest"},
                      TInsertCase{TRecordKind::SummerFallow, "SummerFallowMachineOperation.DB", "tsSummerFallow",
                                  nullptr, "dbgSummerFallow"},
                      TInsertCase{TRecordKind::Precipitation, "Precipitation.db", "tsPrecipitation", nullptr,
                                  "dbgPrecipitation"}));

// Crop Save must post even with nothing changed, while Fertilizer Save with nothing changed must
// not post. The crop's stamp is first set to 2001 with its post rule removed, so the check can see
// that Save refreshes it. The counters are hooked after Open, so posts made while opening are not
// counted.
TEST_F(TFieldDataCommandsTest, CropSaveAlwaysWritesWhileOtherSavesWriteOnlyChanges) {
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  TTable& fertilization = DM->tblFertilization;
  ASSERT_TRUE(fertilization.Append());
  ASSERT_TRUE(fertilization.Post());
  TTable& crops = DM->tblCrops;
  ASSERT_TRUE(crops.Edit());
  crops.FieldByName(QStringLiteral("Date Last Modified")).SetAsDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
  auto stamp = crops.BeforePost;
  crops.BeforePost = nullptr;  // keeps the old stamp for this one write
  ASSERT_TRUE(crops.Post());
  crops.BeforePost = stamp;
  TfrmFieldData& screen = Open();
  int cropPosts = 0, fertilizerPosts = 0;
  CountPosts(crops, cropPosts);
  CountPosts(fertilization, fertilizerPosts);

  // Set one second back so a stamp stored at whole-second resolution still passes.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  Click(screen, TRecordKind::Crop, TRecordCommand::Save);
  Click(screen, TRecordKind::Fertilizer, TRecordCommand::Save);
  EXPECT_EQ(cropPosts, 1);
  EXPECT_EQ(fertilizerPosts, 0);
  EXPECT_GE(crops.FieldByName(QStringLiteral("Date Last Modified")).AsDateTime(), before);
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

// With no crops, Save adds one crop that is stored and linked to the current field's Field ID.
TEST_F(TFieldDataCommandsTest, CropSaveOnAFieldWithoutCropsAddsAnEmptyCrop) {
  Field("Bare");
  TfrmFieldData& screen = Open();
  ASSERT_TRUE(DM->tblCrops.IsEmpty());
  Click(screen, TRecordKind::Crop, TRecordCommand::Save);
  EXPECT_EQ(DM->tblCrops.RecordCount(), 1);
  EXPECT_EQ(DM->tblCrops.State(), TTableState::dsBrowse);
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("Field ID")).AsInteger(),
            DM->tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger());
}

// FUI.Answers replies to the questions in the order they are asked. A No to the first field
// question stops the delete after one message.
TEST_F(TFieldDataCommandsTest, DeleteAsksFirstAndAbandonsARecordNotStoredYet) {
  Field("Keep");
  Crop("Wheat", QDate(2024, 5, 1));
  TTable& pests = DM->tblPests;
  ASSERT_TRUE(pests.Append());
  pests.FieldByName(QStringLiteral("Pest Species")).SetAsString(QStringLiteral("Aphids"));
  ASSERT_TRUE(pests.Post());
  TfrmFieldData& screen = Open();

  // No to the field question: nothing else is asked and the field stays.
  FUI.Answers = {TMsgAnswer::No};
  Click(screen, TRecordKind::Field, TRecordCommand::Delete);
  ASSERT_EQ(FUI.Messages.size(), 1u);
  EXPECT_TRUE(FUI.Messages[0].Text.startsWith("If you delete the current field record you will be deleting all"));
  EXPECT_EQ(DM->tblFields.RecordCount(), 1);

  // A new pest record deleted before anything is typed is abandoned.
  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  // Insert adds a blank row to the grid (two rows). The Delete that follows asks once, drops the
  // unsaved row and leaves the stored "Aphids" row.
  Click(screen, TRecordKind::Pests, TRecordCommand::Insert);
  ASSERT_EQ(Control<TDBGrid>(screen, "dbgPests")->Model()->rowCount(), 2);
  Click(screen, TRecordKind::Pests, TRecordCommand::Delete);
  EXPECT_EQ(FUI.Texts(), QStringList({"Are you sure you want to delete the current pest record for the current crop?"}));
  EXPECT_EQ(pests.State(), TTableState::dsBrowse);
  EXPECT_EQ(Control<TDBGrid>(screen, "dbgPests")->Model()->rowCount(), 1);
  EXPECT_EQ(Text(pests, "Pest Species"), "Aphids");

  // Yes to both the screen's and the data module's questions deletes the field and its crops.
  FUI.Clear();
  // The first Yes answers the screen's question and the second answers the data module's. Both are
  // needed before the field and its crops go.
  FUI.Answers = {TMsgAnswer::Yes, TMsgAnswer::Yes};
  Click(screen, TRecordKind::Field, TRecordCommand::Delete);
  EXPECT_EQ(FUI.Messages.size(), 2u);
  EXPECT_TRUE(DM->tblFields.IsEmpty());
  EXPECT_TRUE(DM->tblCrops.IsEmpty());
}

// The question is asked even on an empty table. The delete then fails and its error is shown as a
// second message.
TEST_F(TFieldDataCommandsTest, DeleteOnAnEmptyTableAsksAndThenFails) {
  Field("Home");
  TfrmFieldData& screen = Open();
  FUI.Answers = {TMsgAnswer::Yes};
  Click(screen, TRecordKind::Precipitation, TRecordCommand::Delete);
  ASSERT_EQ(FUI.Messages.size(), 2u);
  EXPECT_EQ(FUI.Messages[0].Text, "Are you sure you want to delete the current precipitation record for the current field?");
  EXPECT_EQ(FUI.Messages[1].Kind, TMsgKind::Error);
  EXPECT_TRUE(FUI.Messages[1].Text.endsWith("Cannot perform this operation on an empty dataset"))
      << FUI.Messages[1].Text.toStdString();
}

// ---- lookup boxes

// Edits the cell of Field in the current row of Grid with its lookup box.
TDBLookupCombo* CellLookup(TDBGrid* grid, const char* field) {
  // Focus first so that F2 reaches the grid. A row of -1 (no current row) is clamped to 0. The
  // result is null if the cell's editor is not a lookup box.
  grid->setFocus();
  const int column = grid->Model()->ColumnOf(QString::fromLatin1(field));
  grid->setCurrentIndex(grid->Model()->index(std::max(0, grid->Model()->CurrentRow()), column));
  QTest::keyClick(grid, Qt::Key_F2);
  return qobject_cast<TDBLookupCombo*>(grid->ActiveEditor());
}

// Opens the box's drop-down and clicks the entry Text.
void Choose(TDBLookupCombo* box, const QString& text) {
  // The popup must be visible, or no item can be clicked.
  box->showPopup();
  QAbstractItemView* view = box->view();
  ASSERT_TRUE(view->isVisible());
  // Scans column 0 of the popup for an exact text match. It scrolls before clicking, so the item's
  // rectangle lies inside the viewport. Not finding the text fails the test.
  for (int row = 0; row < view->model()->rowCount(); ++row) {
    const QModelIndex index = view->model()->index(row, 0);
    if (index.data().toString() != text) continue;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return;
  }
  FAIL() << "no entry " << text.toStdString();
}

TEST_F(TFieldDataCommandsTest, AnEmptyListOffersItsEditorBeforeTheDropDownOpens) {
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  // Empties the fertilizer type list in storage and refreshes the table, so the lookup box sees an
  // empty list.
  ASSERT_TRUE(DeleteRecords(DM->dbCommon, QStringLiteral("FertilizerTypeList.DB"), {}));
  DM->tblFertilizerTypeList.Refresh();
  ASSERT_TRUE(DM->tblFertilizerTypeList.IsEmpty());
  TfrmFieldData& screen = Open();
  Click(screen, TRecordKind::Fertilizer, TRecordCommand::Insert);
  TDBLookupCombo* box = CellLookup(Control<TDBGrid>(screen, "dbgFertilizer"), "Fertilizer Type");
  ASSERT_EQ(box, Control<TDBLookupCombo>(screen, "dblcFertilizerType"));

  const QString prompt = QStringLiteral("The Fertilizer Type list is empty.\rDo you want to edit this list?");
  // With No, the prompt is shown once, the list stays empty and no editor opens.
  FUI.Answers = {TMsgAnswer::No};
  box->showPopup();
  EXPECT_EQ(FUI.Texts(), QStringList({prompt}));
  EXPECT_EQ(box->view()->model()->rowCount(), 0);
  box->hidePopup();

  FUI.Clear();
  FUI.Answers = {TMsgAnswer::Yes};
  QString editorList;
  // The zero-delay callback runs on a later pass of the event loop, which the test expects to
  // happen while the editor is shown. It records the list's title and closes the editor so that
  // showPopup can return.
  QTimer::singleShot(0, [&editorList] {
    if (TfrmListEditor* editor = frmListEditor()) {
      editorList = editor->gbList->title();
      editor->close();
    }
  });
  box->showPopup();
  EXPECT_EQ(FUI.Texts(), QStringList({prompt}));
  EXPECT_EQ(editorList, "Fertilizer Type List");
  box->hidePopup();
}

// Each button must open the list editor on the list named beside it. A new callback is armed
// before every click.
TEST_F(TFieldDataCommandsTest, ListButtonsOpenTheEditorOnTheirList) {
  TfrmFieldData& screen = Open();
  const std::pair<const char*, const char*> buttons[] = {{"sbEditFieldSizeUnits", "Field Size Units List"},
                                                         {"sbEditChemicals", "Chemicals List"},
                                                         {"sbEditApplicators", "Applicators List"},
                                                         {"sbEditYieldUnits", "Rate Units List"},
                                                         {"sbEditBushelWeightUnits", "Weight Units List"}};
  for (const auto& [name, list] : buttons) {
    auto* button = screen.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QString shown;
    QTimer::singleShot(0, [&shown] {
      if (TfrmListEditor* editor = frmListEditor()) {
        shown = editor->gbList->title();
        editor->close();
      }
    });
    button->click();
    EXPECT_EQ(shown, QString::fromLatin1(list)) << name;
  }
  // The chemical and applicator buttons show a caption, while the field size units button shows
  // none.
  EXPECT_EQ(screen.findChild<QAbstractButton*>("sbEditChemicals")->text(), "Chemicals");
  EXPECT_EQ(screen.findChild<QAbstractButton*>("sbEditApplicators")->text(), "Applicators");
  EXPECT_EQ(screen.findChild<QAbstractButton*>("sbEditFieldSizeUnits")->text(), QString());
}

// ---- the pesticide record

// Insert on the page starts the record with the field's size; the chemical chosen in its
// box brings its registration number; the store works out the total amount.
TEST_F(TFieldDataCommandsTest, ANewApplicationTakesTheFieldsSizeAndTheChemicalsRegistrationNumber) {
  // A chemical with a registration number, used later to check the number is copied into the
  // record.
  ASSERT_TRUE(DM->tblChemicalsList.Append());
  DM->tblChemicalsList.FieldByName(QStringLiteral("Chemical")).SetAsString(QStringLiteral("Zapper"));
  DM->tblChemicalsList.FieldByName(QStringLiteral("Registration Number")).SetAsString(QStringLiteral("PCP 30001"));
  ASSERT_TRUE(DM->tblChemicalsList.Post());
  Field("Home");
  ASSERT_TRUE(DM->tblFields.Edit());
  // Insert copies 155.5 into Area Treated and "acres" into Area Units.
  DM->tblFields.FieldByName(QStringLiteral("Size")).SetAsFloat(155.5);
  DM->tblFields.FieldByName(QStringLiteral("Size Units")).SetAsString(QStringLiteral("acres"));
  ASSERT_TRUE(DM->tblFields.Post());
  Crop("Wheat", QDate(2024, 5, 1));
  TfrmFieldData& screen = Open();
  Click(screen, TRecordKind::ChemicalApp, TRecordCommand::Insert);
  TTable& record = DM->tblChemicalApplication;
  ASSERT_EQ(record.State(), TTableState::dsInsert);
  EXPECT_EQ(Text(record, "Area Treated"), "155.5");
  EXPECT_EQ(Text(record, "Area Units"), "acres");

  auto* grid = Control<TDBGrid>(screen, "dbgChemicalApp");
  TDBLookupCombo* box = CellLookup(grid, "Chemical");
  ASSERT_NE(box, nullptr);
  Choose(box, QStringLiteral("Zapper"));
  EXPECT_EQ(Text(record, "Registration Number"), "PCP 30001");
  // Saving works out Total Amount as rate × area: 2 × 155.5 = 311.
  record.FieldByName(QStringLiteral("ChemicalRate")).SetAsFloat(2);
  Click(screen, TRecordKind::ChemicalApp, TRecordCommand::Save);
  EXPECT_EQ(record.State(), TTableState::dsBrowse);
  EXPECT_EQ(Text(record, "Total Amount"), "311");
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

// The new columns follow "Chemical Rate Units"; the computed ones cannot be typed in;
// each cell editor is named by its column.
TEST_F(TFieldDataCommandsTest, TheApplicationGridShowsTheRecordKeepingColumns) {
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  TfrmFieldData& screen = Open();
  Click(screen, TRecordKind::ChemicalApp, TRecordCommand::Insert);
  auto* grid = Control<TDBGrid>(screen, "dbgChemicalApp");
  QStringList fields;
  QStringList computed;
  // The ten columns that follow Chemical Rate Units are read by position. A column counts as
  // computed when its cell in the current row is not editable.
  const int from = grid->Model()->ColumnOf(QStringLiteral("ChemicalRateUnits")) + 1;
  for (int c = from; c < from + 10; ++c) {
    const QString field = grid->Model()->ColumnField(c);
    fields << field;
    if (!(grid->Model()->flags(grid->Model()->index(grid->Model()->CurrentRow(), c)) & Qt::ItemIsEditable)) computed << field;
  }
  EXPECT_EQ(fields, QStringList({"Registration Number", "Applicator", "Area Treated", "Area Units", "Start Time",
                                 "End Time", "Target Pest", "Total Amount", "REI Ends", "PHI Ends"}));
  EXPECT_EQ(computed, QStringList({"Total Amount", "REI Ends", "PHI Ends"}));
  // Each lookup editor is looked up by its column. Its object name and its accessible name, which
  // is the field name, are both checked.
  const std::pair<const char*, const char*> editors[] = {{"Applicator", "dblcApplicator"},
                                                         {"Area Units", "dblcAreaUnits"},
                                                         {"Target Pest", "dblcTargetPest"}};
  for (const auto& [field, name] : editors) {
    QWidget* editor = grid->ColumnEditor(QString::fromLatin1(field));
    ASSERT_NE(editor, nullptr) << field;
    EXPECT_EQ(editor->objectName(), QString::fromLatin1(name));
    EXPECT_EQ(editor->accessibleName(), QString::fromLatin1(field));
  }
  // A time typed as the cell shows it is stored as a time of day.
  grid->setFocus();
  grid->setCurrentIndex(grid->Model()->index(grid->Model()->CurrentRow(), grid->Model()->ColumnOf("Start Time")));
  QTest::keyClick(grid, Qt::Key_F2);
  QWidget* cell = grid->ActiveEditor();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->accessibleName(), "Start Time");
  // Tab commits the cell. "7:30" must be stored as the time of day 07:30.
  QTest::keyClicks(cell, "7:30");
  QTest::keyClick(cell, Qt::Key_Tab);
  EXPECT_EQ(DM->tblChemicalApplication.FieldByName(QStringLiteral("Start Time")).Value().toTime(), QTime(7, 30));
}

// ---- cost fill-ins

struct TCostCase {
  // Shown by PrintTo in gtest output; the cases are still numbered by position.
  const char* Name;
  bool Chemical;         // the chemical application page, else the fertilizer page
  const char* Column;    // the box the choice is made in
  const char* Choice;
  const char* Preset;    // the record's value in Column before the choice
  double Rate;           // stored
  double StoredCpu;      // stored cost per unit
  double HandCpu;        // typed (not stored) before the choice
  double HandCost;       // typed (not stored) before the choice
  const char* Group;     // expected; null for fertilizer
  const char* Units;     // expected rate units
  double Cpu;            // expected cost per unit
  double Cost;           // expected cost (kNone: null)
};
// Shows a cost case by its Name in gtest output.
void PrintTo(const TCostCase& c, std::ostream* os) { *os << c.Name; }

class TCostTest : public TFieldDataCommandsTest, public ::testing::WithParamInterface<TCostCase> {
protected:
  // Appends one list row, sets each value from its QVariant, and posts the row.
  void AddListRow(TTable& list, const QList<std::pair<const char*, QVariant>>& values) {
    ASSERT_TRUE(list.Append());
    for (const auto& [field, value] : values) list.FieldByName(QString::fromLatin1(field)).SetValue(value);
    ASSERT_TRUE(list.Post());
  }
  // A kNone value leaves the field untouched, so it stays null unless it was set before.
  static void Set(TTable& t, const char* field, double value) {
    if (!std::isnan(value)) t.FieldByName(QString::fromLatin1(field)).SetAsFloat(value);
  }
};

TEST_P(TCostTest, ChoosingFromAListFillsInUnitsAndWorksOutTheCost) {
  const TCostCase& c = GetParam();
  // List data: Zapper has group 9, L/ac and a cost of 12.5; Zfreebie has no cost; Zurea has lb/ac
  // and 0.25; zgal/ac is a rate unit.
  AddListRow(DM->tblChemicalsList, {{"Chemical", "Zapper"}, {"Chemical Group", "9"}, {"DefaultUnits", "L/ac"},
                                    {"CostPerUnit", 12.5}});
  AddListRow(DM->tblChemicalsList, {{"Chemical", "Zfreebie"}, {"Chemical Group", "4"}, {"DefaultUnits", "mL/ac"}});
  AddListRow(DM->tblFertilizerTypeList, {{"Fertilizer Type", "Zurea"}, {"DefaultUnits", "lb/ac"}, {"CostPerUnit", 0.25}});
  AddListRow(DM->tblRateUnitsList, {{"Rate Units", "zgal/ac"}});
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  TTable& record = c.Chemical ? DM->tblChemicalApplication : DM->tblFertilization;
  const char* rateField = c.Chemical ? "ChemicalRate" : "Rate";
  const char* unitsField = c.Chemical ? "ChemicalRateUnits" : "Rate Units";
  ASSERT_TRUE(record.Append());
  if (c.Preset) record.FieldByName(QString::fromLatin1(c.Column)).SetAsString(QString::fromLatin1(c.Preset));
  Set(record, rateField, c.Rate);
  Set(record, "CostPerUnit", c.StoredCpu);
  // A record without a rate gets a stored Cost of 3, so the test can check that the choice keeps
  // it.
  if (std::isnan(c.Rate)) Set(record, "Cost", 3);
  ASSERT_TRUE(record.Post());
  TfrmFieldData& screen = Open();
  // The hand values are typed into the edit buffer and not posted, so the choice has to override
  // values that are not stored.
  if (!std::isnan(c.HandCpu) || !std::isnan(c.HandCost)) {
    ASSERT_TRUE(record.Edit());
    Set(record, "CostPerUnit", c.HandCpu);
    Set(record, "Cost", c.HandCost);
  }
  // Cost as it stands just before the choice. It is the expected value for cases whose Cost is
  // kNone, for example 3 in ChemicalWithoutRateKeepsCost.
  const double storedCost = record.FieldByName(QStringLiteral("Cost")).AsFloat();

  MainPages(screen)->setCurrentWidget(Control(screen, "tsCropRecords"));
  CropPages(screen)->setCurrentWidget(Control(screen, c.Chemical ? "tsChemicalApp" : "tsFertilizer"));
  TDBLookupCombo* box = CellLookup(Control<TDBGrid>(screen, c.Chemical ? "dbgChemicalApp" : "dbgFertilizer"), c.Column);
  ASSERT_NE(box, nullptr);
  Choose(box, QString::fromLatin1(c.Choice));

  EXPECT_EQ(Text(record, c.Column), c.Choice);
  if (c.Group) {
    EXPECT_EQ(Text(record, "Chemical Group"), c.Group);
  }
  EXPECT_EQ(Text(record, unitsField), c.Units);
  EXPECT_DOUBLE_EQ(record.FieldByName(QStringLiteral("CostPerUnit")).AsFloat(), c.Cpu);
  const double expected = std::isnan(c.Cost) ? storedCost : c.Cost;
  EXPECT_DOUBLE_EQ(record.FieldByName(QStringLiteral("Cost")).AsFloat(), expected);
  // The data module's rule on store gives the same figure.
  ASSERT_TRUE(PostTable(record));
  EXPECT_DOUBLE_EQ(record.FieldByName(QStringLiteral("Cost")).AsFloat(), expected);
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

// Worked figures: 0.5 × 12.5 = 6.25. Zfreebie has no list cost, so the stored 7 becomes 0 and the
// cost 0. Re-choosing Zapper overwrites the typed 1 and 99 with 12.5 and 6.25. A rate-units change
// recomputes 2 × 5 = 10 in place of the typed 99. Zurea gives 4 × 0.25 = 1. A fertilizer
// rate-units change keeps 5, giving 4 × 5 = 20.
INSTANTIATE_TEST_SUITE_P(
    Choices, TCostTest,
    ::testing::Values(
        TCostCase{"ChemicalWithRate", true, "Chemical", "Zapper", nullptr, 0.5, kNone, kNone, kNone, "9", "L/ac", 12.5, 6.25},
        TCostCase{"ChemicalWithoutRateKeepsCost", true, "Chemical", "Zapper", nullptr, kNone, kNone, kNone, kNone, "9",
                  "L/ac", 12.5, kNone},
        TCostCase{"ChemicalWithoutListCost", true, "Chemical", "Zfreebie", nullptr, 2, 7, kNone, kNone, "4", "mL/ac", 0, 0},
        TCostCase{"SameChemicalReplacesTypedValues", true, "Chemical", "Zapper", "Zapper", 0.5, 12.5, 1, 99, "9", "L/ac",
                  12.5, 6.25},
        TCostCase{"ChemicalRateUnitsRecompute", true, "ChemicalRateUnits", "zgal/ac", nullptr, 2, 5, kNone, 99, nullptr,
                  "zgal/ac", 5, 10},
        TCostCase{"FertilizerType", false, "Fertilizer Type", "Zurea", nullptr, 4, kNone, kNone, kNone, nullptr, "lb/ac",
                  0.25, 1},
        TCostCase{"FertilizerRateUnitsChangeNothingElse", false, "Rate Units", "zgal/ac", nullptr, 4, 5, kNone, kNone,
                  nullptr, "zgal/ac", 5, 20}));

}  // namespace

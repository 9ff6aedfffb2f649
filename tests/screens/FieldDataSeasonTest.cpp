// A season typed in as a farmer would, then the program closed and opened again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

#include "FieldDataFixture.h"
#include "pUpdateACR.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"

namespace {

// Adds grid typing helpers and a Restart that rebuilds the data module from the stored database.
class TFieldDataSeasonTest : public TFieldDataTest {
protected:
  // The screen is fetched through frmFieldData() on each press, so Press still works after Restart
  // replaces the screen.
  void Press(TRecordKind kind, TRecordCommand command) {
    QTest::mouseClick(frmFieldData()->CommandButton(kind, command), Qt::LeftButton);
  }

  // Starts editing the cell of Field in Grid's current row.
  static QWidget* EditCell(TDBGrid* grid, const char* field) {
    grid->setFocus();
    // ColumnOf maps the field name to its grid column. F2 then starts editing that cell in the
    // current row, and ActiveEditor hands back the open editor, or null.
    const int column = grid->Model()->ColumnOf(QString::fromLatin1(field));
    grid->setCurrentIndex(grid->Model()->index(grid->Model()->CurrentRow(), column));
    QTest::keyClick(grid, Qt::Key_F2);
    return grid->ActiveEditor();
  }

  static void TypeCell(TDBGrid* grid, const char* field, const QString& text) {
    QWidget* editor = EditCell(grid, field);
    ASSERT_NE(editor, nullptr) << field;
    QTest::keyClicks(editor, text);
    // Return commits the typed cell text.
    QTest::keyClick(editor, Qt::Key_Return);
  }

  static void ChooseCell(TDBGrid* grid, const char* field, const QString& entry) {
    auto* box = qobject_cast<TDBLookupCombo*>(EditCell(grid, field));
    ASSERT_NE(box, nullptr) << field;
    box->showPopup();
    QAbstractItemView* view = box->view();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      const QModelIndex index = view->model()->index(row, 0);
      if (index.data().toString() != entry) continue;
      // scrollTo brings the row into view so its visual rect is valid for the click. FAIL below is
      // reached only when no row's text matches.
      view->scrollTo(index);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
      return;
    }
    FAIL() << "no entry " << entry.toStdString();
  }

  void Restart() {
    // The area goes first, so the screen is torn down while the data module it was shown over
    // still exists. A new module then opens the database as at start-up.
    Area.reset();
    DM.reset();
    DM = std::make_unique<TDM_FieldData>();
    ASSERT_FALSE(DM->TerminateRequested());
    InstallDatabaseUpgrade(*DM);
    ASSERT_TRUE(DM->OpenDatabaseAtStartUp()) << FUI.Texts().join("|").toStdString();
  }

  // Reads the display value of row 0 in the column holding the named field.
  static QVariant Cell(TDBGrid* grid, const char* field) {
    return grid->model()->data(grid->model()->index(0, grid->Model()->ColumnOf(QString::fromLatin1(field))));
  }
};

TEST_F(TFieldDataSeasonTest, ASeasonTypedInIsFoundAgainAfterTheProgramIsReopened) {
  for (auto [list, field, value] : {std::tuple{&DM->tblFertilizerTypeList, "Fertilizer Type", "Zurea"},
                                    std::tuple{&DM->tblChemicalsList, "Chemical", "Zapper"}}) {
    ASSERT_TRUE(list->Append());
    list->FieldByName(QString::fromLatin1(field)).SetAsString(QString::fromLatin1(value));
    list->FieldByName(QStringLiteral("DefaultUnits")).SetAsString(QStringLiteral("lb/ac"));
    // These unit costs give the stored costs checked after restart: 100 × 0.25 = 25.0 and 0.5 ×
    // 12.5 = 6.25.
    list->FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(value == std::string_view("Zurea") ? 0.25 : 12.5);
    ASSERT_TRUE(list->Post());
  }
  TfrmFieldData* screen = &Open();

  // The field.
  Press(TRecordKind::Field, TRecordCommand::Insert);
  ASSERT_EQ(QApplication::focusWidget(), Control<TDBEdit>(*screen, "dbeFieldName"));
  QTest::keyClicks(Control<TDBEdit>(*screen, "dbeFieldName"), "River Flat");
  QTest::keyClick(Control<TDBEdit>(*screen, "dbeFieldName"), Qt::Key_Return);
  // Return moved focus to the description box, so typing into the focus widget fills it.
  QTest::keyClicks(QApplication::focusWidget(), "Along the creek");
  Press(TRecordKind::Field, TRecordCommand::Save);

  // The crop and its seeding.
  Press(TRecordKind::Crop, TRecordCommand::Insert);
  ASSERT_EQ(QApplication::focusWidget(), Control<TDBLookupCombo>(*screen, "dblcCrop"));
  QTest::keyClicks(Control<TDBLookupCombo>(*screen, "dblcCrop"), "Quinoa");
  CropPages(*screen)->setCurrentWidget(Control(*screen, "tsSeeding"));
  Control<TDBDateEdit>(*screen, "dbdtSeedingDate")->Editor()->setFocus();
  // Typed as month/day/year and expected to be stored as 12 May 2024, as checked after the
  // restart.
  QTest::keyClicks(Control<TDBDateEdit>(*screen, "dbdtSeedingDate")->Editor(), "5/12/24");
  QTest::keyClick(Control<TDBDateEdit>(*screen, "dbdtSeedingDate")->Editor(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Control<TDBEdit>(*screen, "dbeSeedingRate"));
  QTest::keyClicks(Control<TDBEdit>(*screen, "dbeSeedingRate"), "90");
  Press(TRecordKind::Crop, TRecordCommand::Save);

  // Fertilizer and chemical with their costs, and a harvest row.
  Press(TRecordKind::Fertilizer, TRecordCommand::Insert);
  ChooseCell(Control<TDBGrid>(*screen, "dbgFertilizer"), "Fertilizer Type", "Zurea");
  TypeCell(Control<TDBGrid>(*screen, "dbgFertilizer"), "Rate", "100");
  Press(TRecordKind::Fertilizer, TRecordCommand::Save);
  Press(TRecordKind::ChemicalApp, TRecordCommand::Insert);
  ChooseCell(Control<TDBGrid>(*screen, "dbgChemicalApp"), "Chemical", "Zapper");
  TypeCell(Control<TDBGrid>(*screen, "dbgChemicalApp"), "ChemicalRate", "0.5");
  Press(TRecordKind::ChemicalApp, TRecordCommand::Save);
  Press(TRecordKind::Harvest, TRecordCommand::Insert);
  ChooseCell(Control<TDBGrid>(*screen, "dbgHarvest"), "Machine Operation", "Baler");
  TypeCell(Control<TDBGrid>(*screen, "dbgHarvest"), "Yield", "45");
  Press(TRecordKind::Harvest, TRecordCommand::Save);
  // Nothing typed so far is expected to have raised a message.
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();

  Restart();
  screen = &Open();
  EXPECT_EQ(Control<TDBEdit>(*screen, "dbeFieldName")->text(), "River Flat");
  EXPECT_EQ(Control<TDBEdit>(*screen, "dbeFieldDescription")->text(), "Along the creek");
  EXPECT_EQ(Control<TDBText>(*screen, "dbtCrop")->text(), "Quinoa");
  EXPECT_EQ(DM->tblCrops.FieldByName(QStringLiteral("Seeding Date")).AsDateTime().date(), QDate(2024, 5, 12));
  EXPECT_EQ(Control<TDBEdit>(*screen, "dbeSeedingRate")->text(), "90");
  EXPECT_EQ(Cell(Control<TDBGrid>(*screen, "dbgFertilizer"), "Fertilizer Type").toString(), "Zurea");
  // No units were typed, so lb/ac can only come from the fertilizer list row's DefaultUnits.
  EXPECT_EQ(Cell(Control<TDBGrid>(*screen, "dbgFertilizer"), "Rate Units").toString(), "lb/ac");
  EXPECT_DOUBLE_EQ(DM->tblFertilization.FieldByName(QStringLiteral("Cost")).AsFloat(), 25.0);
  EXPECT_EQ(Cell(Control<TDBGrid>(*screen, "dbgChemicalApp"), "Chemical").toString(), "Zapper");
  EXPECT_DOUBLE_EQ(DM->tblChemicalApplication.FieldByName(QStringLiteral("Cost")).AsFloat(), 6.25);
  EXPECT_EQ(Cell(Control<TDBGrid>(*screen, "dbgHarvest"), "Machine Operation").toString(), "Baler");
  EXPECT_DOUBLE_EQ(DM->tblHarvestInformation.FieldByName(QStringLiteral("Yield")).AsFloat(), 45.0);
  EXPECT_TRUE(FUI.Texts().isEmpty()) << FUI.Texts().join("|").toStdString();
}

}  // namespace

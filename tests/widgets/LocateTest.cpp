// Locate, search and filter dialogs over a table.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "WidgetFixture.h"
#include "wDBControls.h"
#include "wDBNavigator.h"
#include "wDialogSetup.h"
#include "wFilterDialog.h"
#include "wLocateDialog.h"
#include "wSearchDialog.h"

namespace {

// Finds the first push button whose text is exactly the given text, including any & marker;
// nullptr when there is none.
QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

class LocateTest : public TWidgetTest {
protected:
  // Adds Field IDs 4, 5 and 6 with names that differ in letter case and suffix, making six
  // records, then returns to the first record.
  void SetUp() override {
    TWidgetTest::SetUp();
    AddRow(4, QStringLiteral("North"));
    AddRow(5, QStringLiteral("North Hill"));
    AddRow(6, QStringLiteral("NORTH"));
    Fields.First();
  }
  // Runs the dialog with Value typed and Button pressed; the dialog's result.
  int Run(TLocateDialog& dialog, const QString& value, const QString& button) {
    // The action is queued before exec, so it runs from exec's own event loop once the dialog is
    // running, and exec returns when the action accepts or rejects.
    WhenShown(&dialog, [&] {
      // The dialog's first line edit is taken to be the search value box.
      QLineEdit* edit = dialog.findChildren<QLineEdit*>().value(0);
      edit->selectAll();
      QTest::keyClicks(edit, value);
      // "Enter" and "Escape" are keys pressed on the edit; any other text names a push button.
      if (button == QLatin1String("Enter")) QTest::keyClick(edit, Qt::Key_Return);
      else if (button == QLatin1String("Escape")) QTest::keyClick(edit, Qt::Key_Escape);
      else ButtonNamed(&dialog, button)->click();
    });
    return dialog.exec();
  }
  static void WhenShown(QDialog* dialog, std::function<void()> act) {
    // A zero-delay single shot runs on the next pass of the event loop, which is inside exec; the
    // dialog as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [act] { act(); });
  }
};

TEST_F(LocateTest, FirstNextAndCancelOutcomes) {
  TLocateDialog dialog(&Source);
  // With true the default button is First, matching is exact and ignores letter case, and messages
  // are off, as the checks below show.
  SetUpLocateDialog(&dialog, QStringLiteral("Field Name"), true);
  EXPECT_EQ(dialog.SearchField(), QStringLiteral("Field Name"));
  // The offered fields are all fields of the table, sorted by name.
  EXPECT_EQ(dialog.OfferedFields(), QStringList({QStringLiteral("Comments"), QStringLiteral("Condition"), QStringLiteral("Field ID"),
                                                 QStringLiteral("Field Name"), QStringLiteral("Leased"), QStringLiteral("Seeded"),
                                                 QStringLiteral("Size"), QStringLiteral("Units")}));

  EXPECT_EQ(Run(dialog, QStringLiteral("north"), QStringLiteral("Enter")), QDialog::Accepted);  // First is the default
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("4"));
  EXPECT_EQ(Run(dialog, QStringLiteral("north"), QStringLiteral("&Next")), QDialog::Accepted);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("6"));  // exact, any letter case: not "North Hill"
  EXPECT_EQ(Run(dialog, QStringLiteral("north"), QStringLiteral("&Next")), QDialog::Rejected);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("6"));  // nothing further: stays
  EXPECT_TRUE(Ui.Messages.empty());                                   // messages are off

  // Matching from the beginning with case: "North" matches IDs 4 and 5 but not "NORTH".
  dialog.SetMatchType(TLocateMatch::lmFromBeginning);
  dialog.SetCaseSensitive(true);
  EXPECT_EQ(Run(dialog, QStringLiteral("North"), QStringLiteral("&First")), QDialog::Accepted);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("4"));
  EXPECT_EQ(Run(dialog, QStringLiteral("North"), QStringLiteral("&Next")), QDialog::Accepted);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("5"));

  EXPECT_EQ(Run(dialog, QStringLiteral("Field 3"), QStringLiteral("Escape")), QDialog::Rejected);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("5"));
  EXPECT_EQ(dialog.SearchValue(), QStringLiteral("Field 3"));  // what was typed is still there

  // Setting up again resets the match type and case to their defaults, and false makes Next the
  // default button.
  SetUpLocateDialog(&dialog, QStringLiteral("Size"), false);
  EXPECT_EQ(dialog.DefaultButton(), TLocateDialog::dbNext);
  EXPECT_EQ(dialog.MatchType(), TLocateMatch::lmExact);
  EXPECT_FALSE(dialog.CaseSensitive());
}

// Without SetUpLocateDialog, messages are on here.
TEST_F(LocateTest, PendingEditIsStoredBeforeTheSearchAndMessagesWhenOn) {
  auto* name = Add(new TDBEdit);
  name->SetDataSource(&Source);
  name->SetDataField(QStringLiteral("Field Name"));
  Show();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("Lakeside"));
  TLocateDialog dialog(&Source);
  dialog.SetSearchField(QStringLiteral("Field Name"));
  // Searching first stores the pending "Lakeside" typed into record 1, then finds Field ID 5.
  EXPECT_EQ(Run(dialog, QStringLiteral("North Hill"), QStringLiteral("&First")), QDialog::Accepted);
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), QStringLiteral("Lakeside"));
  // A failed search reports once and leaves the table on record 5, found by the search before.
  EXPECT_EQ(Run(dialog, QStringLiteral("South"), QStringLiteral("&First")), QDialog::Rejected);
  EXPECT_EQ(Ui.Texts(), QStringList{QStringLiteral("No record matches the search value.")});
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("5"));
}

TEST_F(LocateTest, NavigatorLocateButtonOpensTheDialogItsOwnerSetsUp) {
  auto* nav = Add(new TDBNavigator);
  nav->SetButtons({TNavButton::nbLocate});
  nav->SetDataSource(&Source);
  Show();
  // The navigator hands over its dialog before running it, so the owner can set it up and queue
  // the typing.
  QObject::connect(nav, &TDBNavigator::DialogCreated, [&](QDialog* dialog) {
    SetUpLocateDialog(dialog, QStringLiteral("Field Name"), true);
    WhenShown(dialog, [dialog] {
      QTest::keyClicks(dialog->focusWidget(), QStringLiteral("north hill"));
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
  });
  // The click returns only after the dialog has run, so the table has already moved.
  QTest::mouseClick(nav->Button(TNavButton::nbLocate), Qt::LeftButton);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("5"));
}

TEST_F(LocateTest, SearchDialogBrowsesAShadowAndOKMovesTheTable) {
  // A second table over the same file, which the dialog moves while the user types.
  TTable shadow(&Db, QStringLiteral("Fields.DB"));
  Fields.Last();
  TSearchDialog dialog(&Source);
  // Opens the shadow and puts it on the screen's current record.
  SetUpSearchDialog(&dialog, &shadow);
  ASSERT_TRUE(shadow.Active());
  dialog.SetSearchField(QStringLiteral("Field Name"));
  WhenShown(&dialog, [&] {
    EXPECT_EQ(shadow.FieldByName(QStringLiteral("Field ID")).AsInteger(), 6);  // put on the screen's record
    QTest::keyClicks(dialog.SearchEdit(), QStringLiteral("field 2"));
    // "field 2" matches "Field 2" regardless of letter case, the second of six records.
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Record 2 of 6"));
    EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("6"));  // browsing does not move the screen
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Return);
  });
  // Return accepts, which moves the screen's table to the record found in the shadow.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("2"));

  WhenShown(&dialog, [&] {
    QTest::keyClicks(dialog.SearchEdit(), QStringLiteral("Nor"));
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Escape);
  });
  // Escape rejects, so the table stays on record 2 even though typing "Nor" moved the shadow.
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(Value(QStringLiteral("Field ID")), QStringLiteral("2"));
}

// FilterText quotes text values and doubles any apostrophe inside them, so "O'Brien' or 1=1" stays
// a single literal. Numbers must parse whole. Dates are read with the short date order and century
// window, then written year first.
TEST_F(LocateTest, FilterDialogProducesStrictQuotedConditions) {
  QString text, error;
  const TFieldDef name = WField(QStringLiteral("Field Name"), TFieldType::ftAlpha, 20);
  ASSERT_TRUE(TFilterDialog::FilterText(name, QStringLiteral("="), QStringLiteral("O'Brien' or 1=1"), text, error));
  EXPECT_EQ(text, QStringLiteral("[Field Name] = 'O''Brien'' or 1=1'"));
  const TFieldDef size = WField(QStringLiteral("Size"), TFieldType::ftNumber);
  EXPECT_FALSE(TFilterDialog::FilterText(size, QStringLiteral(">="), QStringLiteral("40 or 1"), text, error));
  EXPECT_EQ(error, QStringLiteral("'40 or 1' is not a valid number."));
  const TFieldDef seeded = WField(QStringLiteral("Seeded"), TFieldType::ftDate);
  ASSERT_TRUE(TFilterDialog::FilterText(seeded, QStringLiteral("<"), QStringLiteral("12/31/49"), text, error));
  EXPECT_EQ(text, QStringLiteral("[Seeded] < '2049-12-31'"));

  // Accepting applies the filter to the table, and ClearFilter removes it again.
  TFilterDialog dialog(&Fields);
  dialog.SetField(QStringLiteral("Field Name"));
  dialog.SetComparison(QStringLiteral(">="));
  dialog.SetValue(QStringLiteral("North"));
  dialog.accept();
  EXPECT_EQ(Fields.Filter(), QStringLiteral("[Field Name] >= 'North'"));
  EXPECT_EQ(Fields.RecordCount(), 2);  // North, North Hill ("NORTH" sorts before "North")
  dialog.ClearFilter();
  EXPECT_FALSE(Fields.Filtered());
  EXPECT_EQ(Fields.RecordCount(), 6);
}

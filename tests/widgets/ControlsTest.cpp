// The binding through the single-field controls: typing writes the record, leaving it
// stores it, refusals reach the user once and keep the typed text, read-only looks.
#include <QAccessible>
#include <QLabel>

#include "WidgetFixture.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wFocus.h"

using ControlsTest = TWidgetTest;

// Typing puts the table in edit mode and writes the record buffer at once, so every control bound
// to the field follows. The stored row changes only when the record is left.
TEST_F(ControlsTest, TypingWritesTheFieldAndMovingOffStoresTheRecord) {
  auto* name = Add(new TDBEdit);
  auto* mirror = Add(new TDBText);
  name->SetDataSource(&Source);
  name->SetDataField(QStringLiteral("Field Name"));
  mirror->SetDataSource(&Source);
  mirror->SetDataField(QStringLiteral("Field Name"));
  Show();
  EXPECT_EQ(name->text(), QStringLiteral("Field 1"));
  EXPECT_EQ(name->maxLength(), 20);

  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("North"));
  EXPECT_EQ(Fields.State(), TTableState::dsEdit);
  EXPECT_EQ(Value(QStringLiteral("Field Name")), QStringLiteral("North"));
  EXPECT_EQ(mirror->text(), QStringLiteral("North"));  // every control on the field follows
  // Stored reads the saved row, which still holds the old name while the edit is pending.
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), QStringLiteral("Field 1"));

  // Moving to the next record posts the edit and returns the table to browse mode.
  Fields.Next();  // leaving the record stores it
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), QStringLiteral("North"));
  EXPECT_EQ(name->text(), QStringLiteral("Field 2"));
  // Ui is the fixture's scripted interface, so any message shown would have been recorded there.
  EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(ControlsTest, ATextThatIsNoNumberIsToldOnceAndStaysInTheBox) {
  auto* size = Add(new TDBEdit);
  auto* other = Add(new TDBEdit);
  size->SetDataSource(&Source);
  size->SetDataField(QStringLiteral("Size"));
  Show();
  size->setFocus();
  QTest::keyClicks(size, QStringLiteral("12"));
  // While the text still parses as a number, each keystroke writes it to the field.
  EXPECT_EQ(Value(QStringLiteral("Size")), QStringLiteral("12"));  // a number is written as typed
  QTest::keyClicks(size, QStringLiteral("x"));
  // Return commits the entry. An unparsable text gives a single Error message, and the box keeps
  // "12x" while the field keeps the last valid value.
  QTest::keyClick(size, Qt::Key_Return);
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("'12x' is not a valid number."));
  EXPECT_EQ(size->text(), QStringLiteral("12x"));
  EXPECT_EQ(Value(QStringLiteral("Size")), QStringLiteral("12"));

  // Leaving the box commits too: the same refusal, and the focus stays.
  other->setFocus();
  // Moving the focus away commits again: a second message is shown and the focus is held in the
  // box.
  EXPECT_EQ(Ui.Messages.size(), 2u);
  EXPECT_TRUE(size->hasFocus());
  QTest::keyClick(size, Qt::Key_Backspace);
  QTest::keyClicks(size, QStringLiteral(".5"));
  other->setFocus();
  EXPECT_EQ(Ui.Messages.size(), 2u);
  // With the "x" removed, "12.5" commits on leaving without a new message.
  EXPECT_EQ(Value(QStringLiteral("Size")), QStringLiteral("12.5"));
}

TEST_F(ControlsTest, ReadOnlyFieldClosedTableAndReadOnlyTableGiveReadOnlyControls) {
  auto* name = Add(new TDBEdit);
  auto* leased = Add(new TDBCheckBox(QStringLiteral("Leased")));
  name->SetDataSource(&Source);
  name->SetDataField(QStringLiteral("Field Name"));
  leased->SetDataSource(&Source);
  leased->SetDataField(QStringLiteral("Leased"));
  Show();
  EXPECT_FALSE(name->isReadOnly());
  EXPECT_TRUE(leased->isEnabled());

  Fields.FieldByName(QStringLiteral("Field Name")).SetReadOnly(true);
  // A field made read-only reaches the controls only after the refresh.
  Fields.Refresh();
  EXPECT_TRUE(name->isReadOnly());
  QTest::keyClicks(name, QStringLiteral("x"));
  // Typing into the read-only box does not start an edit.
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);

  Fields.Close();
  EXPECT_TRUE(name->isReadOnly());
  // A closed table leaves the edit empty and read-only and disables the check box.
  EXPECT_FALSE(leased->isEnabled());
  EXPECT_EQ(name->text(), QString());

  Fields.SetReadOnly(true);
  Fields.Open();
  // A read-only table shows its data again after opening but keeps the controls read-only.
  EXPECT_EQ(name->text(), QStringLiteral("Field 1"));
  EXPECT_TRUE(name->isReadOnly());
  EXPECT_FALSE(leased->isEnabled());
}

TEST_F(ControlsTest, CheckBoxRadioGroupComboAndMemoStoreTheirTexts) {
  auto* leased = Add(new TDBCheckBox(QStringLiteral("Leased")));
  auto* condition = Add(new TDBRadioGroup(QStringLiteral("Seed Bed Condition")));
  auto* units = Add(new TDBComboBox);
  auto* comments = Add(new TDBMemo);
  leased->SetDataSource(&Source);
  leased->SetDataField(QStringLiteral("Leased"));
  condition->SetItems({QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")});
  condition->SetDataSource(&Source);
  condition->SetDataField(QStringLiteral("Condition"));
  units->SetItems({QStringLiteral("in"), QStringLiteral("mm"), QStringLiteral("cm")});
  units->SetDataSource(&Source);
  units->SetDataField(QStringLiteral("Units"));
  comments->SetDataSource(&Source);
  comments->SetDataField(QStringLiteral("Comments"));
  Show();

  // The click at x = 8 lands on the indicator. Checking writes "Y" and unchecking writes "N".
  QTest::mouseClick(leased, Qt::LeftButton, {}, QPoint(8, leased->height() / 2));
  EXPECT_EQ(Value(QStringLiteral("Leased")), QStringLiteral("Y"));
  QTest::mouseClick(leased, Qt::LeftButton, {}, QPoint(8, leased->height() / 2));
  EXPECT_EQ(Value(QStringLiteral("Leased")), QStringLiteral("N"));

  auto buttons = condition->findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 4);
  buttons[2]->click();
  // The third button of the group writes its item text, "Fair".
  EXPECT_EQ(Value(QStringLiteral("Condition")), QStringLiteral("Fair"));

  units->setFocus();
  units->lineEdit()->selectAll();
  QTest::keyClicks(units, QStringLiteral("bu/ac"));  // not an item: kept as typed
  EXPECT_EQ(Value(QStringLiteral("Units")), QStringLiteral("bu/ac"));
  units->setCurrentIndex(1);
  // Choosing list index 1 writes that item's text.
  EXPECT_EQ(Value(QStringLiteral("Units")), QStringLiteral("mm"));

  comments->setFocus();
  QTest::keyClicks(comments, QStringLiteral("dry"));
  QTest::keyClick(comments, Qt::Key_Return);  // a new line, not a move
  QTest::keyClicks(comments, QStringLiteral("spring"));
  EXPECT_EQ(Value(QStringLiteral("Comments")), QStringLiteral("dry\nspring"));

  // After posting, the next record clears every control, and returning to the first shows the
  // stored choices again.
  ASSERT_TRUE(Fields.Post());
  Fields.Next();
  EXPECT_FALSE(leased->isChecked());
  for (QAbstractButton* b : buttons) EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(comments->toPlainText(), QString());
  Fields.First();
  EXPECT_TRUE(buttons[2]->isChecked());
  EXPECT_EQ(units->currentText(), QStringLiteral("mm"));
  // The check box was toggled twice, so the stored value is back to "N".
  EXPECT_EQ(Stored(1, QStringLiteral("Leased")), QStringLiteral("N"));
}

TEST_F(ControlsTest, MemoTakesTabOnlyWhenAsked) {
  auto* comments = Add(new TDBMemo);
  auto* next = Add(new TDBEdit);
  comments->SetDataSource(&Source);
  comments->SetDataField(QStringLiteral("Comments"));
  Show();
  comments->setFocus();
  QTest::keyClick(comments, Qt::Key_Tab);
  // Without WantTabs, Tab moves the focus on.
  EXPECT_TRUE(next->hasFocus());
  comments->SetWantTabs(true);
  comments->setFocus();
  QTest::keyClick(comments, Qt::Key_Tab);
  EXPECT_TRUE(comments->hasFocus());
  // With WantTabs, Tab is written into the text.
  EXPECT_EQ(Value(QStringLiteral("Comments")), QStringLiteral("\t"));
  EXPECT_EQ(comments->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(ControlsTest, LabelsAndHintsNameTheControls) {
  auto* label = Add(new QLabel(QStringLiteral("&Field Name:")));
  auto* name = Add(new TDBEdit);
  auto* leased = Add(new TDBCheckBox(QStringLiteral("Leased")));
  // The label's text without its ampersand becomes the edit's accessible name, and Alt+F reaches
  // the edit.
  SetLabel(label, name);
  SetHint(name, QStringLiteral("The name of the field"));
  SetHint(leased, QStringLiteral("Check this box if this field is leased"));
  EXPECT_EQ(name->accessibleName(), QStringLiteral("Field Name:"));
  EXPECT_EQ(name->toolTip(), QStringLiteral("The name of the field"));
  // A captioned control is named by its caption; the hint describes it.
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(leased);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Leased"));
  EXPECT_EQ(box->text(QAccessible::Description), QStringLiteral("Check this box if this field is leased"));
  EXPECT_EQ(leased->toolTip(), QStringLiteral("Check this box if this field is leased"));
  Show();
  QTest::keyClick(&Form, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(name->hasFocus());
}

TEST_F(ControlsTest, TrySetFocusRefusesHiddenAndDisabledControls) {
  auto* shown = Add(new TDBEdit);
  auto* hidden = Add(new TDBEdit);
  auto* disabled = Add(new TDBEdit);
  Show();
  hidden->hide();
  disabled->setEnabled(false);
  // A null, hidden or disabled control is refused with false and does not get the focus.
  EXPECT_FALSE(TrySetFocus(nullptr));
  EXPECT_FALSE(TrySetFocus(hidden));
  EXPECT_FALSE(TrySetFocus(disabled));
  EXPECT_TRUE(TrySetFocus(shown));
  EXPECT_TRUE(shown->hasFocus());
  DropDownCalendar(shown);  // not a date box: nothing happens
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

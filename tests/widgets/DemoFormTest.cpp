// A small form with every control, as a screen builds it: each control is named for
// screen readers and carries its hint; the form is drawn to /tmp for a look.
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "AccessibleNames.h"
#include "WidgetFixture.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"

// Builds a form the way a screen does, then checks that every control has an accessible name, that
// an Alt mnemonic reaches its control, and that the form can be drawn to a picture.
TEST_F(TWidgetTest, DemoFormNamesEveryControlAndDraws) {
  auto* form = new QFormLayout;
  // Each captioned row adds a label, ties it to its control with SetLabel so the control's
  // accessible name comes from the caption without the ampersand, and sets the control's hint.
  const auto row = [&](const QString& caption, QWidget* control, const QString& hint) {
    auto* label = new QLabel(caption);
    form->addRow(label, control);
    SetLabel(label, control);
    SetHint(control, hint);
  };
  auto* name = new TDBEdit;
  auto* size = new TDBEdit;
  auto* seeded = new TDBDateEdit;
  auto* units = new TDBComboBox;
  auto* crop = new TDBLookupCombo;
  auto* entered = new TDBText;
  // The check box and radio group carry their own captions, so further down they are added without
  // a label and only get a hint.
  auto* leased = new TDBCheckBox(QStringLiteral("Leased"));
  auto* condition = new TDBRadioGroup(QStringLiteral("Seed Bed Condition"));
  auto* comments = new TDBMemo;
  auto* nav = new TDBNavigator;
  auto* grid = new TDBGrid;
  units->SetItems({QStringLiteral("in"), QStringLiteral("mm"), QStringLiteral("cm")});
  condition->SetItems({QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")});
  // The lookup combo offers the values of the Field Name column of the same table.
  crop->SetLookupTable(&Fields, QStringLiteral("Field Name"));
  row(QStringLiteral("&Field Name:"), name, QStringLiteral("The name of the field"));
  row(QStringLiteral("Field &Size:"), size, QStringLiteral("The size of the field"));
  row(QStringLiteral("Seeding &Date:"), seeded, QStringLiteral("The seeding date"));
  row(QStringLiteral("Size &Units:"), units, QStringLiteral("The units of the size"));
  row(QStringLiteral("&Crop:"), crop, QStringLiteral("The crop grown"));
  row(QStringLiteral("Date Entered:"), entered, QStringLiteral("When the record was entered"));
  form->addRow(leased);
  SetHint(leased, QStringLiteral("Check this box if this field is leased"));
  form->addRow(condition);
  SetHint(condition, QStringLiteral("Seed Bed Condition"));
  row(QStringLiteral("C&omments:"), comments, QStringLiteral("Comments about the field"));
  nav->SetButtons({TNavButton::nbFirst, TNavButton::nbPrior, TNavButton::nbNext, TNavButton::nbLast, TNavButton::nbCancel,
                   TNavButton::nbSetBookmark, TNavButton::nbGotoBookmark, TNavButton::nbLocate, TNavButton::nbFilter});
  form->addRow(nav);
  form->addRow(grid);
  SetHint(grid, QStringLiteral("Fields"));
  // Every data control is bound to the same source and a field; the lookup combo and the radio
  // group are both bound to Condition.
  for (auto [control, field] : std::initializer_list<std::pair<TDBControl*, const char*>>{
           {name, "Field Name"}, {size, "Size"}, {seeded, "Seeded"}, {units, "Units"}, {crop, "Condition"},
           {entered, "Field ID"}, {leased, "Leased"}, {condition, "Condition"}, {comments, "Comments"}}) {
    control->SetDataSource(&Source);
    control->SetDataField(QString::fromLatin1(field));
  }
  // The navigator and grid are bound to the source only, with no field, so they are set outside
  // the loop.
  nav->SetDataSource(&Source);
  grid->SetDataSource(&Source);
  // A tilde in a column title breaks the header onto two lines; an empty title shows the field
  // name.
  grid->SetColumns({{QStringLiteral("Field Name"), 16, QStringLiteral("Field~Name")}, {QStringLiteral("Size"), 8, QString()},
                    {QStringLiteral("Leased"), 6, QString()}});
  // Qt will not set a layout on a widget that already has one, so the fixture's layout is deleted
  // first.
  delete Form.layout();
  Form.setLayout(form);
  Form.resize(560, 720);
  Show();

  // An empty result means no control was found without an accessible name.
  EXPECT_EQ(AccessibleNameFaults(&Form), "");
  // The date box's name lands on its inner editor, since that is the widget that takes focus.
  EXPECT_EQ(seeded->Editor()->accessibleName(), QStringLiteral("Seeding Date:"));
  EXPECT_EQ(crop->accessibleName(), QStringLiteral("Crop:"));
  EXPECT_EQ(comments->toolTip(), QStringLiteral("Comments about the field"));
  // Alt+D matches the mnemonic in "Seeding &Date:", so focus must move to the date box's editor.
  QTest::keyClick(&Form, Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(seeded->Editor()->hasFocus());
  // The picture goes to the system temp folder; only the success of the save is checked.
  EXPECT_TRUE(Form.grab().save(QDir::temp().filePath(QStringLiteral("acr_widgets_demo.png"))));
}

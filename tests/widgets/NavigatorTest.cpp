// The record navigator: buttons in the given order with their hints, enabled by the
// table's state and marks, and acting through the table.
#include <QToolButton>

#include "WidgetFixture.h"
#include "wDBControls.h"
#include "wDBNavigator.h"

class NavigatorTest : public TWidgetTest {
protected:
  void SetUp() override {
    TWidgetTest::SetUp();
    Nav = Add(new TDBNavigator);
    Nav->SetButtons({TNavButton::nbFirst, TNavButton::nbPrior, TNavButton::nbNext, TNavButton::nbLast, TNavButton::nbInsert,
                     TNavButton::nbPost, TNavButton::nbCancel, TNavButton::nbSetBookmark, TNavButton::nbGotoBookmark});
    Nav->SetDataSource(&Source);
    Name = Add(new TDBEdit);
    Name->SetDataSource(&Source);
    Name->SetDataField(QStringLiteral("Field Name"));
    Show();
  }
  // "F P N L I S C B G" with lower case for disabled buttons.
  QString Enabled() const {
    QString out;
    for (QToolButton* b : Nav->findChildren<QToolButton*>()) out += b->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
    return out;
  }
  void Press(TNavButton b) { QTest::mouseClick(Nav->Button(b), Qt::LeftButton); }

  TDBNavigator* Nav = nullptr;
  TDBEdit* Name = nullptr;
};

TEST_F(NavigatorTest, ButtonsComeInOrderWithHintsAndPriorNextRepeat) {
  const auto buttons = Nav->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 9);
  EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Move to first record"));
  EXPECT_EQ(buttons[3]->accessibleName(), QStringLiteral("Move to last record"));
  EXPECT_EQ(buttons[6]->toolTip(), QStringLiteral("Cancel changes made to current record"));
  EXPECT_EQ(buttons[8]->toolTip(), QStringLiteral("Go back to saved bookmark"));
  EXPECT_TRUE(Nav->Button(TNavButton::nbNext)->autoRepeat());
  EXPECT_EQ(Nav->Button(TNavButton::nbNext)->autoRepeatInterval(), 75);
  EXPECT_FALSE(Nav->Button(TNavButton::nbLast)->autoRepeat());
  Nav->SetHint(TNavButton::nbFirst, QStringLiteral("Move to the first field"));
  EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Move to the first field"));
}

TEST_F(NavigatorTest, ButtonsFollowTheMarksAndTheEditState) {
  Fields.First();
  //         F P N L I S C B G
  EXPECT_EQ(Enabled(), QStringLiteral("--+++--+-"));
  Press(TNavButton::nbNext);
  EXPECT_EQ(Fields.RecNo(), 2);
  EXPECT_EQ(Enabled(), QStringLiteral("+++++--+-"));
  Press(TNavButton::nbLast);
  EXPECT_EQ(Enabled(), QStringLiteral("++--+--+-"));
  Press(TNavButton::nbSetBookmark);
  Press(TNavButton::nbFirst);
  EXPECT_EQ(Enabled(), QStringLiteral("--+++--++"));

  Name->setFocus();
  QTest::keyClicks(Name, QStringLiteral("x"));
  EXPECT_EQ(Enabled(), QStringLiteral("--+++++--"));  // Post and Cancel now; no bookmarks while editing
  Press(TNavButton::nbCancel);
  EXPECT_EQ(Name->text(), QStringLiteral("Field 1"));
  QTest::keyClicks(Name, QStringLiteral("y"));
  Press(TNavButton::nbPost);
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), QStringLiteral("Field 1y"));
  Press(TNavButton::nbGotoBookmark);
  EXPECT_EQ(Fields.RecNo(), 3);

  Fields.Close();
  EXPECT_EQ(Enabled(), QStringLiteral("---------"));
}

TEST_F(NavigatorTest, AMoveThatCannotStoreTheRecordIsToldOnceAndStays) {
  auto* size = Add(new TDBEdit);
  size->SetDataSource(&Source);
  size->SetDataField(QStringLiteral("Size"));
  size->setFocus();
  QTest::keyClicks(size, QStringLiteral("5000"));  // above the field's maximum
  Press(TNavButton::nbNext);
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Fields.RecNo(), 1);
  EXPECT_EQ(Fields.State(), TTableState::dsEdit);
  EXPECT_EQ(size->text(), QStringLiteral("5000"));

  // An unfinished number in a box is committed before the move and refused the same way.
  size->selectAll();
  QTest::keyClicks(size, QStringLiteral("-"));
  Press(TNavButton::nbNext);
  EXPECT_EQ(Ui.Messages.size(), 2u);
  EXPECT_EQ(Ui.Messages[1].Text, QStringLiteral("'-' is not a valid number."));
  EXPECT_EQ(Fields.RecNo(), 1);
}

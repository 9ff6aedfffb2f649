// Lookup boxes on a list table: restricted and open styles, the drop-down hook and the
// close-up event after a choice and after Escape.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

#include "WidgetFixture.h"
#include "wDBLookupCombo.h"

// Adds a CropList table of four crops and a lookup box bound to Fields' "Field Name", plus a line
// edit that can take the focus away.
class LookupTest : public TWidgetTest {
protected:
  void SetUp() override {
    TWidgetTest::SetUp();
    // The case-insensitive SI_Crop index orders the list as Barley, Canola, Wheat, Winter Wheat,
    // so popup row 2 is Wheat.
    CreateTable(Path(QStringLiteral("CropList.db")),
                {WField("Crop ID", TFieldType::ftLongInt), WField("Crop", TFieldType::ftAlpha, 30),
                 WField("CostPerUnit", TFieldType::ftNumber)},
                {TIndexDef{QString(), QStringLiteral("Crop ID"), ixPrimary | ixUnique},
                 TIndexDef{QStringLiteral("SI_Crop"), QStringLiteral("Crop"), ixCaseInsensitive}});
    List.SetDatabase(&Db);
    List.SetTableName(QStringLiteral("CropList.db"));
    List.SetIndexName(QStringLiteral("SI_Crop"));
    List.Open();
    int id = 1;
    for (const char* crop : {"Barley", "Canola", "Wheat", "Winter Wheat"}) {
      ASSERT_TRUE(List.Append());
      List.FieldByName(QStringLiteral("Crop ID")).SetAsInteger(id++);
      List.FieldByName(QStringLiteral("Crop")).SetAsString(QString::fromLatin1(crop));
      // id has already been incremented, so the costs are 3.0, 4.5, 6.0 and 7.5.
      List.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(id * 1.5);
      ASSERT_TRUE(List.Post());
    }
    List.First();
    Box = Add(new TDBLookupCombo);
    // The tests move focus here to leave the box before checking the stored value.
    Other = Add(new QLineEdit);
    Box->SetDataSource(&Source);
    Box->SetDataField(QStringLiteral("Field Name"));
    Box->SetLookupTable(&List, QStringLiteral("Crop"));
    Show();
  }
  void TearDown() override {
    TWidgetTest::TearDown();
    if (List.Active()) List.Close();
  }
  // Reads the current "Field Name" of Fields, not its "Condition" field.
  QString Condition() const { return Value(QStringLiteral("Field Name")); }
  QAbstractItemView* Popup() const { return Box->view(); }
  // Selecting everything first makes the keys replace the box's text instead of adding to it.
  void Type(const QString& text) {
    Box->setFocus();
    Box->lineEdit()->selectAll();
    QTest::keyClicks(Box, text);
  }

  TTable List;
  TDBLookupCombo* Box = nullptr;
  QLineEdit* Other = nullptr;
};

// In the open style, "can" completes to the list's "canola" with the typed case kept, and a value
// not in the list is taken with no message.
TEST_F(LookupTest, OpenBoxCompletesWhileTypingAndKeepsAnyText) {
  Box->SetStyle(TDBLookupCombo::lsOpen);
  Type(QStringLiteral("can"));
  EXPECT_EQ(Box->currentText(), QStringLiteral("canola"));  // completed, the typed letters kept
  EXPECT_EQ(Condition(), QStringLiteral("canola"));
  Box->lineEdit()->selectAll();
  QTest::keyClicks(Box, QStringLiteral("Oats"));
  Other->setFocus();
  EXPECT_EQ(Condition(), QStringLiteral("Oats"));
  EXPECT_TRUE(Ui.Messages.empty());
}

// In the restricted style, a match in a different case is replaced by the list's text. A value not
// in the list brings one beep and restores the old text. Emptying the box stores null.
TEST_F(LookupTest, RestrictedBoxTakesOnlyListValuesAndClears) {
  Box->SetStyle(TDBLookupCombo::lsRestricted);
  Type(QStringLiteral("winter wheat"));
  EXPECT_EQ(Condition(), QStringLiteral("Winter Wheat"));  // the list's own text
  Box->lineEdit()->selectAll();
  QTest::keyClicks(Box, QStringLiteral("Oats"));
  Other->setFocus();
  EXPECT_EQ(Condition(), QStringLiteral("Winter Wheat"));  // not a list value: refused
  EXPECT_EQ(Box->currentText(), QStringLiteral("Winter Wheat"));
  EXPECT_EQ(Ui.Beeps, 1);
  Box->setFocus();
  Box->lineEdit()->selectAll();
  QTest::keyClick(Box, Qt::Key_Delete);
  Other->setFocus();
  EXPECT_EQ(Condition(), QString());
  EXPECT_TRUE(Fields.FieldByName(QStringLiteral("Field Name")).IsNull());
}

// Each showPopup fires BeforeDropDown and each closing fires CloseUp with the chosen flag. The
// handler records the box's value and List's current Crop, which shows where List stands at that
// moment.
TEST_F(LookupTest, CloseUpFollowsAChoiceAndEscapeWithTheListOnTheRow) {
  Box->SetStyle(TDBLookupCombo::lsRestricted);
  Box->SetDropDownColumns({{QStringLiteral("Crop"), 20, QString()}, {QStringLiteral("CostPerUnit"), 10, QStringLiteral("Cost Per Unit")}});
  QStringList events;
  QObject::connect(Box, &TDBLookupCombo::BeforeDropDown, [&] { events << QStringLiteral("before"); });
  QObject::connect(Box, &TDBLookupCombo::CloseUp, [&](bool chosen) {
    events << QStringLiteral("closeup %1 %2 %3").arg(chosen).arg(Condition(), List.FieldByName(QStringLiteral("Crop")).AsString());
  });
  Box->setFocus();
  Box->showPopup();
  ASSERT_TRUE(Popup()->isVisible());
  auto* table = qobject_cast<QTableView*>(Popup());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->horizontalHeader()->isVisible());
  EXPECT_TRUE(table->showGrid());
  EXPECT_EQ(Popup()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cost Per Unit"));
  const QRect wheat = Popup()->visualRect(Popup()->model()->index(2, 0));
  QTest::mouseClick(Popup()->viewport(), Qt::LeftButton, {}, wheat.center());
  EXPECT_FALSE(Popup()->isVisible());
  EXPECT_EQ(Condition(), QStringLiteral("Wheat"));

  // Escape: nothing chosen, the list stands on the entry of the current value.
  List.First();
  Box->showPopup();
  // Down moves the highlight from Wheat to Winter Wheat, and Escape then discards that.
  QTest::keyClick(Popup(), Qt::Key_Down);
  QTest::keyClick(Popup(), Qt::Key_Escape);
  EXPECT_EQ(Condition(), QStringLiteral("Wheat"));

  // Enter takes the highlighted entry.
  Box->showPopup();
  QTest::keyClick(Popup(), Qt::Key_Down);
  QTest::keyClick(Popup(), Qt::Key_Return);
  EXPECT_EQ(Condition(), QStringLiteral("Winter Wheat"));
  EXPECT_EQ(events, QStringList({QStringLiteral("before"), QStringLiteral("closeup 1 Wheat Wheat"), QStringLiteral("before"),
                                 QStringLiteral("closeup 0 Wheat Wheat"), QStringLiteral("before"),
                                 QStringLiteral("closeup 1 Winter Wheat Winter Wheat")}));
}

// RecordCount 4 inside the hook shows the box opened List before firing BeforeDropDown.
TEST_F(LookupTest, DropDownHookRunsBeforeOpeningAClosedList) {
  List.Close();
  int rowsSeen = -1;
  QObject::connect(Box, &TDBLookupCombo::BeforeDropDown, [&] { rowsSeen = List.RecordCount(); });
  Box->showPopup();
  EXPECT_EQ(rowsSeen, 4);  // the list was opened before the hook
  EXPECT_TRUE(Popup()->isVisible());
  QTest::keyClick(Popup(), Qt::Key_Escape);

  // A list that cannot be opened is reported and the box stays closed.
  List.Close();
  // The temporary folder holds no such table, so opening fails.
  List.SetTableName(QStringLiteral("NoSuchList.db"));
  Box->showPopup();
  EXPECT_FALSE(Popup()->isVisible());
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_EQ(Ui.Messages[0].Kind, TMsgKind::Error);
}

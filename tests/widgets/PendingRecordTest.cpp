// Storing a pending record when a window closes, or dropping it after the report.
#include "WidgetFixture.h"
#include "wDataLink.h"

namespace {

using PendingRecordTest = TWidgetTest;

TEST_F(PendingRecordTest, APendingRecordIsStoredAndOneThatCannotBeIsReportedAndDropped) {
  EXPECT_TRUE(StorePendingOrDrop(Fields, &Source, QStringLiteral("not stored"), QStringLiteral("Test")));
  EXPECT_TRUE(Ui.Messages.empty());

  ASSERT_TRUE(Fields.Edit());
  Fields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Renamed"));
  EXPECT_TRUE(StorePendingOrDrop(Fields, &Source, QStringLiteral("not stored"), QStringLiteral("Test")));
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), "Renamed");
  EXPECT_TRUE(Ui.Messages.empty());

  // "Size" is at most 1000: the store is refused, reported and the change dropped.
  ASSERT_TRUE(Fields.Edit());
  Fields.FieldByName(QStringLiteral("Size")).SetAsFloat(5000);
  Fields.FieldByName(QStringLiteral("Field Name")).SetAsString(QStringLiteral("Too big"));
  EXPECT_FALSE(StorePendingOrDrop(Fields, nullptr, QStringLiteral("Error: not stored."), QStringLiteral("Test")));
  ASSERT_FALSE(Ui.Messages.empty());
  EXPECT_TRUE(Ui.Messages.back().Text.startsWith("Error: not stored.")) << Ui.Messages.back().Text.toStdString();
  EXPECT_EQ(Fields.State(), TTableState::dsBrowse);
  EXPECT_EQ(Value(QStringLiteral("Field Name")), "Renamed");
  EXPECT_EQ(Stored(1, QStringLiteral("Field Name")), "Renamed");
}

}  // namespace

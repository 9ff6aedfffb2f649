// Every control of the Field Data screen (all its pages, the field grid with its column
// chooser) and of the list editor is named by the caption it shows, or by its hint when it
// shows a picture only; the hint is its description.
#include <gtest/gtest.h>

#include <QTimer>

#include "AccessibleNames.h"
#include "FieldDataFixture.h"
#include "fFieldGrid.h"
#include "fListEditor.h"

namespace {

using ScreenAccessibleNames = TFieldDataTest;

TEST_F(ScreenAccessibleNames, FieldDataScreenAndListEditorNameControlsByCaptionOrHint) {
  Field("Home");
  Crop("Wheat", QDate(2024, 5, 1));
  TfrmFieldData& screen = Open();
  ASSERT_NE(ActiveFieldGrid(), nullptr);
  ActiveFieldGrid()->ShowCustomization();
  EXPECT_EQ(AccessibleNameFaults(&screen), "");

  std::string editorFaults = "not shown";
  QTimer::singleShot(0, [&editorFaults] {
    TfrmListEditor* editor = frmListEditor();
    ASSERT_NE(editor, nullptr);
    editorFaults = AccessibleNameFaults(editor);
    editor->close();
  });
  EXPECT_TRUE(ShowListEditor(*DM, TListID::Chemicals));  // Chemicals: with the Default Units box
  EXPECT_EQ(editorFaults, "");
}

}  // namespace

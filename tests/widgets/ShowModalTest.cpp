// A dialog shown modally through the one routine, and a dialog that cannot be built.
#include <stdexcept>

#include <QDialog>

#include "WidgetFixture.h"
#include "wShowModal.h"

namespace {

using ShowModalTest = TWidgetTest;

// ExecOrLog returns the dialog's exec result when the factory succeeds. When the factory throws,
// it returns -1 and reports one message starting with the given text.
TEST_F(ShowModalTest, TheDialogsResultOrTheFailureReported) {
  QDialog dialog;
  // The zero-delay timer fires only once exec's loop runs, so the dialog is accepted without
  // input.
  QTimer::singleShot(0, &dialog, &QDialog::accept);
  EXPECT_EQ(ExecOrLog([&dialog]() -> QDialog* { return &dialog; }, QStringLiteral("unused"), QStringLiteral("Test")),
            QDialog::Accepted);
  EXPECT_TRUE(Ui.Messages.empty());

  const auto failing = []() -> QDialog* { throw std::runtime_error("no table"); };
  EXPECT_EQ(ExecOrLog(failing, QStringLiteral("Error: cannot initialize the Test Window."), QStringLiteral("Test")), -1);
  ASSERT_EQ(Ui.Messages.size(), 1u);
  EXPECT_TRUE(Ui.Messages[0].Text.startsWith("Error: cannot initialize the Test Window."));
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

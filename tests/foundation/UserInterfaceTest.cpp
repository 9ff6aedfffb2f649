/*
 * ConfirmBox answers No when no scripted interface exists; while one is in scope it hands out the
 * queued answers and records every box.
 */
#include <gtest/gtest.h>

#include "ScriptedUserInterface.h"

TEST(UserInterface, SilentDefaultAnswersNoAndScriptedRecords) {
  EXPECT_FALSE(ConfirmBox("Delete?"));
  {
    TScriptedUserInterface ui;
    ui.Answers.push_back(TMsgAnswer::Yes);
    EXPECT_TRUE(ConfirmBox("Delete?"));
    // The one queued Yes has been used up, so this confirm gets No.
    EXPECT_FALSE(ConfirmBox("Again?"));
    ErrorBox("Error: x\r\nPlease.");
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[2].Kind, TMsgKind::Error);
    EXPECT_EQ(ui.Messages[2].Title, "Error");
    EXPECT_EQ(ui.Texts()[2], "Error: x\r\nPlease.");
  }
  EXPECT_FALSE(ConfirmBox("Delete?"));
}

/*
 * Checks the joined text and the boxes recorded by scripted dialogs.
 */
#include "common/ui/help_boxes.h"

#include <gtest/gtest.h>

#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

TEST(HelpBoxesTest, LinesEndInCrLfAndAnEmptyTextShowsNoBox) {
  EXPECT_EQ(HelpLines({"one", "", "three"}), "one\r\n\r\nthree");
  ScriptedDialogs dialogs;
  ShowHelpBox(dialogs, "", "About");
  EXPECT_TRUE(dialogs.messages.empty());
  ShowHelpBox(dialogs, "text", "About");
  // Exactly one message after both calls: the empty text left none, and the second call showed a
  // single box.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "About");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(dialogs.messages[0].icon, Icon::None);
}

}  // namespace
}  // namespace qor8

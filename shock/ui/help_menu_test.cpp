/*
 * Shows the three help boxes through a scripted dialog port that records each message, then checks
 * order, titles, buttons and texts. The recorded texts are split into lines, so an added or
 * removed help line must be matched by the counts here.
 */
#include "shock/ui/help_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/help_box_expectations.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

TEST(MokHelpBoxes, ShowTheirLinesInOkBoxesWithoutIcon) {
  ScriptedDialogs dialogs;
  ShowMokKeyboardBox(dialogs);
  ShowMokWhatsNewBox(dialogs);
  ShowMokAboutBox(dialogs, 9);
  ShowMokAboutBox(dialogs, 3);  // an edition without an About text shows nothing
  // Four calls leave three messages. The indices 0 to 2 below rely on that count, so a mismatch
  // ends the test here.
  ASSERT_EQ(dialogs.messages.size(), 3u);
  for (const auto& box : dialogs.messages) {
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.icon, Icon::None);
  }
  EXPECT_EQ(dialogs.messages[0].title, " Keyboard Access Keys");
  const auto keys = CrLfLines(dialogs.messages[0].text);
  ASSERT_EQ(keys.size(), 9u);
  EXPECT_EQ(keys[2], " A = Abort ");
  EXPECT_EQ(keys[8], " Y, y = Y-axis zoom-in, out");
  EXPECT_EQ(dialogs.messages[1].title, "What's New");
  EXPECT_EQ(CrLfLines(dialogs.messages[1].text).size(), 8u);
  EXPECT_EQ(dialogs.messages[2].title, "About the Qor-8 Classical Shock Control");
  const auto about = CrLfLines(dialogs.messages[2].text);
  ASSERT_EQ(about.size(), 14u);
  EXPECT_EQ(about[0], "   Qor-8 Windows Xp/Vista/7 32 bit Ver. 2.406 10/01/2011 ");
  EXPECT_EQ(about[3], "For Support Contact The Dealer You Purchased The System From");
  // Searching from position 0 matches only a line that begins with the label.
  EXPECT_EQ(about[10].rfind("Web Site: ", 0), 0u);
}

}  // namespace
}  // namespace qor8

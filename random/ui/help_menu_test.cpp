// The Help menu's boxes: each line as the operator reads it, the titles and the OK box.
#include "random/ui/help_menu.h"

#include <gtest/gtest.h>

#include "common/testing/help_box_expectations.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

TEST(TamHelpBoxes, KeyboardAndWhatsNewShowTheirLinesExactly) {
  ScriptedDialogs dialogs;
  ShowKeyboardBox(dialogs);
  ShowWhatsNewBox(dialogs);
  ExpectHelpBoxes(
      dialogs.messages,
      {{" Keyboard Access Keys",
        {" Keyboard Access Keys", "", "A = Abort                   H = Hold",
         "C = Clear Average     J = Refresh Screen", "E = Equalize              P = Pause",
         "F = Full Test              R = Restart", "O = Servo Off            S = Start",
         "T = Toggle Ch#1 through Ch#4", "X, x = X-axis zoom-in, out",
         "Y, y = Y-axis top scale zoom-in, out", "Z, z = Y-axis bottom scale zoom-in, out"}},
       // Newest release first.
       {"What's New",
        {" What's New In This Version", "", "V2.406 10/1/11 High-Level tests & ServoRate fixed",
         "V2.405 10/01/10  Manual Mode fixed, Post-test analysis, 1600 Lines Export",
         "V2.404 5/01/10 16 Channels Release", "V2.402 10/1/09 Fixed Transfer functions",
         "V2.40 4/01/09 First release of basic functions"}}});
}

// Edition 9, the one every program sets, shows the About box; an edition without a text shows
// none.
TEST(TamHelpBoxes, AboutBoxOfEditionNine) {
  ScriptedDialogs dialogs;
  for (std::int16_t edition : {0, 3, 8, 11}) ShowAboutBox(dialogs, edition);
  EXPECT_TRUE(dialogs.messages.empty());
  ShowAboutBox(dialogs, 9);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  ExpectAboutLayout(dialogs.messages[0], "About the Qor-8 RANDOM VIBRATION CONTROL",
                    "   Qor-8 Windows Xp/Vista/7  32 bit Ver. 2.406 10/01/2011 ",
                    "For Support Contact The Dealer That You Purchased The System From",
                    {"Web Site: ", "E-Mail address: ", "Software updates: ", "Application Help"});
}

}  // namespace
}  // namespace qor8

// The sine Help menu's boxes: each line as the operator reads it, the titles and the OK box.
#include "sine/ui/help_menu.h"

#include <gtest/gtest.h>

#include "common/testing/help_box_expectations.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

using JovHelpBoxesTest = testing::SineEngineTest;

TEST_F(JovHelpBoxesTest, KeyboardAndWhatsNewShowTheirLinesExactly) {
  HelpKeyboardClick(ctx);
  HelpNewClick(ctx);
  ExpectHelpBoxes(
      dialogs.messages,
      {{"Keyboard Access Keys",
        {" Keyboard Access Keys", "", "A = Abort                   O = Servo Off",
         "D = Direction             R = Run", "H = Hold                    S = Servo On",
         "J = Refresh Screen   U = Upper Limit", "L = Lower Limit", "T = Toggle Ch#1 through Ch#4",
         "X, x = X-axis zoom-in, out", "Y, y = Y-axis zoom-in, out"}},
       // Newest release first, the text ended by three more line breaks.
       {"What's New",
        {" What's New In This Version", "", "V2.406 10/01/11 Minor upgrades",
         "V2.405 10/01/10 Post-test analysis", "V2.404 5/1/10 16 Channels Release",
         "V2.402 10/1/09 Fixed Transfer functions", "V2.40 4/01/09 1st release",
         "3/23/09 - First Beta software version for the Qor-8 controller", "", "", ""}}});
}

// The support line is the fourth, after the maker's notice and an empty line.
TEST_F(JovHelpBoxesTest, AboutBoxLinesAndTitle) {
  HelpAboutClick(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  ExpectAboutLayout(dialogs.messages[0], "About the Qor-8 Sine Vibration Control",
                    "   Qor-8 Windows Xp/Vista/7 32 bit Ver. 2.406, 10/01/2011 ",
                    "For Support Contact The Dealer You Purchased The System From",
                    {"Web Site: ", "E-Mail: ", "Software Updates: ", "Application Help: "});
}

}  // namespace
}  // namespace qor8

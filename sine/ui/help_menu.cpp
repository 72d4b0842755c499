/*
 * Shows three fixed texts in boxes. Each handler joins its lines with HelpLines and passes the
 * text and a title to ShowHelpBox; it takes only the dialogs from the context, so the handlers can
 * run in any order.
 */
#include "sine/ui/help_menu.h"

#include "common/ui/help_boxes.h"

namespace qor8 {

// The version and date in the first line are typed here and again in the What's New list, so a new
// release changes both.
void HelpAboutClick(SineContext& ctx) {
  ShowHelpBox(ctx.dialogs,
              HelpLines({"   Qor-8 Windows Xp/Vista/7 32 bit Ver. 2.406, 10/01/2011 ",
                         "Qor-8 vibration control software. All rights reserved by its maker.", "",
                         "For Support Contact The Dealer You Purchased The System From", "",
                         "Qor-8 Controls", "The street address of the system's maker",
                         "The town, state and postal code of the system's maker",
                         "Phone: the maker's telephone  Fax: the maker's fax", "",
                         "Web Site: the maker's web site", "E-Mail: the maker's support address",
                         "Software Updates: the maker's download page",
                         "Application Help: the maker's application notes"}),
              "About the Qor-8 Sine Vibration Control");
}

void HelpKeyboardClick(SineContext& ctx) {
  // Runs of spaces set the second column of keys, and the test compares these lines exactly.
  ShowHelpBox(ctx.dialogs,
              HelpLines({" Keyboard Access Keys", "", "A = Abort                   O = Servo Off",
                         "D = Direction             R = Run", "H = Hold                    S = Servo On",
                         "J = Refresh Screen   U = Upper Limit", "L = Lower Limit", "T = Toggle Ch#1 through Ch#4",
                         "X, x = X-axis zoom-in, out", "Y, y = Y-axis zoom-in, out"}),
              "Keyboard Access Keys");
}

void HelpNewClick(SineContext& ctx) {
  // The three line breaks after the joined lines become three empty last lines, which the test
  // expects.
  ShowHelpBox(ctx.dialogs,
              HelpLines({" What's New In This Version", "", "V2.406 10/01/11 Minor upgrades",
                         "V2.405 10/01/10 Post-test analysis", "V2.404 5/1/10 16 Channels Release",
                         "V2.402 10/1/09 Fixed Transfer functions", "V2.40 4/01/09 1st release",
                         "3/23/09 - First Beta software version for the Qor-8 controller"}) +
                  "\r\n\r\n\r\n",
              "What's New");
}

}  // namespace qor8

/*
 * Builds the texts of the Help menu's boxes and shows them. The text functions join their lines
 * through HelpLines, and the matching Show functions hand the result and a title to ShowHelpBox.
 * No state is kept here, so the boxes can be shown in any order. The unit test compares the
 * keyboard and version lines exactly, so a changed word or blank here needs the same change there.
 */
#include "random/ui/help_menu.h"

#include "common/ui/help_boxes.h"

namespace qor8 {

// Runs of blanks separate the two columns, and the first line repeats the box title, leading blank
// included.
std::string KeyboardText() {
  return HelpLines({" Keyboard Access Keys",
                "",
                "A = Abort                   H = Hold",
                "C = Clear Average     J = Refresh Screen",
                "E = Equalize              P = Pause",
                "F = Full Test              R = Restart",
                "O = Servo Off            S = Start",
                "T = Toggle Ch#1 through Ch#4",
                "X, x = X-axis zoom-in, out",
                "Y, y = Y-axis top scale zoom-in, out",
                "Z, z = Y-axis bottom scale zoom-in, out"});
}

// Newest release first, so a new entry goes directly below the blank line.
std::string WhatsNewText() {
  return HelpLines({" What's New In This Version",
                "",
                "V2.406 10/1/11 High-Level tests & ServoRate fixed",
                "V2.405 10/01/10  Manual Mode fixed, Post-test analysis, 1600 Lines Export",
                "V2.404 5/01/10 16 Channels Release",
                "V2.402 10/1/09 Fixed Transfer functions",
                "V2.40 4/01/09 First release of basic functions"});
}

std::string AboutText(std::int16_t editionCode) {
  // An empty text stands for no box: ShowAboutBox passes it on unchecked, and for codes such as 0
  // or 8 nothing appears.
  if (editionCode != 9) return {};
  return HelpLines({"   Qor-8 Windows Xp/Vista/7  32 bit Ver. 2.406 10/01/2011 ",
                "Qor-8 vibration control software. All rights reserved by its maker.",
                "",
                "For Support Contact The Dealer That You Purchased The System From",
                "",
                "Qor-8 Vibration Control",
                "Test Laboratory Road 1",
                "Sample Town 00000",
                "Tel. and Fax: see the documentation shipped with the system",
                "",
                "Web Site: (see the documentation shipped with the system)",
                "E-Mail address: (see the documentation shipped with the system)",
                "Software updates: (ask your dealer)",
                "Application Help: the Help File of the Help menu"});
}

void ShowKeyboardBox(Dialogs& dialogs) {
  ShowHelpBox(dialogs, KeyboardText(), " Keyboard Access Keys");
}

void ShowWhatsNewBox(Dialogs& dialogs) { ShowHelpBox(dialogs, WhatsNewText(), "What's New"); }

void ShowAboutBox(Dialogs& dialogs, std::int16_t editionCode) {
  ShowHelpBox(dialogs, AboutText(editionCode), "About the Qor-8 RANDOM VIBRATION CONTROL");
}

}  // namespace qor8

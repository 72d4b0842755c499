/*
 * Holds the wording of the shock program's keyboard, what's-new and about boxes and shows each
 * one. A text function builds the lines through HelpLines, and the matching show function hands
 * the result with a caption to ShowHelpBox, so a text can be read without opening a box.
 */
#include "shock/ui/help_menu.h"

#include "common/ui/help_boxes.h"

namespace qor8 {

std::string MokKeyboardText() {
  // The list is plain text with no link to the key handling, so a changed command key has to be
  // changed here as well. For the axes the case counts: X zooms in, x zooms out.
  return HelpLines({" Keyboard Access Keys", "", " A = Abort ", " E = Equalize",
                    " J = Refresh Screen", " P = PreTest ", " S = Start Test ",
                    " X, x = X-axis zoom-in, out", " Y, y = Y-axis zoom-in, out"});
}

std::string MokWhatsNewText() {
  return HelpLines({" What's New In This Version", "", "V2.406 10/1/11, Fixed TripCheck",
                    "V2.405 10/01/10 Fixed File|Export Data", "V2.404 5/01/10 16 Channels Reease ",
                    "V2.402 10/1/09 Fixed input clipping, sets sampling rates",
                    "V2.40 4/01/09 1st release", "V2.40 Beta 3/17/09- First Qor-8 software version"});
}

std::string MokAboutText(std::int16_t editionCode) {
  // Only edition code 9 has an about text. Any other code yields an empty string, and
  // ShowMokAboutBox still passes that on to ShowHelpBox.
  if (editionCode != 9) return {};
  return HelpLines({"   Qor-8 Windows Xp/Vista/7 32 bit Ver. 2.406 10/01/2011 ",
                    "Qor-8 vibration control software. All rights reserved by its maker.",
                    "",
                    "For Support Contact The Dealer You Purchased The System From",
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

void ShowMokKeyboardBox(Dialogs& dialogs) {
  ShowHelpBox(dialogs, MokKeyboardText(), " Keyboard Access Keys");
}

void ShowMokWhatsNewBox(Dialogs& dialogs) { ShowHelpBox(dialogs, MokWhatsNewText(), "What's New"); }

void ShowMokAboutBox(Dialogs& dialogs, std::int16_t editionCode) {
  ShowHelpBox(dialogs, MokAboutText(editionCode), "About the Qor-8 Classical Shock Control");
}

}  // namespace qor8

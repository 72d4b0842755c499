#include "random/ui/help_menu.h"

#include <initializer_list>

namespace qor8 {
namespace {

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  bool first = true;
  for (const char* line : lines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  return text;
}

}  // namespace

std::string KeyboardText() {
  return Lines({" Keyboard Access Keys",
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

std::string WhatsNewText() {
  return Lines({" What's New In This Version",
                "",
                "V2.406 10/1/11 High-Level tests & ServoRate fixed",
                "V2.405 10/01/10  Manual Mode fixed, Post-test analysis, 1600 Lines Export",
                "V2.404 5/01/10 16 Channels Release",
                "V2.402 10/1/09 Fixed Transfer functions",
                "V2.40 4/01/09 First release of basic functions"});
}

std::string AboutText(std::int16_t editionCode) {
  if (editionCode != 9) return {};
  return Lines({"   Qor-8 Windows Xp/Vista/7  32 bit Ver. 2.406 10/01/2011 ",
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
  dialogs.MessageBox(KeyboardText(), " Keyboard Access Keys", Buttons::Ok, Icon::None);
}

void ShowWhatsNewBox(Dialogs& dialogs) {
  dialogs.MessageBox(WhatsNewText(), "What's New", Buttons::Ok, Icon::None);
}

void ShowAboutBox(Dialogs& dialogs, std::int16_t editionCode) {
  const std::string text = AboutText(editionCode);
  if (text.empty()) return;
  dialogs.MessageBox(text, "About the Qor-8 RANDOM VIBRATION CONTROL", Buttons::Ok, Icon::None);
}

}  // namespace qor8

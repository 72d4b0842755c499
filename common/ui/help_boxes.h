#pragma once
// The Help menu's text boxes of every controller (About, keyboard commands, version history):
// the lines of a box and the box itself. Each program keeps its own texts and titles.

#include <initializer_list>
#include <string>

#include "common/dialogs.h"

namespace qor8 {

// The lines of a box joined with CR LF line ends.
std::string HelpLines(std::initializer_list<const char*> lines);

// A Help box: the text with an OK button and no icon; an empty text shows nothing (an edition
// without an About text).
void ShowHelpBox(Dialogs& dialogs, const std::string& text, const std::string& title);

}  // namespace qor8

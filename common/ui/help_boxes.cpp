/*
 * Joins lines of text and shows a text through Dialogs.
 */
#include "common/ui/help_boxes.h"

namespace qor8 {

std::string HelpLines(std::initializer_list<const char*> lines) {
  std::string text;
  // A flag, not an empty text, marks the first line, so a leading blank line keeps its line end.
  bool first = true;
  for (const char* line : lines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  return text;
}

void ShowHelpBox(Dialogs& dialogs, const std::string& text, const std::string& title) {
  if (text.empty()) return;
  dialogs.MessageBox(text, title, Buttons::Ok, Icon::None);
}

}  // namespace qor8

#pragma once
// The Help menu's boxes: About, the keyboard commands and the version history.

#include <cstdint>
#include <string>

#include "common/dialogs.h"

namespace qor8 {

std::string KeyboardText();
std::string WhatsNewText();
// The About text of an edition; empty for an edition without one.
std::string AboutText(std::int16_t editionCode);

void ShowKeyboardBox(Dialogs& dialogs);
void ShowWhatsNewBox(Dialogs& dialogs);
// Shows nothing for an edition without an About text.
void ShowAboutBox(Dialogs& dialogs, std::int16_t editionCode);

}  // namespace qor8

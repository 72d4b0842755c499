#pragma once
// The shock controller's Help boxes: About, the keyboard commands and the version history.

#include <cstdint>
#include <string>

#include "common/dialogs.h"

namespace qor8 {

std::string MokKeyboardText();
std::string MokWhatsNewText();
// The About text of an edition; empty for an edition without one.
std::string MokAboutText(std::int16_t editionCode);

void ShowMokKeyboardBox(Dialogs& dialogs);
void ShowMokWhatsNewBox(Dialogs& dialogs);
// Shows nothing for an edition without an About text.
void ShowMokAboutBox(Dialogs& dialogs, std::int16_t editionCode);

}  // namespace qor8

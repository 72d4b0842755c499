#pragma once
// The sine Help menu's boxes: About, the keyboard commands and the version history.

#include "sine/engine/sine_context.h"

namespace qor8 {

void HelpAboutClick(SineContext& ctx);
void HelpKeyboardClick(SineContext& ctx);
void HelpNewClick(SineContext& ctx);

}  // namespace qor8

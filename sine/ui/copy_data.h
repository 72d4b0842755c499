#pragma once
// Tools > Copy Data to Clipboard: the response history, the settings and profile rows and the
// test's titles and readings as one text table (1238 lines, each ended by a carriage return).

#include <string>

#include "sine/engine/sine_context.h"

namespace qor8 {

// 1024 history lines (points 1 to 900 of the frequency, channels 1 to 8 and the drive; points
// not stored yet as zeros, then 124 lines of ten zeros each followed by a comma), 201 settings
// and profile rows, and 13 lines of names, date and time, readings and sub-titles.
std::string BuildSineClipboardText(SineContext& ctx);

}  // namespace qor8

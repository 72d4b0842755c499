#pragma once
// "Copy Data to Clipboard": the shock test as a text table: the last pulse's samples of
// channels 1 to 8 with the reference and the drive (1023 lines), the settings and profile rows
// 0 to 200, then the names, titles, date, time and results (17 lines). Lines end in a carriage
// return alone; items are separated by commas.

#include <string>

#include "shock/engine/shock_context.h"

namespace qor8 {

inline constexpr int kClipboardSampleLines = 1023;
inline constexpr int kClipboardSettingsLines = 201;
inline constexpr int kClipboardResultLines = 17;

// The text, built whole from the present state (nothing acquired or computed again). A value
// that is not finite, or a channel whose scale is 0, is written as 0.
std::string BuildClipboardText(ShockContext& ctx);

}  // namespace qor8

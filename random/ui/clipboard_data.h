#pragma once
// "Copy Data to Clipboard": the text table of the random test (averaged spectra of channels 1
// to 8 and the drive per line, the parameter and profile table, titles, date, time and levels).
// Lines end in a carriage return alone; items are separated by commas; numbers are in the
// sign-position form with a period.

#include <string>

#include "random/engine/random_context.h"

namespace qor8 {

// The text, built from scratch at every call; `LineCount` + 218 lines. A channel without
// averages, and any value that is not finite, is written as 0.
std::string BuildClipboardText(RandomContext& ctx);

}  // namespace qor8

#pragma once
// Texts every controller's status panel shows: the time of day, the date and the window's
// caption row chosen by `EditionCode`, and the cursor read-out's time-out.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/time_text.h"

namespace qor8 {

// The caption row for `EditionCode` in pairs (1-2 to 11-12): the program's title of that pair,
// then the maker and town, in fixed columns; none for other codes.
using EditionTitles = std::array<const char*, 6>;
std::optional<std::string> EditionCaptionRow(const EditionTitles& titles, int editionCode);

// Whether the cursor read-out has been shown long enough to hide: more than 3 s since it was
// shown (times of day in seconds), a time of day that went back past midnight counting as
// elapsed.
bool CursorTimedOut(double now, double cursorTime);

}  // namespace qor8

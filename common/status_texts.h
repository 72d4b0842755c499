#pragma once
// Texts every controller's status panel shows: the time of day, the date and the window's
// caption row chosen by `EditionCode`, the cursor read-out's time-out, and the buffer the
// panels join their captions in.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/time_text.h"

namespace qor8 {

// The caption row for `EditionCode` in pairs (1-2 to 11-12): the program's title of that pair,
// then the maker and town, in fixed columns; none for other codes.
using EditionTitles = std::array<const char*, 6>;
std::optional<std::string> EditionCaptionRow(const EditionTitles& titles, int editionCode);
// The caption row of the edition in force, made again only when the edition changes (a status
// panel sets the window's caption on every update).
class KeptEditionCaption {
 public:
  const std::optional<std::string>& For(const EditionTitles& titles, int editionCode);

 private:
  int edition_ = 0;
  bool made_ = false;
  std::optional<std::string> caption_;
};

// Captions joined in one buffer kept from call to call (valid until the next call): once it
// has grown, setting a caption from it allocates nothing.
const std::string& JoinedCaption(std::initializer_list<std::string_view> parts);
// prefix, the value by a display pattern, suffix; in the same buffer.
const std::string& NumberCaption(const char* prefix, double value, const char* pattern, const char* suffix);
// The last `count` characters of a text (all of it when shorter).
std::string_view CaptionTail(std::string_view text, std::size_t count);
// The profile cell of a status panel: the last `count` characters of the profile file's name,
// without the folders of its path (a file dialog's choice, the default profile's whole path),
// after a blank (unless it has one) that keeps it off the cell's left border as the other cells'
// captions are.
std::string ProfileNameCaption(std::string_view profileFileName, std::size_t count);

// The time value (fraction of a day) of an elapsed time: whole minutes plus the seconds rounded
// half to even, minutes counted in a double, so a clock of any length goes on counting.
double ElapsedTimeValue(double seconds);

// Whether the cursor read-out has been shown long enough to hide: more than 3 s since it was
// shown (times of day in seconds), a time of day that went back past midnight counting as
// elapsed.
bool CursorTimedOut(double now, double cursorTime);

}  // namespace qor8

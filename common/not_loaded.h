#pragma once
// A file that is not loaded because a number the program draws from it is missing: what the
// operator is told. The readers of profiles, equalization curves and waveshapes refuse the whole
// file at the first item that holds no number (empty, a word, "-", "nan", "inf") where a number
// is due, instead of taking it as 0; what was in force stays.

#include <string>

namespace qor8 {

struct MissingNumber {
  std::string where;    // the place in the file: "row 2, item 4", "value 17"
  std::string written;  // the item as the file holds it
};

// An item as a box quotes it: cut to a length a box line shows, "..." marking the cut.
std::string ItemAsQuoted(const std::string& written);

// "<where> holds no number where a number is needed ("<item>")."
std::string NoNumberReason(const MissingNumber& missing);
// "<where> holds a number out of range ("<item>")." (beyond a Single, or not 0 but too small)
std::string OutOfRangeReason(const MissingNumber& item);
// "<file> was not loaded: <reason> <kept>": a file refused whole for a reason that reading it
// again cannot change (no Retry).
std::string NotLoadedText(const std::string& file, const std::string& reason, const std::string& kept);

// The line a Retry/Cancel box of a load adds under the error: "Cancel: <file> is not loaded. <kept>"
std::string NotLoadedOnCancel(const std::string& file, const std::string& kept);

}  // namespace qor8

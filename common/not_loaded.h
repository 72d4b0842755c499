#pragma once
// A file that a load takes nothing of, and what the operator is told: the reasons a reader gives
// for refusing a file for what it holds (a number missing or out of range, too few items), the one
// OK box that names the file, the place and what stays in force, and the Retry/Cancel box of an
// open that says what Cancel leaves. The readers of profiles, equalization curves, waveshapes and
// the calibration file refuse the whole file at its first damaged place; what was in force stays.

#include <cstddef>
#include <functional>
#include <string>

#include "common/dialogs.h"
#include "common/step_runner.h"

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
// "line <line> holds more than one value ("<line's text>")." (a file of one value a line; a
// decimal comma, "0,5", makes two)
std::string MoreThanOneValueReason(int line, const std::string& written);
// "it holds <held> <one|many> where <needed> are needed." (a file that ends too soon)
std::string TooFewReason(std::size_t held, std::size_t needed, const std::string& one, const std::string& many);
// "it holds no number among its first items: it is not a <kind>." (text or binary data: a file
// that holds any data, but none of this program's numbers where they start)
std::string NoNumberDataReason(const std::string& kind);
// "<file> was not loaded: <reason> <kept>": a file refused whole for a reason that reading it
// again cannot change (no Retry).
std::string NotLoadedText(const std::string& file, const std::string& reason, const std::string& kept);

// The line a Retry/Cancel box of a load adds under the error: "Cancel: <file> is not loaded. <kept>"
std::string NotLoadedOnCancel(const std::string& file, const std::string& kept);

// A load refuses what a file holds in one OK box and retries only where a retry may pass: the
// open (a file missing, locked or replaced meanwhile). What the file holds is read from memory and
// gives the same at every read.

// `box` with the line under the error that says what Cancel leaves (NotLoadedOnCancel).
StepBoxTitle WithCancelNote(StepBoxTitle box, const std::string& file, const std::string& kept);

// Runs `open` as a step whose Retry/Cancel box names `file` (in `box`, when given a title) and says
// what Cancel leaves. False when cancelled.
bool OpenForLoad(Dialogs& dialogs, const std::string& file, const std::string& kept,
                 const std::function<void()>& open, StepBoxTitle box = {});

// The one OK box (warning icon) of a file refused for what it holds: `text` (NotLoadedText).
void ShowNotLoaded(Dialogs& dialogs, const std::string& text, const std::string& title);

}  // namespace qor8

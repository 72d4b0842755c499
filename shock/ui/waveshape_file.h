#pragma once
// The custom waveshape file: 1024 numbers, one or several to a line (commas, blanks or line ends
// between them), each line as many as the others but the one of the 1024th number, which may hold
// fewer; each the demanded acceleration of one sample of the reference as a multiple of the test
// level. Anything after the 1024th number is ignored.

#include <optional>
#include <string>
#include <string_view>

#include "shock/engine/pulse_arrays.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

inline constexpr int kWaveshapeValues = 1024;
// A waveshape file larger than this is not one (75 "Path/File access error").
inline constexpr std::size_t kWaveshapeMaxBytes = 4u << 20;

// One value of the file: a number in single range. Anything else (a word, an empty item, NaN,
// infinity) raises 13 "Type mismatch"; a number beyond the single range, or not 0 but too small
// for it, raises 6.
float ParseWaveshapeValue(const std::string& item);

// Why a waveshape whose values are all 0 is refused.
inline constexpr const char* kNoPulseReason = "every value is 0: it gives no pulse.";

// Reads values 0 to 1023 of a waveshape file's `text` into `staging`. Returns why the file is not
// a waveshape to load, if it is not, naming the value or line at fault: one that holds no number
// (empty, a word, "nan"), one out of the single range, a line up to the 1024th value's that holds
// more values than most lines or, followed by another, fewer (a decimal comma in a file of one or
// n values a line: "0,5"), a number that looks written with a decimal comma on a line of several
// (a whole number and digits joined by a comma unlike the line's other separators, the digits far
// beyond the test level), a file that ends before the 1024th value, or values that are all 0.
// Nothing after the 1024th value is read. What `staging` then holds is not to be used.
std::optional<std::string> ReadWaveshape(std::string_view text, PulseArray& staging);

// "Custom Shape": the open dialog; the file opened (a failing open shows the Retry/Cancel box,
// naming the file) and read into a staging table. Only a whole read replaces `CustomWaveshape`,
// unchecks the classical shapes, checks Custom Shape, sets P(1) := 9 and applies the profile; a
// cancelled dialog, Cancel at the open and a file refused for what it holds (one OK box names
// the file, the value and that the waveshape in force stays) leave the table, the shape, its
// code and the marks as they were.
void ShockShapeCustomClick(ShockContext& ctx);

}  // namespace qor8

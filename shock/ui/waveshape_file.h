#pragma once
// The custom waveshape file: 1024 numbers, any count to a line (commas, blanks or line ends
// between them), each the demanded acceleration of one sample of the reference as a multiple of
// the test level. Anything after the 1024th number is ignored.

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
// (empty, a word, "nan"), one out of the single range, a file that ends before the 1024th value,
// values that are all 0, or a bare comma (no blank beside it) between two digits, up to the one
// after the 1024th value, in a file where nothing read shows bare commas separating values: such
// a comma may be a decimal comma ("0,5", "1,00", "0,000000" one a line, "0,5;0,25"). What shows
// them separating values is a bare comma between two numbers that cannot be one number written
// with a decimal comma ("-0.5,-0.48", "1,-1", "0,0.5"), or three numbers joined by two bare
// commas ("0,1,1"); where it is shown, every bare comma separates two values.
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

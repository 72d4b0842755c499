#pragma once
// The custom waveshape file: 1024 numbers, one or several to a line (commas, blanks or line
// ends between them), each the demanded acceleration of one sample of the reference as a
// multiple of the test level. Anything after the 1024th number is ignored.

#include <optional>
#include <string>

#include "common/not_loaded.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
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

// What refuses a waveshape whose values are all 0 (5 "Invalid procedure call or argument").
inline constexpr const char* kNoPulseText = "The waveshape has no value other than 0: it gives no pulse.";

// Reads values 0 to 1023 into `staging`, each read as a guarded statement of `step`, then
// refuses a waveshape with no value other than 0 (a guarded statement too). An item that holds
// no number (empty, a word, "nan") ends the read: it is returned, and the waveshape is not one
// to load.
std::optional<MissingNumber> ReadWaveshape(Step& step, SeqReader& reader, PulseArray& staging);

// "Custom Shape": the open dialog; the file read into a staging table (a failing read shows the
// Retry/Cancel box). Only a whole read replaces `CustomWaveshape`, unchecks the classical shapes,
// checks Custom Shape, sets P(1) := 9 and applies the profile; a cancelled dialog, Cancel, an
// all-zero waveshape refused and a file with an item that holds no number (one box names the
// file and the value) leave the table, the shape, its code and the marks as they were.
void ShockShapeCustomClick(ShockContext& ctx);

}  // namespace qor8

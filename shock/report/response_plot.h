#pragma once
// Every curve of the shock report page: the test profile with its velocity, displacement and
// abort lines, the acceleration, velocity and displacement traces of each checked channel, the
// drive waveform and the response spectrum.

#include "common/surface.h"
#include "shock/display/display_state.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// Runs from its first operation to its last under the report's error box: printer calls and
// the arithmetic that places points alike (11 for a `YScale` or `XScale` x `RateMultiplier` of
// 0, 6 for an overflow, so no NaN or infinity reaches the page). Retry repeats the failed
// operation with the same values; Cancel ends the curves and returns normally. Writes only
// `PlotWidth`, `PlotHeight` and the running curve values; the spectrum is `FftRe`/`FftIm` as
// the screen left them.
void PrintResponsePlot(ShockContext& ctx, ShockDisplayState& view, Surface& page);

}  // namespace qor8

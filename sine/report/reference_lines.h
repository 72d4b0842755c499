#pragma once
// The printed reference profile and its abort lines: the profile level from the lower to the
// upper sweep limit in steps of 2.1 % of frequency, with an upper and a lower line `Params`(8)
// dB away, placed on the page's plot area.

#include <cstdint>

#include "common/surface.h"
#include "sine/display/display_state.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

inline constexpr int kPrintedReferencePoints = 400;
inline constexpr double kPrintedReferenceStep = 1.021;

// One vertex of the three lines: the reference at (x, y), the upper abort line `du` above it,
// the lower one `dl` below it (an offset that would leave the plot area is 0).
struct ReferenceVertex {
  double x = 0, y = 0, du = 0, dl = 0;
};

// The vertex at frequency `f` on a page `W` x `H`. The level is the profile's at `f` (the
// segment among rows 1 to 99 that holds it, else 0.1 g), placed by the Y zoom step; a step
// outside 0 to 3 keeps y and both offsets of `previous`. A segment whose level is not positive
// raises 5.
ReferenceVertex PrintedReferenceVertex(const SineContext& ctx, const SineDisplayState& view, std::int16_t W,
                                       std::int16_t H, double f, const ReferenceVertex& previous);

// Draws the reference in black and both abort lines in the band colour (yellow in colour
// printing) as polylines from the lower sweep limit, each statement under the report's error
// box; Cancel ends the lines where they are.
void PrintReferenceLines(SineContext& ctx, const SineDisplayState& view, Surface& page);

}  // namespace qor8

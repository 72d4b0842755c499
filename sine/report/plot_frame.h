#pragma once
// The printed plot frame of the sine report: double page border, plot-area outline, the
// log-log grid that follows the screen plot's zoom, and the 4 x 4 boxes of the status texts.
// It fixes the page coordinates the other steps share: 1 Hz at 0.15 W, every natural-log unit
// of frequency 0.75 PlotXScale W further right; grid value 1 at 0.7 H, every natural-log unit
// 0.6 PlotYScale H higher.

#include <cstdint>
#include <vector>

#include "common/surface.h"
#include "sine/display/display_state.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// Draws the frame on `page` with the screen's present scale values, each statement under the
// report's error box; Cancel ends the frame only. Leaves line width 1 and the solid style.
void PrintPlotFrame(SineContext& ctx, const SineDisplayState& view, Surface& page);

// The last frequency decade the grid draws: the X zoom step rounded, never beyond 3.
inline constexpr int kLastFrequencyDecade = 3;

// Heights of the dotted level lines in drawing order: y(m x 10^j) for j = 0 to decades - 1 and
// m = 1 to 10 (the tenth line of a decade and the first of the next fall together).
std::vector<double> PrintedLevelLines(std::int16_t H, float yScale, int decades);

// Positions of the dotted frequency lines in drawing order: x(m x 10^k) for k = 0 to the X
// zoom step (rounded, at most 3; none for a step below 0) and m = 1 to 9, from the rounded
// left edge `X0`. A line that would stand right of the plot area (a zoom step from a file
// that the screen scale does not match) is left out, so the grid never runs over the border
// or the boxes.
std::vector<double> PrintedFrequencyLines(std::int16_t W, float xScale, float xZoomStep);

}  // namespace qor8

#pragma once
// The fixed linework of the shock report page: double border with joined corners, the plot box
// with its dotted grid and ticks, and the table of sixteen boxes for the texts.

#include "common/surface.h"
#include "shock/display/display_state.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// Sets `PlotWidth` and `PlotHeight` to the page size. Shows the report's error box on a
// failure; Cancel ends the frame and returns normally. Leaves the pen at width 1, solid.
void PrintPlotFrame(ShockContext& ctx, ShockDisplayState& view, Surface& page);

}  // namespace qor8

#pragma once
// The fixed furniture of the report page: double border with mitred corners, plot box, dotted
// log-log grid of the axes on show, and the table of sixteen boxes for the texts.

#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// Shows the report's error box on a failure; Cancel ends the frame and returns normally.
// Leaves the pen at width 1, solid.
void PrintPlotFrame(RandomContext& ctx, const RandomDisplayState& view, Surface& page);

}  // namespace qor8

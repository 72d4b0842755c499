#pragma once
// Every curve of the report page, in the order and with the pens of the View menu's groups:
// the channel response curves (here), then the drive spectrum and the time waveforms, then the
// average response and the transfer function.

#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"
#include "random/report/print_pass.h"

namespace qor8 {

// Shows the report's error box on a failure; Cancel ends the curves and returns normally.
// Ends early, quietly, at a checked channel 5 to 8 or 13 to 16 while only four channels are
// active.
void PrintResponsePlot(RandomContext& ctx, RandomDisplayState& view, Surface& page);

// Channel k's averaged spectrum, smoothed over three lines; false ends the curves.
bool PrintResponseCurve(PrintPass& pass, int k);


}  // namespace qor8

#pragma once
// Every text of the shock report page: the accelerometer and the status captions in the table
// of boxes, the axis numbers, the test title, the header line, the plot and quantity titles
// (or the spectrum's), the channel legend and the two sub-titles.

#include <string>

#include "common/surface.h"
#include "shock/display/display_state.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// Sets `PlotWidth` and `PlotHeight` to the page size. Shows the report's error box on a
// failure; Cancel ends the texts and returns normally. Leaves the font size at 10 and the fore
// colour black (the sub-titles come last).
void PrintReportText(ShockContext& ctx, ShockDisplayState& view, Surface& page);

// The header line of edition codes 9 and 10 (79 characters); empty for every other code.
std::string ShockReportHeader(int editionCode);

}  // namespace qor8

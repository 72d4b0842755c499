#pragma once
// Every text of the report page: the status values in the table of boxes, the amplitude axis
// labels with the colour key and the axis title, the channel legend, the frequency axis
// labels, the test title and the footer line.

#include <string>

#include "common/surface.h"
#include "random/engine/random_context.h"

namespace qor8 {

// Shows the report's error box on a failure; Cancel ends the texts and returns normally.
// Leaves the font size at 10 and the fore colour at the last colour it set.
void PrintReportText(RandomContext& ctx, Surface& page);

// The footer line of edition codes 9 and 10 (79 characters); empty for every other code.
std::string ReportFooter(int editionCode);

}  // namespace qor8

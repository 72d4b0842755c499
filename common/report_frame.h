#pragma once
// The furniture every report page draws the same way: a double border with its corners
// joined, closed outlines and the table of 4 x 4 boxes that holds the status texts. Each line
// or box is one guarded statement of the calling step.

#include "common/report_page.h"
#include "common/step_runner.h"
#include "common/surface.h"

namespace qor8 {

// A closed outline as four lines, clockwise from the top left corner.
void PrintOutline(Surface& page, Rgb color, double left, double top, double right, double bottom, Step& step);

// The outer border at 0.01 and 0.99, the inner one at 0.025 and 0.975 of the page, and the
// four lines that join their corners.
void PrintPageBorders(Surface& page, const PageSize& p, Rgb color, Step& step);

// Rows at 0.75, 0.80, 0.85 and 0.90 of H, columns at 0.074 + 0.2217 k of W, each box 0.2 W
// wide and 0.04 H high.
void PrintTextBoxes(Surface& page, const PageSize& p, Rgb color, Step& step);

}  // namespace qor8

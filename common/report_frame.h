#pragma once
// The furniture every report page draws the same way: a double border with its corners
// joined, closed outlines and the table of 4 x 4 boxes that holds the status texts. Each line
// or box is one guarded statement of the calling step.

#include <functional>

#include "common/dialogs.h"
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

// The plot area of a page: its left edge `x0` (0.15 W) and top edge `y0` (0.1 H), rounded;
// the right edge is 0.9 W and the bottom 0.7 H.
struct PlotArea {
  PageSize p;
  double x0 = 0, y0 = 0;
};
using GridLines = std::function<void(const PlotArea& area, Rgb color, Step& step)>;

// The frame step of a report page under the report's error box: the page size read, borders
// and plot outline in palette colour 3 at width 3, the grid that `grid` draws in palette
// colour 2 at width 1 and dotted, then the text boxes at width 3 (colours by the print colour
// rule). Cancel ends the frame; a normal end leaves width 1, solid.
void PrintReportFrame(Dialogs& dialogs, Surface& page, int printColorMode, const GridLines& grid);

}  // namespace qor8

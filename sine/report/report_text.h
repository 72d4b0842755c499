#pragma once
// The texts of the sine report page: the status block in the boxes under the plot (captions of
// the main window's status labels and a few settings), the level and frequency axis labels,
// the title, the header row, the legend of the printed curves and the two sub-titles.

#include <string>
#include <vector>

#include "common/surface.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// One text at (fx W, fy H). A text with a colour (a palette number already chosen by the print
// colour rule, -1 for none) sets it after its place; a text not `printed` takes its place and
// colour and prints nothing, so the rows of the legend never close up.
struct PageText {
  double fx = 0, fy = 0;
  std::string text;
  int color = -1;
  bool printed = true;
};

// Every text of the page in printing order, from the window's captions and the settings as
// they stand.
std::vector<PageText> ReportTexts(const SineContext& ctx);

// The header row of `EditionCode` 9 or 10; empty for any other code.
std::string ReportHeader(int editionCode);

// Prints the texts in black, the legend rows in their colours, each statement under the
// report's error box; Cancel ends the texts. Leaves the fore colour the last text set.
void PrintReportText(SineContext& ctx, Surface& page);

}  // namespace qor8

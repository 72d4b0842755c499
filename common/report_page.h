#pragma once
// What the drawing steps of every report page share: the report's error box, single-precision
// coordinates, the page size as 16-bit whole numbers, the print colour rule, the frame pieces
// both pages draw alike, and the placing of texts.

#include <cstdint>
#include <functional>
#include <string>

#include "common/step_runner.h"
#include "common/surface.h"

namespace qor8 {

// The report's error box: "Error # " with the number in its sign-position form, " Occured".
inline StepBoxTitle ReportBoxTitle() { return StepBoxTitle(std::string(), true); }

// A coordinate as handed to the printer: single precision.
inline double Sng(double value) { return static_cast<double>(static_cast<float>(value)); }

// The page's scale size held as 16-bit whole numbers (a half rounded to the even neighbour);
// raises 6 beyond 32767.
struct PageSize {
  std::int16_t W = 0;
  std::int16_t H = 0;

  double X(double fraction) const { return Sng(fraction * W); }
  double Y(double fraction) const { return Sng(fraction * H); }
};
PageSize ReadPageSize(const Surface& page);

// Palette colour n under colour printing (`PrintColorMode` 2), else black.
Rgb PrintColor(int printColorMode, int n);

// A closed outline drawn as four lines, clockwise from the top left corner, each a statement
// of `step`.
void PrintOutline(Surface& page, Rgb color, double left, double top, double right, double bottom,
                  Step& step);
// The double border (0.01 and 0.025 of the page in from each edge) with its four corner joins.
void PrintPageBorders(Surface& page, const PageSize& p, Rgb color, Step& step);
// The page size and the plot box's top left corner: Left = 0.15 W and Top = 0.1 H as 16-bit
// whole numbers (halves to even).
struct PlotBox {
  PageSize p;
  double left = 0, top = 0;
};

// The frame every report page has, each operation a statement of `step`: the page size and
// the plot box's corner; at width 3 the borders and the plot box (to 0.9 W, 0.7 H) in the frame
// colour (palette 3 by the print colour rule); at width 1, dotted, the page's own `grid`, handed
// the grid colour (palette 2); solid at width 3 the table of text boxes in the frame colour;
// width 1 at the end.
void PrintReportFrame(Surface& page, int printColorMode, Step& step,
                      const std::function<void(const PlotBox&, Rgb gridColor)>& grid);

// The table of sixteen text boxes under the plot: four rows from 0.75 H, four columns from
// 0.074 W, each box 0.2 W by 0.04 H.
void PrintTextBoxes(Surface& page, const PageSize& p, Rgb color, Step& step);

// Prints one text with its top left corner at a page fraction; the fractions and the text are
// formed inside the guarded statement, so a failure in either shows the box.
class PageTextWriter {
 public:
  PageTextWriter(Surface& page, Step& step) : page_(page), step_(step) {}

  // Reads the page size, then black and font size 10.
  void Start();
  void Color(Rgb color);
  // `place` gives the text and sets x and y.
  void Text(const std::function<std::string(double& x, double& y)>& place);
  void Text(double x, double y, const std::function<std::string()>& text);
  // The page size read by Start().
  const PageSize& Size() const { return p_; }

 private:
  Surface& page_;
  Step& step_;
  PageSize p_;
};

}  // namespace qor8

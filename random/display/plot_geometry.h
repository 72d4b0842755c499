#pragma once
// The live plot's coordinate system: the X range and Y decades chosen by the settings, the one
// log-log mapping from a line's frequency and level to a point in twips, and the background of
// the plot (grid, reference and abort tolerance lines).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/plot_coordinates.h"
#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// One X range of the plot (`Params`(51) = 1 to 4).
struct XRange {
  float fmin, fmax, lnFmin, kx;
};
std::optional<XRange> XRangeFor(float rangeCode);

// Y scale for 1 to 8 decades; none for any other count (also a count that is not whole).
std::optional<float> PlotKyForDecades(float decades);

// ln of the density at the bottom edge, 10^(-2 - bottomIndex).
float PlotLnFloorFor(float bottomIndex);

// The geometry after a grid drawing with the settings X range `rangeCode`, Y top index `top`
// and Y bottom index `bottom`: a range code or decade count outside the tables keeps the
// previous values; the floor always follows `bottom`.
void ComputePlotGeometry(PlotGeometry& geometry, std::int16_t& decades, float rangeCode,
                         float top, float bottom);

// The mapping of one drawing routine: the surface's width W and height H (twips, rounded) and
// the geometry. x = W u(f), y = H (1 - w(v)).
struct PlotMapping {
  double width = 0;
  double height = 0;
  PlotGeometry axes;

  // Normalised frequency position: 0 at `PlotFmin`, about 1 at `PlotFmax`. f > 0.
  double U(double f) const;
  // Normalised level position of a line level v (density v^2 x 0.0001): 0 at the bottom edge,
  // about 1 at the top edge. v > 0.
  double Wv(double v) const;
  double X(double f) const;
  // y of a level; a level that is not above 0 lies on the bottom edge.
  double Y(double v) const;
  // Y of each of the levels into ys (as many).
  void Ys(std::span<const float> levels, std::span<double> ys) const;
};

// The mapping over the surface's outer size.
PlotMapping OuterMapping(const Surface& surface, const PlotGeometry& geometry);

// Heights (y) of the horizontal grid lines in drawing order: ten per decade.
std::vector<double> GridLinesY(const PlotMapping& mapping, int decades);
// The same into a buffer kept by the caller (its space reused).
void GridLinesY(const PlotMapping& mapping, int decades, std::vector<double>& ys);
// Positions (x) of the vertical grid lines in drawing order: every whole multiple 1 to 10 of
// the decades 1 to 1000 Hz that lies within the X range.
std::vector<double> GridLinesX(const PlotMapping& mapping);
void GridLinesX(const PlotMapping& mapping, std::vector<double>& xs);

// The lines a curve runs over: from the first profile line (at least 1: line 0 lies at 0 Hz,
// which has no place on a logarithmic axis) to `LineCount` - 1. Empty while the lines have
// no frequency yet.
struct CurveLines {
  int first = 1;
  int last = 0;
  double hzPerLine = 0;
  bool Empty() const { return hzPerLine <= 0 || last < first; }
  double Frequency(int line) const { return line * hzPerLine; }
};
CurveLines CurveLinesOf(const SpectraAndAverages& spectra);

// x of a curve's start on the bottom edge: the first profile breakpoint; with a breakpoint at
// or below 0 Hz the first line drawn.
double CurveStartX(const PlotMapping& mapping, float firstBreakpointHz, const CurveLines& lines);

// Draws one curve as connected segments. Start() sets the pen with a single point in the
// surface's fore colour; To() draws a segment and reports whether the curve still lies within
// the picture: points are drawn in order of rising x, so once one lies right of the picture
// the rest of the curve would be clipped and is not drawn.
class CurveTracer {
 public:
  CurveTracer(Surface& surface, double rightEdge, Rgb color)
      : surface_(surface), rightEdge_(rightEdge), color_(color) {}
  void Start(double x, double y);
  bool To(double x, double y);

 private:
  Surface& surface_;
  double rightEdge_;
  Rgb color_;
};

// Computes the geometry from `Params`(51), (52) and (54) (a range code of 0 is stored as 3) and
// draws the grid on the plot.
void DrawPlotGrid(RandomContext& ctx, RandomDisplayState& view);
// The reference spectrum and, while "&Abort Limits" is checked, the two tolerance lines.
void DrawReferenceLines(RandomContext& ctx, RandomDisplayState& view);
// Clears the plot (and, while no test runs, the main window's label strip) and redraws grid,
// reference lines and annotation.
void RefreshPlot(RandomContext& ctx, RandomDisplayState& view);

}  // namespace qor8

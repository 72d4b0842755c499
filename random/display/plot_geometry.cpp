/*
 * Turns the axis settings into a log-log geometry and draws the plot's background with it.
 * DrawPlotGrid stores the geometry and decade count that the reference lines and the annotation
 * then use, so it has to run before them, as RefreshPlot does. Points are mapped through
 * PlotMapping, built from the plot's current size and that geometry. Reference lines keep their
 * mapped points in the view state and compute them again only when an input differs.
 */
#include "random/display/plot_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "random/display/plot_annotation.h"
#include "random/engine/random_settings.h"

namespace qor8 {

namespace {

constexpr double kLnDensityOffset = 9.21;  // ln 10^4: 2 ln v - 9.21 is ln of the density
constexpr float kReferenceFloor = 0.1f;    // density 10^-6, the lowest bottom edge
// A tolerance of 3 dB gives exp(0.345), a level ratio of about 1.41.
constexpr double kToleranceFactor = 0.115; // dB to natural-log amplitude ratio

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr int kGridColor = 3;

// Size of a surface, rounded to whole twips (held wide: a large screen exceeds 16 bits).
double Whole(double twips) { return std::nearbyint(twips); }

}  // namespace

// The code must equal a whole number exactly, as 2.5 matches no range. kx is 1 / ln(fmax / fmin):
// for 5 to 2000 Hz 1 / ln 400 = 0.1669, so fmax lands at about 1.
std::optional<XRange> XRangeFor(float rangeCode) {
  if (rangeCode == 4) return XRange{10, 4000, 2.30258f, 0.1669f};
  if (rangeCode == 3) return XRange{5, 2000, 1.60943f, 0.1669f};
  if (rangeCode == 2) return XRange{2, 1000, 0.69315f, 0.16091f};
  if (rangeCode == 1) return XRange{1, 500, 0, 0.16091f};
  return std::nullopt;
}

std::optional<float> PlotKyForDecades(float decades) {
  // Entry n - 1 is about 1 / (n ln 10), which makes n decades fill the height once: 0.1086 for
  // four.
  static constexpr float kKy[] = {0.4342f, 0.2171f, 0.1447f, 0.1086f,
                                  0.0868f, 0.0724f, 0.062f,  0.0543f};
  for (int n = 1; n <= 8; ++n) {
    if (decades == static_cast<float>(n)) return kKy[n - 1];
  }
  return std::nullopt;
}

float PlotLnFloorFor(float bottomIndex) {
  return static_cast<float>(std::log(std::pow(10.0, -2.0 - bottomIndex)));
}

void ComputePlotGeometry(PlotGeometry& g, std::int16_t& decades, float rangeCode, float top,
                         float bottom) {
  if (const auto range = XRangeFor(rangeCode)) {
    g.PlotFmin = range->fmin;
    g.PlotFmax = range->fmax;
    g.PlotLnFmin = range->lnFmin;
    g.PlotKx = range->kx;
  }
  // The edges are densities 10^(2 - top) and 10^(-2 - bottom), hence the 4. Top 1 and bottom 1
  // span 10 down to 0.001, four decades; top 0 and bottom 4 span eight.
  const float n = bottom - top + 4.0f;
  // Count and scale change together or not at all, so the grid is not drawn for a different number
  // of decades than the curves.
  if (const auto ky = PlotKyForDecades(n)) {
    decades = static_cast<std::int16_t>(n);
    g.PlotKy = *ky;
  }
  g.PlotLnFloor = PlotLnFloorFor(bottom);
}

double PlotMapping::U(double f) const {
  return static_cast<double>(axes.PlotKx) * (std::log(f) - static_cast<double>(axes.PlotLnFmin));
}

double PlotMapping::Wv(double v) const {
  // The density goes with the square of the level, hence 2 ln v. For v = 10 over 0.001 to 10:
  // 4.605 + 6.908 - 9.21 = 2.303, times 0.1086 is 0.25, one decade of four.
  return static_cast<double>(axes.PlotKy) *
         (2.0 * std::log(v) - static_cast<double>(axes.PlotLnFloor) - kLnDensityOffset);
}

double PlotMapping::X(double f) const { return Clipped(width * U(f)); }

double PlotMapping::Y(double v) const {
  // Written as a negation so that NaN takes this way too; it keeps zero and negative levels out of
  // the logarithm.
  if (!(v > 0)) return height;
  return Clipped(height * (1.0 - Wv(v)));
}

void PlotMapping::Ys(std::span<const float> levels, std::span<double> ys) const {
  for (std::size_t k = 0; k < levels.size(); ++k) ys[k] = Y(levels[k]);
}

PlotMapping OuterMapping(const Surface& surface, const PlotGeometry& geometry) {
  return PlotMapping{Whole(surface.Width()), Whole(surface.Height()), geometry};
}

void GridLinesY(const PlotMapping& m, int decades, std::vector<double>& ys) {
  ys.clear();
  for (int d = 0; d <= decades - 1; ++d) {
    for (int k = 1; k <= 10; ++k) {
      // Works on densities counted from the bottom edge, so the logarithm is not doubled as it is
      // for levels. In a height of 5000 with four decades, d = 0 and k = 10 rise 5000 * 0.1086 *
      // 2.3026 = 1250.
      double yy = m.height * static_cast<double>(m.axes.PlotKy) * std::log(std::pow(10.0, d) * k);
      // The rounded scale can overshoot slightly: four decades give 9.2103 * 0.1086 = 1.0002, and
      // the top line would leave the plot.
      if (yy > m.height) yy = m.height;
      ys.push_back(m.height - yy);
    }
  }
}

std::vector<double> GridLinesY(const PlotMapping& m, int decades) {
  std::vector<double> ys;
  GridLinesY(m, decades, ys);
  return ys;
}

void GridLinesX(const PlotMapping& m, std::vector<double>& xs) {
  xs.clear();
  for (int d = 0; d <= 3; ++d) {
    for (int k = 1; k <= 10; ++k) {
      const double g = std::pow(10.0, d) * k;
      double xx = m.width * m.U(g);
      if (xx > m.width) xx = m.width;
      // The frequency decides, not xx: a multiple below PlotFmin would have a negative x, and one
      // above PlotFmax would pile up on the right edge after the clamp.
      if (m.axes.PlotFmin <= g && g <= m.axes.PlotFmax) xs.push_back(xx);
    }
  }
}

std::vector<double> GridLinesX(const PlotMapping& m) {
  std::vector<double> xs;
  GridLinesX(m, xs);
  return xs;
}

CurveLines CurveLinesOf(const SpectraAndAverages& s) {
  CurveLines lines;
  lines.first = std::max<int>(s.FirstProfileLine, 1);
  lines.last = s.LineCount - 1;
  lines.hzPerLine = static_cast<double>(s.LineSpacing) * static_cast<double>(s.RangeMultiplier);
  return lines;
}

double CurveStartX(const PlotMapping& m, float firstBreakpointHz, const CurveLines& lines) {
  if (firstBreakpointHz > 0) return m.X(firstBreakpointHz);
  return m.X(lines.Frequency(lines.first));
}

void CurveTracer::Start(double x, double y) { surface_.Point(x, y, surface_.ForeColor()); }

bool CurveTracer::To(double x, double y) {
  // The segment is drawn before the test, so a curve still reaches the edge with its first point
  // beyond it.
  surface_.LineTo(x, y, color_);
  return x <= rightEdge_;
}

namespace {

// Whether the cached points were computed for this mapping, these lines and these levels (the
// reference spectrum, then for a tolerance line the tolerances); if not, the cache takes them.
bool SameInputs(ReferenceLinePoints& kept, const PlotMapping& m, const CurveLines& lines,
                const SpectraAndAverages& s, bool tolerance) {
  // The geometry is compared byte for byte, so values that are NaN but unchanged still count as
  // the same.
  bool same = kept.computed && kept.width == m.width && kept.height == m.height &&
              std::memcmp(&kept.axes, &m.axes, sizeof(PlotGeometry)) == 0 && kept.first == lines.first &&
              kept.last == lines.last && kept.hzPerLine == lines.hzPerLine;
  const auto count = static_cast<std::size_t>(lines.last - lines.first + 1) * (tolerance ? 2 : 1);
  // Must come before the resize, which would make the sizes agree.
  same = same && kept.levels.size() == count;
  kept.levels.resize(count);
  std::size_t k = 0;
  auto take = [&](const LineArray& a) {
    for (int i = lines.first; i <= lines.last; ++i, ++k) {
      const float v = a(i);
      // Bits are compared because NaN differs from itself and would force a new computation at
      // each drawing. The loop goes on after a difference, since the remaining levels must be
      // stored too.
      if (std::bit_cast<std::uint32_t>(v) != std::bit_cast<std::uint32_t>(kept.levels[k])) {
        same = false;
        kept.levels[k] = v;
      }
    }
  };
  take(s.ReferenceSpectrum);
  if (tolerance) take(s.AbortTolerance);
  kept.width = m.width;
  kept.height = m.height;
  kept.axes = m.axes;
  kept.first = lines.first;
  kept.last = lines.last;
  kept.hzPerLine = lines.hzPerLine;
  // The inputs are already stored here, so on false the caller has to compute the points at once;
  // the next call would otherwise take the old ones as current.
  return same;
}

// The points of one of the three reference lines: the reference level times the tolerance
// ratio up (+1) or down (-1), or not (0), floored at 0.1.
void ComputeReferenceLine(ReferenceLinePoints& points, const SpectraAndAverages& s, const PlotMapping& m,
                          const CurveLines& lines, int toleranceSign) {
  points.xs.clear();
  points.ys.clear();
  for (int i = lines.first; i <= lines.last; ++i) {
    float v = s.ReferenceSpectrum(i);
    if (toleranceSign != 0) {
      const float ratio = static_cast<float>(std::exp(kToleranceFactor * s.AbortTolerance(i)));
      v = toleranceSign > 0 ? v * ratio : v / ratio;
    }
    // Applied after the tolerance: 0.12 lowered by 3 dB is 0.085 and is raised to 0.1.
    if (v < kReferenceFloor) v = kReferenceFloor;
    const double x = m.X(lines.Frequency(i));
    points.xs.push_back(x);
    points.ys.push_back(m.Y(v));
    // The point beyond the edge is kept, so that the last segment runs up to the edge.
    if (x > m.width) break;  // the rest would lie right of the picture
  }
  points.computed = true;
}

// One of the three reference lines, from the start on the bottom edge; its points are computed
// again only when the plot, the lines or the levels changed since they were last drawn.
void DrawReferenceLine(RandomContext& ctx, RandomDisplayState& view, const PlotMapping& m, Rgb color,
                       int toleranceSign) {
  const auto& s = ctx.state.spectra;
  const CurveLines lines = CurveLinesOf(s);
  if (lines.Empty()) return;
  // Signs -1, 0 and +1 use slots 0, 1 and 2. With separate slots the three lines do not overwrite
  // each other's points within one pass.
  ReferenceLinePoints& points = view.referenceLines[static_cast<std::size_t>(toleranceSign + 1)];
  if (!SameInputs(points, m, lines, s, toleranceSign != 0)) ComputeReferenceLine(points, s, m, lines, toleranceSign);
  Surface& plot = ctx.forms.Plot();
  CurveTracer curve(plot, m.width, color);
  curve.Start(CurveStartX(m, ctx.state.profile.BreakpointFreq(1), lines), m.height);
  // The result of To is not needed, as the kept points already end with the first one right of the
  // plot.
  for (std::size_t k = 0; k < points.xs.size(); ++k) curve.To(points.xs[k], points.ys[k]);
}

}  // namespace

void DrawPlotGrid(RandomContext& ctx, RandomDisplayState& view) {
  auto& p = ctx.Params;
  if (p(kParamXAxisRange) == 0) p(kParamXAxisRange) = 3;
  ComputePlotGeometry(view.geometry, ctx.state.display.PlotDecades, p(kParamXAxisRange),
                      p(kParamYAxisTop), p(kParamYAxisBottom));
  Surface& plot = ctx.forms.Plot();
  const PlotMapping m = OuterMapping(plot, view.geometry);
  const Rgb grid = PaletteColor(kGridColor);
  // One buffer serves both directions, so the horizontal lines must be drawn before GridLinesX
  // refills it.
  std::vector<double>& lines = view.gridLines;
  GridLinesY(m, ctx.state.display.PlotDecades, lines);
  for (double y : lines) plot.Line(0, y, m.width, y, grid);
  GridLinesX(m, lines);
  for (double x : lines) plot.Line(x, 0, x, m.height, grid);
}

void DrawReferenceLines(RandomContext& ctx, RandomDisplayState& view) {
  const PlotMapping m = OuterMapping(ctx.forms.Plot(), view.geometry);
  const Rgb color = ctx.Params(kParamPlotBackground) == 0 ? kWhite : kBlack;
  DrawReferenceLine(ctx, view, m, color, 0);
  if (!ctx.forms.Checked("mnuViewAbort")) return;
  DrawReferenceLine(ctx, view, m, kYellow, +1);
  DrawReferenceLine(ctx, view, m, kYellow, -1);
}

void RefreshPlot(RandomContext& ctx, RandomDisplayState& view) {
  // Done before the annotation, which draws the strip on this window. During a test the strip is
  // usually not drawn again, so clearing would lose it.
  if (ctx.state.run.Running == 0) ctx.forms.FormSurface().Clear();
  ctx.forms.Plot().Clear();
  DrawPlotGrid(ctx, view);
  DrawReferenceLines(ctx, view);
  DrawPlotAnnotation(ctx, view);
  // Last, so that grid, reference lines and texts are part of the kept picture.
  ctx.forms.Plot().KeepAsBackground();
}

}  // namespace qor8

/*
 * Moves the plot's axis settings one step at a time and redraws what depends on them, and turns a
 * press on the plot back into a frequency and a density. The steps write their setting through
 * `ctx.Params` first, because the redraws that follow are handed only the context and the view.
 * The cursor path runs from `ReadCursor` through `CursorCaption` to the label, and either of them
 * may return nothing, which leaves the old caption standing.
 */
#include "random/display/plot_zoom.h"

#include <cmath>

#include "common/number_format.h"
#include "random/display/plot_annotation.h"
#include "random/display/plot_geometry.h"
#include "random/engine/random_settings.h"

namespace qor8 {

namespace {

constexpr float kMetricDensity = 96.2f;  // the read-out's own g^2/Hz to (m/s^2)^2/Hz factor

void ZoomX(RandomContext& ctx, RandomDisplayState& view, float step) {
  auto& code = ctx.Params(kParamXAxisRange);
  code = StepSetting(code, step, 1, 4);
  DrawPlotAnnotation(ctx, view);
  RefreshPlot(ctx, view);
  DrawYAxisLabels(ctx, view);
}

// A lower index means a higher density, so the "up" steps pass -1 and the "down" steps +1. At a
// limit the index stays put but the plot is still redrawn.
void StepY(RandomContext& ctx, RandomDisplayState& view, int param, float step) {
  auto& index = ctx.Params(param);
  index = StepSetting(index, step, 0, 4);
  RefreshPlot(ctx, view);
  DrawPlotAnnotation(ctx, view);
  DrawYAxisLabels(ctx, view);
}

}  // namespace

float StepSetting(float value, float step, float low, float high) {
  float next = value + step;
  if (next < low) next = low;
  if (next > high) next = high;
  return next;
}

void ZoomXaxisIn(RandomContext& ctx, RandomDisplayState& view) { ZoomX(ctx, view, -1); }
void ZoomXaxisOut(RandomContext& ctx, RandomDisplayState& view) { ZoomX(ctx, view, +1); }
void StepYmaxUp(RandomContext& ctx, RandomDisplayState& view) {
  StepY(ctx, view, kParamYAxisTop, -1);
}
void StepYmaxDown(RandomContext& ctx, RandomDisplayState& view) {
  StepY(ctx, view, kParamYAxisTop, +1);
}
void StepYminUp(RandomContext& ctx, RandomDisplayState& view) {
  StepY(ctx, view, kParamYAxisBottom, -1);
}
void StepYminDown(RandomContext& ctx, RandomDisplayState& view) {
  StepY(ctx, view, kParamYAxisBottom, +1);
}

// Inverts the logarithmic axes. `y` grows downwards, so the density uses `height - y`. On a 5-2000
// Hz axis a press at half the width gives sqrt(5 * 2000) = 100 Hz.
std::optional<CursorReading> ReadCursor(const PlotGeometry& g, double innerWidth, double height,
                                        double x, double y) {
  const double kx = innerWidth * g.PlotKx;
  const double ky = height * g.PlotKy;
  // Both scales are divisors below; a zero one means there is no axis to read from.
  if (kx == 0 || ky == 0) return std::nullopt;
  const double f = std::exp(x / kx + g.PlotLnFmin);
  const double a = std::exp((height - y) / ky + g.PlotLnFloor);
  if (!std::isfinite(f) || !std::isfinite(a)) return std::nullopt;
  return CursorReading{f, a};
}

std::optional<std::string> CursorCaption(const CursorReading& r, float units) {
  std::string value;
  if (units == 0 || units == 2) {
    value = FormatNumber(r.density, "##.####");
  } else if (units == 1) {
    // A density of 0.01 g^2/Hz reads 0.01 * 96.2 = .962 here.
    value = FormatNumber(r.density * kMetricDensity, "###.###");
  } else {
    return std::nullopt;
  }
  return "  Freq. = " + FormatNumber(r.frequency, "####.#") + " Hz. " + ", ASD = " + value;
}

void ShowPlotCursor(RandomContext& ctx, RandomDisplayState& view) {
  auto& d = ctx.state.display;
  // Stamped before the reading is tried, so the label's display time restarts even when no new
  // caption results.
  d.CursorTime = ctx.clock.SecondsSinceMidnight();
  const Surface& plot = ctx.forms.Plot();
  const auto reading = ReadCursor(view.geometry, std::nearbyint(plot.ScaleWidth()),
                                  std::nearbyint(plot.Height()), d.CursorX, d.CursorY);
  if (reading) {
    if (const auto caption = CursorCaption(*reading, ctx.Params(kParamUnits))) {
      ctx.forms.SetCaption("lblCursor", *caption);
    }
  }
  ctx.forms.SetVisible("lblCursor", true);
}

}  // namespace qor8

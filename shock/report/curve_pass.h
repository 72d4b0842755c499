#pragma once
// What the curve passes of the shock report page share: the page mapping of a sample index
// and a level, the checked arithmetic that keeps every coordinate finite, and the drawing of
// one segment and of a scan's velocity and displacement.

#include "common/report_page.h"
#include "common/step_runner.h"
#include "common/surface.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// Sample index i across from 0.15 W (0.75 W hold 127.77 x `XScale` x `RateMultiplier`
// samples); a level v up from a base line, k per unit over `YScale`. The scales are read at
// every use, so a Retry after the cause was removed goes on with the present ones.
struct ShockPageMapping {
  PageSize p;
  const ShockEngineState& s;

  // Raises 11 when `XScale` x `RateMultiplier` is 0.
  double X(int i) const;
  // Raises 11 when `YScale` is 0, 6 when the position is not finite.
  double Y(double v, double base, double k) const;
  double ClipBoth(double y) const;
  double ClipTop(double y) const { return y < 0.1 * p.H ? 0.1 * p.H : y; }
  bool BeyondPlot(double x) const { return x > 0.9 * p.W; }
};

// A coordinate handed to the printer in single precision; 6 when it is not finite there.
double PageCoord(double value);

enum class Clipping { Both, Top, None };

// One curve pass on the page; every operation is a statement of `step`.
class CurvePass {
 public:
  CurvePass(ShockContext& ctx, Surface& page, Step& step, const ShockPageMapping& map)
      : ctx_(ctx), page_(page), step_(step), map_(map) {}

  // The time positions of scans i - 1 and i; false (nothing to draw) when scan i lies beyond
  // 0.9 W, which ends the pass.
  bool Place(int i);
  // Positions of the previous and present values, clipped as asked.
  void Levels(float previous, float present, double base, double k, Clipping clipping);
  // The segment between the last Levels, when `shown`.
  void Segment(Rgb color, bool shown);
  // Levels and segment together.
  void Curve(float previous, float present, double base, double k, Clipping clipping, Rgb color,
             bool shown);
  // The last segment's positions scaled by `factor` about the zero line (0.4 H), unclipped,
  // in black: an abort line of the test profile.
  void AbortLine(double factor);
  // The velocity and displacement of the present scan from `CurveAccel`, with their segments
  // while "&Velocity" and "&Displacement" are checked; in a channel's `tail` (InPulseTail) both
  // decay by a tenth instead, as on the screen.
  void Integrate(bool tail = false);

  Rgb Print(int n) const { return PrintColor(ctx_.state.run.PrintColorMode, n); }
  bool Checked(std::string_view item) const { return ctx_.forms.Checked(item); }
  void operator()(const std::function<void()>& statement) { step_(statement); }

  double x = 0, xPrev = 0, y = 0, yPrev = 0;

 private:
  ShockContext& ctx_;
  Surface& page_;
  Step& step_;
  const ShockPageMapping& map_;
};

// The page's level factors of velocity and displacement, the screen's scales (plot_mapping.h);
// any other units code as English.
double PageVelocityFactor(float units);
double PageDisplacementFactor(float units);

}  // namespace qor8

/*
 * Turns scan values into line segments on the report page. A pass calls Place for the time
 * positions, then Levels and Segment, or Curve for both; x, xPrev, y and yPrev carry the positions
 * from one call to the next. Calculations and drawing run as statements of the shared step, so
 * each is written to give the same result when repeated. Integrate also keeps running values in
 * the context's curve state, which outlive the pass object.
 */
#include "shock/report/curve_pass.h"

#include <cmath>

#include "common/checked.h"
#include "shock/display/plot_mapping.h"
#include "shock/display/view_items.h"
#include "shock/engine/pulse_traces.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {

double ShockPageMapping::X(int i) const {
  const float samplesScale = s.profile.XScale * s.tables.RateMultiplier;
  return p.W * (0.15 + CheckedDivide(i * 0.00587, samplesScale));
}

double ShockPageMapping::Y(double v, double base, double k) const {
  // Page positions grow downwards, so a positive level is subtracted: base 0.4, v 10, k 0.01 and
  // YScale 1 give 0.3 H.
  const double y = p.H * (base - CheckedDivide(v * k, s.profile.YScale));
  if (!std::isfinite(y)) Raise(kErrOverflow);
  return y;
}

double ShockPageMapping::ClipBoth(double y) const {
  // The limits lie 0.3 H either side of the 0.4 H zero line.
  if (y < 0.1 * p.H) return 0.1 * p.H;
  if (y > 0.7 * p.H) return 0.7 * p.H;
  return y;
}

double PageCoord(double value) { return static_cast<double>(ToSingle(value)); }

// ScalesOf gives null for units it does not know, hence the fallback to code 0.
double PageVelocityFactor(float units) { return (ScalesOf(units) ? ScalesOf(units) : ScalesOf(0))->velocity.page; }
double PageDisplacementFactor(float units) {
  return (ScalesOf(units) ? ScalesOf(units) : ScalesOf(0))->displacement.page;
}

bool CurvePass::Place(int i) {
  bool beyond = false;
  step_([&] {
    x = map_.X(i);
    beyond = map_.BeyondPlot(x);
    if (!beyond) xPrev = map_.X(i - 1);
  });
  return !beyond;
}

void CurvePass::Levels(float previous, float present, double base, double k,
                       Clipping clipping) {
  step_([&] {
    // Both positions are formed in locals, so an error in either leaves y and yPrev as they were.
    double now = map_.Y(present, base, k), before = map_.Y(previous, base, k);
    if (clipping == Clipping::Both) {
      now = map_.ClipBoth(now);
      before = map_.ClipBoth(before);
    } else if (clipping == Clipping::Top) {
      now = map_.ClipTop(now);
      before = map_.ClipTop(before);
    }
    y = now;
    yPrev = before;
  });
}

void CurvePass::Segment(Rgb color, bool shown) {
  if (!shown) return;
  step_([&] { page_.Line(PageCoord(xPrev), PageCoord(yPrev), PageCoord(x), PageCoord(y), color); });
}

void CurvePass::Curve(float previous, float present, double base, double k, Clipping clipping,
                      Rgb color, bool shown) {
  // Levels runs even for a hidden curve, so its errors still arise and y and yPrev still move.
  Levels(previous, present, base, k, clipping);
  Segment(color, shown);
}

void CurvePass::AbortLine(double factor) {
  step_([&] {
    const double zero = 0.4 * map_.p.H;
    // With H 1000, a level at 300 and factor 1.5 land at 250. The positions come from the latest
    // Levels, which after Integrate are those of the displacement.
    page_.Line(PageCoord(xPrev), PageCoord(zero + (yPrev - zero) * factor), PageCoord(x),
               PageCoord(zero + (y - zero) * factor), PaletteColor(0));
  });
}

void CurvePass::Integrate(bool tail) {
  TraceCurves& c = ctx_.state.curves;
  const float units = ctx_.Params(kParamUnits);
  const double step = RateAgainstBuiltIn(ctx_.state.tables.RateMultiplier);
  step_([&] {
    // From a previous 2, an acceleration of 10 and a step of 1 give 2.8; in the tail, 2 becomes
    // 1.8 whatever the acceleration.
    c.CurveVelocity = tail ? ToSingle(c.CurveVelocityPrev * 0.9)
                           : ToSingle(c.CurveVelocityPrev + CheckedDivide(c.CurveAccel * 0.08, step));
  });
  Curve(c.CurveVelocityPrev, c.CurveVelocity, 0.4, PageVelocityFactor(units), Clipping::Both, Print(14),
        Checked(kMnuViewVel));
  // Moves on only after the statement is done, so a repeat does not add the same scan twice.
  c.CurveVelocityPrev = c.CurveVelocity;
  step_([&] {
    // Uses the velocity just formed, so the velocity must come first, even when its curve is
    // hidden.
    c.CurveDisplacement = tail ? ToSingle(c.CurveDisplacementPrev * 0.9)
                               : ToSingle(c.CurveDisplacementPrev + CheckedDivide(c.CurveVelocity * 0.0153, step));
  });
  Curve(c.CurveDisplacementPrev, c.CurveDisplacement, 0.4, PageDisplacementFactor(units), Clipping::Both, Print(13),
        Checked(kMnuViewDisp));
  c.CurveDisplacementPrev = c.CurveDisplacement;
}

}  // namespace qor8

/*
 * Draws the sine test profile as a chain of strokes through frequencies that grow by a constant
 * factor. For each frequency, ProfileStepAt finds the segment and returns a level and an abort
 * tolerance, and DrawProfileLines turns these into heights on the plot. The first stroke rises
 * from the bottom edge at the lower limit, where MoveTo puts the pen before the loop.
 */
#include "sine/display/reference_lines.h"

#include <algorithm>

#include "common/forms.h"
#include "sine/display/plot_geometry.h"
#include "sine/engine/reference_level.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {

namespace {

constexpr int kLastSegmentRow = 99;
constexpr int kPlotBackground = 53;
constexpr double kStepRatio = 1.021;
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};

// The row of the segment holding f; 100 when none does.
int SegmentRowAt(const SineProfile& profile, double f) {
  for (int s = 1; s <= kLastSegmentRow; ++s) {
    // Half-open, so a frequency exactly on a breakpoint belongs to the segment that starts there.
    // Row 99 reads breakpoint 100 as its end.
    if (profile.BreakpointFreq(s) <= f && f < profile.BreakpointFreq(s + 1)) return s;
  }
  return kLastSegmentRow + 1;
}

}  // namespace

ProfileStep ProfileStepAt(const SineContext& ctx, double f) {
  const auto& profile = ctx.state.profile;
  ProfileStep step;
  const int s = SegmentRowAt(profile, f);
  // The tolerance the abort check uses: the segment's own, or the general one where it is 0.
  const float rowTolerance = s <= kLastSegmentRow ? profile.BreakpointAbortDb(s) : 0.0f;
  // Set before the early returns, so a step left at the default level still carries a tolerance.
  step.toleranceDb = rowTolerance != 0 ? rowTolerance : ctx.Params(kSineAbortDb);
  if (s > kLastSegmentRow) return step;
  const float kind = profile.BreakpointKind(s);
  const float units = ctx.Params(kSineUnits);
  if (kind < 1 || kind > 4 || kind != static_cast<int>(kind) || units < 0 || units > 2) return step;
  const auto level = SegmentAcceleration(profile, s, static_cast<float>(f), units);
  if (level && *level > 0) {
    step.level = *level;
  } else {
    step.hasLevel = false;
  }
  return step;
}

void DrawProfileLines(SineContext& ctx, Surface& plot, const SineDisplayState& state) {
  const float yStep = ctx.Params(kSineYZoom);
  const SineMapping m = MappingFor(plot, state, yStep);
  const float background = ctx.Params(kPlotBackground);
  const bool showAbort = ctx.forms.Checked("mnuViewAbort");
  const double upper = ctx.Params(kSineUpperLimit);
  double f = ctx.Params(kSineLowerLimit);
  plot.MoveTo(m.X(f), m.height);
  // Positions of the last valid Y zoom step; a step outside 0 to 3 keeps them.
  double yref = m.height, ylow = m.height, yup = m.height;
  bool abortPoints = false;
  for (int i = 0; i < kMaxProfileSteps; ++i) {
    const ProfileStep step = ProfileStepAt(ctx, f);
    const double x = m.X(f);
    if (yStep >= 0 && yStep <= 3 && yStep == static_cast<int>(yStep)) {
      // The tolerance in dB becomes a share of the picture height: zoom 1, 2 and 3 span 26, 46 and
      // 66 dB, so 3 dB at zoom 2 is 3/46 of it.
      const double span = yStep == 0 ? 66.0 : 20.0 * yStep + 6.0;
      yref = step.hasLevel ? m.Y(step.level) : m.height;
      const double d = m.height * step.toleranceDb / span;
      ylow = std::min(yref + d, m.height);
      yup = std::max(yref - d, 0.0);
      abortPoints = step.hasLevel;
    }
    if (background == 0) plot.LineTo(x, yref, kWhite);
    if (background == 1) plot.LineTo(x, yref, kBlack);
    f *= kStepRatio;
    // Tests the next frequency, after this step's stroke but before its points, so a walk ended by
    // the limit has one white point fewer than steps.
    if (f > upper) return;
    if (showAbort && abortPoints) {
      plot.Point(x, ylow, kYellow);
      plot.Point(x, yup, kYellow);
    }
    plot.Point(x, yref, kWhite);
  }
}

}  // namespace qor8

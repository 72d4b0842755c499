#pragma once
// The test profile drawn into the plot: the reference level from the lower to the upper sweep
// limit in steps of 2.1 % of frequency, and, while "Abort Limits" is checked, the abort
// limits as rows of points above and below it.

#include "common/surface.h"
#include "sine/display/display_state.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

inline constexpr int kMaxProfileSteps = 400;

// The profile level in g at `f` and the abort tolerance (dB) of the segment that holds it.
// A frequency in no segment, or in a segment of unknown kind, has the level 0.1; a segment
// whose level works out at or below 0 (or not finite) has none.
struct ProfileStep {
  bool hasLevel = true;
  float level = 0.1f;
  float toleranceDb = 0;
};
ProfileStep ProfileStepAt(const SineContext& ctx, double f);

void DrawProfileLines(SineContext& ctx, Surface& plot, const SineDisplayState& state);

}  // namespace qor8

/*
 * Works out the test level first, because the expected peak is computed from that level and the
 * reference pulse.
 */
#include "shock/engine/shock_context.h"

#include "shock/engine/reference_levels.h"

namespace qor8 {

void PlotStandIn::RefreshPlot() {
  ShockEngineState& s = ctx_.state;
  s.pulse.TestLevel = TestLevelFromSettings(ctx_.Params, s.run.RemoteLevelFlag, s.run.RemoteLevel);
  ctx_.board.ExpectedPeakLevel = ReferenceAccelPeak(s.tables.ReferencePulse, s.pulse.TestLevel);
}

}  // namespace qor8

#pragma once
// The levels the plot refresh sets for the whole program, as plain functions the display calls
// too: the demanded pulse peak `TestLevel` and the reference's acceleration peak, from which the
// channel gains are chosen (`ExpectedPeakLevel`).

#include "common/settings.h"
#include "shock/engine/shock_state.h"

namespace qor8 {

// P(2) in g: times 0.102 in Metric units (P(22) = 1), else as set; while `remoteLevelFlag` is
// exactly 1 the mailbox level `remoteLevel` instead, whatever the units.
float TestLevelFromSettings(const ParamsArray& params, float remoteLevelFlag, float remoteLevel);

// Largest |TestLevel x 0.0125 x ReferencePulse(i)| over i = 1 to 1023: the test profile's
// acceleration peak in g (a reference of 80 is drawn at the test level).
float ReferenceAccelPeak(const PulseArray& referencePulse, float testLevel);

}  // namespace qor8

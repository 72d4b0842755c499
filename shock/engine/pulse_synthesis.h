#pragma once
// The reference pulse and the drive table of the shock set-up: the demanded acceleration with
// its pre- and post-pulse compensation lobes, and the 8-bit drive the card plays to make a
// voltage-driven shaker produce it.

#include "common/settings.h"
#include "shock/engine/shock_state.h"

namespace qor8 {

// Automatic compensation limit of a shape, as a fraction of the pulse peak.
float CompensationRatioForShape(float shape);

// Rebuilds `RateMultiplier`, `PulseSamples`, `CompensationRatio`, `ReferencePulse` (zeroed
// first; a unit main pulse peaks at 80), `LoadFactor` and `DriveTable` from the shape, duration,
// polarity, rate code, compensation and load settings (each held within its range). The drive
// is an acceleration term weighted by the load plus a velocity term (running integral of the
// reference, restarted on every pass); the scale starts at 1 and shrinks by 0.9 a pass until
// every drive value lies within 128 +/- 127. A non-finite reference value counts as 0. Touches
// no card, plot or `EqualizedFlag`.
void GenerateShockPulse(PulseTables& tables, const ParamsArray& params);

// Whether the reference pulse in force demands anything: false when it is 0 at every point (a
// Custom shape whose waveshape has not been read since the program started), when a pulse
// would play no shape while the gain climbs on a response that is only noise.
bool ReferenceHoldsAPulse(const PulseTables& tables);

}  // namespace qor8

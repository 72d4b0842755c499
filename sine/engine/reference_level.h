#pragma once
// The demanded acceleration at the present frequency, from the profile's segments.

#include <optional>

#include "sine/engine/sine_context.h"

namespace qor8 {

// The acceleration in g peak that the segment starting at profile row `row` (1 to 99)
// demands at `frequency` in the units `units` (0 English, 1 Metric, 2 Hybrid); nothing when
// the row's frequency or level is 0, its kind is not 1 to 4, or the result is not finite.
std::optional<float> SegmentAcceleration(const SineProfile& profile, int row, float frequency, float units);

// The profile's acceleration in g peak at `frequency`: the segment that holds it or, at and
// above the upper sweep limit `upper`, the one that starts at the first point at or above the
// limit; segments that yield nothing are passed over. `segmentKind` gets the kind of each
// segment looked at. Nothing when no segment holds the frequency.
std::optional<float> ProfileLevelAt(const SineProfile& profile, float frequency, float upper, float units,
                                    float& segmentKind);

// `ReferenceLevel` at `Frequency` (LevelFactor x the profile level while the servo runs,
// 0.01 while it is off) and `SegmentKind` of the segment used. Nothing in Manual control,
// and nothing when no segment holds the frequency.
void ComputeReferenceLevel(SineContext& ctx);

}  // namespace qor8

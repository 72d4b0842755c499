#pragma once
// The reference spectrum from the breakpoint profile, the drive spectrum's starting shape,
// the overlays of bands and tones and, under field-data replication, the stored equalization
// curve; and the reference levels derived from it.

#include "random/engine/random_context.h"

namespace qor8 {

// Rebuilds `ReferenceSpectrum`, `AbortTolerance`, the base arrays, `ReferenceSum`,
// `RangeMultiplier`, `FirstProfileLine` and the pre-compensated `DriveSpectrum` from the
// profile (skipped during a running full-level test), then lays the checked overlay over it:
// random-on-random bands, sine-on-random tones or the equalization curve named by
// `EqualFileName`. A curve that cannot be read keeps the profile-built drive for the lines not
// read and shows one box naming the file.
void BuildReferenceSpectrum(RandomContext& ctx);

// `ReferenceGrms`, `ReferenceVel`, `ReferenceDisp` and `ExpectedPeakLevel` (English units)
// from the reference as BuildReferenceSpectrum left it. The expected peak is also given to the
// board state, which chooses the channel gains for it.
void ComputeReferenceLevels(RandomContext& ctx);

}  // namespace qor8

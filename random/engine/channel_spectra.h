#pragma once
// The measuring half of a control pass: one more average for every channel, then either a
// block of scans from each card, windowed, transformed and summed per line, or in demo mode
// responses synthesised from the reference and the drive level.

#include "random/engine/random_context.h"

namespace qor8 {

// Counts one more average for all 16 channels, then measures the active channels (DemoMode
// 0) or synthesises all 16 (DemoMode 1.0). Called once per control pass while a test runs.
// Allocates nothing: every array is sized by ApplySpectralLines.
// A block that cannot be read is not analysed (its channels keep their averages) and sets
// BlockReadFailed; a second failed read with no good one between aborts the test, a first
// one leaves it paused by the box's drive hold.
void AcquireAndAnalyzeInputs(RandomContext& ctx);

}  // namespace qor8

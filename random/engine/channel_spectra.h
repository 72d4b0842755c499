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

// What File > Export Test Data says when there is nothing to export.
inline constexpr const char* kNoTestDataText = "There is no test data to export.";

// True when channels 1 to 8 each hold an average, so their averaged spectra exist. None
// does before the first pass of a test, nor after an abort, a start or a clearing of the
// averages.
bool TestDataTaken(const SpectraAndAverages& spectra);

}  // namespace qor8

#pragma once
// The amplitude of the sine on each input channel, in A/D counts, over whole half periods.

#include <cstdint>

#include "sine/engine/sine_context.h"

namespace qor8 {

// Samples in the smallest whole number of half periods of `frequency` that holds at least
// 511 scans at `sampleRate` (k = 1 to 1000), at most 1023; 500 when the frequency is not above 0.
std::int16_t MeasurementSampleCount(float frequency, float sampleRate);

// Sets ChannelCounts(first..first + 7) from the block in AdcBuffer by the detector Params(68):
// 0 mean (a sine's peak from the mean square, whatever the phases of the samples), 1 largest
// sample; any other value keeps the counts.
void MeasureBlock(SineContext& ctx, int first);

// Reads the latest block of each card in use (a lasting read failure shows one box) and
// measures it into ChannelCounts 1-8 (and 9-16 with the second card). Nothing in demo mode or
// with another interface than the PCI card.
// False when a block could not be read: nothing was measured this pass (its box was shown
// unless a read of the last pass failed too).
bool MeasureChannelAmplitudes(SineContext& ctx);

}  // namespace qor8

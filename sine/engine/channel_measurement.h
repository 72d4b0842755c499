#pragma once
// The amplitude of the sine on each input channel, in A/D counts, over whole half periods.

#include <cstdint>

#include "sine/engine/sine_context.h"

namespace qor8 {

// Samples in the smallest whole number of half periods of `frequency` that holds at least
// 511 scans at `sampleRate` (k = 1 to 1000), at most 1023; 500 when the frequency is not above 0.
std::int16_t MeasurementSampleCount(float frequency, float sampleRate);

// Reads the latest block of each card in use (a lasting read failure shows one box) and
// sets ChannelCounts 1-8 (and 9-16 with the second card) by the detector Params(68): 0 mean
// (a sine's peak from the mean square, whatever the phases of the samples), 1 largest sample;
// any other value keeps the counts. Nothing in demo mode or with another interface than the PCI card.
void MeasureChannelAmplitudes(SineContext& ctx);

}  // namespace qor8

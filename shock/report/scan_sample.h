#pragma once
// A sample of the last pulse as the report and the export read it.

#include <cstdint>

#include "shock/engine/shock_context.h"

namespace qor8 {

// Scan j of channel k (1 to 8 from `ScanData`, 9 to 16 from `ScanDataSlave`) less
// `AdcZeroOffset` in 16 bits: 9 for an element outside the block, 6 on overflow.
std::int16_t ChannelSample(const ShockContext& ctx, int k, int j);

}  // namespace qor8

/*
 * Turns a channel and scan number into one block element and takes the zero offset off, raising an
 * error instead of reading outside the block or wrapping the result.
 */
#include "shock/report/scan_sample.h"

#include "common/run_time_error.h"

namespace qor8 {

std::int16_t ChannelSample(const ShockContext& ctx, int k, int j) {
  const ScanBlock& block = k <= 8 ? ctx.state.pulse.ScanData : ctx.state.pulse.ScanDataSlave;
  // Scan 2 of channel 11 with 8 channels is 2 * 8 + 10 % 8 = 18 in the slave block. The product is
  // taken in 64 bits so that a large j can't wrap before the check.
  const std::int64_t index =
      static_cast<std::int64_t>(j) * ctx.board.ChannelCount + (k - 1) % 8;
  if (index < ScanBlock::Lower() || index > ScanBlock::Upper()) Raise(kErrSubscript);
  const int d = block(static_cast<int>(index)) - ctx.state.pulse.AdcZeroOffset;
  if (d < -32768 || d > 32767) Raise(kErrOverflow);
  return static_cast<std::int16_t>(d);
}

}  // namespace qor8

#include "sine/engine/channel_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/block_transfer.h"
#include "board/board_error.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {

std::int16_t MeasurementSampleCount(float frequency, float sampleRate) {
  double n = 500;
  if (!(frequency > 0.0f)) return 500;
  for (int k = 1; k <= 1000; ++k) {
    n = std::nearbyint(k * 0.5 * sampleRate / frequency);
    if (n >= 511) break;
  }
  return static_cast<std::int16_t>(std::clamp(n, 1.0, 1023.0));
}

constexpr const char* kNoSecondCardText =
    " No second Daq1000 card is open: channels 9 to 16 are not measured (16 Input Channels needs it).";

// Channels 1-8 of the block in AdcBuffer into ChannelCounts(first..first + 7). The mean
// detector reads a sine's peak from the mean square of its samples, sqrt(2 x mean(x^2)): unlike
// the mean of |x|, it does not depend on where the samples fall on the wave, which matters where
// the frequency divides the scan rate by a small number (at 2560 Hz, a quarter of 10240 scans/s,
// every cycle is sampled at the same four phases for the whole block).
void MeasureBlock(SineContext& ctx, int first) {
  const BoardState& b = ctx.board;
  // The block holds ScanCount scans from scan 0; scan 0 is not measured.
  const int n = std::min<int>(MeasurementSampleCount(ctx.state.run.Frequency, b.SampleRate), b.ScanCount - 1);
  const float detector = ctx.Params(kSineDetector);
  if (detector != 0.0f && detector != 1.0f) return;
  const int stride = b.ChannelCount;
  for (int c = 1; c <= 8; ++c) {
    std::int64_t squares = 0;
    std::int32_t peak = 0;
    if (n >= 1) {
      // The channel's samples, checked once: a block past the buffer fails here, before the
      // channel's count changes.
      const std::int16_t* sample = b.AdcBuffer.Range(stride + c - 1, n * stride + c - 1).data();
      for (int s = 1; s <= n; ++s, sample += stride) {
        const std::int32_t x = std::abs(static_cast<std::int32_t>(*sample));
        squares += std::int64_t{x} * x;
        peak = std::max(peak, x);
      }
    }
    const double mean = std::min(std::nearbyint(std::sqrt(2.0 * static_cast<double>(squares) / n)), 32767.0);
    ctx.state.servo.ChannelCounts(first + c - 1) =
        static_cast<std::int16_t>(detector == 0.0f ? mean : std::min(peak, std::int32_t{32767}));
  }
}

bool MeasureChannelAmplitudes(SineContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kSineInterface) != 1.0f) return true;
  BoardState& b = ctx.board;
  // Cards whose set-up failed (its box said so) or that were let go of have no input running: a
  // read would only fail again with the driver's own error. Nothing is measured until a set-up.
  if (!b.InputsArmed) return false;
  BoardContext board = ctx.Board();
  if (!ReadScansOnce(board, b.MasterHandle, ctx.state.loop.ReadFailing[0])) return false;
  MeasureBlock(ctx, 1);
  if (b.SlaveBoardFlag == 1 && b.SlaveHandle == -1) {
    // 16 Input Channels chosen with no second card open (the item opens none): channels 9 to 16
    // are not measured, and the first pass says so plainly, once, where the driver would answer
    // a read of no card with its invalid-handle error. The control channels, 1 to 4, were.
    bool& failing = ctx.state.loop.ReadFailing[1];
    if (!failing) ReportBoardMessage(board, kNoSecondCardText);
    failing = true;
    return true;
  }
  if (b.SlaveBoardFlag == 1) {
    if (!ReadScansOnce(board, b.SlaveHandle, ctx.state.loop.ReadFailing[1])) return false;
    MeasureBlock(ctx, 9);
  }
  return true;
}

}  // namespace qor8

/*
 * Turns the expected peak level and the channel sensitivities into gain codes, then into
 * counts-per-g scales. SelectChannelGains has to run first, because ComputeChannelScales reads the
 * GainCodes it leaves.
 */
#include "board/channel_gains.h"

#include <array>
#include <cmath>

namespace qor8 {
namespace {

constexpr std::array<int, 16> kSensitivityIndexes{9, 10, 39, 40, 71, 72, 73, 74,
                                                  101, 102, 103, 104, 105, 106, 107, 108};

// A value on a limit takes the lower gain: 500 mV gives code 1. Just under a limit still fits: 999
// mV at gain 2 is 999 x 2 x 13.108, about 26190 counts of 32767.
std::int32_t GainCodeFor(float millivolts) {
  if (millivolts >= 1000.0f) return 0;
  if (millivolts >= 500.0f) return 1;
  if (millivolts >= 250.0f) return 2;
  if (millivolts >= 125.0f) return 3;
  return 4;
}

}  // namespace

int SensitivityIndex(int channel) { return kSensitivityIndexes.at(static_cast<std::size_t>(channel - 1)); }

void SelectChannelGains(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  for (int i = 0; i <= 15; ++i) b.ChannelSensitivity(i) = ctx.Params(SensitivityIndex(i + 1));
  for (int i = 0; i <= 15; ++i) {
    const float millivolts = b.ExpectedPeakLevel * b.ChannelSensitivity(i);
    b.GainCodes(i) = GainCodeFor(millivolts);
  }
}

void ComputeChannelScales(BoardContext& ctx) {
  BoardState& b = ctx.Board;
  for (int k = 1; k <= 16; ++k) {
    const double scale = std::ldexp(1.0, b.GainCodes(k - 1)) * kCountsPerMillivolt *
                         static_cast<double>(ctx.Params(SensitivityIndex(k)));
    b.ChannelScale(k) = static_cast<float>(scale);
  }
  for (int k = 1; k <= 16; ++k) {
    // An unset sensitivity of 0 gives a scale of 0, raised here to 1.
    if (b.ChannelScale(k) < 1.0f) b.ChannelScale(k) = 1.0f;
  }
}

}  // namespace qor8

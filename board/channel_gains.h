#pragma once
// Input amplifier gains for the expected peak level, and the counts-per-g scale of each
// channel that follows from them. Neither touches a card.

#include "board/board_context.h"

namespace qor8 {

// Counts per millivolt at gain code 0.
inline constexpr double kCountsPerMillivolt = 13.108;

// The inputs' full scale in counts: a sample at it, or at -32768, was clipped by the converter,
// and a peak read from it is the input range, not the response.
inline constexpr int kInputFullScale = 32767;

// Copies the 16 sensitivities into ChannelSensitivity and picks GainCodes(0..15) so that
// ExpectedPeakLevel x sensitivity fits the input range (code c = gain 2^c, 0 to 4).
void SelectChannelGains(BoardContext& ctx);

// ChannelScale(k) = 2^GainCodes(k-1) x 13.108 x sensitivity of channel k, at least 1.
void ComputeChannelScales(BoardContext& ctx);

// The sensitivity setting (Params index) of channel 1-16.
int SensitivityIndex(int channel);

}  // namespace qor8

#pragma once
// The Shock Setup menu: the pulse's shape, amplitude, duration (as a time or a frequency),
// polarity, repetition mode, sampling frequency and compensation. Plain C++ over the ports.

#include "shock/engine/shock_context.h"

namespace qor8 {

// Shape codes 1 to 8 (Half-Sine ... Sine Burst) of the classical shape items.
void ShockShapeClick(ShockContext& ctx, int shape);
void ShockAmplitudeClick(ShockContext& ctx);
void ShockDurationTimeClick(ShockContext& ctx);
void ShockDurationFreqClick(ShockContext& ctx);
void ShockPolarityClick(ShockContext& ctx, int polarity);  // 1 Positive, 2 Negative
void ShockRepetitionClick(ShockContext& ctx, int mode);    // 1 Single Pulse, 2 Repetitive
// Rate codes 1 to 4 (1.28 to 10.24 kHz). A rate that would put the main pulse past the pulse
// table (5 x pulse samples > 1024) is refused with a box naming the longest duration it allows.
void ShockSampleClick(ShockContext& ctx, int code);
void ShockCompensationModeClick(ShockContext& ctx, bool manual);
void ShockCompensationLevelClick(ShockContext& ctx, bool post);

// The longest pulse duration, ms, whose main pulse fits the table at a rate multiplier.
float LongestDurationMs(float rateMultiplier);

}  // namespace qor8

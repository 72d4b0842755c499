#pragma once
// Abort supervision: the drive and measured levels against the system limits and the abort
// tolerances while a test runs.

#include "random/engine/random_context.h"

namespace qor8 {

// Abort codes and their texts.
inline constexpr float kAbortOpenLoop = 1;
inline constexpr float kAbortAccelerationLimit = 2;
inline constexpr float kAbortDisplacementLimit = 3;
inline constexpr float kAbortVelocityLimit = 4;
inline constexpr float kAbortControlOverTest = 5;
inline constexpr float kAbortControlUnderTest = 6;
inline constexpr float kAbortLowGain = 7;
inline constexpr float kAbortSpectralLimits = 8;

// The text of an abort code, or nullptr for a code without one.
const char* AbortTextOf(float code);

// Runs every abort check in order; each one that trips aborts with its message. In Manual mode
// only the open-loop and system-limit checks run.
void CheckAbortLimits(RandomContext& ctx);

// `AbortText` from `AbortCode`, `AbortTest`, then a message box with the text.
void AbortWithMessage(RandomContext& ctx);

}  // namespace qor8

#pragma once
// Abort supervision: the drive and measured levels against the system limits and the abort
// tolerances while a test runs.

#include "board/system_limits.h"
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

// The system limits as set: Max. Acceleration on the G rms (m/s² rms in Metric), Max. Velocity
// and Max. Displacement on the three-sigma velocity and displacement.
SystemLimitValues RandomSystemLimits(const ParamsArray& params);

// The text of an abort code, or nullptr for a code without one.
const char* AbortTextOf(float code);

// Runs every abort check in order; each one that trips aborts with its message. The system
// limits act in every unit system; in Manual mode only the open-loop and system-limit checks
// run. An abort limit above 20 dB switches the over- and under-test checks off; the open loop,
// the system limits and the low gain run at every limit. The under-test judges the control
// against the lowest level demanded (pretest, full level, test level) over the last abort delay,
// once the servo has climbed to it since the drive started or that level was raised to (the
// control within 1 dB of it), or has had the passes of its climb (ServoClimbPasses) for a control
// that never gets there: a fall of the level is judged at once, a rise once the servo could reach
// it, at any update rate. Low gain judges the last block's response against the level it was
// measured under.
void CheckAbortLimits(RandomContext& ctx);

// The level demanded now taken into the under-test's levels: each check does so, and so does a
// new target (PRE-, FULL), whose drive step a check may never see, as when PRE- steps the drive
// down and FULL follows before the next tick.
void TakeLevelInForce(RandomContext& ctx);

// The drive starts again from its start level (a start, a restart): the under-test gives the
// servo its delay and its climb from now on, at the level demanded now.
void RestartUnderTest(RandomContext& ctx);

// `AbortText` from `AbortCode`, `AbortTest`, then a message box with the text.
void AbortWithMessage(RandomContext& ctx);

}  // namespace qor8

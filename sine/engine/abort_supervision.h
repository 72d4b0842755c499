#pragma once
// Abort supervision: once a pass while the servo is on, the measured values against the
// shaker's system limits and the profile's tolerance band; the first breach drops the drive at
// once, aborts the test and shows the reason.

#include "sine/engine/sine_context.h"

namespace qor8 {

// The checks in order (open loop, system limits, then under automatic control the tolerance
// band and low gain); nothing once an abort is recorded until the next Servo On.
void CheckAbortLimits(SineContext& ctx);

// The drive to its minimum on the card, the test aborted, then the reason of AbortCode in a box.
void AbortWithMessage(SineContext& ctx);

// An under-test stop whatever the measurements say: the servo cannot reach the level (the
// frequency moves on faster than it can be measured).
void AbortUnderTest(SineContext& ctx);

// The text of an abort code; any code outside 1 to 6 reads as the acceleration limit.
const char* AbortText(float code);

// The profile row whose segment holds `frequency` (rows 1 to 99), else the last profile row.
int ToleranceRow(const SineProfile& profile, float frequency);

}  // namespace qor8

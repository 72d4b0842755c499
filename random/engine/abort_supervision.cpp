#include "random/engine/abort_supervision.h"

#include <cmath>
#include <cstdint>

#include "board/drive_headroom.h"
#include "board/system_limits.h"
#include "common/checked.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"

namespace qor8 {
namespace {

struct AbortEntry {
  float code;
  const char* text;
};

constexpr AbortEntry kAbortTexts[] = {
    {1, " SYSTEM OPEN LOOP"},
    {2, " RESPONSE > A ABORT LIMIT  "},
    {3, " RESPONSE > D ABORT LIMIT  "},
    {4, " RESPONSE > V ABORT LIMIT    "},
    {5, " CONTROL CHANNEL(S)OVER-TEST "},
    {6, " CONTROL CHANNEL(S)UNDER-TEST  "},
    {7, " SYSTEM LOW GAIN "},
    {8, "SPECTRAL LIMITS EXCEEDED"},
    {12, "CH#2 OVER-TEST"},
    {13, "CH#3 OVER-TEST"},
    {14, "CH#4 OVER-TEST"},
    {15, "CH#2 UNDER-TEST"},
    {16, "CH#3 UNDER-TEST"},
    {17, "CH#4 UNDER-TEST"},
};

// Sets the code and aborts with its message.
void Trip(RandomContext& ctx, float code) {
  ctx.state.run.AbortCode = code;
  AbortWithMessage(ctx);
}

// A threshold formed in double, compared as a Single.
float Single(double value) { return static_cast<float>(value); }

// The display channel's level and the velocity and displacement derived from it against the
// system limits, in the units each limit was typed in (Max. Acceleration holds the G rms).
void CheckSystemLimits(RandomContext& ctx) {
  const auto& levels = ctx.state.levels;
  const PassedLimits passed = PassedSystemLimits(
      ctx.Params(kParamUnits), {levels.MeasuredGrms, levels.MeasuredVel, levels.MeasuredDisp}, RandomSystemLimits(ctx.Params));
  if (passed.accel) Trip(ctx, kAbortAccelerationLimit);
  if (passed.displacement) Trip(ctx, kAbortDisplacementLimit);
  if (passed.velocity) Trip(ctx, kAbortVelocityLimit);
}

// The abort delay has passed since the clock last started (the drive then starts again from
// its start level) or the level demanded last changed: PRE-, FULL, a test level stepped, a
// pretest level taken up, the return from Manual. The servo gets the delay to reach each level.
bool UnderTestDelayPassed(RandomContext& ctx, float demanded) {
  TestClock& clock = ctx.state.testClock;
  if (clock.UnderTestLevel != demanded) {
    clock.UnderTestLevel = demanded;
    clock.UnderTestFrom = clock.ElapsedSeconds;
  }
  return clock.ElapsedSeconds - clock.UnderTestFrom > ctx.Params(24);
}

struct ToleranceCheck {
  int bit;
  int channel;  // 0: the control RMS
  float overCode;
  float underCode;
};

constexpr ToleranceCheck kToleranceChecks[] = {
    {1, 0, kAbortControlOverTest, kAbortControlUnderTest},
    {2, 2, 12, 15},
    {4, 3, 13, 16},
    {8, 4, 14, 17},
};

// The over-test line lies the abort limit above the reference's full level (+ 0.01 g); the
// under-test line the abort limit below the level in force, so a pretest, or a test level the
// operator lowered, is no under-test of the full level, and a quiet profile's level (0.01 g at the
// least) never sits on its own line.
void CheckTolerances(RandomContext& ctx) {
  const auto& levels = ctx.state.levels;
  const double band = std::pow(10.0, ctx.Params(5) / 20.0);
  const float demanded = DemandedRms(levels);
  const float up = Single(band * (static_cast<double>(levels.ReferenceGrms) + 0.01));
  const float down = Single(demanded / band);
  const bool delayPassed = UnderTestDelayPassed(ctx, demanded);
  const std::int32_t enabled = CLng(ctx.Params(23));
  for (const auto& check : kToleranceChecks) {
    if ((enabled & check.bit) == 0) continue;
    const float level = check.channel == 0 ? levels.ControlRms : levels.ControlChannelRms(check.channel);
    if (level > up) Trip(ctx, check.overCode);
    if (ctx.state.run.Running == 1.0f && level < down && delayPassed) {
      Trip(ctx, check.underCode);
    }
  }
}

}  // namespace

SystemLimitValues RandomSystemLimits(const ParamsArray& params) {
  return {params(kParamMaxAcceleration), params(kParamMaxVelocity), params(kParamMaxDisplacement)};
}

const char* AbortTextOf(float code) {
  for (const auto& entry : kAbortTexts) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

void CheckAbortLimits(RandomContext& ctx) {
  if (ctx.state.run.AbortCode > 0.0f) return;
  // Open loop: the level has come within the trip point (dB of compression) of full drive.
  if (OpenLoopTripped(CompressionDb(ctx.state.levels.DriveLevel, kFullDriveLevel), ctx.Params(38))) {
    Trip(ctx, kAbortOpenLoop);
  }
  CheckSystemLimits(ctx);
  // Manual mode: the operator sets the level, so no tolerance or low-gain verdict on it; back in
  // an automatic mode the servo takes the drive up from where Manual left it.
  if (ctx.Params(kParamControlMode) == 1.0f) {
    ctx.state.testClock.UnderTestLevel.reset();
    return;
  }
  if (ctx.Params(5) > 20.0f) return;  // tolerance and low-gain checks switched off
  if (ctx.Params(24) < 5.0f) ctx.Params(24) = 60.0f;
  CheckTolerances(ctx);
  if (ctx.Params(37) < 1.0f) ctx.Params(37) = 20.0f;
  // Low gain: the level the last block was measured under above the trip point's percentage of
  // full drive, and that block's response next to nothing. The level just set has produced no
  // block yet, and the averages hold blocks of smaller levels.
  const auto& levels = ctx.state.levels;
  const bool beyondTrip = static_cast<float>(levels.BlockDriveLevel) > Single(ctx.Params(37) / 100.0 * kFullDriveLevel);
  if (LowGainTripped(beyondTrip, levels.BlockGrms)) Trip(ctx, kAbortLowGain);
}

void AbortWithMessage(RandomContext& ctx) {
  auto& run = ctx.state.run;
  if (const char* text = AbortTextOf(run.AbortCode)) run.AbortText = text;
  AbortTest(ctx);
  ctx.dialogs.MessageBox(run.AbortText, {}, Buttons::Ok);
}

}  // namespace qor8

#include <cmath>

#include "board/drive_headroom.h"
#include "board/system_limits.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/pulse_traces.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

constexpr const char* kAbortReasons[8] = {
    "",
    " OPEN LOOP",
    " Acceleration > SYSTEM A LIMIT  ",
    " Displacement > SYSTEM D LIMIT  ",
    " Velocity > SYSTEM V LIMIT    ",
    " OVER-TEST ",
    " UNDER-TEST  ",
    " LOW GAIN ",
};

void Fail(ShockContext& ctx, int code) {
  ctx.state.run.AbortCode = static_cast<float>(code);
  AbortWithMessage(ctx);
}

SystemLimitValues SystemLimitsOf(const ParamsArray& p) {
  return {p(kParamMaxAcceleration), p(kParamMaxVelocity), p(kParamMaxDisplacement)};
}

// The pulse's drive word against the open-loop trip point, its response peaks (the displacement
// a single peak, the limit peak-to-peak) against the system limits.
void CheckDriveAndSystemLimits(ShockContext& ctx) {
  if (OpenLoopTripped(CompressionDb(ctx.state.pulse.DriveLevel, kFullDriveWord), ctx.Params(kParamOpenLoopTrip))) {
    Fail(ctx, 1);
  }
  const PeakSet& r = ctx.state.peaks.Response;
  const PassedLimits passed = PassedSystemLimits(ctx.Params(kParamUnits), {r.Accel, r.Velocity, 2.0 * r.Displacement},
                                                 SystemLimitsOf(ctx.Params));
  if (passed.accel) Fail(ctx, 2);
  if (passed.displacement) Fail(ctx, 3);
  if (passed.velocity) Fail(ctx, 4);
}

void CheckTolerance(ShockContext& ctx) {
  const float a = ctx.state.peaks.Response.Accel;
  const double demand = static_cast<double>(ctx.state.run.PulseLevelFactor) * ctx.state.pulse.TestLevel;
  const double e = std::exp(0.115 * ctx.Params(kParamAbortLimitDb));
  if (a > static_cast<float>(demand * e)) Fail(ctx, 5);
  if (a < static_cast<float>(demand / e)) Fail(ctx, 6);
  // The peak is the one the pulse's own word produced.
  if (LowGainTripped(ctx.state.pulse.DriveLevel > kFullDriveWord / 4, a)) Fail(ctx, 7);  // a quarter of full drive
}

// How far below the peak its word gives at the gain in force a pulse's peak may stand, a factor
// (12 dB: twice the 6 dB within which an equalization ends complete); lower, the channel measures
// next to nothing of the drive.
constexpr double kDeadChannelFactor = 4.0;

// Every pulse, pretest and Manual ones too: a channel that measures next to nothing of the word
// it was driven at stops the sequence at that pulse, as under the test level. A peak that stood
// at the input's full scale says only that the response was at least that large.
void CheckResponseOfTheWord(ShockContext& ctx) {
  const PulseMeasurement& p = ctx.state.pulse;
  if (p.InputOverloaded) return;
  if (static_cast<double>(p.MeasuredPeak) * kDeadChannelFactor < LeastPeakOfTheWord(ctx)) Fail(ctx, 6);
}

// The checks of a pulse fired by a phase, in Transient Capture none: `AbortCode` 0, then the drive
// and the system limits, then, when `tolerance` and while P(8) <= 20, the tolerance band and the
// low gain, then, when none tripped, the response against the word.
void CheckPulse(ShockContext& ctx, bool tolerance) {
  if (ctx.Params(kParamControlMode) == 2.0f) return;  // a captured event: no verdict on it
  ShockRunState& run = ctx.state.run;
  const bool abortShown = run.AbortCode > 0;
  run.AbortCode = 0;
  CheckDriveAndSystemLimits(ctx);
  if (tolerance && ctx.Params(kParamAbortLimitDb) <= 20.0f) CheckTolerance(ctx);
  if (run.AbortCode == 0) CheckResponseOfTheWord(ctx);
  if (run.AbortCode > 0) {
    run.EqualizedFlag = 0;
  } else if (abortShown) {
    ctx.display().UpdateStatusPanel();  // the panel shows the mode in force, no longer the last abort
  }
}

}  // namespace

void AbortWithMessage(ShockContext& ctx) {
  ShockRunState& run = ctx.state.run;
  const float code = run.AbortCode;
  if (code >= 1 && code <= 7 && code == std::floor(code)) run.AbortReason = kAbortReasons[static_cast<int>(code)];
  AbortTest(ctx);
  ctx.dialogs.MessageBox(run.AbortReason, " Qor-8 Error Message", Buttons::Ok);
}

void WarnOfReferenceBeyondLimits(ShockContext& ctx) {
  const ShockEngineState& s = ctx.state;
  TraceCurves curves;
  TracePeaks peaks;
  ReferenceTrace(s.tables.ReferencePulse, s.pulse.TestLevel, s.tables.RateMultiplier, curves, peaks);
  const PeakSet& r = peaks.Reference;
  const PassedLimits passed = PassedSystemLimits(ctx.Params(kParamUnits), {r.Accel, r.Velocity, 2.0 * r.Displacement},
                                                 SystemLimitsOf(ctx.Params));
  if (passed.displacement) ctx.dialogs.MessageBox(" Test Displacement > System D Limit ");
  if (passed.velocity) ctx.dialogs.MessageBox(" Test Velocity > System V Limit ");
  if (passed.accel) ctx.dialogs.MessageBox(" Test Acceleration > System A Limit ");
}

void CheckAbortLimits(ShockContext& ctx) { CheckPulse(ctx, ctx.Params(kParamControlMode) != 1.0f); }

void CheckPretestPulseLimits(ShockContext& ctx) { CheckPulse(ctx, false); }

}  // namespace qor8

#include <cmath>

#include "board/drive_headroom.h"
#include "common/unit_factors.h"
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

// English readings (g, in/s, single-peak mils) against the system limits in their own units.
void CheckSystemLimits(ShockContext& ctx, const LimitUnitFactors& f) {
  const PeakSet& r = ctx.state.peaks.Response;
  const ParamsArray& p = ctx.Params;
  // English: the displacement limit is peak-to-peak; Metric: mils to mm peak-to-peak.
  const double dispFactor = 2.0 * f.disp;
  if (static_cast<float>(r.Accel * f.accel) > p(kParamMaxAcceleration)) Fail(ctx, 2);
  if (static_cast<float>(r.Displacement * dispFactor) > p(kParamMaxDisplacement)) Fail(ctx, 3);
  if (static_cast<float>(r.Velocity * f.vel) > p(kParamMaxVelocity)) Fail(ctx, 4);
}

void CheckTolerance(ShockContext& ctx) {
  const float a = ctx.state.peaks.Response.Accel;
  const double demand = static_cast<double>(ctx.state.run.PulseLevelFactor) * ctx.state.pulse.TestLevel;
  const double e = std::exp(0.115 * ctx.Params(kParamAbortLimitDb));
  if (a > static_cast<float>(demand * e)) Fail(ctx, 5);
  if (a < static_cast<float>(demand / e)) Fail(ctx, 6);
  if (a < 0.25f && ctx.state.pulse.DriveLevel > kFullDriveWord / 4) Fail(ctx, 7);  // a quarter of full drive
}

}  // namespace

void AbortWithMessage(ShockContext& ctx) {
  ShockRunState& run = ctx.state.run;
  const float code = run.AbortCode;
  if (code >= 1 && code <= 7 && code == std::floor(code)) run.AbortReason = kAbortReasons[static_cast<int>(code)];
  AbortTest(ctx);
  ctx.dialogs.MessageBox(run.AbortReason, " Qor-8 Error Message", Buttons::Ok);
}

void CheckAbortLimits(ShockContext& ctx) {
  const float mode = ctx.Params(kParamControlMode);
  if (mode == 1.0f || mode == 2.0f) return;
  ShockRunState& run = ctx.state.run;
  run.AbortCode = 0;
  // Open loop: the word came within the trip point (dB of compression) of the card's full drive.
  if (OpenLoopTripped(CompressionDb(ctx.state.pulse.DriveLevel, kFullDriveWord), ctx.Params(kParamOpenLoopTrip))) {
    Fail(ctx, 1);
  }
  if (const auto factors = SystemLimitFactors(ctx.Params(kParamUnits))) CheckSystemLimits(ctx, *factors);
  if (ctx.Params(kParamAbortLimitDb) <= 20.0f) CheckTolerance(ctx);
  if (run.AbortCode > 0) run.EqualizedFlag = 0;
}

}  // namespace qor8

#include "sine/engine/abort_supervision.h"

#include <cmath>

#include "board/board_error.h"
#include "board/drive_headroom.h"
#include "board/system_limits.h"
#include "sine/engine/amplitude_servo.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr int kLowGainDb = 37;
constexpr int kOpenLoopDb = 38;
constexpr double kGraceSeconds = 30.0;
constexpr int kLastSegmentRow = 99;

enum AbortKind : int { kOpenLoop = 1, kDisplacement, kVelocity, kUnderTest, kOverTest, kLowGain, kAcceleration };

// The system-limit code breached, 0 for none, in the units each limit was typed in (every unit
// system).
int SystemLimitCode(const SineContext& ctx) {
  const SineServo& s = ctx.state.servo;
  const ParamsArray& p = ctx.Params;
  const PassedLimits passed = PassedSystemLimits(
      p(kSineUnits), {PresentControlLevel(s), s.Velocity, s.Displacement},
      {p(kSineMaxAcceleration), p(kSineMaxVelocity), p(kSineMaxDisplacement)});
  if (passed.accel) return kAcceleration;
  if (passed.displacement) return kDisplacement;
  if (passed.velocity) return kVelocity;
  return 0;
}

// The profile and low-gain code breached, 0 for none.
int ProfileLimitCode(SineContext& ctx) {
  const SineServo& s = ctx.state.servo;
  const SineProfile& p = ctx.state.profile;
  float tolerance = p.BreakpointAbortDb(ToleranceRow(p, ctx.state.run.Frequency));
  if (tolerance == 0.0f) tolerance = ctx.Params(kSineAbortDb);
  const float k = static_cast<float>(std::exp(0.115 * tolerance));
  // The band around the line of the smoothed level: the references of the frequencies its
  // readings were taken at, smoothed as they were.
  const float lowerLine = s.SmoothedReference / k;
  const float upperLine = s.SmoothedReference * k;
  if (s.SmoothedControlLevel < lowerLine && GraceSeconds(ctx) > kGraceSeconds) return kUnderTest;
  if (s.SmoothedControlLevel > upperLine) return kOverTest;
  float& lowGainDb = ctx.Params(kLowGainDb);
  if (lowGainDb < 1) lowGainDb = 20;
  // The response this pass's drive produced (its compression is the one measured), not the
  // smoothed level, which lags a servo that is still raising the drive.
  if (LowGainTripped(s.CompressionDb < lowGainDb, s.ControlLevel)) return kLowGain;
  return 0;
}

int AbortCodeOfPass(SineContext& ctx) {
  if (OpenLoopTripped(ctx.state.servo.CompressionDb, ctx.Params(kOpenLoopDb))) return kOpenLoop;
  if (const int code = SystemLimitCode(ctx); code != 0) return code;
  if (ctx.Params(kSineControlMode) == 1.0f) return 0;
  return ProfileLimitCode(ctx);
}

}  // namespace

const char* AbortText(float code) {
  switch (static_cast<int>(code)) {
    case kOpenLoop: return " OPEN LOOP";
    case kDisplacement: return " Displacement> System D LIMIT  ";
    case kVelocity: return " Velocity > System V LIMIT  ";
    case kUnderTest: return " UNDER-TEST ";
    case kOverTest: return " OVER-TEST ";
    case kLowGain: return " LOW GAIN  ";
    default: return " Acceleration > System A LIMIT ";
  }
}

int ToleranceRow(const SineProfile& profile, float frequency) {
  int last = 1;
  for (int n = 1; n <= kLastSegmentRow; ++n) {
    const float from = profile.BreakpointFreq(n);
    if (from > 0) last = n;
    if (from <= frequency && frequency < profile.BreakpointFreq(n + 1)) return n;
  }
  if (profile.BreakpointFreq(kLastSegmentRow + 1) > 0) last = kLastSegmentRow + 1;
  return last;
}

void CheckAbortLimits(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  if (run.AbortCode > 0) return;
  const int code = AbortCodeOfPass(ctx);
  if (code == 0) return;
  run.AbortCode = static_cast<float>(code);
  AbortWithMessage(ctx);
}

void AbortUnderTest(SineContext& ctx) {
  ctx.state.run.AbortCode = static_cast<float>(kUnderTest);
  AbortWithMessage(ctx);
}

void AbortWithMessage(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  s.run.AbortReason = AbortText(s.run.AbortCode);
  s.servo.DriveLevel = kMinimumDriveLevel;
  BoardContext board = ctx.Board();
  RunBoardStep(board, [&] { SendDriveLevel(ctx); });
  AbortTest(ctx);
  ctx.dialogs.MessageBox(s.run.AbortReason, {}, Buttons::Ok);
}

}  // namespace qor8

#include "sine/engine/frequency_step.h"

#include <cmath>
#include <numbers>

#include "sine/engine/abort_supervision.h"
#include "sine/engine/amplitude_servo.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {

bool FarFrequencyStep(float from, float to) {
  if (!(from > 0.0f) || !(to > 0.0f) || !std::isfinite(from) || !std::isfinite(to)) return true;
  const double ratio = to > from ? static_cast<double>(to) / from : static_cast<double>(from) / to;
  return ratio > std::numbers::sqrt2;
}

float HeldToSweepLimits(const ParamsArray& params, float f) {
  if (!(f >= params(kSineLowerLimit))) f = params(kSineLowerLimit);  // a NaN too
  if (f > params(kSineUpperLimit)) f = params(kSineUpperLimit);
  return f;
}

void FollowFrequencyStep(SineContext& ctx) {
  SineDrive& drive = ctx.state.drive;
  float& f = ctx.state.run.Frequency;
  f = HeldToSweepLimits(ctx.Params, f);
  const bool servo = ctx.state.run.ServoRunning == 1.0f;
  // With the servo off nothing is driven that a far step could cut short.
  if (!servo || ResponsesMeasured(ctx.state.servo)) drive.FarStepUnmeasured = false;
  const bool far = FarFrequencyStep(drive.TrackedFrequency, f);
  drive.TrackedFrequency = f;
  if (!far) return;
  const bool outrun = drive.FarStepUnmeasured;
  RestartServoDrive(ctx);
  drive.FarStepUnmeasured = servo;
  // The frequency moves on faster than the servo can measure it: no level is ever reached.
  if (outrun) AbortUnderTest(ctx);
}

}  // namespace qor8

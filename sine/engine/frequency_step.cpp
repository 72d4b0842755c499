#include "sine/engine/frequency_step.h"

#include <cmath>
#include <numbers>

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
  if (FarFrequencyStep(drive.TrackedFrequency, f)) RestartServoDrive(ctx);
  drive.TrackedFrequency = f;
}

}  // namespace qor8

#include "sine/engine/frequency_step.h"

#include <cmath>

#include "sine/engine/run_commands.h"

namespace qor8 {
namespace {

const double kSemitone = std::pow(2.0, 1.0 / 12.0);

}  // namespace

bool FarFrequencyStep(float from, float to) {
  if (!(from > 0.0f) || !(to > 0.0f) || !std::isfinite(from) || !std::isfinite(to)) return true;
  const double ratio = to > from ? static_cast<double>(to) / from : static_cast<double>(from) / to;
  return ratio > kSemitone;
}

void FollowFrequencyStep(SineContext& ctx) {
  SineDrive& drive = ctx.state.drive;
  const float f = ctx.state.run.Frequency;
  if (ctx.state.run.ServoRunning == 1.0f && FarFrequencyStep(drive.TrackedFrequency, f)) RestartServoDrive(ctx);
  drive.TrackedFrequency = f;
}

}  // namespace qor8

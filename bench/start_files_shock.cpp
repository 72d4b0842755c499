// Qor8Mok's default profile for bench/start_files.
#include "bench/start_files.h"
#include "common/testing/fixed_clock.h"
#include "shock/engine/default_profile.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_doubles.h"

namespace qor8::bench {

bool WriteShockStartProfile(bool worst, ScriptedDialogs& dialogs) {
  testing::RecordingShockForms forms;
  FixedClock clock;
  ScriptedRandom random;
  ShockContext ctx(ShockPorts{dialogs, forms, clock, random});
  // The defaults come first, since the worst case only overrides single settings on top of them.
  SetDefaultParameters(ctx);
  if (worst) {
    ParamsArray& p = ctx.Params;
    p(kParamActiveChannels) = 2;  // both cards
    p(kParamRepetitionMode) = 2;  // Repetitive
    p(kParamRepetitionRate) = 0.1f;
    // At one pulse every 0.1 s, 1e6 pulses last 100000 s, nearly 28 hours, so the test outlasts
    // the run.
    p(kParamPulseCount) = 1e6f;
    p(kParamMailbox) = 1;
    p(kParamRemoteInputs) = 0;
    p(kParamChannelGroup) = 0;
    p(24) = 2;  // Displacement shown
    p(25) = 2;  // Velocity shown
    NoEndFiles(p);
  }
  // The record is taken after the overrides, so both cases share this one write.
  return WriteStartProfile(kShockDefaultProfileName, ShockProfileRecord(ctx), dialogs);
}

}  // namespace qor8::bench

// Fuzz target: a profile as the sine controller uses it. The input is written as the default
// profile "QorFileS.000" of a fresh working folder and the program starts with it on the
// no-hardware path (defaults, the profile, demo mode unless the file names another interface,
// the start frequency, AbortTest), then the servo goes on, the sweep runs for a few dozen
// passes, jumps to the upper limit and runs on. Whatever the file holds, that must end without
// a hang, a crash or undefined behaviour; after every pass the flags stay 0 or 1, the drive is
// a fraction within its range, the frequency a number, the wait within the interval and
// nothing reaches a card.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/default_profile.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/startup.h"

namespace {

using namespace qor8;

void RunPasses(fuzz::SineFuzzRig& rig, int passes) {
  SineContext& ctx = rig.ctx;
  const SineRun& run = ctx.state.run;
  for (int pass = 0; pass < passes; ++pass) {
    RunControlPass(ctx);
    const int wait = PassWaitMs(ctx);
    fuzz::Require(wait >= 0 && wait <= ctx.state.loop.IntervalMs && ctx.state.loop.IntervalMs <= 65535);
    rig.clock.Advance(static_cast<std::uint32_t>(wait > 0 ? wait : 1));
    for (float flag : {run.ServoRunning, run.SweepRunning, run.TestInProgress}) {
      fuzz::Require(flag == 0.0f || flag == 1.0f);
    }
    const float drive = ctx.state.servo.DriveLevel;
    fuzz::Require(std::isfinite(drive) && drive >= 0.0f && drive <= 1.0f);
    fuzz::Require(!std::isnan(run.Frequency));
    fuzz::Require(ctx.board.DacWordB == 0);  // no card: demo mode, or another interface
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder inScratch;
  fuzz::WriteInput(kSineDefaultProfileName, data, size);
  fuzz::SineFuzzRig rig;
  StartProgram(rig.ctx);
  ServoOn(rig.ctx);
  SweepRun(rig.ctx);
  RunPasses(rig, 40);
  GoToUpperLimit(rig.ctx);
  RunPasses(rig, 20);
  return 0;
}

// Fuzz target: a profile as the random controller uses it. The input is written as the default
// profile "QorFileR.000" of a fresh working folder and the program starts with it on the
// no-hardware path (defaults, the profile, the reference spectrum, the drive, eight passes),
// then a test is started and runs two update ticks. Whatever the file holds, that must end in
// the program's own boxes, never in a crash or undefined behaviour.

#include <cstddef>
#include <cstdint>

#include "common/run_time_error.h"
#include "fuzz/fuzz_support.h"
#include "random/engine/default_profile.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  const fuzz::InScratchFolder inScratch;
  fuzz::WriteInput(kDefaultProfileName, data, size);
  fuzz::FuzzRig rig;
  StartProgram(rig.ctx);
  rig.forms.SetTimerEnabled("TimerStartup", false);
  try {
    StartTest(rig.ctx);
    ControlTick(rig.ctx);
    ControlTick(rig.ctx);
  } catch (const RunTimeError&) {
    // Reported by the program's handlers in the windows; a clean refusal here.
  }
  return 0;
}

// Fuzz target: a profile as the shock controller uses it. The input is written as the default
// profile "QorFileC.000" of a fresh working folder and the program starts with it on the
// no-hardware path (defaults, the profile, demo mode, the set-up applied: reference pulse, drive
// table, drive level), then fires one demo pulse, equalizes and fires one full-level pulse
// through the repetition tick. Whatever the file holds, that must end without a hang, a crash or
// undefined behaviour, with finite tables and a drive within its range.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/run_time_error.h"
#include "fuzz/fuzz_support.h"
#include "shock/engine/default_profile.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  const fuzz::InScratchFolder inScratch;
  fuzz::WriteInput(kShockDefaultProfileName, data, size);
  fuzz::ShockFuzzRig rig;
  StartProgram(rig.ctx);
  try {
    FireShockPulse(rig.ctx);
  } catch (const RunTimeError&) {
    // Reported by the program's handlers in the windows; a clean refusal here.
  }
  const ShockEngineState& s = rig.ctx.state;
  for (int i = 0; i <= 1024; ++i) {
    fuzz::Require(std::isfinite(s.tables.ReferencePulse(i)));
    fuzz::Require(s.tables.DriveTable(i) >= 1 && s.tables.DriveTable(i) <= 255);
  }
  fuzz::Require(s.pulse.DriveLevel >= 0.0 && s.pulse.DriveLevel <= 4000.0);
  fuzz::Require(std::isfinite(s.pulse.MeasuredPeak));
  fuzz::RunShockSequence(rig, false);
  return 0;
}

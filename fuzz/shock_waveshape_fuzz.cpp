// Fuzz target: the custom waveshape file. The input is written as "wave.dat" and read through
// the Custom Shape command of a started shock program in demo mode (an open error's box answered
// with Cancel). Whatever the file holds, the command must end without a hang, a crash or
// undefined behaviour; the table is either the one before or 1024 numbers, and the reference
// pulse and drive table built from it stay finite and within range.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "shock/engine/startup.h"
#include "shock/ui/waveshape_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  const fuzz::InScratchFolder inScratch;
  const std::string path = fuzz::WriteInput("wave.dat", data, size);
  fuzz::ShockFuzzRig rig;
  StartProgram(rig.ctx);
  rig.dialogs.QueueFileName(path);
  ShockShapeCustomClick(rig.ctx);
  const PulseTables& t = rig.ctx.state.tables;
  for (int i = 0; i <= 1024; ++i) {
    fuzz::Require(std::isfinite(t.CustomWaveshape(i)));
    fuzz::Require(std::isfinite(t.ReferencePulse(i)));
    fuzz::Require(t.DriveTable(i) >= 1 && t.DriveTable(i) <= 255);
  }
  fuzz::Require(t.CustomWaveshape(1024) == 0);
  return 0;
}

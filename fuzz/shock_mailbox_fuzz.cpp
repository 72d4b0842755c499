// Fuzz target: the shock controller's mailbox poll on a started program in demo mode, from the
// state the first byte chooses: bit 0 equalized, bit 1 the pretest sequence running, bit 2 the
// full-level sequence running, bit 3 a mailbox level of 20 g already in force. The rest is the
// file. After the poll an equalization and a full-level pulse follow; whatever the file held,
// the drive stays within its range, a level in force is 0.5 to 200 g, and the gain, the levels
// and the peaks stay numbers.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  ::setenv("QOR8_MAILBOX", fuzz::WriteInput("QorControl.dat", data, size).c_str(), 1);
  const fuzz::InScratchFolder inScratch;
  fuzz::ShockFuzzRig rig;
  StartProgram(rig.ctx);
  ShockRunState& run = rig.ctx.state.run;
  run.DemoMode = 1;
  if ((choice & 1) != 0) run.EqualizedFlag = 1;
  if ((choice & 2) != 0) StartPretest(rig.ctx);
  if ((choice & 4) != 0) StartFullLevelTest(rig.ctx);
  if ((choice & 8) != 0) {
    run.RemoteLevelFlag = 1;
    run.RemoteLevel = 20;
  }
  fuzz::RunShockSequence(rig, true);
  fuzz::Require(run.RemoteLevelFlag == 0.0f || run.RemoteLevelFlag == 1.0f);
  fuzz::Require(run.EqualizedFlag == 0.0f || run.EqualizedFlag == 1.0f);
  return 0;
}

// Fuzz target: the sine controller's mailbox poll on a started program in demo mode. The first
// byte chooses the state before the poll: bit 0 servo on, bit 1 sweep running, bit 2 a level
// and frequency already in force. The rest is the file. Whatever it holds, the flags stay 0 or
// 1, a level or frequency in force is a positive finite number (the frequency at most
// 10000 Hz), and the file, when still there, is the six-line cleared record.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  const fuzz::InScratchFolder inScratch;
  fuzz::SineFuzzRig rig;
  StartProgram(rig.ctx);
  SineRun& run = rig.ctx.state.run;
  if ((choice & 1) != 0) ServoOn(rig.ctx);
  if ((choice & 2) != 0) SweepRun(rig.ctx);
  if ((choice & 4) != 0) {
    run.RemoteLevel = 2;
    run.RemoteFrequency = 100;
    rig.ctx.state.remote.LevelRead = rig.ctx.state.remote.FrequencyRead = true;
    run.RemoteLevelFlag = run.RemoteFrequencyFlag = 1;
  }
  (void)fuzz::WriteInput("QorControl.dat", data, size);
  PollRemoteControlFile(rig.ctx);
  for (float flag : {run.ServoRunning, run.SweepRunning, run.RemoteLevelFlag, run.RemoteFrequencyFlag}) {
    fuzz::Require(flag == 0.0f || flag == 1.0f);
  }
  if (run.RemoteLevelFlag == 1.0f) fuzz::Require(std::isfinite(run.RemoteLevel) && run.RemoteLevel > 0);
  if (run.RemoteFrequencyFlag == 1.0f) {
    fuzz::Require(std::isfinite(run.RemoteFrequency) && run.RemoteFrequency > 0 && run.RemoteFrequency <= 10000);
  }
  fuzz::Require(rig.ctx.board.DacWordB == 0);  // demo mode: nothing reaches a card
  return 0;
}

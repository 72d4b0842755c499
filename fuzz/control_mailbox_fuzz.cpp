// Fuzz target: the remote-control mailbox. The first byte chooses what reads it: bits 0-1 the
// number of items the record reader takes (1 to 4), then the command decoding; with bit 2 set,
// the random controller's whole poll instead (read and clear, the action, the key command, the
// second read), on a started program in demo mode; with bit 3 set, the shock controller's poll
// followed by an equalization and a full-level pulse in demo mode. The rest is the file.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "fuzz/fuzz_support.h"
#include "random/engine/remote_control.h"
#include "random/engine/startup.h"
#include "shock/engine/startup.h"

namespace {

void ReadRecord(int itemCount, const std::string& path) {
  using namespace qor8;
  MailboxRecord record;
  ControlMailbox mailbox;
  try {
    mailbox.ReadRecord(path, record, itemCount);
    mailbox.Clear(path, {MailboxItem{false, 0, {}}, MailboxItem{true, 0, "0"}});
    (void)RemoteAction(record.Command);
    (void)RemoteLevelBit(record.Command);
    (void)RemoteFrequencyBit(record.Command);
  } catch (const RunTimeError&) {
    // A clean refusal.
  }
}

void PollAsTheRandomController() {
  using namespace qor8;
  const fuzz::InScratchFolder inScratch;
  fuzz::FuzzRig rig;
  StartProgram(rig.ctx);
  rig.forms.SetTimerEnabled("TimerStartup", false);
  PollRemoteControlFile(rig.ctx);
}

void PollAsTheShockController() {
  using namespace qor8;
  const fuzz::InScratchFolder inScratch;
  fuzz::ShockFuzzRig rig;
  StartProgram(rig.ctx);
  fuzz::RunShockSequence(rig, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t choice = qor8::fuzz::TakeChoiceByte(data, size);
  const std::string path = qor8::fuzz::WriteInput("QorControl.dat", data, size);
  if ((choice & 8) != 0) {
    ::setenv("QOR8_MAILBOX", path.c_str(), 1);
    PollAsTheShockController();
  } else if ((choice & 4) != 0) {
    ::setenv("QOR8_MAILBOX", path.c_str(), 1);
    PollAsTheRandomController();
  } else {
    ReadRecord(1 + (choice & 3), path);
  }
  return 0;
}

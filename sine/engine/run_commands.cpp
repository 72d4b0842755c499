#include "sine/engine/run_commands.h"

namespace qor8 {

// The run commands, sweep, abort checks and remote control come with their own topics; until
// then the loop and the start-up call these, which leave the state as it is.
void AbortTest(SineContext&) {}
void AdvanceSweep(SineContext&) {}
void CheckAbortLimits(SineContext&) {}
void PollRemoteInputs(SineContext&) {}
void PollRemoteControlFile(SineContext&) {}

}  // namespace qor8

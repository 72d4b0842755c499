#pragma once
// The sine run commands the loop and the start-up call.

#include "sine/engine/sine_context.h"

namespace qor8 {

// Puts the run state into its stopped form.
void AbortTest(SineContext& ctx);

// One sweep step of `Frequency` while the sweep runs.
void AdvanceSweep(SineContext& ctx);

// The abort checks of a pass with the servo on.
void CheckAbortLimits(SineContext& ctx);

// The hardware remote inputs and the remote-control mailbox.
void PollRemoteInputs(SineContext& ctx);
void PollRemoteControlFile(SineContext& ctx);

}  // namespace qor8

#pragma once
// The three timers of the main window as the engine needs them: the settling delay
// (`tmrTimer1`), the repetition of pulses (`tmrTimer2`) and the poll of the remote inputs and
// the mailbox (`tmrTimer3`). The window connects its timers to these; none of them re-enters
// itself or runs while the start-up runs, and what escapes a tick is shown in a box, with the
// drive off and the sequence stopped first. While a box or dialog is open no pulse fires: the
// settling delay's end and the repetition wait for a tick after it closes.

#include "shock/engine/shock_context.h"

namespace qor8 {

// The settling delay's end: the equalization (which stops `tmrTimer1`).
void SettlingTick(ShockContext& ctx);

// `tmrTimer2` set to P(6) x 1000 ms (held to 100..999000; not a number: 1000), then one pretest
// pulse while Pretest is checked and, reading the marks anew, one full-level pulse while Start
// is checked.
void RepetitionTick(ShockContext& ctx);

// The remote inputs (P(23) = 1), the mailbox (P(30) = 1), the cursor read-out's time-out and, in
// Transient Capture mode, the capture hook.
void PollTick(ShockContext& ctx);

// The repetition interval for a period of `seconds`.
int RepetitionIntervalMs(float seconds);

}  // namespace qor8

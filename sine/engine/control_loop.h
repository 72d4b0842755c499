#pragma once
// The paced control loop: one pass runs the whole control chain once and returns; the
// scheduler above waits `PassWaitMs` between passes.

#include <cstdint>

#include "common/settings.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// The pass interval: 1000 / Params(66) ms rounded half to even, a Params(66) that is not
// finite or at most 0 taken as 10, held to 1..65535 ms.
int PassIntervalMs(const ParamsArray& params);

// No pass may run now: one is under way (a box it shows runs an event loop) or a command holds
// the loop.
bool PassHeld(const SineContext& ctx);

// One pass, steps 1 to 19: interval and start time, pass counter, reference level, sweep,
// oscillator and drive words, measurement, servo, abort checks, remote control, status panel
// and live plot. Never waits. A failing step is shown once for a run of failing passes and
// the pass goes on with the next step. Nothing while `PassHeld`.
void RunControlPass(SineContext& ctx);

// While a command holds the loop and no pass is under way, or a pass stands behind the questions
// of a start it took from outside: the remote inputs and the mailbox, each when the settings poll
// it, for their stops only (PollRemoteStopsWhileHeld). Run at the pass rate in place of the
// passes, so a stop from outside is not lost behind the command's or the start's box.
void PollStopsWhileHeld(SineContext& ctx);

// Between two passes set further apart than kOutsideStopPollMs: the stops from outside alone
// (PollRemoteStops), so none waits for the next pass. Nothing while `PassHeld`.
void PollStopsBetweenPasses(SineContext& ctx);

// What is left of the pass interval since the pass start (the millisecond counter taken
// modulo 2^32); 0 when the pass overran.
int PassWaitMs(const SineContext& ctx);

}  // namespace qor8

#pragma once
// The update tick: the update timer's handler paces all of the random controller's work.

#include <string>
#include <vector>

#include "common/profile_record.h"
#include "common/settings.h"
#include "random/engine/random_context.h"

namespace qor8 {

// The longest control pass, ms: the default rate's pass in the lowest frequency range. The
// protections judge once a pass, and the shortest abort delay is 5 s: a longer pass would let a
// fault stand for more than its delay and the pass, and the servo climb one step in minutes.
inline constexpr int kLongestPassMs = 2400;

// The update timer's interval: 24000 / (2^P(6) x P(66)) ms, rounded (halves to even). An
// update divisor P(66) of 0 or below counts as 10; the result is kept within 1..kLongestPassMs ms,
// whatever rate a profile holds.
int TickIntervalMs(const ParamsArray& params);

// The interval TickIntervalMs gives at the default Update Rate (10) and the frequency range in
// force: the default pace's pass.
int DefaultTickIntervalMs(const ParamsArray& params);

// The one interval after the Update Rate command: 64000 / (2^P(6) x P(66)) ms, kept the same way.
int UpdateRateIntervalMs(const ParamsArray& params);

// The least Update Rate whose pass at frequency range `range` (P(6)) is no longer than
// kLongestPassMs: 5 at 1-500 Hz, 2.5, 1.25 and 0.625 at 10-4000 Hz. A slower rate runs at its pace.
double LeastUpdateRate(float range);

// The Update Rate P(66) makes the pass at the frequency range P(6) longer than kLongestPassMs, so
// the pass runs held to it.
bool UpdatePassHeld(const ParamsArray& params);

// How a held Update Rate runs, for the operator: "its control loop is held to 2.4 s at this
// frequency range, as at a rate of 1.25".
std::string HeldUpdatePassText(const ParamsArray& params);

// A profile read whose Update Rate runs held at the profile's own frequency range: the rate is
// kept as written and its row listed with the pace it runs at.
void NoteUpdatePassHeld(ParamsArray& params, std::vector<SettingNotAsWritten>& taken);

// The handler of `tmrUpdate`: stores 10 into P(66) when it is 0, sets the timer's next
// interval, then runs `ControlTick`. A firing during the start-up, during a tick or a stop poll
// that is still running (a box of its own is open) or while a PauseAndHoldTicks lives takes only
// the stops behind a start's questions.
void OnUpdateTimer(RandomContext& ctx);

// The handler of the stop poll's timer, which fires every kOutsideStopPollMs whatever the update
// timer's interval: the stops from outside (PollRemoteStops), or, while the tick cannot run, those
// behind a start's questions as the update timer's own firing takes them.
void OnStopPollTimer(RandomContext& ctx);

// Pauses a running test with the drive at 0 (the first hold taken), then holds the update
// ticks while a command changes what a tick works on (the settings, the hardware, the control
// set-up) and may show boxes before it has finished: behind those boxes no tick runs on a
// change half made, and nothing supervises the shaker while the ticks stand. Holds nest.
class PauseAndHoldTicks {
 public:
  explicit PauseAndHoldTicks(RandomContext& ctx);
  ~PauseAndHoldTicks() { --ctx_.state.run.TickHolds; }
  PauseAndHoldTicks(const PauseAndHoldTicks&) = delete;
  PauseAndHoldTicks& operator=(const PauseAndHoldTicks&) = delete;

 private:
  RandomContext& ctx_;
};

// One step of the closed loop while a test runs; the drive level, derived levels, remote
// inputs, mailbox and status panel every time. A failure of one step is shown (once for a run
// of failing ticks) and the tick goes on with the next step.
void ControlTick(RandomContext& ctx);

}  // namespace qor8

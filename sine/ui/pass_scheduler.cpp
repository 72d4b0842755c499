#include "sine/ui/pass_scheduler.h"

#include <algorithm>
#include <exception>

#include "board/outside_stops.h"
#include "common/dialogs.h"
#include "common/ui/timer_behind_boxes.h"
#include "sine/engine/control_loop.h"

namespace qor8 {

PassScheduler::PassScheduler(SineContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PassScheduler::OnTimeout);
}

void PassScheduler::Start() { timer_.start(0); }

void PassScheduler::Stop() {
  stopped_ = true;
  timer_.stop();
}

void PassScheduler::OnTimeout() {
  if (stopped_) return;
  if (!PassHeld(ctx_) && waitingForPass_ && PassWaitMs(ctx_) > 0) {
    // Passes set far apart (a slow Update Rate): the stops from outside between them.
    RunArmedBehindBoxes(timer_, kOutsideStopPollMs, [&] { Guarded(PollStopsBetweenPasses); });
    if (!stopped_) Arm(PassWaitMs(ctx_));
    return;
  }
  // An operator's box or dialog leaves the loop running: the test stays supervised behind it. A
  // box a pass shows itself holds the loop, with the drive already at its minimum, and so does a
  // command that has begun to change what a pass works on; behind a command's hold the stops
  // from outside are still taken at the pass rate, and at least every kOutsideStopPollMs.
  const bool held = PassHeld(ctx_);
  // Armed before the pass as well: a box the pass shows (a start's questions) runs an event loop,
  // where the timeouts take the stops from outside until the pass goes on.
  RunArmedBehindBoxes(timer_, std::min(ctx_.state.loop.IntervalMs, kOutsideStopPollMs),
                      [&] { Guarded(held ? PollStopsWhileHeld : RunControlPass); });
  if (!stopped_) Arm(held ? ctx_.state.loop.IntervalMs : PassWaitMs(ctx_));
}

void PassScheduler::Arm(int ms) {
  waitingForPass_ = ms > kOutsideStopPollMs;
  timer_.start(std::min(ms, kOutsideStopPollMs));
}

void PassScheduler::Guarded(void (*step)(SineContext&)) {
  try {
    step(ctx_);
  } catch (const std::exception& error) {  // each step is guarded; this keeps the loop alive regardless
    ctx_.dialogs.MessageBox(error.what(), "Error!", Buttons::Ok, Icon::Warning);
  }
}

}  // namespace qor8

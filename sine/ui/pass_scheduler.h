#pragma once
// Paces the sine controller's loop: one single-shot timer, armed after each pass for what is
// left of the pass interval, so passes never overlap and every other event runs between them.

#include <QObject>
#include <QTimer>

#include "sine/engine/sine_context.h"

namespace qor8 {

class PassScheduler : public QObject {
  Q_OBJECT

 public:
  explicit PassScheduler(SineContext& ctx, QObject* parent = nullptr);

  // Arms the timer for the first pass, which runs as soon as the event loop is idle.
  void Start();
  // No pass runs after this: the program is ending.
  void Stop();
  const QTimer& Timer() const { return timer_; }

 public slots:
  // While a pass is under way (a box it shows runs its own event loop) or a command holds the
  // loop (the start-up among them), runs no pass and waits one interval more (behind a
  // command's hold, and behind a start's questions a pass shows, it polls the stops from
  // outside, PollStopsWhileHeld); otherwise runs one pass, also behind an operator's box, and
  // arms the timer for `PassWaitMs` (0 after an overrun: no catching up). A wait longer than
  // kOutsideStopPollMs is cut into waits of that length, each ending in a poll of the stops from
  // outside (PollStopsBetweenPasses) until the pass is due.
  void OnTimeout();

 private:
  // Arms the timer for `ms`, or for kOutsideStopPollMs when that is shorter.
  void Arm(int ms);
  // Runs a pass or a poll; an error that escapes it is shown and the loop goes on.
  void Guarded(void (*step)(SineContext&));

  SineContext& ctx_;
  QTimer timer_;
  bool stopped_ = false;
  bool waitingForPass_ = false;  // the timer was cut short: the pass is not yet due
};

}  // namespace qor8

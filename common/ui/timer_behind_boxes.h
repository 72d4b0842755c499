#pragma once
// A timer whose handler may show a box (a start it took from outside asks its questions there, a
// level it took brings its warnings). Qt fires no timer again while that timer's own timeout
// handler is on the stack, so such a box would silence it until the box closes, and with it the
// stops from outside that it polls. Armed anew before the handler runs, it is a new timer to Qt
// and fires behind the box as every other timer does; the handler, finding itself under way,
// then takes only the stops from outside.

#include <QTimer>

namespace qor8 {

// Arms `timer` anew for `ms`, then runs `handler`.
template <class Handler>
void RunArmedBehindBoxes(QTimer& timer, int ms, const Handler& handler) {
  timer.start(ms);
  handler();
}

// The same for a timer that keeps its own interval.
template <class Handler>
void RunArmedBehindBoxes(QTimer& timer, const Handler& handler) {
  RunArmedBehindBoxes(timer, timer.interval(), handler);
}

}  // namespace qor8

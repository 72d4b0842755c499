#pragma once
// Holds the control loop while a command changes what a pass works on (the hardware, the
// channel scales, the profile, the settings, the limits) and may show boxes before it has
// finished: behind those boxes no pass runs, and the shaker stands at its minimum drive.

#include "sine/engine/sine_context.h"

namespace qor8 {

// While any hold lives no pass runs and every drive send is the minimum. The first hold taken
// with the servo on sends the minimum at once; when the last one ends the servo starts again
// from the minimum with nothing measured, as after a far frequency step. Holds nest: the
// hardware start-up holds inside a profile load, which holds inside the program's start-up.
class LoopHold {
 public:
  explicit LoopHold(SineContext& ctx);
  ~LoopHold();
  LoopHold(const LoopHold&) = delete;
  LoopHold& operator=(const LoopHold&) = delete;

 private:
  SineContext& ctx_;
};

}  // namespace qor8

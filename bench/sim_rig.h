#pragma once
// The random controller's context on recording doubles and the two simulated cards, set to
// the heaviest load: 16 channels, 1600 lines, 10-4000 Hz, a 150 ms tick. Shared by the
// control-pass benchmark and the soak run.

#include "bench/sim_cards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"
#include "random/engine/testing/random_doubles.h"

namespace qor8::bench {

struct SimRig {
  SimRig() { UseTwoSimulatedCards(); }

  // 10-4000 Hz, the 150 ms tick (24000 / (16 x 10)), 1600 lines, 16 channels, the PCI card.
  void SetHeaviestLoad() {
    ctx.Params(6) = 4;
    ctx.Params(66) = 10;
    ctx.Params(68) = 3;
    ctx.Params(120) = 2;
    ctx.Params(65) = 1;
  }

  ScriptedDialogs dialogs;
  testing::RecordingRandomForms forms;
  FixedClock clock;
  testing::SeededRandom random;
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
};

}  // namespace qor8::bench

#pragma once
// Test support for the shock engine: a fixture with a whole context (scripted boxes, a clock
// the test moves, seeded chance, recorded window and display), run in a fresh working folder,
// optionally on the simulated card.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/testing/shock_doubles.h"

namespace qor8::testing {

// A millisecond counter that moves on by `step` ms at every read (0: stands still).
class SteppingClock : public FixedClock {
 public:
  std::uint32_t Milliseconds() const override { return now_ += step; }
  std::uint32_t step = 0;
  std::uint32_t reads() const { return now_ / (step ? step : 1); }

 private:
  mutable std::uint32_t now_ = 0;
};

// Pearson correlation of two equally long curves, and the largest absolute value of one.
double Correlation(const std::vector<double>& a, const std::vector<double>& b);
double Peak(const std::vector<double>& v);

// The three timers of the main window on a virtual millisecond clock: an enabled timer fires
// its tick every interval from when it was enabled or its interval last changed.
class ShockTimers {
 public:
  ShockTimers(ShockContext& ctx, RecordingShockForms& forms);
  // Notes timers the code under test started or changed just now.
  void Sync();
  // Runs the clock on by `ms`, firing every tick that falls due, in time order.
  void Advance(int ms);
  int now() const { return now_; }
  // When each pulse routine fired, as "time:item" (the Test Run item checked at the tick).
  std::vector<std::string> fired;

 private:
  struct Timer {
    const char* name;
    void (*tick)(ShockContext&);
    bool on = false;
    int interval = 0;
    long long due = 0;
  };
  ShockContext& ctx_;
  RecordingShockForms& forms_;
  Timer timers_[3];
  long long now_ = 0;
};

class ShockEngineTest : public ::testing::Test, public WorkFolder {
 protected:
  ShockEngineTest() { ctx.Attach(display); }

  // The driver calls of the log, without port-A writes and register lines.
  std::vector<std::string> Calls() const;
  // The routine names of those calls, in order.
  std::vector<std::string> Routines() const;

  // The simulated card's hook that keeps pulse blocks from completing.
  static void HoldBlocks(bool hold);
  // What the simulated card reads on port C from now on.
  static void SetPortC(int value);

  ScriptedDialogs dialogs;
  RecordingShockForms forms;
  SteppingClock clock;
  SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
  RecordingShockDisplay display{ctx};
};

}  // namespace qor8::testing

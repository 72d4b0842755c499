/*
 * Filters the simulated card's log, drives the engine's timer ticks on a virtual clock and
 * computes figures for comparing curves. ShockTimers keeps its own copy of each timer's state,
 * which Sync checks against the recording window. Advance calls Sync before it picks each tick, so
 * a timer that one tick starts, stops or changes is taken up before the next.
 */
#include "shock/engine/testing/shock_test_support.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "shock/engine/timer_ticks.h"

namespace qor8::testing {

std::vector<std::string> ShockEngineTest::Calls() const {
  std::vector<std::string> calls;
  for (const std::string& line : SimLog()) {
    const auto f = Fields(line);
    // Dropping lines without fields here lets Routines take the first field unchecked.
    if (f.empty() || f[0].rfind("REG", 0) == 0) continue;
    if (f[0] == "daqIOWrite" && f.size() > 3 && f[3] == "0") continue;
    calls.push_back(line);
  }
  return calls;
}

std::vector<std::string> ShockEngineTest::Routines() const {
  std::vector<std::string> routines;
  for (const std::string& line : Calls()) routines.push_back(Fields(line)[0]);
  return routines;
}

void ShockEngineTest::HoldBlocks(bool hold) { HoldSimulatedBlocks(hold); }

void ShockEngineTest::SetPortC(int value) {
  // Opening a library that is already loaded yields the same instance, so the value reaches its
  // other users in the process.
  void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* setPortC = reinterpret_cast<void (*)(int)>(dlsym(library, "daqxSimSetPortC"));
  ASSERT_NE(setPortC, nullptr);
  setPortC(value);
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  // Both curves need the same length, since a's size bounds the index into b; empty ones give not
  // a number.
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= a.size();
  mb /= b.size();
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

double Peak(const std::vector<double>& v) {
  double peak = 0;
  for (double x : v) peak = std::max(peak, std::fabs(x));
  return peak;
}

ShockTimers::ShockTimers(ShockContext& ctx, RecordingShockForms& forms)
    : ctx_(ctx), forms_(forms),
      timers_{{"tmrTimer1", SettlingTick}, {"tmrTimer2", RepetitionTick}, {"tmrTimer3", PollTick}} {
  Sync();
}

void ShockTimers::Sync() {
  for (Timer& t : timers_) {
    const bool on = forms_.TimerEnabled(t.name);
    const int interval = forms_.TimerInterval(t.name);
    // An unchanged timer keeps its due time. Enabled at 0 with 1000 ms it is due at 1000; changed
    // to 500 at time 300, it is due at 800.
    if (on && (!t.on || interval != t.interval)) t.due = now_ + interval;
    t.on = on;
    t.interval = interval;
  }
}

void ShockTimers::Advance(int ms) {
  const long long end = now_ + ms;
  for (;;) {
    Sync();
    Timer* next = nullptr;
    for (Timer& t : timers_) {
      // The strict comparison gives a tie to the timer listed first.
      if (t.on && t.due <= end && (!next || t.due < next->due)) next = &t;
    }
    if (!next) break;
    now_ = next->due;
    next->due = now_ + next->interval;
    if (next == &timers_[1]) {
      // The marks are read before the tick, which may change them; with both checked, one tick
      // logs two entries.
      for (int k = 1; k <= 2; ++k) {
        if (forms_.Checked(kRunItems[k])) fired.push_back(std::to_string(now_) + ":" + std::string(kRunItems[k]));
      }
    }
    next->tick(ctx_);
    // The interval the tick set counts from now.
    next->interval = forms_.TimerInterval(next->name);
    next->due = now_ + next->interval;
  }
  now_ = end;
}

}  // namespace qor8::testing

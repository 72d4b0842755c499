#pragma once
// Driver calls that a seeded sequence test makes fail on the simulated card: one routine, drawn
// from the test's own table, failing at one to three of its calls (DAQX_SIM_FAIL).

#include <algorithm>
#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace qor8::testing {

// A routine a sequence may see fail, with the highest call number worth failing (about how
// often the routine is called in a sequence) and the least distance between two failures.
struct FailingRoutine {
  const char* name;
  int lastCall;
  int spacing;
};

// One routine failing at some of its calls.
struct Injection {
  std::string routine;
  std::vector<int> calls;

  std::string FailSetting() const {
    std::string text;
    for (const int call : calls) text += (text.empty() ? "" : ",") + routine + ":7:" + std::to_string(call);
    return text;
  }
  bool Fails(int call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// One routine of `routines` failing at one to three of its calls.
inline Injection RandomInjection(std::mt19937& rng, std::span<const FailingRoutine> routines) {
  const FailingRoutine& r = routines[std::uniform_int_distribution<std::size_t>(0, routines.size() - 1)(rng)];
  Injection injection{r.name, {}};
  const int count = std::uniform_int_distribution<int>(1, 3)(rng);
  int call = 0;
  for (int i = 0; i < count; ++i) {
    call += std::uniform_int_distribution<int>(i == 0 ? 1 : r.spacing, std::max(r.lastCall / count, r.spacing))(rng);
    injection.calls.push_back(call);
  }
  return injection;
}

}  // namespace qor8::testing

#pragma once
// Driver failures injected into the simulated card for the seeded sequence tests: one routine
// failing at one to three of its calls, and a watch over the card's log that tells whether card
// 0's input is armed and which drive words were latched while it was not.

#include <algorithm>
#include <map>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace qor8::testing {

// A driver routine a sequence may see fail, with the highest call number worth failing (about
// how often the routine is called in a sequence) and the least distance between two failures.
struct FailingRoutine {
  const char* name;
  int lastCall;
  int spacing;
};

// One routine failing at one to three of its calls.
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

// One of `routines`, failing at one to three calls.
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

// The card as its log shows it: whether card 0's input is armed (an arm or disarm that the
// injection failed changes nothing), and the drive words latched while it was not.
struct CardWatch {
  const Injection& injection;
  std::map<std::string, int> calls;
  bool armed = false;
  int lastDrive = 0;
  std::string wrong;

  void Line(const std::string& line) {
    std::istringstream fields(line);
    std::string routine;
    int card = -1;
    fields >> routine >> card;
    if (routine == "REG24") {
      int low = 0, high = 0;
      fields >> low >> high;
      if (card != 0) return;
      lastDrive = std::max(low, high);  // the random and shock drive, or the sine amplitude
      if (card == 0 && lastDrive > 0 && !armed) wrong += "drive word " + std::to_string(lastDrive) + " on an unarmed input; ";
      return;
    }
    const int call = ++calls[routine];
    if (routine != injection.routine || !injection.Fails(call)) {
      if (routine == "daqAdcArm" && card == 0) armed = true;
      if (routine == "daqAdcDisarm" && card == 0) armed = false;
    }
  }
};

}  // namespace qor8::testing

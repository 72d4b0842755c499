#pragma once
// The round trip every profile a program writes must make: every setting a menu or prompt can
// set, at each end of what it accepts (and an answer past that end, which the prompt must refuse
// unless a load takes it as written), saved with the program's own Save and opened again with its
// own Open, comes back with no box and the same values.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8::testing {

struct MenuSetting {
  const char* name;
  std::function<void()> low;   // the low end of what the menu or prompt accepts
  std::function<void()> high;  // the high end
};

// The actions of a round-trip table over a program's menu handlers.
template <class Context>
struct MenuActions {
  Context& ctx;
  ScriptedDialogs& dialogs;

  // A prompt answered once with each answer in turn.
  std::function<void()> Ask(void (*handler)(Context&), std::initializer_list<const char*> answers) const {
    return [this, handler, list = std::vector<std::string>(answers.begin(), answers.end())] {
      for (const std::string& answer : list) dialogs.QueueInput(answer), handler(ctx);
    };
  }
  // A channel's prompt, for each of the 16 channels (index 0 to 15), answered as Ask does.
  std::function<void()> EveryChannel(void (*handler)(Context&, int), std::initializer_list<const char*> answers) const {
    return [this, handler, list = std::vector<std::string>(answers.begin(), answers.end())] {
      for (int k = 0; k < 16; ++k) {
        for (const std::string& answer : list) dialogs.QueueInput(answer), handler(ctx, k);
      }
    };
  }
  // A menu item with its argument.
  template <class Handler, class Argument>
  std::function<void()> With(Handler handler, Argument argument) const {
    return [this, handler, argument] { handler(ctx, argument); };
  }
  // The 16 check items `prefix`(0 to 15), each clicked until it holds `on` (twice where it holds
  // it already, so the menu writes every row itself).
  std::function<void()> AllMarks(void (*handler)(Context&, int), const char* prefix, bool on) const {
    return [this, handler, prefix, on] {
      for (int k = 0; k < 16; ++k) {
        if (ctx.forms.Checked(std::string(prefix) + "(" + std::to_string(k) + ")") == on) handler(ctx, k);
        handler(ctx, k);
      }
    };
  }
};

// Two actions one after the other.
inline std::function<void()> Both(std::function<void()> first, std::function<void()> second) {
  return [first, second] { first(), second(); };
}

// For each end: every setting of `table` set to it, then `save` to a file of its own, the rows 1 to
// 200 cleared, `open` of that file. Every row comes back as saved, except the rows `rewrittenByOpen` (rows the program
// itself sets on every open), and neither the save nor the open shows a box.
inline void ExpectRoundTrip(const std::vector<MenuSetting>& table, ScriptedDialogs& dialogs, ParamsArray& params,
                            const std::function<void(const std::string&)>& save,
                            const std::function<void(const std::string&)>& open,
                            std::initializer_list<int> rewrittenByOpen = {}) {
  for (const bool high : {false, true}) {
    const char* end = high ? "high end" : "low end";
    for (const MenuSetting& s : table) (high ? s.high : s.low)();
    dialogs.messages.clear();
    const ParamsArray saved = params;
    const std::string file = high ? "round_trip_high.prf" : "round_trip_low.prf";
    save(file);
    for (int row = 1; row <= 200; ++row) params(row) = 0;
    open(file);
    for (const auto& m : dialogs.messages) ADD_FAILURE() << end << ": box \"" << m.title << "\": " << m.text;
    for (int row = 1; row <= 200; ++row) {
      if (std::find(rewrittenByOpen.begin(), rewrittenByOpen.end(), row) != rewrittenByOpen.end()) continue;
      EXPECT_EQ(params(row), saved(row)) << end << ", row " << row;
    }
  }
}

}  // namespace qor8::testing

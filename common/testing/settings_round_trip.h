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

// Two actions one after the other.
inline std::function<void()> Both(std::function<void()> first, std::function<void()> second) {
  return [first, second] { first(), second(); };
}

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
  // The system limit prompts (displacement, velocity, acceleration), each at the ends of what it
  // takes: just above 1 (1 itself refused), and the greatest single.
  MenuSetting SystemLimits(std::initializer_list<void (*)(Context&)> prompts) const {
    const std::vector<void (*)(Context&)> list(prompts);
    const auto each = [this, list](std::initializer_list<const char*> answers) {
      std::function<void()> all = [] {};
      for (void (*prompt)(Context&) : list) all = Both(all, Ask(prompt, answers));
      return all;
    };
    return {"system limits", each({"1", "1.0000001"}), each({"3.4e38"})};
  }
  // A File menu command given `file` at its file dialog.
  std::function<void(const std::string&)> OnFile(void (*handler)(Context&)) const {
    return [this, handler](const std::string& file) { dialogs.QueueFileName(file), handler(ctx); };
  }
  // The units the prompts take, first in a table: Metric at the low end, English at the high end.
  MenuSetting UnitsFirst(void (*units)(Context&, int)) const {
    return {"units the prompts take", With(units, 1), With(units, 0)};
  }
  // The units changed last, after the limits and levels they convert: Metric to English to
  // Hybrid takes every system limit set just above 1 below 1 (0.102 g, 0.999998 mm and cm/s) and
  // a least acceleration of 0.5 m/s^2 to 0.051 g; English to Metric takes the greatest limits
  // past the greatest single.
  MenuSetting UnitsLast(void (*units)(Context&, int)) const {
    return {"units last", Both(With(units, 0), With(units, 2)), With(units, 1)};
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

// For each end: every setting of `table` set to it, then `save` to a file of its own, the rows 1 to
// 200 cleared, `open` of that file. Every row comes back as saved, except the rows `rewrittenByOpen` (rows the program
// itself sets on every open), and neither the save nor the open shows a box but the `warnings`
// the open may give of what the ends set (a test level beyond system limits set at their least).
inline void ExpectRoundTrip(const std::vector<MenuSetting>& table, ScriptedDialogs& dialogs, ParamsArray& params,
                            const std::function<void(const std::string&)>& save,
                            const std::function<void(const std::string&)>& open,
                            std::initializer_list<int> rewrittenByOpen = {},
                            std::initializer_list<std::string> warnings = {}) {
  for (const bool high : {false, true}) {
    const char* end = high ? "high end" : "low end";
    for (const MenuSetting& s : table) (high ? s.high : s.low)();
    dialogs.messages.clear();
    const ParamsArray saved = params;
    const std::string file = high ? "round_trip_high.prf" : "round_trip_low.prf";
    save(file);
    for (int row = 1; row <= 200; ++row) params(row) = 0;
    open(file);
    for (const auto& m : dialogs.messages) {
      if (std::find(warnings.begin(), warnings.end(), m.text) != warnings.end()) continue;
      ADD_FAILURE() << end << ": box \"" << m.title << "\": " << m.text;
    }
    for (int row = 1; row <= 200; ++row) {
      if (std::find(rewrittenByOpen.begin(), rewrittenByOpen.end(), row) != rewrittenByOpen.end()) continue;
      EXPECT_EQ(params(row), saved(row)) << end << ", row " << row;
    }
  }
}

}  // namespace qor8::testing

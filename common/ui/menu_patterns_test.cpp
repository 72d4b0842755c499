#include "common/ui/menu_patterns.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/testing/scripted_dialogs.h"
#include "common/ui/system_commands.h"

namespace qor8 {
namespace {

constexpr const char* kCommaReason = "The entry is not a number: numbers are typed with a decimal point and no comma; ";

// A value typed with a decimal comma (as the Reversed separators show numbers) is not taken, and
// one box says why and what stays; any other answer without a number keeps the prompt's own way
// (its words where it has them, else none), and an empty answer or Cancel ends it silently.
TEST(MenuPatternsTest, AnAnswerWithADecimalCommaIsRefusedInOneLine) {
  struct Prompt {
    const char* name;
    std::function<void(ScriptedDialogs&, float&)> ask;
    float present;
    const char* title;
    const char* stays;
  };
  const Prompt prompts[] = {
      {"Max. Acceleration",
       [](ScriptedDialogs& d, float& v) {
         SystemLimitCommand(d, 0, {" Setup Maximum Acceleration Limit", " Enter G-peak", " Enter M/Sec^2"}, v);
       },
       50, " Setup Maximum Acceleration Limit", "nothing was changed."},
      {"Sensitivity", [](ScriptedDialogs& d, float& v) { SensitivityCommand(d, 3, v); }, 100, "Setup Inputs",
       "Channel #3 Sensitivity stays 100 MV/G."},
      {"Card address", [](ScriptedDialogs& d, float& v) { CardAddressCommand(d, false, "Setup", v); }, 0, "Setup",
       "nothing was changed."},
  };
  struct Answer {
    std::optional<std::string> typed;
    bool comma;
  };
  for (const Prompt& p : prompts) {
    for (const Answer& a : {Answer{"500,5", true}, Answer{"1,000.5", true}, Answer{"abc", false},
                            Answer{"", false}, Answer{std::nullopt, false}}) {
      SCOPED_TRACE(std::string(p.name) + " " + a.typed.value_or("(cancel)"));
      ScriptedDialogs dialogs;
      dialogs.QueueInput(a.typed);
      float value = p.present;
      p.ask(dialogs, value);
      EXPECT_EQ(value, p.present);
      const bool ownWords = a.typed == "abc" && std::string(p.name) == "Sensitivity";
      if (!a.comma && !ownWords) {
        EXPECT_TRUE(dialogs.messages.empty());
        continue;
      }
      ASSERT_EQ(dialogs.messages.size(), 1u);
      const std::string why = a.comma ? kCommaReason : "The entry is not a number; ";
      EXPECT_EQ(dialogs.messages[0].text, why + p.stays);
      EXPECT_EQ(dialogs.messages[0].title, p.title);
    }
  }
}

}  // namespace
}  // namespace qor8

#include "sine/ui/sweep_setup_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/checked.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

using Lines = std::vector<std::string>;

class SweepSetupMenuTest : public testing::SineEngineTest {
 protected:
  SweepSetupMenuTest() {
    SetDefaultParameters(ctx);
    ctx.Params(kSineLowerLimit) = 5;
    ctx.Params(kSineUpperLimit) = 2000;
    ctx.state.profile.BreakpointFreq(1) = 5;
    ctx.state.profile.ProfileEndFrequency = 5000;
  }

  // The boxes shown, as "title: text".
  Lines Boxes() const {
    Lines boxes;
    for (const auto& m : dialogs.messages) boxes.push_back(m.title + ": " + m.text);
    return boxes;
  }
};

TEST_F(SweepSetupMenuTest, PromptsRefuseWarnAndStoreByTheirBounds) {
  SineContext& c = ctx;
  struct Case {
    const char* name;
    std::function<void()> click;
    std::function<float&()> target;
    const char* typed;
    float stored;  // the value afterwards (the start value 7 when refused)
    Lines boxes;
  };
  const std::string refuse = "Out Of Bounds: ";
  const Case cases[] = {
      {"LL 0.5", [&] { SweepLowerLimitClick(c); }, [&]() -> float& { return c.Params(1); }, "0.5", 7,
       {refuse + "The Number must be 1.0 or greater.",
        "CAUTION: WARNING the number is less than the first point in the profile."}},
      {"LL 2", [&] { SweepLowerLimitClick(c); }, [&]() -> float& { return c.Params(1); }, "2", 2,
       {"CAUTION: WARNING the number is less than the first point in the profile."}},
      {"UL 12000", [&] { SweepUpperLimitClick(c); }, [&]() -> float& { return c.Params(2); }, "12000", 7,
       {refuse + "The Number must be less than or equal to 10,000.",
        "CAUTION: WARNING: the Upper Limit is greater than the last point in the profile."}},
      {"UL 8000", [&] { SweepUpperLimitClick(c); }, [&]() -> float& { return c.Params(2); }, "8000", 8000,
       {"CAUTION: WARNING: the Upper Limit is greater than the last point in the profile."}},
      // Each limit is held to the band the other one's prompt keeps, 1 to 10,000 Hz.
      {"LL 20000", [&] { SweepLowerLimitClick(c); }, [&]() -> float& { return c.Params(1); }, "20000", 7,
       {refuse + "The Number must be less than or equal to 10,000."}},
      {"UL 0.5", [&] { SweepUpperLimitClick(c); }, [&]() -> float& { return c.Params(2); }, "0.5", 7,
       {refuse + "The Number must be 1.0 or greater."}},
      // A limit never reaches the other one: the sweep would end at once.
      {"LL 2000", [&] { SweepLowerLimitClick(c); }, [&]() -> float& { return c.Params(1); }, "2000", 7,
       {refuse + "The Number must be less than the Upper Limit"}},
      {"LL 1999", [&] { SweepLowerLimitClick(c); }, [&]() -> float& { return c.Params(1); }, "1999", 1999, {}},
      {"UL 4", [&] { SweepUpperLimitClick(c); }, [&]() -> float& { return c.Params(2); }, "4", 7,
       {refuse + "The Number must be greater than the Lower Limit"}},
      {"UL cancelled", [&] { SweepUpperLimitClick(c); }, [&]() -> float& { return c.Params(2); }, "", 7, {}},
      {"sweeps 0", [&] { SweepCountClick(c); }, [&]() -> float& { return c.Params(5); }, "0", 7, {}},
      {"rate 0.005", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "0.005", 7, {}},
      {"rate 0.5", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "0.5", 0.5f, {}},
      // Beyond what the passes follow (30 octaves a minute at ten a second) the rate is taken as
      // typed: the sweep's step is held as it runs.
      {"rate 30.5", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "30.5", 30.5f, {}},
      {"rate 1E30", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "1E30", 1e30f, {}},
      {"dwell active 11", [&] { SweepDwellActiveClick(c); }, [&]() -> float& { return c.Params(110); }, "11", 7,
       {refuse + "The Number must be between 0 and 10"}},
      {"dwell active -1", [&] { SweepDwellActiveClick(c); }, [&]() -> float& { return c.Params(110); }, "-1", 7, {}},
      {"dwell freq 200", [&] { SweepDwellFrequencyClick(c, 2); },
       [&]() -> float& { return c.state.profile.BreakpointFreq(103); }, "200", 200, {}},
      {"dwell freq 2500", [&] { SweepDwellFrequencyClick(c, 2); },
       [&]() -> float& { return c.state.profile.BreakpointFreq(103); }, "2500", 7,
       {refuse + "The Number must be less than the Upper Limit"}},
      {"dwell freq 5", [&] { SweepDwellFrequencyClick(c, 2); },
       [&]() -> float& { return c.state.profile.BreakpointFreq(103); }, "5", 7,
       {refuse + "The Number must be greater than the Lower Limit"}},
      {"dwell time 0.001", [&] { SweepDwellTimeClick(c, 0); },
       [&]() -> float& { return c.state.profile.BreakpointKind(101); }, "0.001", 7,
       {refuse + "The Number must be 0.01 seconds or greater"}},
      {"dwell time 0.01", [&] { SweepDwellTimeClick(c, 0); },
       [&]() -> float& { return c.state.profile.BreakpointKind(101); }, "0.01", 0.01f, {}},
      {"resonance LL 5", [&] { SweepResonanceLowerClick(c); }, [&]() -> float& { return c.Params(88); }, "5", 7,
       {refuse + "The Number must be 10 or greater."}},
      {"resonance LL 10", [&] { SweepResonanceLowerClick(c); }, [&]() -> float& { return c.Params(88); }, "10", 10, {}},
      {"resonance UL 4000", [&] { SweepResonanceUpperClick(c); }, [&]() -> float& { return c.Params(89); }, "4000",
       4000, {}},
  };
  for (const Case& k : cases) {
    dialogs.messages.clear();
    c.Params(kSineLowerLimit) = 5;
    c.Params(kSineUpperLimit) = 2000;
    k.target() = 7;
    dialogs.QueueInput(k.typed[0] ? std::optional<std::string>(k.typed) : std::nullopt);
    k.click();
    EXPECT_EQ(k.target(), k.stored) << k.name;
    EXPECT_EQ(Boxes(), k.boxes) << k.name;
  }
}

TEST_F(SweepSetupMenuTest, DwellPromptsCarryTheirNumberAndDefault) {
  ctx.state.profile.BreakpointFreq(110) = 321;
  SweepDwellFrequencyClick(ctx, 9);
  ASSERT_EQ(dialogs.inputBoxes.size(), 1u);
  EXPECT_EQ(dialogs.inputBoxes[0].prompt, "Enter Dwell Point #10 Frequency between the Lower & Upper Limits");
  EXPECT_EQ(dialogs.inputBoxes[0].title, "Dwell Frequency Setup");
  EXPECT_EQ(dialogs.inputBoxes[0].defaultText, "321");
  dialogs.QueueInput("3");
  SweepDwellActiveClick(ctx);
  EXPECT_EQ(ctx.Params(110), 3.0f);
  EXPECT_EQ(view.Count("ShowSettingsInMenus"), 1);
}

TEST_F(SweepSetupMenuTest, EnterTimeConvertsToARate) {
  struct Case {
    float type, lower, upper, rate;
    const char* typed;
    const char* shown;
    float stored;
    std::size_t boxes;  // "Out Of Bounds" boxes that say why the rate stays
  };
  const Case cases[] = {
      {1, 5, 5000, 1, "10", "9.967891", 0.9967891f, 0},  // log: 1.443 ln(1000) / 10 octaves per minute
      {2, 5, 2005, 10, "100", "200", 20, 0},             // linear: 2000 Hz / 100 s
      {1, 0, 5000, 1, "10", "0", 1, 0},                  // no lower limit: 0 shown, nothing stored
      {2, 5, 2005, 10, "0.05", "200", 10, 1},            // a time under 0.1 is refused
      {2, 5, 6, 10, "1000", "0.1", 10, 1},               // a rate under 0.01 is refused
      {1, 5, 5000, 1, "0.2", "9.967891", 49.83945f, 0},  // beyond what the passes follow: taken
  };
  for (const Case& c : cases) {
    dialogs.inputBoxes.clear();
    dialogs.messages.clear();
    ctx.Params(3) = c.type;
    ctx.Params(1) = c.lower;
    ctx.Params(2) = c.upper;
    ctx.Params(4) = c.rate;
    dialogs.QueueInput(c.typed);
    SweepTimeClick(ctx);
    EXPECT_EQ(dialogs.inputBoxes.at(0).defaultText, c.shown) << c.typed;
    EXPECT_NEAR(ctx.Params(4), c.stored, 1e-5) << c.typed;
    EXPECT_EQ(dialogs.messages.size(), c.boxes) << c.typed;
  }
  ctx.Params(3) = 3;
  dialogs.QueueInput("2.5");
  SweepTimeClick(ctx);
  EXPECT_EQ(ctx.Params(7), 2.5f);
}

// A rate the passes do not follow at the loop's pace (beyond 30 octaves a minute, or a linear
// rate above 0.0353 of the lower limit a pass) is taken as typed, and a change of the lower limit
// or the type leaves the rate in force as it is: the sweep's step is held where it runs. Limits
// 20 to 2000 Hz, ten passes a second.
TEST_F(SweepSetupMenuTest, ARateIsTakenAsTypedWhateverThePassesFollow) {
  SineContext& c = ctx;
  struct Case {
    const char* name;
    std::vector<std::function<void()>> clicks;
    float type, lower, rate;  // the type, lower limit and rate in force before
    std::vector<const char*> typed;
    float rateAfter;
  };
  const auto rate = [&] { SweepRateClick(c); };
  const auto time = [&] { SweepTimeClick(c); };
  const auto lower = [&] { SweepLowerLimitClick(c); };
  const auto linear = [&] { SweepTypeClick(c, 2); };
  const auto log = [&] { SweepTypeClick(c, 1); };
  const Case cases[] = {
      {"linear rate", {rate}, 2, 20, 1, {"1000"}, 1000},
      {"linear time", {time}, 2, 20, 1, {"10"}, 198},
      {"log time", {time}, 1, 20, 1, {"0.1"}, CSng(1.443 * std::log(100.0) / 0.1)},
      {"lower limit down", {lower}, 2, 20, 7, {"5"}, 7},
      {"to linear", {linear}, 1, 20, 25, {}, 25},
      // 13.29 octaves a minute through Linear and back: the rate never changes its figure.
      {"through linear and back", {linear, log}, 1, 20, 13.29f, {}, 13.29f},
  };
  for (const Case& k : cases) {
    dialogs.messages.clear();
    c.Params(3) = k.type;
    c.Params(kSineLowerLimit) = k.lower;
    c.Params(kSineUpperLimit) = 2000;
    c.state.profile.BreakpointFreq(1) = 1;  // no warning of its own
    c.Params(4) = k.rate;
    for (const char* typed : k.typed) dialogs.QueueInput(typed);
    for (const auto& click : k.clicks) click();
    EXPECT_EQ(c.Params(4), k.rateAfter) << k.name;
    EXPECT_EQ(Boxes(), Lines{}) << k.name;
  }
}

TEST_F(SweepSetupMenuTest, ChoiceItemsSetTheirCodeAndMarks) {
  SweepTypeClick(ctx, 2);
  EXPECT_EQ(ctx.Params(3), 2.0f);
  EXPECT_TRUE(view.Checked("mnuSweepTypeLinear"));
  EXPECT_FALSE(view.Checked("mnuSweepTypeLog"));
  SweepServoRateClick(ctx, 3);
  EXPECT_EQ(ctx.Params(6), 3.0f);
  EXPECT_TRUE(view.Checked("mnuSweepServoRateFast"));
  SweepResonanceEnabledClick(ctx);
  EXPECT_EQ(ctx.Params(90), view.Checked("mnuSweepResonanceEnabled") ? 1.0f : 0.0f);
  SweepResonanceEnabledClick(ctx);
  EXPECT_EQ(ctx.Params(90), view.Checked("mnuSweepResonanceEnabled") ? 1.0f : 0.0f);
}

}  // namespace
}  // namespace qor8

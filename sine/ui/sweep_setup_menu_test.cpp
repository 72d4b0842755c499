#include "sine/ui/sweep_setup_menu.h"

#include <gtest/gtest.h>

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
  const std::string tooFast =
      refuse + "The servo follows a sweep of at most 30 Octaves/minute at this loop pace; the rate stays as it was.";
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
      // A logarithmic sweep the servo follows at ten passes a second: at most 30 octaves a minute.
      {"rate 30", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "30", 30, {}},
      {"rate 30.5", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "30.5", 7, {tooFast}},
      {"rate 1E30", [&] { SweepRateClick(c); }, [&]() -> float& { return c.Params(4); }, "1E30", 7, {tooFast}},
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
      {2, 100, 2100, 10, "100", "200", 20, 0},           // linear: 2000 Hz / 100 s
      {1, 0, 5000, 1, "10", "0", 1, 0},                  // no lower limit: 0 shown, nothing stored
      {2, 5, 2005, 10, "0.05", "200", 10, 1},            // a time under 0.1 is refused
      {2, 5, 6, 10, "1000", "0.1", 10, 1},               // a rate under 0.01 is refused
      {1, 5, 5000, 1, "0.2", "9.967891", 1, 1},          // 49.8 octaves a minute outrun the servo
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

// A continuous sweep's rate is bounded by the step the passes follow at the loop's pace, 0.05
// octave a pass: for a linear sweep, at its lower limit (about 0.0353 of it a pass). The rate
// prompts refuse a faster rate, saying the greatest; a change of the lower limit or of the type
// that leaves the rate in force beyond it holds the rate there and says so. The figures said are
// themselves taken. Limits 20 to 2000 Hz, ten passes a second, unless the row says otherwise.
TEST_F(SweepSetupMenuTest, AContinuousRateIsBoundedByWhatThePassesFollow) {
  SineContext& c = ctx;
  struct Case {
    const char* name;
    std::function<void()> click;
    float type, lower, rate;  // the type, lower limit and rate in force before
    const char* typed;
    float rateAfter;
    Lines boxes;
    float pace = 10;  // passes a second
  };
  const auto rate = [&] { SweepRateClick(c); };
  const auto time = [&] { SweepTimeClick(c); };
  const auto lower = [&] { SweepLowerLimitClick(c); };
  const auto linear = [&] { SweepTypeClick(c, 2); };
  const auto log = [&] { SweepTypeClick(c, 1); };
  const auto mil = [&] { SweepTypeClick(c, 3); };
  const std::string at20 = "The servo follows a linear sweep of at most 7.052 Hertz/second from a Lower Limit of 20 Hz "
                           "at this loop pace";
  const std::string refused = "Out Of Bounds: " + at20 + "; the rate stays as it was.";
  const Case cases[] = {
      {"least", rate, 2, 20, 1, "0.01", 0.01f, {}},
      {"below the least", rate, 2, 20, 1, "0.005", 1, {}},
      {"greatest", rate, 2, 20, 1, "7.052", 7.052f, {}},
      {"above the greatest", rate, 2, 20, 1, "7.053", 1, {refused}},
      {"a thousand", rate, 2, 20, 1, "1000", 1, {refused}},
      {"a thousand, lower 200", rate, 2, 200, 1, "1000", 1,
       {"Out Of Bounds: The servo follows a linear sweep of at most 70.52 Hertz/second from a Lower Limit of 200 Hz "
        "at this loop pace; the rate stays as it was."}},
      {"greatest at a hundred passes", rate, 2, 20, 1, "70.52", 70.52f, {}, 100},
      {"greatest at one pass", rate, 2, 1, 0.02f, "0.03526", 0.03526f, {}, 1},
      {"staircase step", rate, 3, 20, 1, "1000", 1000, {}},
      {"time of the greatest", time, 2, 20, 1, "280.8", CSng(1980 / 280.8), {}},
      {"time too short", time, 2, 20, 1, "280", 1,
       {refused + " A sweep up or down takes at least 280.8 seconds."}},
      {"log time too short", time, 1, 20, 1, "0.2", 1,
       {"Out Of Bounds: The servo follows a sweep of at most 30 Octaves/minute at this loop pace; the rate stays as "
        "it was. A sweep up or down takes at least 0.2216 minutes."}},
      {"lower limit kept runnable", lower, 2, 20, 7, "100", 7, {}},
      {"lower limit down holds the rate", lower, 2, 20, 7, "5", 1.763f,
       {"CAUTION: The servo follows a linear sweep of at most 1.763 Hertz/second from a Lower Limit of 5 Hz at this "
        "loop pace: the sweep rate is held from 7 to 1.763 Hertz/second."}},
      {"to linear, runnable", linear, 1, 20, 3, nullptr, 3, {}},
      {"to linear from a log rate", linear, 1, 20, 25, nullptr, 7.052f,
       {"CAUTION: " + at20 + ": the sweep rate is held from 25 to 7.052 Hertz/second."}},
      {"to linear from a step", linear, 3, 20, 50, nullptr, 7.052f,
       {"CAUTION: " + at20 + ": the sweep rate is held from 50 to 7.052 Hertz/second."}},
      {"to log from a linear rate", log, 2, 200, 50, nullptr, 30,
       {"CAUTION: The servo follows a sweep of at most 30 Octaves/minute at this loop pace: the sweep rate is held "
        "from 50 to 30 Octaves/minute."}},
      {"to the staircase", mil, 2, 20, 7, nullptr, 7, {}},
  };
  for (const Case& k : cases) {
    dialogs.messages.clear();
    c.Params(3) = k.type;
    c.Params(kSineLowerLimit) = k.lower;
    c.Params(kSineUpperLimit) = 2000;
    c.Params(kSinePassRate) = k.pace;
    c.state.profile.BreakpointFreq(1) = 1;  // no warning of its own
    c.Params(4) = k.rate;
    if (k.typed != nullptr) dialogs.QueueInput(k.typed);
    k.click();
    EXPECT_EQ(c.Params(4), k.rateAfter) << k.name;
    EXPECT_EQ(Boxes(), k.boxes) << k.name;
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

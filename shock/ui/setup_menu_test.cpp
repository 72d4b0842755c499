/*
 * Drives the Setup menu handlers with queued dialog answers and checks the boxes shown, the
 * parameters stored, the menu marks and the board's sample rate. A fixture loads default
 * parameters in demo mode, and a table of cases runs the two duration prompts through their
 * limits. Further tests cover the tie between duration and rate in both directions, the amplitude
 * and compensation prompts, and which items clear an equalization. Answers are queued before the
 * click that consumes them, and recorded messages pile up within a test until it clears them.
 */
#include "shock/ui/setup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/number_format.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_settings.h"
#include "common/testing/case_names.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using testing::PrintTo;

constexpr const char* kOutOfBounds = " Out Of Bounds";
// The texts are written out here because the handlers' own constants are local to setup_menu.cpp.
// They are compared character for character, so a change of wording there must be repeated here.
const std::string kRange100 = " The Number must be between 0.5 and 100.";
const std::string kRange1000 = " The Number must be between 5 and 1000.";
const std::string kLongTime =
    " Long duration pulses require Sampling Rates of 2.56 Khz or less; the rate has been "
    "changed. Slower repition tates may also be required.";
// Same opening as the time prompt's note, but the frequency prompt appends its own closing
// sentence.
const std::string kLongFreq =
    " Long duration pulses require Sampling Rates of 2.56 Khz or less; the rate has been "
    "changed.Lower Repetition Rates may also be required.";
const std::string kShort =
    " Short duration pulses require Sampling Rates of 10.24 Khz; the rate has been changed.";
const std::string kBelowOne = " System performance is not specified below 1 msec.";
const std::string kLowFreq =
    " Shaker system low-frequency performance may affect test results above 20 msec.";

class SetupMenuTest : public testing::ShockEngineTest {
 protected:
  // The limits are raised after the defaults are loaded, so that the 1e30 values are the ones in
  // force.
  SetupMenuTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    // No system limit in the way: the warnings of a level taken are not what these tests show.
    for (const int limit : {kParamMaxDisplacement, kParamMaxVelocity, kParamMaxAcceleration}) ctx.Params(limit) = 1e30f;
  }
  // Gives the texts alone, in the order shown, so a whole sequence of boxes can be compared in one
  // expectation.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : dialogs.messages) texts.push_back(m.text);
    return texts;
  }
};

// One answer to a duration prompt and what must follow from it. The messages are listed in the
// order the handler shows them.
struct DurationCase {
  const char* name;
  bool asFrequency;
  const char* answer;
  std::vector<std::string> messages;
  // Zero can serve as the mark for a refusal because no duration below 0.5 ms is ever stored.
  float storedMs;  // 0: nothing stored
  float rateCode;
};

class DurationPromptTest : public SetupMenuTest,
                           public ::testing::WithParamInterface<DurationCase> {};

TEST_P(DurationPromptTest, ShowsItsMessagesInOrderAndStoresOnlyInRange) {
  const DurationCase& c = GetParam();
  // The starting values tell a refusal from a store: no case stores 11 ms, and no case that stores
  // a duration ends at rate code 3.
  ctx.Params(kParamDurationMs) = 11;
  ctx.Params(kParamRateCode) = 3;
  dialogs.QueueInput(c.answer);
  if (c.asFrequency) {
    ShockDurationFreqClick(ctx);
  } else {
    ShockDurationTimeClick(ctx);
  }
  EXPECT_EQ(Messages(), c.messages);
  // Only the range box carries a title that matters here. When it is expected it comes first, and
  // its text is the one containing "must be".
  if (!dialogs.messages.empty() && c.messages.front().find("must be") != std::string::npos) {
    EXPECT_EQ(dialogs.messages.front().title, kOutOfBounds);
  }
  EXPECT_FLOAT_EQ(ctx.Params(kParamDurationMs), c.storedMs == 0 ? 11 : c.storedMs);
  EXPECT_EQ(ctx.Params(kParamRateCode), c.rateCode);
}

// The answers sit on and beside the limits: 20 ms gets the low-frequency note alone, 20.5 adds the
// long-duration one. The frequency rows mirror them through 500 / Hz, so 25 Hz stores 20 ms and
// 600 Hz stores about 0.83 ms. Case names write 20.5 as 20_5 because a test name cannot hold a
// point.
INSTANTIATE_TEST_SUITE_P(
    Table, DurationPromptTest,
    ::testing::Values(
        DurationCase{"Time20", false, "20", {kLowFreq}, 20, 2},
        DurationCase{"Time20_5", false, "20.5", {kLongTime, kLowFreq}, 20.5f, 2},
        DurationCase{"Time1", false, "1", {kShort}, 1, 4},
        DurationCase{"Time0_8", false, "0.8", {kShort, kBelowOne}, 0.8f, 4},
        DurationCase{"Time150", false, "150", {kRange100, kLongTime, kLowFreq}, 0, 3},
        DurationCase{"TimeNotANumber", false, "abc", {}, 0, 3},
        DurationCase{"Freq25", true, "25", {kLowFreq}, 20, 2},
        DurationCase{"Freq24", true, "24", {kLongFreq, kLowFreq}, 500.0f / 24, 2},
        DurationCase{"Freq500", true, "500", {kShort}, 1, 4},
        DurationCase{"Freq600", true, "600", {kShort, kBelowOne}, 500.0f / 600, 4},
        DurationCase{"Freq2", true, "2", {kRange1000, kLongFreq, kLowFreq}, 0, 3}),
    testing::CaseName());

// 10 ms is proposed as 500 / 10 = 50 Hz, and answering 50 brings back the same 10 ms, so accepting
// the proposal changes nothing.
TEST_F(SetupMenuTest, DurationPromptsProposeTheDurationInForce) {
  ctx.Params(kParamDurationMs) = 10;
  dialogs.QueueInput("50");
  ShockDurationFreqClick(ctx);
  EXPECT_EQ(dialogs.inputBoxes.back().defaultText, "50");
  EXPECT_FLOAT_EQ(ctx.Params(kParamDurationMs), 10);
  ctx.Params(kParamDurationMs) = 0;  // a profile's 0 runs a 0.5 ms pulse
  ShockDurationFreqClick(ctx);
  EXPECT_EQ(dialogs.inputBoxes.back().defaultText, "1000");
  ShockDurationTimeClick(ctx);
  EXPECT_EQ(dialogs.inputBoxes.back().defaultText, "0.5");
}

TEST_F(SetupMenuTest, AmplitudeTakesHalfAGAndMoreInTheUnitsNamed) {
  struct Case {
    float units;
    const char* answer;
    float stored;
    const char* prompt;
  };
  // Units 0 and 2 name G-peak and 1 names M/Sec^2. The 0.5 row sits exactly on the limit and is
  // taken, 300 is stored as entered, and 0.49 leaves the 7 set beforehand.
  for (const Case& c : {Case{0, "0.5", 0.5f, "Enter Shock Pulse Amplitude in G-peak"},
                        Case{2, "300", 300, "Enter Shock Pulse Amplitude in G-peak"},
                        Case{1, "0.49", 7, "Enter Shock Pulse Amplitude in M/Sec^2"}}) {
    ctx.Params(kParamUnits) = c.units;
    ctx.Params(kParamAmplitude) = 7;
    dialogs.QueueInput(c.answer);
    ShockAmplitudeClick(ctx);
    EXPECT_EQ(dialogs.inputBoxes.back().prompt, c.prompt);
    EXPECT_FLOAT_EQ(ctx.Params(kParamAmplitude), c.stored) << c.answer;
  }
  // Messages are not cleared between the cases, so a count of one proves that only 0.49 was
  // refused.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, " The Number must be between 0.5 and 200.");
}

// Code 4 holds at most 1024 / (5 x 10.24) = 20 ms. A 100 ms pulse is refused and the rate stays at
// code 1, while exactly 20 ms is taken and sets the board to 1280 x 8 = 10240.
TEST_F(SetupMenuTest, ARateThatPutsTheMainPulsePastTheTableIsRefused) {
  ctx.Params(kParamDurationMs) = 100;
  ctx.Params(kParamRateCode) = 1;
  ShockSampleClick(ctx, 4);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, kOutOfBounds);
  EXPECT_NE(dialogs.messages[0].text.find("20 msec."), std::string::npos);
  EXPECT_EQ(ctx.Params(kParamRateCode), 1);
  ctx.Params(kParamDurationMs) = 20;
  ShockSampleClick(ctx, 4);
  EXPECT_EQ(ctx.Params(kParamRateCode), 4);
  EXPECT_EQ(ctx.board.SampleRate, 10240);
  EXPECT_TRUE(forms.Checked("mnuShockSample1024"));
  EXPECT_FALSE(forms.Checked("mnuShockSample128"));
}

// The other way, over the durations the prompt takes: the menu takes a rate no slower than the one
// the duration prompt moves to for the duration in force (slower, the pulse has too few samples to
// equalize: 6.4 a 5 ms pulse at 1.28 kHz), and no rate too fast to hold the pulse.
TEST_F(SetupMenuTest, TheMenuTakesNoRateSlowerThanTheDurationPromptGives) {
  // The empty first entry lets a rate code from 1 to 4 serve as the index.
  const char* const rates[] = {"", "1.28", "2.56", "5.12", "10.24"};
  // The pairs stand on both sides of the duration limits 5, 20 and 40 ms, where the prompt moves
  // to the next slower rate, and at the ends of the range, 0.5 and 100.
  for (const auto& [durationMs, given] : {std::pair{0.5f, 4}, std::pair{4.9f, 4}, std::pair{5.0f, 3},
                                          std::pair{19.9f, 3}, std::pair{20.0f, 2}, std::pair{39.9f, 2},
                                          std::pair{40.0f, 1}, std::pair{100.0f, 1}}) {
    // The rate the duration prompt moves to.
    dialogs.QueueInput(GeneralText(durationMs));
    ShockDurationTimeClick(ctx);
    ASSERT_EQ(ctx.Params(kParamRateCode), given) << durationMs;
    for (int code = 1; code <= 4; ++code) {
      SCOPED_TRACE(std::to_string(durationMs) + " ms, code " + std::to_string(code));
      // Each round starts again from the rate the prompt gave, so a rate taken in the previous
      // round cannot pass for a refusal in this one. The messages are cleared afterwards to leave
      // only those of the click under test.
      ShockSampleClick(ctx, given);
      dialogs.messages.clear();
      ShockSampleClick(ctx, code);
      // At 39.9 ms the prompt gives code 2. Codes 2 and 3 are taken, since they hold up to 80 and
      // 40 ms, code 4 is too long at 20 ms, and code 1 is too slow.
      const bool tooLong = durationMs > LongestDurationMs(RateMultiplierForCode(static_cast<float>(code)));
      const bool taken = code >= given && !tooLong;
      EXPECT_EQ(ctx.Params(kParamRateCode), taken ? code : given);
      EXPECT_EQ(ctx.board.SampleRate, 1280.0f * RateMultiplierForCode(ctx.Params(kParamRateCode)));
      // The mark must follow the rate in force, so after a refusal it is still on the rate the
      // prompt gave.
      EXPECT_TRUE(forms.Checked(kSampleRateItems[static_cast<std::size_t>(taken ? code : given) - 1]));
      if (taken) {
        EXPECT_TRUE(dialogs.messages.empty());
        continue;
      }
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].title, kOutOfBounds);
      // A refusal that is not for length must be for slowness, and its text names the slowest rate
      // allowed, which is the one the prompt gave.
      if (!tooLong) {
        EXPECT_EQ(dialogs.messages[0].text, " Pulses of " + GeneralText(durationMs) +
                                                " msec. require Sampling Rates of " + rates[given] +
                                                " Khz or more; the rate has not been changed.");
      }
    }
  }
}

// The answers are taken in order: the pre-compensation prompt gets 30, above the limit of 25, and
// the post-compensation prompt gets 20. The proposed 23.58 is the trapezoid's own ratio, although
// the prompt text names 16.7 for every shape.
TEST_F(SetupMenuTest, CompensationPromptsProposeTheShapesAutomaticLevel) {
  ShockShapeClick(ctx, 5);  // Trapezoid
  dialogs.QueueInput("30");
  dialogs.QueueInput("20");
  ShockCompensationLevelClick(ctx, false);
  ShockCompensationLevelClick(ctx, true);
  EXPECT_EQ(dialogs.inputBoxes[0].defaultText, "23.58");
  EXPECT_EQ(dialogs.inputBoxes[0].prompt,
            "Shock Pulse Pre-compensation Pulse In %; the default value is 16.7.");
  EXPECT_EQ(dialogs.messages.at(0).text,
            " The Number must be between 1 and 25; the default value is 16.7.");
  EXPECT_FLOAT_EQ(ctx.Params(kParamPostCompensation), 20);
  EXPECT_NE(ctx.Params(kParamPreCompensation), 30);
}

// Manual lifts the 0.5 to 13 because it is below 1 and keeps the 20. Going back to automatic
// overwrites that 20 with 13 as well.
TEST_F(SetupMenuTest, CompensationModesSetTheLevels) {
  ctx.Params(kParamPreCompensation) = 0.5f;
  ctx.Params(kParamPostCompensation) = 20;
  ShockCompensationModeClick(ctx, true);
  EXPECT_EQ(ctx.Params(kParamPreCompensation), 13);
  EXPECT_EQ(ctx.Params(kParamPostCompensation), 20);
  EXPECT_TRUE(forms.Checked("mnuShockCompManual"));
  ShockCompensationModeClick(ctx, false);
  EXPECT_EQ(ctx.Params(kParamPostCompensation), 13);
  EXPECT_EQ(ctx.Params(kParamCompensationMode), 0);
  EXPECT_FALSE(forms.Checked("mnuShockCompManual"));
}

// The order matters: polarity and repetition are clicked while the flag is 1 and must leave it so,
// before the shape click clears it.
TEST_F(SetupMenuTest, ShapesAndTheApplyingItemsClearTheEqualizationButPolarityKeepsIt) {
  ctx.state.run.EqualizedFlag = 1;
  ShockPolarityClick(ctx, 2);
  ShockRepetitionClick(ctx, 2);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1);
  EXPECT_EQ(ctx.Params(kParamPolarity), 2);
  EXPECT_TRUE(forms.Checked("mnuShockRepRep"));
  // The Custom mark is set by hand to show that choosing a classical shape also clears the ninth
  // item.
  forms.SetChecked("mnuShockShapeCustom", true);
  ShockShapeClick(ctx, 7);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0);
  EXPECT_EQ(ctx.Params(kParamShape), 7);
  EXPECT_TRUE(forms.Checked("mnuShockShapeCusp"));
  EXPECT_FALSE(forms.Checked("mnuShockShapeCustom"));
  // The ratio belongs to the new shape, which shows that the click brought the tables up to date
  // and not just the parameter and the mark.
  EXPECT_FLOAT_EQ(ctx.state.tables.CompensationRatio, 0.085f);
}

}  // namespace
}  // namespace qor8

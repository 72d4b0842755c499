#include "common/testing/case_names.h"
#include "shock/engine/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "board/channel_gains.h"
#include "common/number_format.h"
#include "common/profile_load.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/profile_text.h"
#include "shock/engine/default_profile.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

class ShockStartupTest : public testing::ShockEngineTest {
 protected:
  // A profile's rows, row i holding `value(i)` as its setting up to row `rows` and its default
  // after it.
  static std::string ProfileRows(int rows, float (*value)(int)) {
    std::string text;
    for (int i = 1; i <= kProfileRows; ++i) {
      text += (i <= rows ? std::to_string(value(i)) : GeneralText(DefaultOf(i))) + ",0,0,0,0,0,\"\"\r\n";
    }
    return text;
  }
  static float DefaultOf(int row) {
    const SettingDescriptor* d = FindShockSetting(row);
    return d != nullptr ? d->defaultValue : 0.0f;
  }
  int BoxesTitled(const std::string& prefix) const {
    int n = 0;
    for (const auto& m : dialogs.messages) n += m.title.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(ShockStartupTest, EmptyFolderWithoutCardsRunsOnTheBuiltInDefaultsInDemoMode) {
  StartProgram(ctx);
  EXPECT_EQ(BoxesTitled("Error Loading Default Profile (QorFileC.000)\r\n Error # 53 Occured"), 1);
  // Named in the text too; Cancel has left the file not loaded.
  EXPECT_EQ(dialogs.messages.front().text,
            "File not found: QorFileC.000\r\nCancel: QorFileC.000 is not loaded. The built-in profile stays in force.");
  EXPECT_EQ(BoxesTitled("Install Error"), 1);
  EXPECT_EQ(ctx.state.run.DemoMode, 1.0f);
  EXPECT_EQ(ctx.state.profile.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_EQ(ctx.state.tables.RateMultiplier, 4.0f);
  EXPECT_FLOAT_EQ(ctx.state.tables.PulseSamples, 51.2f);
  EXPECT_EQ(ctx.state.pulse.TestLevel, 15.0f);
  EXPECT_NEAR(ctx.board.ExpectedPeakLevel, 15.0f, 0.01f);
  EXPECT_EQ(ctx.Params(kParamPretestDb), 6.0f);  // the default
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  EXPECT_EQ(ctx.state.profile.CalibrationFactors(33), 1.0f);
  EXPECT_TRUE(forms.Checked("mnuViewTest"));
  EXPECT_EQ(forms.Calls("ShowMainWindow"), 1);
  EXPECT_EQ(forms.Calls("SetEditionCaption"), 1);

  // A demo pulse fires and is measured at the test level's gains.
  FireShockPulse(ctx);
  EXPECT_NEAR(ctx.state.pulse.MeasuredPeak, 3200.0f / ctx.board.ChannelScale(1), 0.01f);
}

// A fresh start chose the gains for an expected peak of 0; the set-up applied chooses them for
// the test's reference peak, so the channels do not clip just above the test level.
TEST_F(ShockStartupTest, ApplyProfileChoosesTheGainsForTheReferencePeak) {
  StartProgram(ctx);
  EXPECT_EQ(ctx.board.GainCodes(0), 3);  // 15 g x 10 mV/g = 150 mV
  EXPECT_FLOAT_EQ(ctx.board.ChannelScale(1), 8.0f * 13.108f * 10.0f);
  ctx.Params(kParamAmplitude) = 60;
  ApplyProfile(ctx);
  EXPECT_EQ(ctx.board.GainCodes(0), 1);  // 600 mV
  EXPECT_EQ(ctx.state.pulse.TestLevel, 60.0f);
}

TEST_F(ShockStartupTest, DefaultProfileLoadsItsRowsAndTheHardwareKeepsItsPretestLevel) {
  WriteFile("QorFileC.000", ProfileRows(50, [](int i) { return i == 16 ? 9.0f : (i == 3 ? 30.0f : 1.0f * i + 1000); }));
  std::string factors;
  for (int k = 1; k <= 64; ++k) factors += "1\r\n";
  WriteFile("Qor8Cal.Dat", factors);
  UseSim({.cards = 1});
  StartProgram(ctx);
  // A file that ends after its rows is no failure; the rows beyond their menus' ranges are listed.
  // The 1002 g, 30 ms pulse asks for more than the rows' limits of about 1000: warned of as the
  // level is taken.
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[0].title, kSettingsNotAsWrittenTitle);
  EXPECT_EQ(dialogs.messages[1].text, " Test Displacement > System D Limit ");
  EXPECT_EQ(dialogs.messages[2].text, " Test Velocity > System V Limit ");
  EXPECT_EQ(ctx.state.profile.ProfileFileName, (std::filesystem::current_path() / "QorFileC.000").string());
  EXPECT_EQ(ctx.Params(kParamDurationMs), 30.0f);
  EXPECT_EQ(ctx.Params(50), 1050.0f);
  EXPECT_EQ(ctx.Params(kParamTriggerLevel), 1.0f);  // row 59 at its default
  EXPECT_EQ(ctx.Params(kParamLoad), 2.0f);
  EXPECT_EQ(ctx.Params(kParamPretestDb), 9.0f);  // the file's
  EXPECT_EQ(ctx.state.run.DemoMode, 0.0f);
  EXPECT_NE(ctx.state.profile.TestTitle.find("RESPONSE PLOT FOR SHOCK TEST"), std::string::npos);
  EXPECT_EQ(forms.Caption("lblTestTitle"), ctx.state.profile.TestTitle);
}

TEST_F(ShockStartupTest, StoredTriggerLevelOfZeroLoadsAsOne) {
  SetDefaultParameters(ctx);
  ctx.Params(kParamTriggerLevel) = 0;
  ctx.state.profile.SubTitle1 = "sub";
  ASSERT_TRUE(RunStep(dialogs, [&](Step& step) {
    SeqWriter out(kShockDefaultProfileName);
    WriteProfileRecord(out, ShockProfileRecord(ctx), step);
    out.Commit();
  }));
  SetDefaultParameters(ctx);
  LoadDefaultProfile(ctx);
  EXPECT_EQ(ctx.Params(kParamTriggerLevel), 1.0f);
  EXPECT_EQ(ctx.state.profile.SubTitle1, "sub");
}

// The rows of a default profile: the program's defaults but for an equalization level and a
// pre-pulse compensation of 1E30 and abort limits of 99.
std::string RowsBeyondTheirPrompts() {
  std::string text;
  for (int i = 1; i <= kProfileRows; ++i) {
    float value = 0;
    if (i == kParamEqualizationLevel || i == kParamPreCompensation) {
      value = 1e30f;
    } else if (i == kParamAbortLimitDb) {
      value = 99;
    } else if (const SettingDescriptor* d = FindShockSetting(i)) {
      value = d->defaultValue;
    }
    text += GeneralText(value) + ",0,0,0,0,0,\"\"\r\n";
  }
  return text;
}

// Settings a default profile gives beyond what their prompts accept are held and listed: an
// equalization level of 1E30 is the menu's 10, not a pulse at the drive cap. Abort limits above
// 20 keep the checks off, as the file means: kept, not listed.
TEST_F(ShockStartupTest, DefaultProfileSettingsAreHeldAndListed) {
  WriteFile("QorFileC.000", RowsBeyondTheirPrompts());
  StartProgram(ctx);
  ASSERT_EQ(BoxesTitled(kSettingsNotAsWrittenTitle), 1);
  EXPECT_EQ(dialogs.messages.front().text,
            "QorFileC.000 was loaded, but these settings were not taken as written:\r\n"
            "Row 17 (equalization level, g): the file holds \"1E+30\"; 10 was taken.\r\n"
            "Row 35 (pre-pulse compensation, percent of the peak; below 1 Manual Compensation makes it 13): "
            "the file holds \"1E+30\"; 25 was taken.");
  EXPECT_EQ(ctx.state.profile.ProfileFileName, (std::filesystem::current_path() / "QorFileC.000").string());
  EXPECT_EQ(ctx.Params(kParamEqualizationLevel), 10.0f);
  EXPECT_EQ(ctx.Params(kParamPreCompensation), 25.0f);
  EXPECT_EQ(ctx.Params(kParamAbortLimitDb), 99.0f);
}

// A number out of range refuses the file: nothing of it is in force, and its box names the row.
TEST_F(ShockStartupTest, ADefaultProfileWithANumberOutOfRangeTakesNothing) {
  WriteFile("QorFileC.000", WithItem(RowsBeyondTheirPrompts(), 40, 1, "1E39"));
  StartProgram(ctx);
  ASSERT_EQ(BoxesTitled("Error Loading Default Profile (QorFileC.000)"), 1);
  EXPECT_EQ(dialogs.messages.front().text, "QorFileC.000 was not loaded: row 40, item 1 holds a number out of range "
                                           "(\"1E39\"). The built-in profile stays in force.");
  EXPECT_EQ(BoxesTitled(kSettingsNotAsWrittenTitle), 0);
  EXPECT_EQ(ctx.state.profile.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_EQ(ctx.Params(kParamEqualizationLevel), 3.0f);
  EXPECT_EQ(ctx.Params(kParamPreCompensation), 16.7f);
  EXPECT_EQ(ctx.Params(kParamAbortLimitDb), 6.0f);
}

using testing::PrintTo;  // cases print as their names

struct RateCase {
  const char* name;
  float durationMs;
  float code;
  float sampleRate;
  const char* item;
};

class RateRuleTest : public testing::ShockEngineTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateRuleTest, DurationPicksTheSamplingFrequency) {
  SetDefaultParameters(ctx);
  ctx.state.run.DemoMode = 1;
  ctx.Params(kParamDurationMs) = GetParam().durationMs;
  SelectSampleRateForDuration(ctx);
  EXPECT_EQ(ctx.Params(kParamRateCode), GetParam().code);
  EXPECT_EQ(ctx.board.SampleRate, GetParam().sampleRate);
  EXPECT_EQ(ctx.state.tables.RateMultiplier, GetParam().sampleRate / 1280.0f);
  for (const std::string_view item : kSampleRateItems) EXPECT_EQ(forms.Checked(item), item == GetParam().item) << item;
  EXPECT_EQ(forms.Calls("ShowSettingsInMenus"), 1);  // then ApplyProfile ran
}

constexpr RateCase kBandEdges[] = {
    {"Below5", 4.99f, 4, 10240, "mnuShockSample1024"},     {"At5", 5.0f, 3, 5120, "mnuShockSample512"},
    {"JustBelow20", 19.995f, 3, 5120, "mnuShockSample512"}, {"At20", 20.0f, 2, 2560, "mnuShockSample256"},
    {"JustBelow40", 39.995f, 2, 2560, "mnuShockSample256"}, {"At40", 40.0f, 1, 1280, "mnuShockSample128"},
};

INSTANTIATE_TEST_SUITE_P(Edges, RateRuleTest, ::testing::ValuesIn(kBandEdges), testing::CaseName());

// A profile file's rate code slower than its own pulse duration's (the menu refuses it) is taken
// as that duration's and listed; a faster one stands.
class ProfileRateRuleTest : public ShockStartupTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ProfileRateRuleTest, AProfileRateTooSlowForItsPulseIsRaisedAndListed) {
  const RateCase& c = GetParam();
  for (const float written : {1.0f, 4.0f}) {
    dialogs.messages.clear();
    WriteFile("QorFileC.000", WithItem(WithItem(RowsBeyondTheirPrompts(), kParamDurationMs, 1, GeneralText(c.durationMs)),
                                       kParamRateCode, 1, GeneralText(written)));
    StartProgram(ctx);
    const float taken = std::max(written, c.code);
    EXPECT_EQ(ctx.Params(kParamRateCode), taken) << written;
    EXPECT_EQ(ctx.state.tables.RateMultiplier, std::exp2(taken - 1.0f)) << written;  // 1.28 kHz x 1, 2, 4, 8
    const bool listed = std::any_of(dialogs.messages.begin(), dialogs.messages.end(), [](const auto& box) {
      return box.text.find("Row 13 ") != std::string::npos;
    });
    EXPECT_EQ(listed, taken != written) << written;
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, ProfileRateRuleTest, ::testing::ValuesIn(kBandEdges), testing::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Held, RateRuleTest,
    ::testing::Values(RateCase{"BelowTheMenusHeldAtHalfAMillisecond", 0.0f, 4, 10240, "mnuShockSample1024"},
                      RateCase{"AboveTheMenusHeldAt100", 500.0f, 1, 1280, "mnuShockSample128"},
                      RateCase{"NaNIsTheDefault10", std::numeric_limits<float>::quiet_NaN(), 3, 5120,
                               "mnuShockSample512"}),
    testing::CaseName());

}  // namespace
}  // namespace qor8

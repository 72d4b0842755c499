#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "shock/engine/pulse_traces.h"
#include "shock/engine/reference_levels.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/timer_ticks.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

struct CheckCase {
  const char* name;
  float accel, velocity, displacement;  // response peaks: g, in/s, mils single peak
  double drive;
  float units, toleranceDb, mode;
  std::vector<std::string> boxes;  // in order
};

class AbortChecksTest : public testing::ShockEngineTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  AbortChecksTest() {
    StartProgram(ctx);
    dialogs.messages.clear();
  }
};

// Limits: 1000 mils pk-pk, 100 in/s, 100 g (Metric set-ups compare 9.807 x A with them too).
TEST_P(AbortChecksTest, EachFailingCheckAbortsWithItsBoxInTableOrder) {
  const CheckCase& c = GetParam();
  ctx.state.run.DemoMode = 1;
  ctx.state.pulse.TestLevel = 15;
  ctx.state.run.PulseLevelFactor = 1;
  ctx.state.run.EqualizedFlag = 1;
  ctx.state.run.AbortCode = 9;
  ctx.state.peaks.Response = PeakSet{c.accel, c.velocity, c.displacement};
  ctx.state.pulse.DriveLevel = c.drive;
  ctx.Params(kParamUnits) = c.units;
  ctx.Params(kParamAbortLimitDb) = c.toleranceDb;
  ctx.Params(kParamControlMode) = c.mode;
  forms.SetChecked("mnuRunStart", true);
  display.calls.clear();
  CheckAbortLimits(ctx);
  std::vector<std::string> shown;
  for (const auto& m : dialogs.messages) {
    EXPECT_EQ(m.title, " Qor-8 Error Message");
    shown.push_back(m.text);
  }
  EXPECT_EQ(shown, c.boxes);
  const bool skipped = c.mode == 2;
  EXPECT_EQ(ctx.state.run.EqualizedFlag, c.boxes.empty() ? 1.0f : 0.0f);
  if (!c.boxes.empty()) {
    EXPECT_EQ(ctx.state.run.AbortReason, c.boxes.back());
    EXPECT_FALSE(forms.Checked("mnuRunStart"));
  } else {
    EXPECT_EQ(ctx.state.run.AbortCode, skipped ? 9.0f : 0.0f);
    // A checked pulse after an abort shows the mode in force again, not the last abort.
    EXPECT_EQ(std::count(display.calls.begin(), display.calls.end(), "UpdateStatusPanel"), skipped ? 0 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbortChecksTest,
    ::testing::Values(
        // 3776 stands 0.5007 dB below full drive, 3777 0.4984 dB: the default trip point is 0.5 dB.
        CheckCase{"WithinTheBand", 29.9f, 10, 100, 3776, 0, 6, 0, {}},
        CheckCase{"OverTest", 30.0f, 10, 100, 100, 0, 6, 0, {" OVER-TEST "}},
        CheckCase{"UnderTestEdge", 7.53f, 10, 100, 100, 0, 6, 0, {}},
        CheckCase{"UnderTest", 7.5f, 10, 100, 100, 0, 6, 0, {" UNDER-TEST  "}},
        CheckCase{"OpenLoopAndOverTest", 31.0f, 10, 100, 3777, 0, 6, 0, {" OPEN LOOP", " OVER-TEST "}},
        CheckCase{"LowGainAtTheEdge", 0.2f, 1, 1, 1000, 0, 25, 0, {}},
        CheckCase{"LowGainAndUnderTest", 0.2f, 1, 1, 1001, 0, 6, 0, {" UNDER-TEST  ", " LOW GAIN "}},
        CheckCase{"ToleranceAbove20IsOff", 0.2f, 1, 1, 1001, 0, 21, 0, {}},
        CheckCase{"EnglishSystemLimits", 101, 101, 600, 100, 0, 25, 0,
                  {" Acceleration > SYSTEM A LIMIT  ", " Displacement > SYSTEM D LIMIT  ", " Velocity > SYSTEM V LIMIT    "}},
        CheckCase{"MetricAccelerationConverted", 11, 1, 1, 100, 1, 25, 0, {" Acceleration > SYSTEM A LIMIT  "}},
        // Hybrid: g, and 2 x 600 mils = 30.48 mm, 101 in/s = 256.5 cm/s against 1000 mm and 100 cm/s.
        CheckCase{"HybridLimitsInGAndMetric", 101, 101, 600, 100, 2, 25, 0,
                  {" Acceleration > SYSTEM A LIMIT  ", " Velocity > SYSTEM V LIMIT    "}},
        CheckCase{"HybridWithinItsLimits", 99, 39, 600, 100, 2, 25, 0, {}},
        CheckCase{"ManualChecksTheDriveAndTheSystemLimits", 900, 900, 900, 4000, 0, 6, 1,
                  {" OPEN LOOP", " Acceleration > SYSTEM A LIMIT  ", " Displacement > SYSTEM D LIMIT  ",
                   " Velocity > SYSTEM V LIMIT    "}},
        CheckCase{"ManualHasNoToleranceOrLowGain", 0.2f, 1, 1, 1001, 0, 6, 1, {}},
        CheckCase{"TransientIsNeverChecked", 900, 900, 900, 4000, 0, 6, 2, {}}),
    testing::CaseName());

// Every level taken is warned of against the system limits where it is taken, in every unit
// system, whatever the display draws (the double here draws nothing).
class LevelWarningsTest : public testing::ShockEngineTest {
 protected:
  LevelWarningsTest() {
    StartProgram(ctx);
    dialogs.messages.clear();
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> texts;
    for (const auto& m : dialogs.messages) texts.push_back(m.text);
    dialogs.messages.clear();
    return texts;
  }
};

TEST_F(LevelWarningsTest, EveryLevelTakenIsWarnedOfInEveryUnitSystem) {
  ctx.Params(kParamMaxDisplacement) = 0.001f;
  ctx.Params(kParamMaxVelocity) = 0.001f;
  ctx.Params(kParamMaxAcceleration) = 0.001f;
  const std::vector<std::string> all{" Test Displacement > System D Limit ", " Test Velocity > System V Limit ",
                                     " Test Acceleration > System A Limit "};
  for (const float units : {0.0f, 1.0f, 2.0f}) {
    ctx.Params(kParamUnits) = units;
    ShowTestLevel(ctx);
    EXPECT_EQ(Warnings(), all) << units;
    ApplyProfile(ctx);
    EXPECT_EQ(Warnings(), all) << units;
  }
}

// The reference's displacement peak against the limit in mm (Metric, Hybrid) or mils (English),
// both peak-to-peak; the level itself in force as it is taken.
TEST_F(LevelWarningsTest, DisplacementComparedInTheLimitsUnits) {
  ctx.Params(kParamMaxVelocity) = 1e9f;
  ctx.Params(kParamMaxAcceleration) = 1e9f;
  ctx.Params(kParamAmplitude) = 40;
  for (const float units : {0.0f, 1.0f, 2.0f}) {
    ctx.Params(kParamUnits) = units;
    TracePeaks peaks;
    TraceCurves curves;
    ReferenceTrace(ctx.state.tables.ReferencePulse, TestLevelFromSettings(ctx.Params, 0, 0),
                   ctx.state.tables.RateMultiplier, curves, peaks);
    const double limit = 2.0 * peaks.Reference.Displacement * (units == 0 ? 1.0 : 0.0254);
    ctx.Params(kParamMaxDisplacement) = static_cast<float>(limit * 1.01);
    ShowTestLevel(ctx);
    EXPECT_TRUE(Warnings().empty()) << units;
    ctx.Params(kParamMaxDisplacement) = static_cast<float>(limit * 0.99);
    ShowTestLevel(ctx);
    EXPECT_EQ(Warnings(), std::vector<std::string>{" Test Displacement > System D Limit "}) << units;
    EXPECT_EQ(ctx.state.pulse.TestLevel, TestLevelFromSettings(ctx.Params, 0, 0));
  }
}

// A mailbox level is a level taken: its warnings come while a sequence runs, whatever the plot
// shows then (the pulse's response).
TEST_F(LevelWarningsTest, AMailboxLevelIsWarnedOfWhileASequenceRuns) {
  ctx.Params(kParamMaxAcceleration) = 50;
  ctx.Params(kParamMaxDisplacement) = 1e9f;
  ctx.Params(kParamMaxVelocity) = 1e9f;
  forms.SetChecked("mnuViewResponse(0)", true);
  forms.SetChecked("mnuViewTest", false);
  StartFullLevelTest(ctx);
  WriteFile("QorControl.dat", "16\r\n\"\"\r\n90\r\n");
  setenv("QOR8_MAILBOX", (Folder() + "/QorControl.dat").c_str(), 1);
  PollRemoteControlFile(ctx);
  unsetenv("QOR8_MAILBOX");
  EXPECT_EQ(Warnings(), std::vector<std::string>{" Test Acceleration > System A Limit "});
  EXPECT_EQ(ctx.state.pulse.TestLevel, 90.0f);
}

// The stub plant: the demo response scaled by the calibration factor of channel 1.
class EqualizationTest : public testing::ShockEngineTest {
 protected:
  EqualizationTest() {
    StartProgram(ctx);
    dialogs.messages.clear();
    forms.statusLog.clear();
  }
  int Passes() const {
    int n = 0;
    for (const auto& s : forms.statusLog) n += s.rfind("EQUALIZING SYSTEM- PASS # ", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(EqualizationTest, AlwaysTwentyPassesAndTheResultByTheLastRatio) {
  EqualizeSystem(ctx);
  EXPECT_EQ(Passes(), 20);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
  EXPECT_NEAR(ctx.state.pulse.MeasuredPeak, 3.0f, 0.3f);  // the last pass met the 3 g asked
  EXPECT_THAT(forms.Caption("lblStatus"), ::testing::StartsWith("EQUALIZATION COMPLETE ,SYSTEM GAIN = "));
  EXPECT_THAT(forms.Caption("lblStatus"), ::testing::EndsWith(" G/V-Drive"));

  ctx.state.profile.CalibrationFactors(33) = 1e4f;  // the response swamps the demand
  forms.statusLog.clear();
  EqualizeSystem(ctx);
  EXPECT_EQ(Passes(), 20);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  EXPECT_THAT(forms.Caption("lblStatus"), ::testing::EndsWith(" G/V-Drive - Try A Higher Equalization Level."));
  EXPECT_THAT(forms.Caption("lblStatus"), ::testing::StartsWith(" SYSTEM NOT EQUALIZED ,SYSTEM GAIN = "));
}

TEST_F(EqualizationTest, OpenLoopAbortsThePassesAndStaysNotEqualized) {
  ctx.state.profile.CalibrationFactors(33) = 1e-4f;  // nothing comes back: the gain grows
  EqualizeSystem(ctx);
  EXPECT_LT(Passes(), 20);
  EXPECT_GT(ctx.state.pulse.DriveLevel, 500.0);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, " OPEN LOOP");
  EXPECT_EQ(ctx.state.run.AbortCode, 1.0f);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f);
  EXPECT_LE(ctx.Params(kParamSystemGain), 150.0f);
}

// A pretest pulse drives the shaker as a full-level one does (in Manual at the very same word):
// the drive and the system limits judge it too, the tolerance checks do not (its level is not the
// test level).
TEST_F(EqualizationTest, APretestPulseIsCheckedAgainstTheSystemLimitsInEveryMode) {
  ctx.Params(kParamMaxAcceleration) = 0.01f;
  ctx.Params(kParamAbortLimitDb) = 1;  // a band no pretest pulse meets
  for (const float mode : {0.0f, 1.0f}) {
    ctx.Params(kParamControlMode) = mode;
    ctx.state.run.EqualizedFlag = 1;
    StartPretest(ctx);
    RunPretestPulse(ctx);
    ASSERT_EQ(dialogs.messages.size(), 1u) << mode;
    EXPECT_EQ(dialogs.messages[0].text, " Acceleration > SYSTEM A LIMIT  ") << mode;
    EXPECT_FALSE(forms.Checked("mnuRunPretest")) << mode;
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 0.0f) << mode;
    dialogs.messages.clear();
  }
}

// Answers every box by firing the repetition tick and the P key from inside it.
class ReenteringDialogs : public ScriptedDialogs {
 public:
  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    if (ctx) {
      const float before = ctx->state.run.ShockCount;
      StartFullLevelTest(*ctx);
      RepetitionTick(*ctx);
      RunTestPulse(*ctx);
      HandleKeyCommand(*ctx, 'P');
      EqualizeSystem(*ctx);
      nestedPulses += ctx->state.run.ShockCount != before ? 1 : 0;
    }
    return ScriptedDialogs::MessageBox(text, title, buttons, icon);
  }
  ShockContext* ctx = nullptr;
  int nestedPulses = 0;
};

TEST(PulseReentryTest, APulseFiredFromInsideAnOpenAbortBoxFiresNothing) {
  testing::WorkFolder folder;
  ReenteringDialogs dialogs;
  testing::RecordingShockForms forms;
  testing::SteppingClock clock;
  testing::SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
  StartProgram(ctx);
  dialogs.ctx = &ctx;
  ctx.state.run.EqualizedFlag = 1;
  ctx.Params(kParamRepetitionMode) = 2;
  ctx.Params(kParamPulseCount) = 50;
  ctx.Params(kParamAbortLimitDb) = 0.1f;  // every pulse fails the tolerance
  ctx.state.profile.CalibrationFactors(33) = 3;
  StartFullLevelTest(ctx);
  RepetitionTick(ctx);
  EXPECT_GT(ctx.state.run.AbortCode, 0.0f);
  EXPECT_EQ(dialogs.nestedPulses, 0);
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);  // the abort reset it after the one pulse
}

}  // namespace
}  // namespace qor8

#include "shock/ui/settings_menus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "common/calibration_file.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"
#include "shock/ui/units.h"
#include "shock/ui/waveshape_file.h"

namespace qor8 {
namespace {

class SettingsMenusTest : public testing::ShockEngineTest {
 protected:
  SettingsMenusTest() { SetDefaultParameters(ctx); }
  void Demo() { ctx.state.run.DemoMode = 1; }
  // The REG8 lines of the simulated card's log: the current-source bytes latched.
  std::vector<std::string> SourceBytes() const {
    std::vector<std::string> bytes;
    for (const auto& line : SimLog()) {
      if (line.rfind("REG8", 0) == 0) bytes.push_back(line);
    }
    return bytes;
  }
};

TEST_F(SettingsMenusTest, UnitChangesConvertWithTheRoundedFactors) {
  Demo();
  ctx.Params(kParamUnits) = 0;
  ctx.Params(kParamMaxDisplacement) = 1000;
  ctx.Params(kParamMaxVelocity) = 100;
  ctx.Params(kParamAmplitude) = 15;
  ctx.Params(kParamMaxAcceleration) = 50;
  SystemUnitsClick(ctx, 1);
  EXPECT_FLOAT_EQ(ctx.Params(kParamMaxDisplacement), 25.4f);
  EXPECT_FLOAT_EQ(ctx.Params(kParamMaxVelocity), 254);
  EXPECT_NEAR(ctx.Params(kParamAmplitude), 147.105, 1e-3);
  EXPECT_TRUE(forms.Checked("mnuSystemUnitsMetric"));
  SystemUnitsClick(ctx, 2);  // Metric to Hybrid: accelerations only
  EXPECT_FLOAT_EQ(ctx.Params(kParamMaxDisplacement), 25.4f);
  EXPECT_NEAR(ctx.Params(kParamMaxAcceleration), 50 * 9.807 * 0.102, 1e-4);
  SystemUnitsClick(ctx, 0);
  EXPECT_NEAR(ctx.Params(kParamMaxDisplacement), 999.998, 1e-3);
  EXPECT_NEAR(ctx.Params(kParamMaxVelocity), 99.9998, 1e-4);
  EXPECT_NEAR(ctx.Params(kParamAmplitude), 15.0047, 1e-4);
  EXPECT_EQ(ctx.Params(kParamUnits), 0);
  display.calls.clear();
  SystemUnitsClick(ctx, 0);  // the units in force: nothing converted, nothing applied
  EXPECT_NEAR(ctx.Params(kParamAmplitude), 15.0047, 1e-4);
  EXPECT_TRUE(display.calls.empty());
  EXPECT_TRUE(forms.Checked("mnuSystemUnitsEnglish"));
}

TEST_F(SettingsMenusTest, WholePlotViewsAndChannelResponsesExcludeOneAnother) {
  forms.SetChecked("mnuViewResponse(0)", true);
  forms.SetChecked("mnuViewResponse(2)", true);
  forms.SetChecked("mnuViewResponse(9)", true);
  ViewWholePlotClick(ctx, WholePlotView::kDrive);
  EXPECT_TRUE(forms.Checked("mnuViewDrive"));
  EXPECT_TRUE(forms.Checked("mnuViewResponse(0)"));
  EXPECT_FALSE(forms.Checked("mnuViewResponse(2)"));
  EXPECT_TRUE(forms.Checked("mnuViewResponse(9)"));
  ViewWholePlotClick(ctx, WholePlotView::kTest);
  EXPECT_FALSE(forms.Checked("mnuViewDrive"));
  ViewResponseClick(ctx, 4);
  EXPECT_TRUE(forms.Checked("mnuViewResponse(4)"));
  for (const char* item : {"mnuViewTest", "mnuViewDrive", "mnuViewSRS"}) EXPECT_FALSE(forms.Checked(item));
  ViewResponseClick(ctx, 4);  // unchecking unchecks nothing else
  EXPECT_FALSE(forms.Checked("mnuViewResponse(4)"));
  EXPECT_TRUE(forms.Checked("mnuViewResponse(0)"));
  ViewTraceClick(ctx, 25);
  EXPECT_EQ(ctx.Params(25), forms.Checked("mnuViewVel") ? 2.0f : 1.0f);
}

TEST_F(SettingsMenusTest, CurrentSourcesFollowTheMarksOnTheCard) {
  UseSim({.cards = 1});
  StartHardware(ctx);
  const auto before = SourceBytes().size();
  for (int k = 0; k < 16; ++k) forms.SetChecked(ItemName("mnuInputsCurrent", k), false);
  InputsCurrentClick(ctx, 2);  // channel 3 on
  EXPECT_EQ(ctx.Params(41), 2);
  EXPECT_EQ(ctx.Params(11), 1);
  EXPECT_EQ(ctx.Params(118), 1);
  const auto bytes = SourceBytes();
  ASSERT_GT(bytes.size(), before);
  EXPECT_EQ(bytes.back(), "REG8 0 4");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsMenusTest, SensitivityPromptRefusesWhatNoAccelerometerGivesAndTakesTheGainsAgain) {
  ctx.Params(40) = 100;  // channel 4
  for (const char* answer : {"100001", "1e30", "4", "nan"}) {
    dialogs.QueueInput(answer);
    InputsSensClick(ctx, 3);
    EXPECT_EQ(ctx.Params(40), 100) << answer;
  }
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[0].text, "The Number must be 100000 or less.");
  EXPECT_EQ(dialogs.messages[1].text, "The Number must be 100000 or less.");
  EXPECT_EQ(dialogs.messages[2].text, "The Number must be 5.0 or greater.");
  EXPECT_EQ(dialogs.messages[3].text, "The entry is not a number; Channel #4 Sensitivity stays 100 MV/G.");
  EXPECT_EQ(dialogs.inputBoxes[0].prompt, "Enter Channel #4 Sensitivity in MV/G between 5.0 and 100000.");
  EXPECT_EQ(ctx.board.ChannelSensitivity(3), 100);  // the gains were taken again after each answer
  dialogs.QueueInput("100000");
  InputsSensClick(ctx, 3);
  EXPECT_EQ(ctx.Params(40), 100000);
  EXPECT_EQ(ctx.board.ChannelSensitivity(3), 100000);
}

TEST_F(SettingsMenusTest, TestSetupPromptsStoreWithinTheirRanges) {
  struct Case {
    void (*click)(ShockContext&);
    int index;
    const char* answer;
    float stored;  // NaN: unchanged
    const char* refusal;
  };
  const float kept = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {TestEqualClick, 17, "10", 10, nullptr},
      {TestEqualClick, 17, "10.5", kept, " The Number must be between .5 and 10."},
      {TestEqualClick, 17, "0.4", kept, " The Number must be between .5 and 10."},
      {TestNumberClick, 7, "2.5", 2.5f, nullptr},
      {TestRepRateClick, 6, "0.05", kept, " The Number must be between .1 and 999."},
      {TestRepRateClick, 6, "999", 999, nullptr},
      {TestDriveClick, 27, "x", kept, nullptr},
      {InputsTriggerLevelClick, 59, "0.25", 0.25f, nullptr},
      {InputsTriggerLevelClick, 59, "0.2", kept, " The Number must be 0.25 or greater."},
  };
  for (const Case& c : cases) {
    ctx.Params(c.index) = 3;
    dialogs.messages.clear();
    dialogs.QueueInput(c.answer);
    c.click(ctx);
    EXPECT_FLOAT_EQ(ctx.Params(c.index), std::isnan(c.stored) ? 3 : c.stored) << c.answer;
    if (c.refusal) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << c.answer;
      EXPECT_EQ(dialogs.messages[0].text, c.refusal);
      EXPECT_EQ(dialogs.messages[0].title, " Out Of Bounds");
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << c.answer;
    }
  }
  EXPECT_EQ(ctx.state.run.TriggerLevel, 0.25f);
}

// The open-loop trip point is held to what a pulse's least drive can meet: word 1 stands 72.06 dB
// below full drive, but the checks count at most 70 dB, so a trip point greater than 70 trips on every
// pulse. The prompt and the box say so with both figures, and that 70 is no setting to run at: a
// pulse whose drive stands closer to full than the trip point trips; 70 and less are taken. The
// low-gain trip point (the drive word, 25 a unit, past which an equalization pulse must answer)
// has no upper bound.
TEST_F(SettingsMenusTest, OpenLoopTripPointIsHeldToWhatTheChecksCountOfThePulsesLeastDrive) {
  ctx.Params(kParamOpenLoopTrip) = 3;
  dialogs.QueueInput("70.01");
  SystemOpenLoopClick(ctx);
  EXPECT_EQ(ctx.Params(kParamOpenLoopTrip), 3.0f);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string meaning =
      "70 Db. is the most compression the checks count; a pulse's least drive stands 72.06 Db. below full drive: a "
      "trip point greater than 70 Db. trips on every pulse. 70 Db. is no safe setting: a trip point above the compression of the "
      "test's pulses (20 x log(100 / the DRIVE % of the panel) Db.: 10 % is 20 Db., 1 % is 40 Db.) trips during the "
      "climb to the test level.";
  EXPECT_EQ(dialogs.messages[0].text, "The Open-Loop trip point must be 70 Db. or less. " + meaning);
  EXPECT_EQ(dialogs.inputBoxes.back().prompt,
            " Enter the Open-Loop trip point in Db. greater than 0.1 and at most 70. Open-Loop is defined as the "
            "minimum compression point. " +
                meaning);
  for (const char* taken : {"70", "69.99"}) {
    dialogs.QueueInput(taken);
    SystemOpenLoopClick(ctx);
    EXPECT_EQ(ctx.Params(kParamOpenLoopTrip), std::stof(taken));
  }
  dialogs.QueueInput("1e30");
  SystemLowGainClick(ctx);
  EXPECT_EQ(ctx.Params(kParamLowGainTrip), 1e30f);
  EXPECT_EQ(dialogs.inputBoxes.back().prompt,
            " Enter the Low-Gain trip point in Db. greater than 1.0. Low-Gain is defined as the compression point "
            "where at least 0.25 G feedback is expected.");
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A command cancelled or refused leaves every setting, mark and value as it was, even where the
// setting held a value its prompt proposes to replace (0 manual step, trip points below their
// least) and where the command's file is never taken.
TEST_F(SettingsMenusTest, ACancelledOrRefusedCommandLeavesTheSettingsAsTheyWere) {
  Demo();
  std::string shortWave;  // 500 values of the 1024: refused
  for (int i = 0; i < 500; ++i) shortWave += "0.5\r\n";
  std::ofstream("short.dat", std::ios::binary) << shortWave;
  struct Case {
    const char* name;
    void (*command)(ShockContext&);
    std::optional<std::string> answer;  // input box answer (nullopt: cancelled)
    const char* file = nullptr;         // file chosen in the open dialog ("": cancelled)
  };
  const Case cases[] = {
      {"ManualStepsCancelled", SystemManualStepsClick, std::nullopt},
      {"ManualStepsRefused", SystemManualStepsClick, "-1"},
      {"LowGainCancelled", SystemLowGainClick, std::nullopt},
      {"LowGainRefused", SystemLowGainClick, "0.5"},
      {"OpenLoopCancelled", SystemOpenLoopClick, std::nullopt},
      {"OpenLoopRefused", SystemOpenLoopClick, "200"},
      {"OpenLoopBeyondTheLeastDrive", SystemOpenLoopClick, "70.01"},
      {"CustomShapeCancelled", ShockShapeCustomClick, std::nullopt, ""},
      {"CustomShapeFileRefused", ShockShapeCustomClick, std::nullopt, "short.dat"},
  };
  for (const Case& c : cases) {
    ctx.Params(29) = 0;                    // manual step: the prompt proposes 0.1
    ctx.Params(kParamLowGainTrip) = 0;     // the prompt proposes 20
    ctx.Params(kParamOpenLoopTrip) = 0;    // the prompt proposes 0.5
    ctx.Params(kParamShape) = 1;
    forms.SetChecked("mnuShockShapeHalfsine", true);
    forms.SetChecked("mnuShockShapeCustom", false);
    const ParamsArray before = ctx.Params;
    const PulseArray waveshape = ctx.state.tables.CustomWaveshape;
    if (c.file == nullptr) {
      dialogs.QueueInput(c.answer);
    } else if (*c.file == '\0') {
      dialogs.QueueFileCancel();
    } else {
      dialogs.QueueFileName(c.file);
    }
    c.command(ctx);
    for (int i = 0; i <= 200; ++i) EXPECT_EQ(ctx.Params(i), before(i)) << c.name << ": P(" << i << ")";
    EXPECT_TRUE(forms.Checked("mnuShockShapeHalfsine")) << c.name;
    EXPECT_FALSE(forms.Checked("mnuShockShapeCustom")) << c.name;
    for (int i = 0; i <= 1024; ++i) ASSERT_EQ(ctx.state.tables.CustomWaveshape(i), waveshape(i)) << c.name << i;
  }
}

TEST_F(SettingsMenusTest, ControlModesShowTheManualLevelSpinButton) {
  for (int mode : {1, 0, 2}) {
    TestControlModeClick(ctx, mode);
    EXPECT_EQ(forms.Visible("SpnLevel"), mode != 0);
    EXPECT_EQ(ctx.Params(kParamControlMode), mode);
  }
  EXPECT_TRUE(forms.Checked("mnuTestControlTransient"));
  EXPECT_FALSE(forms.Checked("mnuTestControlAuto"));
}

// The manual level lasts from one test to the next: choosing Manual says in one box the % of full
// drive its pulses go out at (held by Max. Drive Level as on the card) beside what a full-level
// pulse of the test asks, and changes nothing. The other modes say nothing.
TEST_F(SettingsMenusTest, ChoosingManualSaysTheLevelItFiresAt) {
  ctx.state.pulse.TestLevel = 15;
  ctx.Params(kParamSystemGain) = 3.2f;  // a full-level pulse asks word 480, 12 %
  const struct {
    float manualLevel, maxDriveVolts;
    const char* manual;
  } cases[] = {{14.44f, 10, "36.1"}, {1, 10, "2.5"}, {14.44f, 2, "20.0"}};
  for (const auto& c : cases) {
    ctx.state.run.ManualLevel = c.manualLevel;
    ctx.Params(kParamMaxDriveVolts) = c.maxDriveVolts;
    ctx.state.pulse.DriveLevel = 7;
    dialogs.messages.clear();
    TestControlModeClick(ctx, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.manual;
    EXPECT_EQ(dialogs.messages[0].text,
              std::string("Manual fires its pulses at ") + c.manual +
                  " % of full drive: the manual level as the spin button last set it. A full-level pulse of this "
                  "test asks 12.0 % at the system gain in force.");
    EXPECT_EQ(dialogs.messages[0].title, " Manual");
    EXPECT_EQ(ctx.state.run.ManualLevel, c.manualLevel);
    EXPECT_EQ(ctx.state.pulse.DriveLevel, 7);
  }
  dialogs.messages.clear();
  TestControlModeClick(ctx, 0);
  TestControlModeClick(ctx, 2);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsMenusTest, LeavingDemoWithoutACardBringsBackTheMissingCardsBox) {
  UseSim({.cards = 0});
  forms.SetChecked("mnuTestDemo", true);
  ctx.state.run.DemoMode = 0.5f;
  TestDemoClick(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 1);  // the cards did not answer
  EXPECT_FALSE(dialogs.messages.empty());
  for (const auto& line : SimLog()) EXPECT_EQ(line.rfind("REG24", 0), std::string::npos) << line;
}

TEST_F(SettingsMenusTest, UpdateCalibrationFactorsReplacesOnlyThisProgramsBlock) {
  std::string file;
  for (int i = 1; i <= 64; ++i) file += "1.0" + std::to_string(i % 10) + "\r\n";
  WriteFile("Qor8Cal.Dat", file);
  for (int i = 1; i <= 48; ++i) ctx.state.profile.CalibrationFactors(i) = 0.8f;
  dialogs.QueueInput("1.2");
  SystemCalGainClick(ctx, 0);
  EXPECT_FLOAT_EQ(ctx.state.profile.CalibrationFactors(33), 1.2f);
  dialogs.QueueAnswer(Answer::Yes);
  SystemCalUpdateClick(ctx);
  const auto lines = testing::ReadLines("Qor8Cal.Dat");
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(std::stof(lines[0]), 1.01f);
  EXPECT_EQ(std::stof(lines[31]), 1.02f);
  EXPECT_EQ(std::stof(lines[32]), 1.2f);
  EXPECT_EQ(std::stof(lines[47]), 0.8f);
  EXPECT_EQ(std::stof(lines[48]), 1.09f);
}

}  // namespace
}  // namespace qor8

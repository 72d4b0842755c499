#include "sine/ui/settings_menus.h"

#include <gtest/gtest.h>

#include <string>

#include "board/drive_headroom.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class SettingsMenusTest : public testing::SineEngineTest {
 protected:
  SettingsMenusTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
  }
};

TEST_F(SettingsMenusTest, PromptsStoreOnlyWithinTheirBounds) {
  struct Case {
    int index;
    void (*click)(SineContext&);
    float start;
    const char* typed;
    float stored;
  };
  const Case cases[] = {
      {16, SystemUpdateRateClick, 20, "1", 20},       {16, SystemUpdateRateClick, 20, "1.5", 1.5f},
      {38, SystemOpenLoopClick, 0.05f, "", 0.05f},     // offered as 0.5; cancelled, the setting stays
      {38, SystemOpenLoopClick, 3, "0.1", 3},          {38, SystemOpenLoopClick, 3, "0.11", 0.11f},
      {8, TestAbortLimitsClick, 3, "0", 0},            {8, TestAbortLimitsClick, 3, "-2", -2},
  };
  for (const Case& c : cases) {
    ctx.Params(c.index) = c.start;
    dialogs.QueueInput(c.typed[0] ? std::optional<std::string>(c.typed) : std::nullopt);
    c.click(ctx);
    EXPECT_FLOAT_EQ(ctx.Params(c.index), c.stored) << c.index << " " << c.typed;
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.inputBoxes[2].defaultText, "0.5");
  EXPECT_EQ(dialogs.inputBoxes[2].title, " Open-Loop Trip Point");
}

// Both trip points are held to what a Servo On's opening passes can meet on any rig: the second
// pass's drive at the servo's largest step (0.0005 x 2.65, amplitude word 5) stands 57.5697 dB
// below full drive, and a trip point greater than that trips at it when nothing answers, so every Servo On
// would abort. Each prompt names the bound, what it is and that it is no setting to run at; a box
// says so of a greater answer it refuses; the bound and anything under it above the least are
// taken; a profile load holds a greater one at it.
TEST_F(SettingsMenusTest, TripPointsAreHeldToAServoOnsOpeningPasses) {
  EXPECT_EQ(kServoOnOpeningDrive, 0.0005f * 2.65f);
  EXPECT_EQ(kHighestServoOnTripDb, static_cast<float>(HighestTripPointDb(kServoOnOpeningDrive, 1.0)));
  struct Prompt {
    int index;
    void (*click)(SineContext&);
    const char* trip;
    std::string prompt;
    const char* under;
    std::string climb;  // what a trip point above the compression the test runs at does
  };
  const std::string meaning =
      "57.56 Db. is the compression of the drive of a Servo On's second pass, at its largest (as when nothing "
      "answers it): a trip point greater than 57.56 Db. trips on every Servo On. 57.56 Db. is no safe setting: a trip point above "
      "the compression the test runs at (the COMP. cell shows it) ";
  for (const Prompt& p :
       {Prompt{38, SystemOpenLoopClick, "Open-Loop",
               " Enter the Open-Loop trip point in Db. greater than 0.1 and at most 57.56. Open-Loop is defined as "
               "the minimum compression point. ",
               "0.11", "trips during the climb to the test level."},
        Prompt{37, SystemLowGainClick, "Low-Gain",
               " Enter the Low-Gain trip point in Db. greater than 1.0 and at most 57.56. Low-Gain is defined as the "
               "compression point where at least 0.25 G feedback is expected. ",
               "1.01",
               "is passed during the climb to the test level, and trips there while the response is under 0.25 G."}}) {
    ctx.Params(p.index) = 3;
    dialogs.messages.clear();
    for (const char* refused : {"57.57", "80", "1e30"}) {
      dialogs.QueueInput(refused);
      p.click(ctx);
      EXPECT_EQ(ctx.Params(p.index), 3.0f) << p.trip << " " << refused;
    }
    EXPECT_EQ(dialogs.inputBoxes.back().prompt, p.prompt + meaning + p.climb);
    ASSERT_EQ(dialogs.messages.size(), 3u) << p.trip;
    EXPECT_EQ(dialogs.messages[0].text,
              std::string("The ") + p.trip + " trip point must be 57.56 Db. or less. " + meaning + p.climb);
    for (const char* taken : {"57.56", p.under}) {
      dialogs.QueueInput(taken);
      p.click(ctx);
      EXPECT_EQ(ctx.Params(p.index), std::stof(taken)) << p.trip;
    }
    EXPECT_EQ(dialogs.messages.size(), 3u) << p.trip;
  }
}

TEST_F(SettingsMenusTest, AbortLimitEqualToThePresentKeepsTheSegmentLimits) {
  ctx.Params(8) = 3;
  ctx.state.profile.BreakpointAbortDb(5) = 6;
  dialogs.QueueInput("3");
  TestAbortLimitsClick(ctx);
  EXPECT_EQ(ctx.state.profile.BreakpointAbortDb(5), 6.0f);
  EXPECT_EQ(view.Count("RefreshPlot"), 0);
  dialogs.QueueInput("4");
  TestAbortLimitsClick(ctx);
  EXPECT_EQ(ctx.state.profile.BreakpointAbortDb(0), 4.0f);
  EXPECT_EQ(ctx.state.profile.BreakpointAbortDb(64), 4.0f);
  EXPECT_NE(ctx.state.profile.BreakpointAbortDb(65), 4.0f);
  EXPECT_EQ(view.Count("RefreshPlot"), 1);
}

TEST_F(SettingsMenusTest, UnitsConvertRowsByKindAndLimitsThereAndBack) {
  SineProfile& p = ctx.state.profile;
  p.BreakpointKind(1) = 1, p.BreakpointLevel(1) = 500;  // mils
  p.BreakpointKind(2) = 3, p.BreakpointLevel(2) = 10;   // g
  p.BreakpointKind(3) = 4, p.BreakpointLevel(3) = 6;    // slope
  p.BreakpointKind(70) = 3, p.BreakpointLevel(70) = 10; // beyond row 64
  ctx.Params(kSineUnits) = 0;
  ctx.Params(21) = 100;
  struct Step {
    int units;
    float disp, accel, limitA;
    int redraws;
  };
  const Step steps[] = {{1, 12.7f, 98.07f, 980.7f, 1},
                        {1, 12.7f, 98.07f, 980.7f, 1},  // the units in force: nothing
                        {0, 499.999f, 10.00314f, 100.0314f, 2},
                        {2, 12.7f, 10.00314f, 100.0314f, 3}};  // hybrid keeps accelerations
  for (const Step& s : steps) {
    SystemUnitsClick(ctx, s.units);
    EXPECT_NEAR(p.BreakpointLevel(1), s.disp, 1e-3) << s.units;
    EXPECT_NEAR(p.BreakpointLevel(2), s.accel, 1e-3) << s.units;
    EXPECT_NEAR(ctx.Params(21), s.limitA, 1e-2) << s.units;
    EXPECT_EQ(p.BreakpointLevel(3), 6.0f);
    EXPECT_EQ(p.BreakpointLevel(70), 10.0f);
    EXPECT_EQ(view.Count("RefreshPlot"), s.redraws);
    EXPECT_EQ(ctx.Params(kSineUnits), static_cast<float>(s.units));
  }
  EXPECT_TRUE(view.Checked("mnuSystemUnitsHybrid"));
  EXPECT_FALSE(view.Checked("mnuSystemUnitsEnglish"));
}

TEST_F(SettingsMenusTest, ControlModeSetsReferenceAndStopsTheServo) {
  struct Case {
    int mode;
    const char* item;
    float reference;
  };
  const Case cases[] = {{1, "mnuTestControlManual", 1}, {2, "mnuTestControlAverage", 0.01f},
                        {3, "mnuTestControlExtremal", 0.01f}};
  for (const Case& c : cases) {
    ServoOn(ctx);
    TestControlModeClick(ctx, c.mode);
    EXPECT_EQ(ctx.Params(0), static_cast<float>(c.mode));
    EXPECT_EQ(ctx.state.servo.ReferenceLevel, c.reference);
    EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);
    EXPECT_TRUE(view.Checked(c.item));
  }
  EXPECT_FALSE(view.Checked("mnuTestControlManual"));
}

TEST_F(SettingsMenusTest, ToggledItemsWriteTheirCodes) {
  InputsRemoteClick(ctx);
  EXPECT_EQ(ctx.Params(20), 2.0f);
  InputsRemoteClick(ctx);
  EXPECT_EQ(ctx.Params(20), 1.0f);
  TestControlCh1Click(ctx);
  EXPECT_EQ(ctx.Params(43), view.Checked("mnuTestControlCh1") ? 2.0f : 1.0f);
  SystemInterfacePciClick(ctx);
  EXPECT_EQ(ctx.Params(65), 1.0f);
  EXPECT_TRUE(view.Checked("mnuSystemInterfacePCI"));
  ViewDisplayModeClick(ctx, 2);
  EXPECT_EQ(ctx.Params(17), 2.0f);
  EXPECT_TRUE(view.Checked("mnuViewDisplayControl"));
  EXPECT_EQ(view.Count("RefreshPlot"), 0);
}

TEST_F(SettingsMenusTest, ResponseViewsRewriteEveryRowFromItsMark) {
  for (int k = 0; k < 16; ++k) view.SetChecked(ItemName("mnuViewResponse", k), k % 2 == 0);
  ctx.Params(48) = 7;  // rewritten from its own mark
  ViewResponseClick(ctx, 0);
  EXPECT_EQ(ctx.Params(47), 1.0f);  // Ch#1 now unchecked
  EXPECT_EQ(ctx.Params(48), 1.0f);
  EXPECT_EQ(ctx.Params(80), 2.0f);   // Ch#5
  EXPECT_EQ(ctx.Params(128), 1.0f);  // Ch#16
  EXPECT_EQ(ctx.Params(127), 2.0f);  // Ch#15
  EXPECT_EQ(view.Count("RefreshPlot"), 1);

  ctx.Params(55) = 0;
  ViewAverageClick(ctx, 3);  // check, uncheck, check: 1 added twice
  ViewAverageClick(ctx, 3);
  ViewAverageClick(ctx, 3);
  EXPECT_EQ(ctx.Params(55), 2.0f);
}

TEST_F(SettingsMenusTest, SharedCommandsWriteTheSineRowsAndCallTheSineCallees) {
  dialogs.QueueInput("20");
  InputsSensClick(ctx, 4);
  EXPECT_EQ(ctx.Params(71), 20.0f);
  EXPECT_EQ(ctx.board.ChannelSensitivity(4), 20.0f);  // the hardware start-up took the gains again
  dialogs.QueueInput("1e30");  // no accelerometer: refused, the old value kept
  InputsSensClick(ctx, 4);
  EXPECT_EQ(ctx.Params(71), 20.0f);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The Number must be 100000 or less.");
  EXPECT_EQ(ctx.board.ChannelSensitivity(4), 20.0f);
  dialogs.QueueInput("inf");  // no number: refused in words, the old value kept
  InputsSensClick(ctx, 4);
  EXPECT_EQ(ctx.Params(71), 20.0f);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "The entry is not a number; Channel #5 Sensitivity stays 20 MV/G.");
  EXPECT_EQ(dialogs.inputBoxes.back().prompt, "Enter Channel #5 Sensitivity in MV/G between 5.0 and 100000.");

  ServoOn(ctx);
  InputsCurrentClick(ctx, 8);
  EXPECT_EQ(ctx.Params(111), 2.0f);
  EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);

  dialogs.QueueInput("1.1");
  SystemCalGainClick(ctx, 2);
  EXPECT_FLOAT_EQ(ctx.state.profile.CalibrationFactors(3), 1.1f);

  dialogs.QueueInput("1");
  SystemAddressClick(ctx, true);
  EXPECT_EQ(ctx.Params(99), 1.0f);
  EXPECT_EQ(dialogs.inputBoxes.back().title, " Jov System Setup");
  EXPECT_EQ(view.Count("SyncDemoMenu"), 1);

  ctx.Params(kSineUnits) = 1;
  SystemLimitClick(ctx, kSineMaxDisplacement);
  EXPECT_EQ(dialogs.inputBoxes.back().prompt, " Enter the maximum allowable system displacement in MM-peak-peak.");
  SystemSeparatorsClick(ctx, true);
  EXPECT_EQ(ctx.state.run.DecimalSeparator, ",");
  // The box says what the setting changes here: the numbers of the plot's level axis, nothing else.
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[2].text,
            " The numbers of the plot's level axis show their decimals with a comma, on the screen and on the printed "
            "report; every other number, and every profile, data file and saved report picture, keeps the decimal "
            "point.");
}

}  // namespace
}  // namespace qor8

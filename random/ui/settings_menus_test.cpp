// One test per menu pattern: the settings prompt with its bounds, the toggle, the bit mask,
// the check group; the unit round trip; the update-rate interval; leaving demo mode; closing
// the window on two cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

#include "board/open_boards.h"
#include "common/number_format.h"
#include "random/engine/random_settings.h"
#include "random/engine/level_servo.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"
#include "random/engine/testing/random_test_support.h"
#include "random/ui/inputs_menu.h"
#include "random/ui/profile_setup_menu.h"
#include "random/ui/system_menu.h"
#include "random/ui/test_setup_menu.h"
#include "random/ui/view_menu.h"
#include "random/ui/window_commands.h"

namespace qor8 {
namespace {

class SettingsMenusTest : public testing::RandomEngineTest {
 protected:
  SettingsMenusTest() { ctx.Attach(static_cast<RandomDisplay&>(view)); }
};

TEST_F(SettingsMenusTest, SensitivityPromptKeepsItsBounds) {
  ctx.Params(39) = 100;  // channel 3
  dialogs.QueueInput("4.99");
  InputsSensClick(ctx, 2);
  EXPECT_EQ(ctx.Params(39), 100);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The Number must be 5.0 or greater.");
  EXPECT_EQ(dialogs.messages[0].title, "Out Of Bounds");
  EXPECT_EQ(dialogs.inputBoxes[0].prompt, "Enter Channel #3 Sensitivity in MV/G between 5.0 and 100000.");
  EXPECT_EQ(dialogs.inputBoxes[0].defaultText, "100");

  // The prompt names the range it takes; above what any accelerometer gives the old value stays.
  struct Case {
    const char* answer;
    float held;
    const char* refusal;
  };
  const char* const kTooHigh = "The Number must be 100000 or less.";
  for (const Case& c : {Case{"5", 5, nullptr}, Case{"2500", 2500, nullptr}, Case{"100000", 100000, nullptr},
                        Case{"100000.5", 100000, kTooHigh}, Case{"1e30", 100000, kTooHigh},
                        Case{"1e40", 100000, kTooHigh}, Case{"2500", 2500, nullptr}}) {
    dialogs.messages.clear();
    dialogs.QueueInput(c.answer);
    InputsSensClick(ctx, 2);
    EXPECT_EQ(ctx.Params(39), c.held) << c.answer;
    if (c.refusal) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << c.answer;
      EXPECT_EQ(dialogs.messages[0].text, c.refusal);
      EXPECT_EQ(dialogs.messages[0].title, "Out Of Bounds");
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << c.answer;
    }
  }
  // An answer that holds no number is refused in words, the old value kept; an empty answer
  // and Cancel end the prompt without a word.
  for (const char* noNumber : {"nan", "inf", "abc", "-"}) {
    dialogs.messages.clear();
    dialogs.QueueInput(noNumber);
    InputsSensClick(ctx, 2);
    EXPECT_EQ(ctx.Params(39), 2500) << noNumber;
    ASSERT_EQ(dialogs.messages.size(), 1u) << noNumber;
    EXPECT_EQ(dialogs.messages[0].text, "The entry is not a number; Channel #3 Sensitivity stays 2500 MV/G.");
    EXPECT_EQ(dialogs.messages[0].title, "Setup Inputs");
  }
  dialogs.messages.clear();
  for (const std::optional<std::string>& nothing : {std::optional<std::string>(""),
                                                    std::optional<std::string>(" "),
                                                    std::optional<std::string>()}) {
    dialogs.QueueInput(nothing);
    InputsSensClick(ctx, 2);
    EXPECT_EQ(ctx.Params(39), 2500);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsMenusTest, SilentBoundsAndRepairs) {
  ctx.Params(37) = 0.5f;  // low gain trip: offered as 20, 1 refused (the setting stays), 1.5 stored
  dialogs.QueueInput("1");
  SystemLowGainClick(ctx);
  EXPECT_EQ(dialogs.inputBoxes.back().defaultText, "20");
  EXPECT_EQ(ctx.Params(37), 0.5f);
  dialogs.QueueInput("1.5");
  SystemLowGainClick(ctx);
  EXPECT_EQ(ctx.Params(37), 1.5f);
  // 100 % and more: no drive passes it, so the check could never fire: refused in words, the
  // trip point kept; just below 100 stored.
  for (const char* never : {"100", "150"}) {
    dialogs.messages.clear();
    dialogs.QueueInput(never);
    SystemLowGainClick(ctx);
    EXPECT_EQ(ctx.Params(37), 1.5f) << never;
    ASSERT_EQ(dialogs.messages.size(), 1u) << never;
    EXPECT_NE(dialogs.messages[0].text.find("below 100 %"), std::string::npos) << dialogs.messages[0].text;
  }
  dialogs.messages.clear();
  dialogs.QueueInput("99.9");
  SystemLowGainClick(ctx);
  EXPECT_EQ(ctx.Params(37), 99.9f);
  ctx.Params(37) = 1.5f;
  // Open loop: 0.1 refused, the bound of the set-up in force stored. With no profile level the
  // start is the least one, whose second loop (3 of 1000) bounds it at 50.46.
  dialogs.QueueInput("0.1");
  SystemOpenLoopClick(ctx);
  EXPECT_NE(ctx.Params(38), 0.1f);
  dialogs.QueueInput("50.46");
  SystemOpenLoopClick(ctx);
  EXPECT_EQ(ctx.Params(38), 50.46f);
  EXPECT_NE(dialogs.inputBoxes.back().prompt.find(" and at most 50.46."), std::string::npos)
      << dialogs.inputBoxes.back().prompt;
  EXPECT_TRUE(dialogs.messages.empty());
}

// The delay prompts name the bound they keep: 5 is taken, below it the box says so in the
// prompt's own words.
TEST_F(SettingsMenusTest, DelayPromptsSayTheBoundTheyKeep) {
  struct Item {
    void (*click)(RandomContext&);
    int param;
  };
  for (const Item item : {Item{TestAbortDelayClick, 24}, Item{TestSpectralDelayClick, 36}}) {
    dialogs.messages.clear();
    dialogs.inputBoxes.clear();
    ctx.Params(item.param) = 10;
    dialogs.QueueInput("4.99");
    item.click(ctx);
    EXPECT_EQ(ctx.Params(item.param), 10.0f);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, " The Number must be 5.0 or greater.");
    dialogs.QueueInput("5");
    item.click(ctx);
    EXPECT_EQ(ctx.Params(item.param), 5.0f);
    ASSERT_EQ(dialogs.inputBoxes.size(), 2u);
    EXPECT_NE(dialogs.inputBoxes[0].prompt.find(" 5.0 or greater"), std::string::npos) << dialogs.inputBoxes[0].prompt;
    EXPECT_EQ(dialogs.inputBoxes[0].prompt.find("greater than"), std::string::npos) << dialogs.inputBoxes[0].prompt;
  }
}

// An abort limit of 0 or less trips a sound rig at its first check: refused with a box that says
// so; anything above 0 is taken. The prompt says what the figure does.
TEST_F(SettingsMenusTest, AbortLimitsRefuseWhatTripsASoundRig) {
  ctx.Params(5) = 6;
  for (const char* refused : {"0", "-6", "1E-50", "1E-40"}) {  // the last two store as 0 or next to it
    dialogs.messages.clear();
    dialogs.QueueInput(refused);
    TestAbortLimitsClick(ctx);
    EXPECT_EQ(ctx.Params(5), 6.0f) << refused;
    ASSERT_EQ(dialogs.messages.size(), 1u) << refused;
    EXPECT_EQ(dialogs.messages[0].text,
              "The Abort Limit must be greater than 0 Db. (a figure as small as this one is kept as 0): at 0 or less a "
              "test on a sound rig aborts OVER-TEST at its first check.");
  }
  EXPECT_NE(dialogs.inputBoxes.back().prompt.find("greater than 0. A test aborts OVER-TEST or UNDER-TEST"),
            std::string::npos);
  dialogs.QueueInput("0.5");
  TestAbortLimitsClick(ctx);
  EXPECT_EQ(ctx.Params(5), 0.5f);
}

// Max. Acceleration is asked as the check holds it: on the G rms (m/s² rms in Metric units).
TEST_F(SettingsMenusTest, MaxAccelerationIsAskedInGRms) {
  for (const float units : {0.0f, 1.0f}) {
    ctx.Params(22) = units;
    dialogs.QueueInput("5");
    SystemMaxAClick(ctx);
    EXPECT_EQ(ctx.Params(17), 5.0f);
  }
  ASSERT_EQ(dialogs.inputBoxes.size(), 2u);
  EXPECT_EQ(dialogs.inputBoxes[0].prompt, " Enter the maximum allowable system acceleration in G-rms");
  EXPECT_EQ(dialogs.inputBoxes[1].prompt, " Enter the maximum allowable system acceleration in M/Sec^2 rms.");
}

// The open-loop trip point is held to what a start's opening loops can meet on the set-up in force
// (the profile's level, the pretest level, the servo rate, Manual): the first level the check reads
// is the second pass's, at most the servo's whole step from the first when nothing answers, and a
// greater trip point trips there, so every start would abort. The prompt names the bound, what it
// is and that it is no setting to run at; a box says so of a greater answer it refuses; the bound
// itself and anything under it are taken.
TEST_F(SettingsMenusTest, OpenLoopTripPointIsHeldToAStartsOpeningLoops) {
  struct Case {
    const char* name;
    float referenceGrms;
    float rate;  // 2 Normal, 3 Fast
    bool manual;
    const char* bound, *over, *under;
  };
  // Second levels 10 (first 6), 24 (12), 3 (Manual: 3 again) and 3 (the least, 2) of 1000.
  for (const Case& c : {Case{"8 g rms", 8, 2, false, "40", "40.01", "10"},
                        Case{"8 g rms, Fast", 8, 3, false, "32.4", "32.41", "32.39"},
                        Case{"8 g rms, Manual", 8, 2, true, "50.46", "50.47", "0.11"},
                        Case{"0.25 g rms", 0.25f, 2, false, "50.46", "50.47", "50.45"}}) {
    ctx.state.levels.ReferenceGrms = c.referenceGrms;
    ctx.Params(kParamPretestDb) = 6;
    ctx.Params(kParamCorrectionRate) = c.rate;
    forms.SetChecked(kMnuTestControlManual, c.manual);
    ctx.Params(38) = 0.5f;
    dialogs.messages.clear();
    dialogs.QueueInput(c.over);
    SystemOpenLoopClick(ctx);
    EXPECT_EQ(ctx.Params(38), 0.5f) << c.name;
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    // What the figure is, and that it is no setting to run at: the test's drive climbs past the
    // opening loops' and trips a trip point above the compression it runs at.
    const std::string meaning =
        std::string(c.bound) +
        " Db. is the compression of the drive of a start's second loop on the profile in force, at its largest (as "
        "when nothing answers it): a trip point greater than " +
        c.bound + " Db. trips on every start. " + c.bound +
        " Db. is no safe setting: a trip point above the compression the test runs at (the COMP bar beside STOP "
        "shows it: empty at full drive, full at 70 Db.) trips during the climb to the test level.";
    EXPECT_EQ(dialogs.messages[0].text,
              std::string("The Open-Loop trip point must be ") + c.bound + " Db. or less. " + meaning)
        << c.name;
    EXPECT_EQ(dialogs.inputBoxes.back().prompt, std::string(" Enter the Open-Loop trip point in Db. greater than 0.1 "
                                                            "and at most ") +
                                                    c.bound + ". Open-Loop is defined as the minimum compression point. " +
                                                    meaning)
        << c.name;
    for (const char* taken : {c.bound, c.under}) {
      dialogs.QueueInput(taken);
      SystemOpenLoopClick(ctx);
      EXPECT_EQ(ctx.Params(38), std::stof(taken)) << c.name;
    }
    EXPECT_EQ(dialogs.messages.size(), 1u) << c.name;
  }
}

// A trip point stored under one set-up is held at the bound of the next, and said, wherever the
// set-up changes: a faster servo rate, a smaller pretest level typed, a profile loaded or edited
// (the re-initialisation every one of them runs). One within the bound stays as it is.
TEST_F(SettingsMenusTest, AStoredOpenLoopTripPointIsHeldToTheBoundOfTheSetUpInForce) {
  struct Case {
    const char* name;
    float stored;
    std::function<void()> change;
    float held;  // 0: kept
  };
  const std::vector<Case> cases = {
      {"rate Fast", 40, [&] { TestRateClick(ctx, 3); }, 32.4f},
      {"rate Fast, within", 30, [&] { TestRateClick(ctx, 3); }, 0},
      {"pretest 1 dB", 40, [&] { dialogs.QueueInput("1"); TestPretestClick(ctx); }, 34.9f},
      {"pretest 12 dB", 44, [&] { dialogs.QueueInput("12"); TestPretestClick(ctx); }, 0},
      {"re-initialised", 52, [&] { ReinitializeControl(ctx); }, 50.46f},  // the built-in profile of all levels 0
  };
  for (const Case& c : cases) {
    ctx.state.levels.ReferenceGrms = 8;
    ctx.Params(kParamPretestDb) = 6;
    ctx.Params(kParamCorrectionRate) = 2;
    ctx.Params(38) = c.stored;
    dialogs.messages.clear();
    c.change();
    const float expected = c.held == 0 ? c.stored : c.held;
    EXPECT_EQ(ctx.Params(38), expected) << c.name;
    if (c.held == 0) {
      EXPECT_TRUE(dialogs.messages.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    const std::string held = GeneralText(c.held);
    EXPECT_EQ(dialogs.messages[0].text,
              "The Open-Loop trip point of " + GeneralText(c.stored) + " Db. is held at " + held + " Db. " + held +
                  " Db. is the compression of the drive of a start's second loop on the profile in force, at its "
                  "largest (as when nothing answers it): a trip point greater than " +
                  held + " Db. trips on every start. " + held +
                  " Db. is no safe setting: a trip point above the compression the test runs at (the COMP bar "
                  "beside STOP shows it: empty at full drive, full at 70 Db.) trips during the climb to the test "
                  "level.")
        << c.name;
  }
}

TEST_F(SettingsMenusTest, CurrentSourceClickRewritesAllSixteenAndArmsTheSettlingTimer) {
  for (int k = 0; k < 16; ++k) forms.SetChecked("mnuInputsCurrent(" + std::to_string(k) + ")", true);
  InputsCurrentClick(ctx, 2);
  EXPECT_EQ(ctx.Params(41), 1);
  EXPECT_EQ(ctx.Params(111), 2);
  EXPECT_EQ(ctx.Params(118), 2);
  EXPECT_TRUE(forms.TimerEnabled("TimerStartup"));
  InputsCurrentClick(ctx, 2);
  EXPECT_EQ(ctx.Params(41), 2);
}

TEST_F(SettingsMenusTest, RemoteTogglesAreInverse) {
  InputsRemoteClick(ctx);
  EXPECT_TRUE(forms.Checked("mnuInputsRemote"));
  EXPECT_EQ(ctx.Params(20), 0);
  InputsDllControlClick(ctx);
  EXPECT_EQ(ctx.Params(30), 1);
  InputsRemoteClick(ctx);
  EXPECT_EQ(ctx.Params(20), 1);
}

TEST_F(SettingsMenusTest, AbortEnableBitsFollowTheirItems) {
  ctx.Params(23) = 15;
  for (auto item : {"mnuTestAbortControl", "mnuTestAbortCh2", "mnuTestAbortCh3", "mnuTestAbortCh4"}) {
    forms.SetChecked(item, true);
  }
  TestAbortEnableClick(ctx, 2);
  EXPECT_EQ(ctx.Params(23), 11);

  ctx.Params(23) = 17;
  forms.SetChecked("mnuTestAbortCh2", false);
  forms.SetChecked("mnuTestAbortControl", true);
  TestAbortEnableClick(ctx, 1);
  EXPECT_EQ(ctx.Params(23), 19);
  TestAbortEnableClick(ctx, 0);
  EXPECT_EQ(ctx.Params(23), 2);
}

TEST_F(SettingsMenusTest, FilterGroupMovesTheMarkAndBuildsTheWindowOnlyOnAChange) {
  ctx.Params(3) = 1;
  forms.SetChecked("mnuProfileFilterHamm", false);
  ProfileFilterClick(ctx, 1);
  EXPECT_TRUE(forms.Checked("mnuProfileFilterHamm"));
  EXPECT_EQ(ctx.Params(3), 1);
  ProfileFilterClick(ctx, 4);
  EXPECT_TRUE(forms.Checked("mnuProfileFilterBlack"));
  EXPECT_FALSE(forms.Checked("mnuProfileFilterHamm"));
  EXPECT_EQ(ctx.Params(3), 4);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(SettingsMenusTest, UnitsRoundTripUsesTheTabledFactors) {
  ctx.Params(22) = 0;
  ctx.state.profile.BreakpointLevel(2) = 0.04f;
  ctx.state.profile.BreakpointLevel(65) = 0.04f;
  ctx.Params(17) = 50;
  ctx.Params(18) = 1000;
  SystemUnitsClick(ctx, 1);
  EXPECT_FLOAT_EQ(ctx.state.profile.BreakpointLevel(2), 3.8464f);
  EXPECT_FLOAT_EQ(ctx.Params(17), 50 * 9.807f);
  EXPECT_FLOAT_EQ(ctx.Params(18), 25.4f);
  EXPECT_EQ(ctx.Params(22), 1);
  EXPECT_TRUE(forms.Checked("mnuSystemUnitsMetric"));
  SystemUnitsClick(ctx, 0);
  EXPECT_EQ(ctx.state.profile.BreakpointLevel(2), 0.04f * 96.16f * 0.0104f);
  EXPECT_GT(ctx.state.profile.BreakpointLevel(2), 0.04f);
  EXPECT_EQ(ctx.state.profile.BreakpointLevel(65), 0.04f);
  const auto redraws = view.Count("RefreshPlot");
  SystemUnitsClick(ctx, 0);  // the units in force: nothing converted or redrawn
  EXPECT_EQ(view.Count("RefreshPlot"), redraws);
}

TEST_F(SettingsMenusTest, UpdateRateSetsOneIntervalEvenWhenRefused) {
  ctx.Params(6) = 3;
  ctx.Params(66) = 10;
  dialogs.QueueInput("20");
  SystemUpdateClick(ctx);
  EXPECT_EQ(forms.TimerInterval("tmrUpdate"), 400);
  dialogs.QueueInput("0.1");
  SystemUpdateClick(ctx);
  EXPECT_EQ(ctx.Params(66), 20);
  EXPECT_EQ(forms.TimerInterval("tmrUpdate"), 400);
  ctx.Params(6) = 1;
  ctx.Params(66) = 0.11f;  // a held rate: the interval is held to the longest pass
  dialogs.QueueInput("0.05");
  SystemUpdateClick(ctx);
  EXPECT_EQ(forms.TimerInterval("tmrUpdate"), kLongestPassMs);
}

// The Update Rate takes every rate above 0.1 at every frequency range (0.1 itself refused without a
// word). A rate whose pass would be longer than the longest is stored and runs held to it: the
// prompt says so in a box naming the pace it runs at; the least rate that needs no hold, and a
// faster one, are stored with no box. No interval set is longer than the longest pass.
TEST_F(SettingsMenusTest, UpdateRateTakesAboveATenthAndSaysAHeldPass) {
  const std::pair<float, const char*> least[] = {{1, "5.0"}, {2, "2.5"}, {3, "1.25"}, {4, "0.625"}};
  for (const auto& [range, text] : least) {
    ctx.Params(6) = range;
    const std::string heldWords = std::string("its control loop is held to 2.4 s at this frequency range, as at a "
                                              "rate of ") + text + ".";
    for (const float slower : {0.11f, static_cast<float>(LeastUpdateRate(range) * 0.99)}) {
      ctx.Params(66) = 10;
      dialogs.messages.clear();
      dialogs.QueueInput(GeneralText(slower));
      SystemUpdateClick(ctx);
      EXPECT_EQ(ctx.Params(66), slower) << "range " << range;
      ASSERT_EQ(dialogs.messages.size(), 1u) << "range " << range << ", rate " << slower;
      EXPECT_EQ(dialogs.messages[0].text, "The update rate " + GeneralText(slower) + " is taken; " + heldWords);
      EXPECT_EQ(dialogs.messages[0].title, "Qor-8 Update Rate");
      EXPECT_EQ(TickIntervalMs(ctx.Params), kLongestPassMs) << "range " << range;
      EXPECT_LE(forms.TimerInterval("tmrUpdate"), kLongestPassMs);
    }
    EXPECT_NE(dialogs.inputBoxes.back().prompt.find(std::string("at this range a rate below ") + text + " runs as " + text),
              std::string::npos)
        << dialogs.inputBoxes.back().prompt;
    for (const char* unheld : {text, "1000"}) {
      dialogs.messages.clear();
      dialogs.QueueInput(unheld);
      SystemUpdateClick(ctx);
      EXPECT_EQ(ctx.Params(66), std::stof(unheld)) << "range " << range;
      EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
      EXPECT_LE(forms.TimerInterval("tmrUpdate"), kLongestPassMs);
    }
    dialogs.QueueInput("0.1");
    SystemUpdateClick(ctx);
    EXPECT_EQ(ctx.Params(66), 1000.0f);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  }
}

TEST_F(SettingsMenusTest, LevelStepActsOnTheModesLevel) {
  ctx.Params(29) = 0;
  ctx.Params(0) = 2;
  StepLevel(ctx, true);
  EXPECT_FLOAT_EQ(ctx.Params(29), 0.1f);
  EXPECT_FLOAT_EQ(ctx.state.levels.LevelFactor, 1.1f);
  StepLevel(ctx, false);
  EXPECT_NEAR(ctx.state.levels.LevelFactor, 1.0f, 1e-6);
  ctx.Params(0) = 1;
  StepLevel(ctx, true);
  EXPECT_FLOAT_EQ(ctx.state.levels.ManualLevel, 1.1f);
  EXPECT_NEAR(ctx.state.levels.LevelFactor, 1.0f, 1e-6);
}

TEST_F(SettingsMenusTest, LeavingDemoModeWithNoCardStartsTheHardware) {
  UseSim();
  ctx.Params(65) = 1;
  ctx.state.run.DemoMode = 1;
  forms.SetChecked("mnuTestDemo", true);
  TestDemoClick(ctx);
  const auto log = SimLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& line) { return line.rfind("daqOpen", 0) == 0; }));
  EXPECT_EQ(ctx.state.run.DemoMode, 0);
  EXPECT_NE(ctx.board.MasterHandle, -1);
}

// Closing the window on two cards: a failing write of the current-source register must not
// skip the port-B code of that card nor the second card.
TEST_F(SettingsMenusTest, CloseWritesPortBOnBothCardsEvenWhenTheSourceRegisterFails) {
  auto openBothCards = [&](const std::string& fail) {
    UseSim(testing::SimScenario{2, 255, fail, false});
    ctx.state.run.DemoMode = 0;
    ctx.Params(65) = 1;
    ctx.Params(120) = 2;
    BoardContext board = ctx.Board();
    StartHardware(board);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
    ASSERT_EQ(ctx.board.SlaveBoardFlag, 1);
  };
  auto isWrite = [](const std::string& line) { return line.rfind("daqIOWrite ", 0) == 0; };
  const std::string masterPortB = "daqIOWrite 0 1 1 0 1 11";
  const std::string slavePortB = "daqIOWrite 1 1 1 0 1 11";

  openBothCards("");
  dialogs.QueueAnswer(Answer::Yes);
  TamExitCommand(ctx, {});
  // The driver call number of the first card's port-B write; the one before it is the last
  // port-A write of the current-source register.
  int portBCall = 0;
  for (const std::string& line : SimLog()) {
    if (!isWrite(line)) continue;
    ++portBCall;
    if (line == masterPortB) break;
  }
  ASSERT_GT(portBCall, 1);

  openBothCards("daqIOWrite:1:" + std::to_string(portBCall - 1));
  const auto boxes = dialogs.messages.size();
  dialogs.QueueAnswer(Answer::Yes);
  TamExitCommand(ctx, {});
  const auto log = SimLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), masterPortB), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), slavePortB), 1);
  const auto first = dialogs.messages.begin() + static_cast<std::ptrdiff_t>(boxes);
  const auto boardBoxes = std::count_if(first, dialogs.messages.end(),
                                        [](const auto& box) { return box.title == "Error!"; });
  EXPECT_EQ(boardBoxes, 1) << "the failed write is reported once";
  EXPECT_EQ(ctx.board.BoardHandle, ctx.board.MasterHandle);
}

// Reversed separators change nothing this program shows or writes, and its box says so.
TEST_F(SettingsMenusTest, ReversedSeparatorsSayWhatTheyChange) {
  SystemSepsClick(ctx, true);
  EXPECT_TRUE(forms.Checked("mnuSystemSepsReversed"));
  EXPECT_EQ(ctx.Params(kParamNumericSeparators), 1.0f);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            " Numbers are shown with a decimal point whatever this setting; profiles, reports and data files always "
            "keep the point.");
}

TEST_F(SettingsMenusTest, TitleIsCutToSixtyFiveCharacters) {
  forms.SetCaption("lblTestTitle", "old");
  dialogs.QueueInput(std::string(80, 'x'));
  TestTitleClick(ctx);
  EXPECT_EQ(forms.Caption("lblTestTitle"), std::string(65, 'x'));
  dialogs.QueueInput(std::nullopt);
  TestTitleClick(ctx);
  EXPECT_EQ(forms.Caption("lblTestTitle"), std::string(65, 'x'));
}

}  // namespace
}  // namespace qor8

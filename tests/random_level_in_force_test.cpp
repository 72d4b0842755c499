// Qor8Tam over minutes of test time, on the simulated card and in demo mode: the engine ticked on
// a fixed clock moved on by each tick's interval, the status panel keeping the test time. A
// command that changes the level in force (PRE-, FULL, the test level, a pretest level typed, Manual
// and back, Clear Averages, the test level pressed at every tick), before or after the abort delay,
// and every profile in demo mode at every correction rate, run on at their level with no abort.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "random/display/status_panel.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "random/engine/update_tick.h"
#include "board/trip_point_bound.h"
#include "tests/card_log.h"
#include "random/ui/inputs_menu.h"
#include "random/ui/profile_setup_menu.h"
#include "random/ui/test_setup_menu.h"
#include "random/ui/window_commands.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

class RandomTestTimeRun : public testing::RandomEngineTest {
 protected:
  // The program started on one simulated card, its drive source white noise, or in demo mode.
  void StartUp(bool demo) {
    if (!demo) {
      UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
      random.SetValues(testing::WhiteNoise((1 << 18) + 7));
    }
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, demo ? 1.0f : 0.0f);
  }

  // START; the boxes from then on are the run's (the settling notice aside).
  void Start() {
    StartTest(ctx);
    ASSERT_EQ(ctx.state.run.Running, 1.0f);
    boxesBefore_ = dialogs.messages.size();
  }

  // Ticks for `seconds` of the clock; false once the test no longer runs. After each tick the real
  // status panel keeps the test time, which the next tick's checks read (as the tick's own panel
  // step leaves it for them).
  bool RunFor(double seconds) {
    const double end = clock.SecondsSinceMidnight() + seconds;
    while (clock.SecondsSinceMidnight() < end) {
      clock.Advance(static_cast<std::uint32_t>(TickIntervalMs(ctx.Params)));
      ControlTick(ctx);
      UpdateStatusPanel(ctx);
      if (ctx.state.run.Running != 1.0f) return false;
    }
    return true;
  }

  // Ticks until the full level, within `seconds`.
  bool RunToFullLevel(double seconds) {
    for (double waited = 0; waited < seconds && ctx.state.run.FullTestFlag != 1.0f; waited += 1) {
      if (!RunFor(1)) return false;
    }
    return ctx.state.run.FullTestFlag == 1.0f;
  }

  // The boxes since START, for a failure's message.
  std::string RunBoxes() const {
    std::string texts;
    for (std::size_t i = boxesBefore_; i < dialogs.messages.size(); ++i) texts += "\"" + dialogs.messages[i].text + "\" ";
    return texts;
  }

  // The control RMS over the level demanded, dB.
  double ControlAgainstDemandDb() const {
    return 20.0 * std::log10(ctx.state.levels.ControlRms / DemandedRms(ctx.state.levels));
  }

 private:
  std::size_t boxesBefore_ = 0;
};

// The commands that change the level in force while a test runs.
enum class LevelCommand {
  kPretest,               // PRE-
  kPretestHeld,           // Fulltest Transition 0 (no automatic switch back), then PRE-
  kPretestTypedTwelveDb,  // a Pretest Level of 12 dB typed, then PRE-
  kFulltest,              // FULL
  kTestLevelDownTwelveDb, // the level spin button down twice by a Manual Mode Step of 1
  kTestLevelUpTwoDb,      // up once by a step of 0.26
  kManualAndBack,         // Manual for 10 s, then Average again
  kClearAverages,
  kTestLevelEveryTick,    // the level spin button down before each of 8 ticks, then up before each of 8
  kPretestATickAfterClear,  // Clear Averages, a tick, then PRE-, at the Fast correction rate
};

struct LevelCommandCase {
  std::string name;
  LevelCommand command;
  bool demo;
  bool atFullLevel;  // the command at the full level (the automatic switch, as by default); else at
                     // the pretest, held by a Fulltest Transition of 0
  double seconds;    // test time reached at the command: within the abort delay (60 s) or after it
};

std::vector<LevelCommandCase> LevelCommandCases() {
  const std::pair<const char*, LevelCommand> commands[] = {
      {"Pretest", LevelCommand::kPretest},
      {"PretestHeld", LevelCommand::kPretestHeld},
      {"PretestTypedTwelveDb", LevelCommand::kPretestTypedTwelveDb},
      {"Fulltest", LevelCommand::kFulltest},
      {"TestLevelDownTwelveDb", LevelCommand::kTestLevelDownTwelveDb},
      {"TestLevelUpTwoDb", LevelCommand::kTestLevelUpTwoDb},
      {"ManualAndBack", LevelCommand::kManualAndBack},
      {"ClearAverages", LevelCommand::kClearAverages},
      {"TestLevelEveryTick", LevelCommand::kTestLevelEveryTick},
      {"PretestATickAfterClear", LevelCommand::kPretestATickAfterClear},
  };
  std::vector<LevelCommandCase> cases;
  for (const auto& [name, command] : commands) {
    for (const bool demo : {false, true}) {
      for (const bool full : {false, true}) {
        for (const double seconds : {25.0, 80.0}) {
          cases.push_back({std::string(name) + (full ? "AtFullLevel" : "AtPretest") + (seconds > 60 ? "After" : "Within") +
                               "TheDelay" + (demo ? "InDemo" : "OnTheCard"),
                           command, demo, full, seconds});
        }
      }
    }
  }
  return cases;
}

class LevelInForceTest : public RandomTestTimeRun, public ::testing::WithParamInterface<LevelCommandCase> {
 protected:
  void Give(LevelCommand command) {
    switch (command) {
      case LevelCommand::kPretest: SelectPretest(ctx); break;
      case LevelCommand::kPretestHeld:
        ctx.Params(kParamFullTestTransitionDb) = 0;
        SelectPretest(ctx);
        break;
      case LevelCommand::kPretestTypedTwelveDb:
        dialogs.QueueInput("12");
        TestPretestClick(ctx);
        SelectPretest(ctx);
        break;
      case LevelCommand::kFulltest: SelectFulltest(ctx); break;
      case LevelCommand::kTestLevelDownTwelveDb:
        ctx.Params(kParamManualStep) = 1;
        StepLevel(ctx, false);
        StepLevel(ctx, false);
        break;
      case LevelCommand::kTestLevelUpTwoDb:
        ctx.Params(kParamManualStep) = 0.26f;
        StepLevel(ctx, true);
        break;
      case LevelCommand::kManualAndBack:
        TestControlModeClick(ctx, ControlModeItem::kManual);
        ASSERT_TRUE(RunFor(10)) << "stopped in Manual: " << RunBoxes();
        TestControlModeClick(ctx, ControlModeItem::kAverage);
        break;
      case LevelCommand::kClearAverages: ClearAverages(ctx); break;
      case LevelCommand::kTestLevelEveryTick:
        // Each press clears the averages; the servo and the checks go on all the same, with
        // nothing tripped on the way down 12 dB and up again.
        ctx.Params(kParamManualStep) = 0.26f;
        for (int press = 0; press < 16; ++press) {
          StepLevel(ctx, press >= 8);
          ASSERT_TRUE(RunFor(TickIntervalMs(ctx.Params) / 2000.0)) << "stopped at press " << press << ": " << RunBoxes();
        }
        break;
      case LevelCommand::kPretestATickAfterClear:
        // The block after PRE- was taken under the level before its step: no second step down
        // from it.
        ctx.Params(kParamCorrectionRate) = 3;
        ClearAverages(ctx);
        ASSERT_TRUE(RunFor(TickIntervalMs(ctx.Params) / 2000.0)) << "stopped after the clear: " << RunBoxes();
        SelectPretest(ctx);
        break;
    }
  }
};

TEST_P(LevelInForceTest, TheTestRunsOnWithNoAbort) {
  const LevelCommandCase& c = GetParam();
  StartUp(c.demo);
  if (!c.atFullLevel) ctx.Params(kParamFullTestTransitionDb) = 0;
  Start();
  if (c.atFullLevel) {
    ASSERT_TRUE(RunToFullLevel(60)) << "never reached the full level: " << RunBoxes();
  }
  ASSERT_TRUE(RunFor(c.seconds - ctx.state.testClock.ElapsedSeconds)) << "stopped before the command: " << RunBoxes();
  Give(c.command);
  EXPECT_TRUE(RunFor(150)) << "stopped after the command: " << RunBoxes();
  EXPECT_EQ(RunBoxes(), "");
  EXPECT_LT(std::fabs(ControlAgainstDemandDb()), 2.0) << "the control stands away from the level in force";
}

INSTANTIATE_TEST_SUITE_P(Commands, LevelInForceTest, ::testing::ValuesIn(LevelCommandCases()), testing::CaseName());

// Every profile in demo mode, from the quietest the editor takes (all levels 0: the least
// reference of 0.01 g rms) to a loud one, at every correction rate, with the weakest channel shown
// at the least low-gain trip point too: START climbs to the full level and runs on past the abort
// delay with nothing tripped, the control at its level.
struct DemoProfileCase {
  const char* name;
  double grms;  // the reference's rms: the default profile's 8 g levels scaled; 0 all levels 0
  float rate;   // 1 Slow, 2 Normal, 3 Fast
  std::int16_t shown = 1;      // the display channel
  float lowGainTrip = 20;      // % of full drive
  float calibration = 1;       // the display channel's calibration factor
  float raisedDb = 0;          // the test level raised by this once at the full level (3 dB steps)
  int control = 1;             // the control channel, alone
};

class DemoProfileTest : public RandomTestTimeRun, public ::testing::WithParamInterface<DemoProfileCase> {};

TEST_P(DemoProfileTest, ReachesItsFullLevelAndTripsNothing) {
  const DemoProfileCase& c = GetParam();
  StartUp(true);
  const double scale = (c.grms / 8.0) * (c.grms / 8.0);
  for (int k = 1; k <= 200; ++k) ctx.state.profile.BreakpointLevel(k) *= static_cast<float>(scale);
  ReinitializeControl(ctx);
  RunFor(1);  // a tick at rest holds the reference at its floor (0.01 g), as before any START
  ASSERT_NEAR(ctx.state.levels.ReferenceGrms, std::max(c.grms, 0.01), 0.02 * std::max(c.grms, 0.01));
  ctx.Params(kParamCorrectionRate) = c.rate;
  ctx.Params(kParamLowGainTrip) = c.lowGainTrip;
  ctx.state.levels.DisplayChannel = c.shown;
  ctx.state.profile.CalibrationFactors(16 + c.shown) = c.calibration;
  for (int k = 1; k <= 4; ++k) ctx.Params(42 + k) = k == c.control ? 2.0f : 1.0f;
  Start();
  ASSERT_TRUE(RunToFullLevel(60)) << "never reached the full level: control " << ctx.state.levels.ControlRms
                                  << " g rms, target " << ctx.state.levels.TargetRms << ", drive level "
                                  << ctx.state.levels.DriveLevel << "; " << RunBoxes();
  ctx.Params(kParamManualStep) = static_cast<float>(std::pow(10.0, 3.0 / 20.0) - 1.0);
  for (float raised = 0; raised < c.raisedDb; raised += 3) StepLevel(ctx, true);
  EXPECT_TRUE(RunFor(120)) << RunBoxes();
  EXPECT_EQ(RunBoxes(), "");
  EXPECT_LT(std::fabs(ControlAgainstDemandDb()), 1.0) << "drive level " << ctx.state.levels.DriveLevel;
}

INSTANTIATE_TEST_SUITE_P(Profiles, DemoProfileTest,
                         ::testing::Values(DemoProfileCase{"AllLevelsZeroSlow", 0, 1},
                                           DemoProfileCase{"AllLevelsZeroFast", 0, 3},
                                           DemoProfileCase{"FiftyMilliGNormal", 0.05, 2},
                                           DemoProfileCase{"TwoTenthsGSlow", 0.2, 1},
                                           DemoProfileCase{"TwoTenthsGNormal", 0.2, 2},
                                           DemoProfileCase{"TwoTenthsGFast", 0.2, 3},
                                           DemoProfileCase{"HalfAGNormal", 0.5, 2},
                                           DemoProfileCase{"HalfAGChannelEightAtTheLeastTripPoint", 0.5, 2, 8, 1.5f, 0.8f},
                                           DemoProfileCase{"TwoGChannelEightAtTheLeastTripPoint", 2, 2, 8, 1.01f, 1.25f},
                                           DemoProfileCase{"DefaultEightGSlow", 8, 1},
                                           DemoProfileCase{"DefaultEightGChannelSixteenShown", 8, 3, 16, 1.5f},
                                           DemoProfileCase{"TwentyGFast", 20, 3},
                                           // the test level raised to the over-test line's edge
                                           DemoProfileCase{"FiftyMilliGRaisedSixDbAtALowTripPoint", 0.05, 2, 1, 1.5f, 1, 6},
                                           DemoProfileCase{"TwoTenthsGRaisedSixDbChannelEightAtTheLeastTripPoint", 0.2, 3, 8, 1.01f, 1, 6},
                                           DemoProfileCase{"HalfAGRaisedThreeDbChannelEightShown", 0.5, 2, 8, 1.01f, 1, 3},
                                           // the weakest control channel and channel shown at the least trip point
                                           DemoProfileCase{"ThreeTenthsGControlChannelFour", 0.3, 2, 8, 1.01f, 1, 0, 4}),
                         testing::CaseName());


// A slow Update Rate puts the ticks far apart, and the servo takes one step a tick: on the card and
// in demo mode, at every correction rate, the least rate a profile may hold (0.11, its pass held to
// the longest) and a slow one start a test that climbs to its level and runs on with no abort, past the passes of the servo's
// climb that the under-test gives it from the start and from the switch to the full level.
struct SlowRateCase {
  const char* name;
  float updateRate;
  float frequencyRange;  // 1 1-500 Hz ... 4 10-4000 Hz
  float correctionRate;  // 1 Slow, 2 Normal, 3 Fast
  bool demo;
};

class SlowUpdateRateTest : public RandomTestTimeRun, public ::testing::WithParamInterface<SlowRateCase> {};

TEST_P(SlowUpdateRateTest, ANormalTestRunsOnAtItsLevel) {
  const SlowRateCase& c = GetParam();
  StartUp(c.demo);
  ctx.Params(kParamFrequencyRange) = c.frequencyRange;
  ctx.Params(kParamCorrectionRate) = c.correctionRate;
  ctx.Params(kParamUpdateDivisor) = c.updateRate;
  ctx.Params(kParamTestDuration) = 1e7f;  // the test runs on past the supervision's start
  Start();
  const double tick = TickIntervalMs(ctx.Params) / 1000.0;
  ASSERT_TRUE(RunFor(tick / 2)) << RunBoxes();  // the first pass sets the servo's gain
  const int passes = ServoClimbPasses(ctx.state.levels);
  EXPECT_TRUE(RunFor((2 * passes + 40) * tick)) << RunBoxes() << " at " << ctx.state.testClock.ElapsedSeconds << " s";
  EXPECT_EQ(RunBoxes(), "");
  EXPECT_GT(ctx.state.testClock.ControlPasses, passes) << "the under-test was not yet judging";
  EXPECT_EQ(ctx.state.run.FullTestFlag, 1.0f);
  EXPECT_LT(std::fabs(ControlAgainstDemandDb()), 1.0) << "drive level " << ctx.state.levels.DriveLevel;
}

INSTANTIATE_TEST_SUITE_P(Rates, SlowUpdateRateTest,
                         ::testing::Values(SlowRateCase{"LeastRateSlowCorrection", 0.11f, 3, 1, false},
                                           SlowRateCase{"LeastRateNormalCorrection", 0.11f, 3, 2, false},
                                           SlowRateCase{"LeastRateFastCorrection", 0.11f, 3, 3, false},
                                           SlowRateCase{"LeastRateLowestRange", 0.11f, 1, 1, false},
                                           SlowRateCase{"LeastRateHighestRange", 0.11f, 4, 2, false},
                                           SlowRateCase{"LeastRateInDemo", 0.11f, 3, 1, true},
                                           SlowRateCase{"RateOne", 1, 3, 2, false}),
                         testing::CaseName());

// A dead accelerometer on channel 2 (its current source off) while channel 1 controls: the test
// level stepped up and down every 9 s, or before every tick (each step clears the averages), or
// every third tick at the least rate, holds off nothing, nor does a band swept at the full level
// with one or two averages a step (each step clears them too). CH#2 UNDER-TEST comes within the
// abort delay of START at the default rate, and once the servo has climbed at the least rate.
struct DeadChannelCase {
  const char* name;
  float updateRate;
  double stepSeconds;  // between the level steps (0: before every tick)
  float sweepDof = 0;  // averages between the steps of a swept random-on-random band (0: no band)
};

class DeadChannelTest : public RandomTestTimeRun, public ::testing::WithParamInterface<DeadChannelCase> {};

TEST_P(DeadChannelTest, TripsWithinTheDelayHoweverTheLevelIsStepped) {
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = true});
  random.SetValues(testing::WhiteNoise((1 << 18) + 7));
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  InputsCurrentClick(ctx, 0);  // channel 1's accelerometer powered; channel 2's stays off
  ASSERT_EQ(ctx.Params(CurrentSourceParam(1)), 2.0f);
  ASSERT_EQ(ctx.Params(CurrentSourceParam(2)), 1.0f);
  ctx.Params(kParamAbortChecks) = 3;  // control and channel 2
  ctx.Params(kParamManualStep) = 0.1f;
  ctx.Params(kParamUpdateDivisor) = GetParam().updateRate;
  ctx.Params(kParamTestDuration) = 1e7f;
  if (GetParam().sweepDof > 0) {
    ToneTable& band = ctx.state.tones.RorTable;
    band(kToneLowFrequency, 1) = band(kTonePresentFrequency, 1) = 100;
    band(kToneHighFrequency, 1) = 500;
    band(kToneLevel, 1) = 0.01f;
    band(kToneWidth, 1) = 10;
    band(kToneTolerance, 1) = 6;
    band(kToneStartDirection, 1) = band(kTonePresentDirection, 1) = 1;
    band(kToneSweepType, 1) = 1;
    band(kToneSweepRate, 1) = 1;
    band(kToneSweepCount, 1) = 100;
    TestControlModeClick(ctx, ControlModeItem::kRandomOnRandom);
    ctx.state.tones.RorRunning = 1;
    ctx.state.tones.RorDof = GetParam().sweepDof;
  }
  Start();
  const double started = clock.SecondsSinceMidnight();
  const double tick = TickIntervalMs(ctx.Params) / 1000.0;
  RunFor(tick / 2);  // the first pass sets the servo's gain
  // The latest the trip may come: the delay, or the passes of the servo's climb, and the tick that
  // judges (every second one while the averages are cleared at every tick).
  const double latest = std::max<double>(ctx.Params(kParamAbortDelay), ServoClimbPasses(ctx.state.levels) * tick) + 4 * tick;
  bool up = true;
  const double every = GetParam().stepSeconds;
  double nextStep = every;
  while (ctx.state.run.Running == 1.0f && clock.SecondsSinceMidnight() - started < 3 * latest) {
    if (clock.SecondsSinceMidnight() - started >= nextStep) {
      StepLevel(ctx, up);
      up = !up;
      nextStep += every;
    }
    RunFor(tick / 2);  // one tick
  }
  const double tripped = clock.SecondsSinceMidnight() - started;
  EXPECT_EQ(RunBoxes(), "\"CH#2 UNDER-TEST\" ");
  EXPECT_LE(tripped, latest);
  EXPECT_GT(tripped, ctx.Params(kParamAbortDelay));
  EXPECT_EQ(testing::DriveWords(SimLog()).back(), 0) << "the drive is off on the card";
}

INSTANTIATE_TEST_SUITE_P(Rates, DeadChannelTest,
                         ::testing::Values(DeadChannelCase{"DefaultRate", 10, 9}, DeadChannelCase{"DefaultRateEveryTick", 10, 0},
                                           DeadChannelCase{"LeastRate", 0.11f, 82}, DeadChannelCase{"LeastRateEveryTick", 0.11f, 0},
                                           DeadChannelCase{"SweptBandOneAverageAStep", 10, 1e9, 1},
                                           DeadChannelCase{"SweptBandTwoAveragesAStep", 10, 1e9, 2}),
                         testing::CaseName());

// The protections' times over every prompt's least, default and greatest accepted value: the Update
// Rate at each frequency range (and 0.11, the least a profile may hold, whose pass is held to the
// longest), the abort delay, the lines, the servo rate and the two trip points, each with the
// others at their defaults (the Update Rate's rows at the least and the default delay, the greatest
// rate, a pass of 1 ms, at the least delay alone, for the time of 60000 passes). A dead control
// channel (its accelerometer unpowered) and a dead channel 2 beside a sound control, dead from
// START, take the drive to 0 within the abort delay and one pass; the dead channel 2 by its
// under-test, once the delay has passed. A sound rig runs on past the judgement of its full level
// with no abort.
struct UnderTestTimeCase {
  std::string name;
  float updateRate;
  float delay;               // s
  float frequencyRange;      // 1 1-500 Hz ... 4 10-4000 Hz
  float correctionRate = 2;  // 1 Slow, 2 Normal, 3 Fast
  int lines = 1;             // 0 200, 1 400, 2 800, 3 1600
  float lowGainTrip = 20;    // % of full drive
  float openLoopTrip = 0.5f; // dB; kGreatestOpenLoop: the greatest the prompt takes for the set-up
  float abortLimit = 0;      // dB; 0: the default
};

// The greatest Open Loop Trip Point the prompt takes for the set-up in force: the compression of a
// start's second drive, so every drive the servo climbs to beyond it is an open loop. A sound rig
// stops there as the setting says (its row runs with the dead channels alone).
constexpr float kGreatestOpenLoop = -1;

enum class Rig { kSound, kDeadChannelTwo, kDeadControl };

class UnderTestTimeTest : public RandomTestTimeRun, public ::testing::WithParamInterface<UnderTestTimeCase> {
 protected:
  // The simulated card, its accelerometers powered by the card's current sources as the rig has them;
  // the case's settings through their menus where they rebuild the control; START. A dead channel 2
  // is checked with the control; a sound one is not, as it stands well above the reference on this
  // rig.
  void StartOnTheRig(Rig rig) {
    UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = true});
    random.SetValues(testing::WhiteNoise((1 << 18) + 7));
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
    if (rig != Rig::kDeadControl) InputsCurrentClick(ctx, 0);
    if (rig == Rig::kSound) InputsCurrentClick(ctx, 1);
    const UnderTestTimeCase& c = GetParam();
    ProfileFreqClick(ctx, static_cast<int>(c.frequencyRange));
    ProfileLinesClick(ctx, c.lines);
    ctx.Params(kParamAbortChecks) = rig == Rig::kDeadChannelTwo ? 3 : 1;
    ctx.Params(kParamAbortDelay) = c.delay;
    ctx.Params(kParamUpdateDivisor) = c.updateRate;
    ctx.Params(kParamCorrectionRate) = c.correctionRate;
    ctx.Params(kParamLowGainTrip) = c.lowGainTrip;
    ctx.Params(kParamOpenLoopTrip) = c.openLoopTrip == kGreatestOpenLoop
                                         ? static_cast<float>(TripPointBoundOf(TripKind::kOpenLoop, OpeningStartDrive(ctx)).highestDb)
                                         : c.openLoopTrip;
    if (c.abortLimit > 0) {
      ctx.Params(kParamAbortLimitDb) = c.abortLimit;
      for (int i = 0; i <= 64; ++i) ctx.state.profile.BreakpointAbortDb(i) = c.abortLimit;
    }
    ctx.Params(kParamTestDuration) = 1e7f;
    Start();
    started_ = clock.SecondsSinceMidnight();
  }

  // One tick; false once the test no longer runs.
  bool Tick() { return RunFor(TickSeconds() / 2); }
  double TickSeconds() const { return TickIntervalMs(ctx.Params) / 1000.0; }
  double SinceStart() const { return clock.SecondsSinceMidnight() - started_; }

  // Ticks until the test stops, at most `seconds`: the time from START to the tick that stopped it.
  double TicksToTheStop(double seconds) {
    while (Tick() && SinceStart() < seconds) {
    }
    return SinceStart();
  }

 private:
  double started_ = 0;
};

// Float rounding of the test time at the tick that meets the bound exactly.
constexpr double kClockGrain = 1e-3;

// The widest abort limit whose over- and under-test checks are on.
constexpr float kWidestBandDb = 20;
// The most passes of the servo's climb (ServoClimbPasses at the Slow rate).
constexpr int kLongestClimbPasses = 36;

TEST_P(UnderTestTimeTest, ADeadChannelTwoTripsWithinTheDelayAndOnePass) {
  const UnderTestTimeCase& c = GetParam();
  StartOnTheRig(Rig::kDeadChannelTwo);
  const double pass = TickSeconds();
  ASSERT_LE(pass, kLongestPassMs / 1000.0);
  const double tripped = TicksToTheStop(2 * c.delay + 4 * pass);
  if (c.openLoopTrip == kGreatestOpenLoop) {
    EXPECT_EQ(RunBoxes(), "\" SYSTEM OPEN LOOP\" ") << "at " << tripped << " s";  // as the sound rig
  } else if (c.abortLimit > kWidestBandDb) {
    // The bands are off: a channel at a node runs on, the sound control at its level.
    EXPECT_EQ(RunBoxes(), "");
    EXPECT_GE(tripped, 2 * c.delay + 4 * pass - kClockGrain);
    return;
  } else {
    EXPECT_EQ(RunBoxes(), "\"CH#2 UNDER-TEST\" ") << "at " << tripped << " s";
    EXPECT_GT(tripped, c.delay);
  }
  EXPECT_LE(tripped, c.delay + pass + kClockGrain);
  EXPECT_EQ(testing::DriveWords(SimLog()).back(), 0) << "the drive is off on the card";
  std::printf("[ PROTECTION ] %s: dead channel 2: %s%.2f s from START to the drive's 0 (delay %g s + pass %.3f s)\n",
              c.name.c_str(), RunBoxes().c_str(), tripped, c.delay, pass);
}

// Above the widest band the under-test is off: the low gain (or the open loop) stops a dead control
// channel once the servo's blind climb has taken the drive past its trip point, within the passes of
// the climb, whatever the delay.
TEST_P(UnderTestTimeTest, ADeadControlChannelStopsTheDriveWithinTheDelayAndOnePass) {
  const UnderTestTimeCase& c = GetParam();
  StartOnTheRig(Rig::kDeadControl);
  const double pass = TickSeconds();
  const bool bands = c.abortLimit <= kWidestBandDb;
  const double tripped = TicksToTheStop(2 * (bands ? c.delay : kLongestClimbPasses * pass) + 4 * pass);
  EXPECT_NE(RunBoxes(), "") << "no protection at " << tripped << " s";
  const double bound = bands ? c.delay : ServoClimbPasses(ctx.state.levels) * pass;  // the gain of the run
  EXPECT_LE(tripped, bound + pass + kClockGrain) << RunBoxes();
  if (!bands) {
    EXPECT_EQ(RunBoxes(), "\" SYSTEM LOW GAIN \" ");
  }
  EXPECT_EQ(testing::DriveWords(SimLog()).back(), 0) << "the drive is off on the card";
  std::printf("[ PROTECTION ] %s: dead control channel: %s%.2f s from START to the drive's 0 (delay %g s + pass %.3f s)\n",
              c.name.c_str(), RunBoxes().c_str(), tripped, c.delay, pass);
}

TEST_P(UnderTestTimeTest, ASoundRigRunsOnPastTheJudgementOfItsFullLevel) {
  const UnderTestTimeCase& c = GetParam();
  if (c.openLoopTrip == kGreatestOpenLoop) GTEST_SKIP() << "every drive past a start's second is an open loop there";
  StartOnTheRig(Rig::kSound);
  const double tick = TickSeconds();
  ASSERT_TRUE(Tick()) << RunBoxes();
  const double climb = ServoClimbPasses(ctx.state.levels) * tick;
  double full = -1;  // when the full level came
  while (full < 0 || SinceStart() < full + std::max<double>(c.delay, climb) + 4 * tick) {
    ASSERT_TRUE(Tick()) << RunBoxes() << " at " << SinceStart() << " s";
    if (full < 0 && ctx.state.run.FullTestFlag == 1.0f) full = SinceStart();
    if (full < 0) {
      ASSERT_LT(SinceStart(), 2 * climb + c.delay) << "never reached the full level";
    }
  }
  EXPECT_EQ(RunBoxes(), "");
  EXPECT_LT(std::fabs(ControlAgainstDemandDb()), 2.0) << "drive level " << ctx.state.levels.DriveLevel;
}

// Every prompt's least, default and greatest accepted value, the others at their defaults.
std::vector<UnderTestTimeCase> UnderTestTimeCases() {
  const std::pair<const char*, float> delays[] = {{"LeastDelay", 5}, {"DefaultDelay", 60}};
  const char* ranges[] = {"RangeOne", "RangeTwo", "RangeThree", "RangeFour"};
  std::vector<UnderTestTimeCase> cases;
  for (int range = 1; range <= 4; ++range) {
    const auto r = static_cast<float>(range);
    const std::pair<std::string, float> rates[] = {{"ProfileLeastRate", 0.11f},
                                                   {"LeastRate", static_cast<float>(LeastUpdateRate(r))},
                                                   {"DefaultRate", 10},
                                                   {"GreatRate", 1e4f}};
    for (const auto& [rateName, rate] : rates) {
      for (const auto& [delayName, delay] : delays) {
        if (rate > 10 && delay > 5) continue;
        cases.push_back({rateName + delayName + ranges[range - 1], rate, delay, r});
      }
    }
  }
  cases.push_back({"GreatestDelay", 10, 600, 3});
  cases.push_back({"Lines200", 10, 60, 3, 2, 0});
  cases.push_back({"Lines800", 10, 60, 3, 2, 2});
  cases.push_back({"Lines1600", 10, 60, 3, 2, 3});
  cases.push_back({"Lines1600RangeOneLeastRate", 5, 5, 1, 2, 3});
  cases.push_back({"SlowServo", 10, 60, 3, 1});
  cases.push_back({"FastServo", 10, 60, 3, 3});
  cases.push_back({"SlowServoLeastRateLeastDelayRangeOne", 5, 5, 1, 1});
  cases.push_back({"LeastLowGainTrip", 10, 60, 3, 2, 1, 1.01f});
  cases.push_back({"GreatestLowGainTrip", 10, 60, 3, 2, 1, 99.9f});
  cases.push_back({"LeastOpenLoopTrip", 10, 60, 3, 2, 1, 20, 0.11f});
  cases.push_back({"GreatestOpenLoopTrip", 10, 60, 3, 2, 1, 20, kGreatestOpenLoop});
  // The abort limit at the widest that keeps the tolerance checks, just past it and the greatest the
  // prompt takes: past it a channel that measures nothing runs on, a dead control stops LOW GAIN.
  const std::pair<const char*, float> limits[] = {
      {"AbortLimit20", 20}, {"AbortLimit21", 21}, {"GreatestAbortLimit", std::numeric_limits<float>::max()}};
  for (const auto& [limitName, limit] : limits) {
    cases.push_back({std::string(limitName) + "Lines1600RangeOne", 10, 5, 1, 2, 3, 20, 0.5f, limit});
    cases.push_back({std::string(limitName) + "DefaultDelay", 10, 60, 3, 2, 1, 20, 0.5f, limit});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Prompts, UnderTestTimeTest, ::testing::ValuesIn(UnderTestTimeCases()), testing::CaseName());

// A sound rig at a 3 dB abort limit and Update Rate 1000 (a pass every 3 ms), at the Normal and the
// Fast servo, runs on for 100 s of test time (33,000 passes) with no abort: one block's level strays
// about 0.55 dB and the servo's step on it adds more, which a band judging every block alone meets
// past 3 dB within a minute at this pace.
class NarrowLimitFastPaceTest : public UnderTestTimeTest {};

TEST_P(NarrowLimitFastPaceTest, ASoundRigRunsOn) {
  StartOnTheRig(Rig::kSound);
  ASSERT_TRUE(RunFor(100)) << RunBoxes() << " at " << clock.SecondsSinceMidnight() << " s";
  EXPECT_EQ(ctx.state.run.FullTestFlag, 1.0f);
  EXPECT_LT(std::fabs(ControlAgainstDemandDb()), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Servo, NarrowLimitFastPaceTest,
                         ::testing::Values(UnderTestTimeCase{"Normal", 1000, 60, 3, 2, 1, 20, 0.5f, 3},
                                           UnderTestTimeCase{"Fast", 1000, 60, 3, 3, 1, 20, 0.5f, 3}),
                         testing::CaseName());

// A test whose time runs out before its control has stood within 1 dB of its full level (at the
// least Update Rate, in its pretest) ends saying so on the panel; one that reached it ends as a
// finished test. Neither aborts, and the drive is 0 on the card.
struct TestEndCase {
  const char* name;
  float updateRate;
  float frequencyRange;
  float duration;  // s
  bool reached;
};

class TestEndTest : public RandomTestTimeRun, public ::testing::WithParamInterface<TestEndCase> {};

TEST_P(TestEndTest, AnEndBelowItsLevelSaysSo) {
  const TestEndCase& c = GetParam();
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = true});
  random.SetValues(testing::WhiteNoise((1 << 18) + 7));
  StartProgram(ctx);
  InputsCurrentClick(ctx, 0);
  ProfileFreqClick(ctx, static_cast<int>(c.frequencyRange));
  ctx.Params(kParamUpdateDivisor) = c.updateRate;
  ctx.Params(kParamTestDuration) = c.duration;
  Start();
  while (RunFor(TickIntervalMs(ctx.Params) / 1000.0) && clock.SecondsSinceMidnight() < 1000) {
  }
  ASSERT_EQ(ctx.state.run.Running, 0.0f) << "the test did not end";
  EXPECT_EQ(RunBoxes(), "");
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  EXPECT_EQ(ctx.state.run.EndedBelowLevel, !c.reached);
  EXPECT_EQ(forms.Caption("lblMode"), c.reached ? "  MODE " : " ENDED ");
  EXPECT_EQ(forms.Caption("lblControlMode") == kEndedBelowLevelText, !c.reached) << forms.Caption("lblControlMode");
  EXPECT_EQ(testing::DriveWords(SimLog()).back(), 0);
  // The next start clears it.
  Start();
  UpdateStatusPanel(ctx);
  EXPECT_FALSE(ctx.state.run.EndedBelowLevel);
  EXPECT_EQ(forms.Caption("lblMode"), "  MODE ");
}

INSTANTIATE_TEST_SUITE_P(Ends, TestEndTest,
                         ::testing::Values(TestEndCase{"LeastRateShortTest", 5, 1, 10, false},
                                           TestEndCase{"DefaultRateInItsPretest", 10, 3, 1, false},
                                           TestEndCase{"DefaultRateWholeTest", 10, 3, 30, true},
                                           TestEndCase{"LeastRateWholeTest", 5, 1, 60, true}),
                         testing::CaseName());

}  // namespace
}  // namespace qor8

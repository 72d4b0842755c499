// Whole sine tests on the simulated rig in virtual time: Servo On and Sweep Run at the lower
// limit of the default profile, one sweep up and down at 3 octaves a minute, to FinishTest; a
// rig gain step against the over-test check; resonance search around an article mode; the whole
// band at every sweep rate the rate prompt takes, and a linear band at the rate the panel says; a
// dead control channel at each protection
// setting's least, default and greatest value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "common/checked.h"
#include "sine/engine/amplitude_servo.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/sweep.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

constexpr int kSettlePasses = 100;  // the servo's start from the minimum drive
constexpr int kMostPasses = 20000;

class SineSweepClosedLoopTest : public testing::SineEngineTest {
 protected:
  // One pass of the loop and its wait, in virtual time.
  void Pass() {
    RunControlPass(ctx);
    clock.Advance(PassWaitMs(ctx));
  }

  // The last oscillator word sent ("REG16 0 <word>").
  float LastFrequencyWord() {
    const std::vector<std::string> regs = Registers();
    for (auto it = regs.rbegin(); it != regs.rend(); ++it) {
      if (it->rfind("REG16 0 ", 0) == 0) return std::stof(it->substr(8));
    }
    return 0;
  }
};

TEST_F(SineSweepClosedLoopTest, DefaultProfileSweepUpAndDownStaysInTheBandAndFinishes) {
  UseSim();
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ServoOn(ctx);
  SweepRun(ctx);
  float worst = 0;
  float worstHz = 0;
  int passes = 0;
  double wordAt10s = 0, wordAt40s = 0;
  while (ctx.state.run.SweepRunning == 1.0f && passes < kMostPasses) {
    Pass();
    ++passes;
    if (passes == 100) wordAt10s = LastFrequencyWord();
    if (passes == 400) wordAt40s = LastFrequencyWord();
    const SineServo& s = ctx.state.servo;
    ASSERT_EQ(ctx.state.run.AbortCode, 0) << ctx.state.run.AbortReason << " at " << ctx.state.run.Frequency << " Hz";
    ASSERT_LE(ctx.board.DacWordB, 4000);
    if (passes > kSettlePasses && ctx.state.run.SweepRunning == 1.0f) {
      const float deviation = std::fabs(s.ControlLevel - s.ReferenceLevel) / s.ReferenceLevel;
      if (deviation > worst) {
        worst = deviation;
        worstHz = ctx.state.run.Frequency;
      }
    }
  }
  std::cout << passes << " passes; worst deviation " << worst * 100 << " % at " << worstHz << " Hz\n";
  EXPECT_LE(worst, 0.10f);
  // 30 s at 3 octaves a minute: 1.5 octaves.
  EXPECT_NEAR(std::log2(wordAt40s / wordAt10s), 1.5, 0.05);
  EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f);
  EXPECT_EQ(ctx.state.run.TestInProgress, 0.0f);
  EXPECT_EQ(ctx.state.run.Frequency, ctx.Params(kSineLowerLimit));
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f);
  EXPECT_EQ(ctx.board.DacWordB, 0);
}

// A rig whose gain rises x4 20 s into the test (an amplifier's gain turned up, a fixture working
// loose). The check reads the smoothed level, so it sees only an over-test that outlasts the
// servo. Sweeping, the servo takes the step out within a few passes and the smoothed level stays
// inside the profile's 6 dB band (a 1 dB band still catches it). On a dwell at the profile's
// 5 Hz start the servo corrects only a few per cent a pass (its speed is cut below 20 Hz and on
// hold), the level stays above twice the reference, and the profile's own band trips.
TEST_F(SineSweepClosedLoopTest, RigGainStepTripsOverTestOnlyWhenItOutlastsTheServo) {
  struct Case {
    const char* name;
    bool sweeping;
    float bandDb;
    int code;
  };
  const Case cases[] = {{"sweeping, 6 dB", true, 6, 0}, {"sweeping, 1 dB", true, 1, 5}, {"dwell at 5 Hz, 6 dB", false, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("DAQX_SIM_GAIN_STEP", "20:4", 1);
    UseSim();
    unsetenv("DAQX_SIM_GAIN_STEP");
    dialogs.messages.clear();
    StartProgram(ctx);
    for (int row = 0; row <= 100; ++row) ctx.state.profile.BreakpointAbortDb(row) = c.bandDb;
    ServoOn(ctx);
    if (c.sweeping) SweepRun(ctx);
    int passes = 0;
    while (ctx.state.run.AbortCode == 0 && passes < 600) {
      Pass();
      ++passes;
    }
    std::cout << c.name << ": abort " << ctx.state.run.AbortCode << " after " << passes << " passes at "
              << ctx.state.run.Frequency << " Hz\n";
    EXPECT_EQ(ctx.state.run.AbortCode, c.code);
    if (c.code == 0) continue;
    EXPECT_GT(passes, 200);  // not before the step
    EXPECT_LT(passes, 230);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, " OVER-TEST ");
    EXPECT_EQ(ctx.board.DacWordB, 0);
    EXPECT_EQ(ctx.state.run.SweepRunning, 0);
  }
}

// Resonance search at 1 octave a minute over 300 to 550 Hz, a band that holds the article's
// 410 Hz mode, with control on channel 3, whose point carries that mode, at the profile's 20 g
// (an amplitude word of a few tens of counts at the mode). Once the sweep reaches the mode it
// hunts around it and stays there.
TEST_F(SineSweepClosedLoopTest, ResonanceSearchHuntsAroundTheArticleMode) {
  constexpr float kModeHz = 410;
  UseSim();
  StartProgram(ctx);
  ctx.Params(43) = 1;  // control on channel 3 alone
  ctx.Params(45) = 2;
  ctx.Params(kSineResonanceLow) = 300;
  ctx.Params(kSineResonanceHigh) = 550;
  ctx.Params(kSineResonanceOn) = 1;
  ctx.Params(4) = 1;  // octaves a minute
  ctx.state.run.Frequency = 330;
  ServoOn(ctx);
  SweepRun(ctx);
  int passes = 0;
  while (ctx.state.run.Frequency < 0.9f * kModeHz && passes < 600) {
    Pass();
    ++passes;
  }
  ASSERT_LT(passes, 600) << "the sweep never reached the mode";
  float lowest = kModeHz, highest = kModeHz, settledLowest = kModeHz, settledHighest = kModeHz;
  int reversals = 0, mostWord = 0;
  for (int pass = 1; pass <= 1200; ++pass) {  // two minutes
    const float direction = ctx.state.run.SweepDirection;
    Pass();
    ASSERT_EQ(ctx.state.run.AbortCode, 0) << ctx.state.run.AbortReason << " at " << ctx.state.run.Frequency << " Hz";
    lowest = std::min(lowest, ctx.state.run.Frequency);
    highest = std::max(highest, ctx.state.run.Frequency);
    if (ctx.state.run.SweepDirection != direction) ++reversals;
    if (pass > 600) {
      mostWord = std::max<int>(mostWord, ctx.board.DacWordB);
      settledLowest = std::min(settledLowest, ctx.state.run.Frequency);
      settledHighest = std::max(settledHighest, ctx.state.run.Frequency);
    }
  }
  std::cout << "hunting " << lowest << " to " << highest << " Hz (" << settledLowest << " to " << settledHighest
            << " Hz in the second minute), " << reversals << " reversals; amplitude word at most " << mostWord
            << " in the second minute\n";
  EXPECT_GE(lowest, 0.9f * kModeHz);
  EXPECT_LE(highest, 1.1f * kModeHz);
  EXPECT_GT(reversals, 20);
  EXPECT_LT(mostWord, 100);
  EXPECT_EQ(ctx.state.run.SweepRunning, 1.0f);
}


// A linear sweep runs at the rate the status panel says (RunningSweepRate): where the rate's
// step is beyond what a pass follows near the lower limit (0.05 octave a pass), that stretch is
// swept held, and the band up and down takes the time of the rate said, within 1 % (the first 2 s
// step by the card's loop-rate estimate of 20 a second, half the pace). The rate in force stays
// as typed.
struct LinearBand {
  const char* name;
  float lower, upper, rate;
  float runs;  // the rate said
};

void PrintTo(const LinearBand& row, std::ostream* out) { *out << row.name; }

class SineLinearBandTest : public SineSweepClosedLoopTest, public ::testing::WithParamInterface<LinearBand> {};

TEST_P(SineLinearBandTest, RunsAtTheRateSaid) {
  const LinearBand& row = GetParam();
  UseSim();
  StartProgram(ctx);
  ctx.Params(kSineLowerLimit) = row.lower;
  ctx.Params(kSineUpperLimit) = row.upper;
  ctx.Params(3) = 2;
  ctx.Params(4) = row.rate;
  const float said = RunningSweepRate(ctx.Params);
  EXPECT_NEAR(said, row.runs, row.runs * 0.001f);
  ServoOn(ctx);
  SweepRun(ctx);
  const double start = clock.Milliseconds();
  double up = 0, down = 0;
  for (int passes = 0; ctx.state.run.SweepRunning == 1.0f && passes < kMostPasses; ++passes) {
    Pass();
    ASSERT_EQ(ctx.state.run.AbortCode, 0) << ctx.state.run.AbortReason << " at " << ctx.state.run.Frequency << " Hz";
    if (up == 0 && ctx.state.run.Frequency == row.upper) up = clock.Milliseconds() - start;
    if (up > 0 && down == 0 && ctx.state.run.Frequency == row.lower) down = clock.Milliseconds() - start - up;
  }
  std::cout << row.name << ": bands of " << up / 1000 << " s up and " << down / 1000 << " s down\n";
  const double band = (row.upper - row.lower) / said;
  EXPECT_NEAR(up / 1000, band, band * 0.01);
  EXPECT_NEAR(down / 1000, band, band * 0.01);
  EXPECT_EQ(ctx.Params(4), row.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SineLinearBandTest,
    ::testing::Values(LinearBand{"FollowedAllTheWay", 100, 2000, 7, 7},
                      // 5 to 2005 Hz in 100 s: held below some 57 Hz, a band takes 104.4 s.
                      LinearBand{"TwentyFromFive", 5, 2005, 20, 19.15f},
                      LinearBand{"ThousandFromTwenty", 20, 2000, 1000, 149.0f}),
    [](const ::testing::TestParamInfo<LinearBand>& info) { return std::string(info.param.name); });

// What a sweep-rate row runs: a sweep rate (octaves a minute, or Hz a second for a linear sweep),
// the servo rate and the loop-rate estimate the sweep divides by until it has measured its own,
// the passes it may take, and the sweep type.
struct SweepRateRow {
  const char* name;
  float rate;
  float servoRate = 2;       // Medium
  float updateRate = 0;      // 0: the card's start value
  int mostPasses = kMostPasses;  // a slow sweep is run for its first minutes only
  float type = 1;            // 1 logarithmic, 2 linear
};

void PrintTo(const SweepRateRow& row, std::ostream* out) { *out << row.name; }

class SineSweepRateTest : public SineSweepClosedLoopTest, public ::testing::WithParamInterface<SweepRateRow> {};

// The default profile, whole band (5 to 5000 Hz) up and down on the normal simulated rig, at the
// sweep rates the rate prompt takes from its least to its greatest: the smoothed level lags a
// fast sweep, and it is judged against the line of the frequencies its readings were taken at,
// so nothing aborts (before, 20 octaves a minute tripped the displacement limit and 30 and up
// over-test on the way down at 12-16 Hz). A sweep's step beyond what the servo follows is held to
// 0.05 octave a pass, logarithmic or linear (at 100 octaves a minute and more the level came 5 to
// 14 dB over the profile below 12 Hz). The level judged stays under 3 dB over that line, the
// displacement is the present frequency's, and a whole sweep ends as a finished test with the
// drive at 0.
TEST_P(SineSweepRateTest, ANormalRigNeverAborts) {
  const SweepRateRow& row = GetParam();
  UseSim();
  StartProgram(ctx);
  ctx.Params(3) = row.type;
  ctx.Params(4) = row.rate;
  ctx.Params(kSineServoRate) = row.servoRate;
  if (row.updateRate > 0) ctx.state.run.LoopsPerSecond = ctx.Params(kSineUpdateRate) = row.updateRate;
  ServoOn(ctx);
  SweepRun(ctx);
  float worstDb = 0, worstHz = 0, highestHz = 0;
  int passes = 0;
  const SineServo& s = ctx.state.servo;
  while (ctx.state.run.SweepRunning == 1.0f && passes < row.mostPasses) {
    Pass();
    ++passes;
    ASSERT_EQ(ctx.state.run.AbortCode, 0) << ctx.state.run.AbortReason << " at " << ctx.state.run.Frequency << " Hz";
    highestHz = std::max(highestHz, ctx.state.run.Frequency);
    if (ctx.state.run.SweepRunning != 1.0f || !ResponsesMeasured(s) || passes < kSettlePasses / 4) continue;
    const float db = 20 * std::log10(s.SmoothedControlLevel / s.SmoothedReference);
    if (db > worstDb) {
      worstDb = db;
      worstHz = ctx.state.run.Frequency;
    }
    // The profile's 500 mils from 5 to 20 Hz and 100 mils from 44.3 to 62.6 Hz, followed: the
    // displacement of the present frequency, not of the readings' past ones.
    EXPECT_LT(s.Displacement, 750) << "at " << ctx.state.run.Frequency << " Hz";
  }
  std::cout << row.name << ": " << passes << " passes, up to " << highestHz << " Hz; the level judged at most "
            << worstDb << " dB over its line (at " << worstHz << " Hz)\n";
  EXPECT_LT(worstDb, 3.0f);
  if (row.mostPasses < kMostPasses) {
    EXPECT_EQ(ctx.state.run.TestInProgress, 1.0f) << "the test ended by itself";
    EXPECT_GT(ctx.state.run.Frequency, ctx.Params(kSineLowerLimit)) << "the sweep never left the lower limit";
    return;
  }
  EXPECT_EQ(highestHz, ctx.Params(kSineUpperLimit));
  EXPECT_EQ(ctx.state.run.TestInProgress, 0.0f);
  EXPECT_EQ(ctx.state.run.Frequency, ctx.Params(kSineLowerLimit));
  EXPECT_EQ(ctx.board.DacWordB, 0);
}

constexpr float kGreatestRate = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    LeastToGreatest, SineSweepRateTest,
    ::testing::Values(SweepRateRow{"LeastFirstThreeMinutes", 0.01f, 2, 0, 1800},
                      // The least rate over a loop-rate estimate so large that its first steps
                      // do not leave the lower limit: the arrival counts once, the test goes on.
                      SweepRateRow{"LeastWithTheGreatestUpdateRate", 0.01f, 2, 3.4e38f, 600},
                      SweepRateRow{"ThreeFirstThreeMinutes", 3, 2, 0, 1800}, SweepRateRow{"Ten", 10},
                      SweepRateRow{"Twenty", 20}, SweepRateRow{"Thirty", 30}, SweepRateRow{"ThirtySlowServo", 30, 1},
                      SweepRateRow{"Hundred", 100}, SweepRateRow{"HundredFastServo", 100, 3},
                      SweepRateRow{"ThreeHundred", 300}, SweepRateRow{"Thousand", 1000},
                      SweepRateRow{"ThousandFastServo", 1000, 3}, SweepRateRow{"Greatest", kGreatestRate},
                      SweepRateRow{"LinearTwenty", 20, 2, 0, kMostPasses, 2},
                      SweepRateRow{"LinearThousand", 1000, 2, 0, kMostPasses, 2},
                      SweepRateRow{"LinearGreatest", kGreatestRate, 2, 0, kMostPasses, 2}),
    [](const ::testing::TestParamInfo<SweepRateRow>& info) { return std::string(info.param.name); });

// A setting of the protection table and when the control channel dies: seconds of the rig's
// time into the sweep, on a rig that then answers a millionth of its gain.
constexpr double kBlockSeconds = 0.1;  // the rig's time a pass's block spans (1024 scans at 10240/s)
struct DeadChannelRow {
  const char* name;
  int index;  // the setting, -1 none
  float value;
  float diesAfterSeconds;
};

void PrintTo(const DeadChannelRow& row, std::ostream* out) { *out << row.name; }

class SineDeadChannelTest : public SineSweepClosedLoopTest, public ::testing::WithParamInterface<DeadChannelRow> {};

// A control channel that reads nothing while the sweep runs, at each prompt's least, default and
// greatest value: the drive is 0 on the card, behind the protection's box, within the under-test
// grace and one pass of the channel's death (the low gain and open loop catch it seconds
// earlier, as the servo raises the drive).
TEST_P(SineDeadChannelTest, TheDriveIsZeroWithinTheDelayAndOnePass) {
  const DeadChannelRow& row = GetParam();
  const std::string dead = std::to_string(row.diesAfterSeconds) + ":0.000001";
  setenv("DAQX_SIM_GAIN_STEP", dead.c_str(), 1);
  UseSim();
  unsetenv("DAQX_SIM_GAIN_STEP");
  StartProgram(ctx);
  if (row.index == kSineAbortDb) {
    for (int r = 0; r <= kSineLevelRows; ++r) ctx.state.profile.BreakpointAbortDb(r) = row.value;
  }
  if (row.index == kSineUpdateRate) ctx.state.run.LoopsPerSecond = row.value;
  if (row.index >= 0) ctx.Params(row.index) = row.value;
  const std::size_t boxes = dialogs.messages.size();
  int wordAtTheBox = -1;
  dialogs.onMessage = [&](const ShownMessageBox&) { wordAtTheBox = ctx.board.DacWordB; };
  ServoOn(ctx);
  SweepRun(ctx);
  // The rig's clock is the blocks read, one a pass: it dies on that pass, whatever the pace.
  const int diesOnPass = static_cast<int>(std::lround(row.diesAfterSeconds / kBlockSeconds));
  double died = clock.SecondsSinceMidnight();
  const int interval = PassIntervalMs(ctx.Params);
  for (int pass = 0; ctx.state.run.ServoRunning == 1.0f && (pass <= diesOnPass || clock.SecondsSinceMidnight() - died < 120);
       ++pass) {
    if (pass == diesOnPass) died = clock.SecondsSinceMidnight();
    Pass();
  }
  dialogs.onMessage = nullptr;
  const double seconds = clock.SecondsSinceMidnight() - died;
  std::cout << row.name << ": " << ctx.state.run.AbortReason << " " << seconds << " s after the channel died, at "
            << ctx.state.run.Frequency << " Hz\n";
  ASSERT_EQ(dialogs.messages.size(), boxes + 1) << "no protection tripped";
  EXPECT_GT(ctx.state.run.AbortCode, 0.0f);
  EXPECT_EQ(wordAtTheBox, 0);
  EXPECT_EQ(ctx.board.DacWordB, 0);
  EXPECT_LE(seconds, 30.0 + interval / 1000.0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SineDeadChannelTest,
    ::testing::Values(DeadChannelRow{"Defaults", -1, 0, 0}, DeadChannelRow{"DefaultsDeadInMidSweep", -1, 0, 20},
                      DeadChannelRow{"LeastSweepRate", 4, 0.01f, 0},
                      DeadChannelRow{"LeastSweepRateDeadInMidSweep", 4, 0.01f, 20},
                      DeadChannelRow{"GreatestSweepRate", 4, kGreatestRate, 0},
                      DeadChannelRow{"GreatestSweepRateDeadInMidSweep", 4, kGreatestRate, 3},
                      DeadChannelRow{"SlowServo", kSineServoRate, 1, 0}, DeadChannelRow{"FastServo", kSineServoRate, 3, 0},
                      DeadChannelRow{"LeastLowGainTripPoint", 37, 1, 20},
                      DeadChannelRow{"GreatestLowGainTripPoint", 37, 57.56f, 0},
                      DeadChannelRow{"LeastOpenLoopTripPoint", 38, 0.1f, 20},
                      DeadChannelRow{"GreatestOpenLoopTripPoint", 38, 57.56f, 0},
                      DeadChannelRow{"LeastUpdateRate", kSineUpdateRate, 1.01f, 0},
                      DeadChannelRow{"GreatestUpdateRate", kSineUpdateRate, 3.4e38f, 0},
                      DeadChannelRow{"WidestAbortLimit", kSineAbortDb, 1000, 20},
                      DeadChannelRow{"SlowestPace", kSinePassRate, 1, 20}, DeadChannelRow{"FastestPace", kSinePassRate, 100, 0}),
    [](const ::testing::TestParamInfo<DeadChannelRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8

// The drive-level servo's steps, limits and full-level switch, and the derived levels.

#include "random/engine/level_servo.h"

#include <gtest/gtest.h>

#include <limits>

#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

class LevelServoTest : public testing::RandomEngineTest {
 protected:
  void SetUp() override {
    ctx.Params(68) = 1;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ctx.Params(65) = 1;
    ctx.Params(0) = 2;    // Average
    ctx.Params(2) = 6;
    levels.PretestDb = 6;  // as the pretest was set up
    ctx.Params(13) = 2;   // Normal: gain 0.6
    ctx.Params(43) = 2;   // channel 1 controls
    ctx.state.run.Running = 1;
    ctx.state.run.DriveStarted = 1;
    levels.ReferenceGrms = 1;
    levels.TargetRms = 1;
    levels.LevelFactor = 1;
  }

  // One automatic step from `level` with the control channel at `rms`, measured under that level.
  int StepFrom(int level, float rms) {
    levels.DriveLevel = levels.BlockDriveLevel = static_cast<std::int16_t>(level);
    levels.ControlChannelRms(1) = rms;
    ControlDriveLevel(ctx);
    return levels.DriveLevel;
  }

  LevelsAndServo& levels = ctx.state.levels;
};

TEST_F(LevelServoTest, StartingLevelComesFromThePretestLevelAndIsCappedAt100) {
  ctx.state.run.DriveStarted = 0;
  levels.TargetRms = 0;  // nothing to correct
  struct Case {
    float referenceGrms;
    int level;
  };
  for (const Case c : {Case{10, 5}, Case{1000, 100}}) {
    ctx.state.run.DriveStarted = 0;
    levels.ReferenceGrms = c.referenceGrms;
    ControlDriveLevel(ctx);
    EXPECT_EQ(levels.DriveLevel, c.level) << "ReferenceGrms " << c.referenceGrms;
    EXPECT_EQ(ctx.state.run.DriveStarted, 1.0f);
  }
}

// FirstStartLevel is the level a start's first servo pass sets with nothing measured yet, in
// either mode, at every rate and level factor, and changes nothing itself; OpeningStartLevel the
// second pass's when nothing answers the first, the most the servo's step from the answer can
// give: the open-loop prompt bounds its trip point by it.
TEST_F(LevelServoTest, FirstStartLevelIsTheLevelTheFirstPassSets) {
  struct Case {
    const char* name;
    float referenceGrms, pretestDb, rate, levelFactor;
    bool manual;
    std::int16_t level, opening;
  };
  // The start level round(10^(-pretest/20) x 1.6 x gain x G rms), at most 100, raised by the
  // whole first correction (x (1 + gain x factor)); Manual 0.384 x G rms x the manual level.
  // The second pass x (1 + gain x factor) again, one level more where that rounds back.
  for (const Case& c : {Case{"8 g rms", 8, 6, 2, 1, false, 6, 10}, Case{"Slow", 8, 6, 1, 1, false, 3, 4},
                        Case{"Fast", 8, 6, 3, 1, false, 12, 24}, Case{"pretest 12 dB", 8, 12, 2, 1, false, 3, 5},
                        Case{"level factor 2", 8, 6, 2, 2, false, 9, 20},
                        Case{"loud, Fast", 1000, 6, 3, 1, false, 200, 400},
                        Case{"quiet: the least level", 0.25f, 6, 2, 1, false, kLeastDriveLevel, 3},
                        Case{"Manual", 8, 6, 2, 1, true, 3, 3}}) {
    ctx.state.run.DriveStarted = 0;
    levels.ReferenceGrms = c.referenceGrms;
    levels.PretestDb = c.pretestDb;
    ctx.Params(13) = c.rate;
    levels.LevelFactor = c.levelFactor;
    levels.TargetRms = c.levelFactor;
    levels.ControlChannelRms(1) = 0;  // the attenuator stood at 0 until the first pass
    levels.DriveLevel = 0;
    forms.SetChecked(kMnuTestControlManual, c.manual);
    const std::int16_t first = FirstStartLevel(ctx);
    EXPECT_EQ(OpeningStartLevel(ctx), c.opening) << c.name;
    EXPECT_EQ(levels.DriveLevel, 0) << c.name;
    EXPECT_EQ(first, c.level) << c.name;
    ControlDriveLevel(ctx);
    EXPECT_EQ(levels.DriveLevel, first) << c.name;
  }
}

// A target or a measured level that is no finite number (a profile from a damaged file) never
// moves the drive: the level stays where it was.
TEST_F(LevelServoTest, NoStepTowardsALevelThatIsNoNumber) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float target;
    float rms;
  };
  for (const Case c : {Case{inf, 0.5f}, Case{nan, 0.5f}, Case{1, inf}, Case{1, nan}}) {
    levels.TargetRms = c.target;
    EXPECT_EQ(StepFrom(100, c.rms), 100) << "target " << c.target << ", rms " << c.rms;
  }
}

TEST_F(LevelServoTest, ProportionalStepsUpAndDown) {
  struct Case {
    float rate;
    float p0;
    float rms;
    int from, to;
  };
  for (const Case c : {Case{2, 2, 0.5f, 100, 130},   // half the demand at gain 0.6: x1.3
                       Case{3, 2, 2.0f, 100, 50},    // twice the demand at gain 1.0: halved
                       Case{1, 2, 1.0f, 100, 100},   // on target
                       Case{3, 3, 2.0f, 100, 50}}) {  // Extremal takes the largest
    ctx.Params(13) = c.rate;
    ctx.Params(0) = c.p0;
    ctx.Params(44) = c.p0 == 3 ? 2.0f : 1.0f;
    levels.ControlChannelRms(2) = 0.1f;
    EXPECT_EQ(StepFrom(c.from, c.rms), c.to) << "rate " << c.rate << " mode " << c.p0;
  }
}

// A block measured under another level than the one in force (PRE- or FULL stepped it since the
// block was taken) corrects nothing: the step stands, and the control RMS is still measured for the
// checks. The first pass of a start corrects the start level from a block taken with no drive.
TEST_F(LevelServoTest, ABlockOfTheLevelBeforeAStepLeavesTheStep) {
  levels.BlockDriveLevel = 1000;  // the full level's block
  levels.DriveLevel = 500;        // PRE- stepped down 6 dB since
  levels.ControlChannelRms(1) = 2;
  ControlDriveLevel(ctx);
  EXPECT_EQ(levels.DriveLevel, 500);
  EXPECT_EQ(levels.ControlRms, 2.0f);
  levels.BlockDriveLevel = 500;
  ControlDriveLevel(ctx);
  EXPECT_EQ(levels.DriveLevel, 350);  // twice the demand at gain 0.6: x0.7
}

// A rise whose proportional step rounds back to the level it came from (a small level, a small
// gain) takes one level more whenever the control expected there, in proportion to the level, lies
// nearer the demand; the drive never stands still below its target for want of a whole level.
TEST_F(LevelServoTest, ARiseThatRoundsBackTakesTheNextLevelWhenThatLiesNearer) {
  struct Case {
    const char* name;
    float rate, interface;  // correction rate; computer interface (1 the card)
    int from;
    float rms, target;
    int to;
  };
  const Case cases[] = {
      {"LeastLevelOnTheCard", 2, 1, 2, 0.06f, 0.1f, 3},        // 2.48 rounds to 2; 3 gives 0.09
      {"SlowRateOnTheCard", 1, 1, 10, 0.95f, 1, 11},           // 10.15 rounds to 10; 11 gives 1.045
      {"NormalRateElsewhere", 2, 2, 7, 0.63f, 0.7f, 8},        // 7.42 rounds to 7; 8 gives 0.72
      {"NothingMeasuredElsewhere", 3, 2, 0, 0, 1, 1},          // level 0 stays 0 at any gain
      {"NextLevelFartherOnTheCard", 2, 1, 3, 0.09f, 0.1f, 3},  // 4 would give 0.12
      {"ATrifleUnderOnTheCard", 1, 1, 8, 0.99999f, 1, 8},
  };
  for (const Case& c : cases) {
    ctx.Params(13) = c.rate;
    ctx.Params(65) = c.interface;
    levels.TargetRms = c.target;
    EXPECT_EQ(StepFrom(c.from, c.rms), c.to) << c.name;
  }
}

TEST_F(LevelServoTest, NoControlChannelGivesZeroControlRms) {
  ctx.Params(43) = 1;
  for (const float mode : {2.0f, 3.0f}) {
    ctx.Params(0) = mode;
    levels.ControlChannelRms(1) = 5.0f;
    ControlDriveLevel(ctx);
    EXPECT_EQ(levels.ControlRms, 0.0f) << "mode " << mode;
    EXPECT_EQ(levels.ControlChannelCount, 0);
  }
}

TEST_F(LevelServoTest, LimitsOnThePciCardAndTheIntegerRangeElsewhere) {
  EXPECT_EQ(StepFrom(900, 0.1f), 1000);  // 900 x 1.54 held at 1000
  levels.TargetRms = 0.001f;
  EXPECT_EQ(StepFrom(3, 100.0f), 2);     // held at 2
  ctx.state.run.Running = 0;
  EXPECT_EQ(StepFrom(500, 1.0f), 0);     // no test: no drive
  EXPECT_EQ(ctx.state.run.DriveStarted, 1.0f);  // left as it was

  ctx.Params(65) = 2;  // another interface: no attenuator limits, but no overflow either
  ctx.state.run.Running = 1;
  levels.TargetRms = 1;
  ctx.Params(13) = 3;
  EXPECT_EQ(StepFrom(30000, 0.1f), 32767);
}

// A rig too weak for the level holds the drive at the attenuator's 1000 for many ticks; then the
// level is lowered within its reach. The servo keeps nothing wound up behind the limit: its first
// step already leaves 1000 (never past the word the rig's gain gives) and a few ticks later the
// drive stands at that word.
TEST_F(LevelServoTest, HeldAtTheLimitThenLoweredLeavesTheLimitAtOnce) {
  struct Case {
    const char* name;
    float mode, rate;
    float lowered;  // the level factor once lowered; at 1000 the rig gives 0.8
  };
  const Case cases[] = {{"AverageNormal", 2, 2, 0.5f}, {"ExtremalFast", 3, 3, 0.4f}, {"AverageSlow", 2, 1, 0.7f}};
  constexpr double kRmsPerWord = 0.8 / 1000;
  for (const Case& c : cases) {
    ctx.Params(0) = c.mode;
    ctx.Params(13) = c.rate;
    levels.LevelFactor = 1;
    levels.DriveLevel = 300;
    auto tick = [&] {
      levels.BlockDriveLevel = levels.DriveLevel;
      levels.ControlChannelRms(1) = static_cast<float>(kRmsPerWord * levels.DriveLevel);
      ControlDriveLevel(ctx);
      return static_cast<int>(levels.DriveLevel);
    };
    for (int n = 0; n < 100; ++n) tick();
    ASSERT_EQ(levels.DriveLevel, 1000) << c.name;
    levels.LevelFactor = c.lowered;
    const double reached = c.lowered / kRmsPerWord;  // the word the rig's gain gives
    const int first = tick();
    EXPECT_LT(first, 1000) << c.name;
    EXPECT_GE(first, reached - 1) << c.name;
    for (int n = 0; n < 30; ++n) tick();
    EXPECT_NEAR(levels.DriveLevel, reached, 0.02 * reached) << c.name;
  }
}

TEST_F(LevelServoTest, ManualLevelFollowsTheManualFactor) {
  ctx.forms.SetChecked("mnuTestControlManual", true);
  levels.ReferenceGrms = 10;
  levels.ManualLevel = 2;
  ControlDriveLevel(ctx);
  EXPECT_EQ(levels.DriveLevel, 8);  // 20 x 0.192 x 2 = 7.68
}

TEST_F(LevelServoTest, FullLevelSwitchNeedsMoreThanTwelveAveragesAndCapsTheTransition) {
  ctx.Params(14) = 20;
  levels.TargetRms = 0.5f;
  for (int k = 1; k <= 16; ++k) ctx.state.spectra.AverageCounts(k) = 12;
  StepFrom(100, 0.45f);
  EXPECT_EQ(ctx.Params(14), 12.0f);
  EXPECT_EQ(ctx.state.run.FullTestFlag, 0.0f);

  for (int k = 1; k <= 16; ++k) ctx.state.spectra.AverageCounts(k) = 13;
  StepFrom(100, 0.45f);
  EXPECT_EQ(ctx.state.run.FullTestFlag, 1.0f);
  EXPECT_FLOAT_EQ(levels.TargetRms, 1.0f);  // the full-level target

  ctx.Params(14) = 0;  // never switches by itself
  ctx.state.run.FullTestFlag = 0;
  levels.TargetRms = 0.5f;
  StepFrom(100, 0.5f);
  EXPECT_EQ(ctx.state.run.FullTestFlag, 0.0f);
}

TEST_F(LevelServoTest, ReferenceFloorAndDerivedLevels) {
  levels.ReferenceGrms = 0.005f;
  levels.ReferenceVel = 10;
  levels.ReferenceDisp = 100;
  levels.DisplayChannel = 0;  // shows channel 1
  levels.ChannelGrms(1) = 0.02f;
  levels.DriveLevel = 1000;
  UpdateDerivedLevels(ctx);
  EXPECT_EQ(levels.ReferenceGrms, 0.01f);
  EXPECT_EQ(levels.MeasuredGrms, 0.02f);
  EXPECT_FLOAT_EQ(levels.MeasuredVel, 20.0f);
  EXPECT_FLOAT_EQ(levels.MeasuredDisp, 200.0f);
  EXPECT_EQ(levels.GaugeDb, 0.0f);  // full drive: no headroom left

  levels.ChannelGrms(1) = 100.0f;  // capped velocity and displacement
  levels.ReferenceVel = 1000;
  UpdateDerivedLevels(ctx);
  EXPECT_EQ(levels.MeasuredVel, 999.0f);
  EXPECT_EQ(levels.MeasuredDisp, 9999.0f);

  struct Case {
    std::int16_t level;
    float db;
  };
  // 8.688 ln(1000 / level): the headroom below full drive, at most 70 dB.
  for (const Case c : {Case{500, 6.02f}, Case{2, 53.99f}, Case{1, 60.01f}, Case{0, 70.0f}}) {
    levels.DriveLevel = c.level;
    UpdateDerivedLevels(ctx);
    EXPECT_NEAR(levels.GaugeDb, c.db, 0.05f) << "DriveLevel " << c.level;
  }
}

// The last block's level of the display channel (channel 1 for a channel out of range): what the
// low-gain check pairs with the level the block was measured under.
TEST_F(LevelServoTest, TheBlockLevelOfTheDisplayChannel) {
  levels.BlockChannelGrms(1) = 0.5f;
  levels.BlockChannelGrms(3) = 2.5f;
  for (const std::int16_t shown : {0, 1, 3}) {
    levels.DisplayChannel = shown;
    UpdateDerivedLevels(ctx);
    EXPECT_FLOAT_EQ(levels.BlockGrms, shown == 3 ? 2.5f : 0.5f) << shown;
  }
}

}  // namespace
}  // namespace qor8

// Abort supervision: every abort code with its box text, thresholds and switches.

#include "random/engine/abort_supervision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/update_tick.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

class AbortSupervisionTest : public testing::RandomEngineTest {
 protected:
  void SetUp() override {
    ctx.Params(68) = 1;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ctx.Params(5) = 6;
    ctx.Params(17) = 50;   // g
    ctx.Params(18) = 1;    // mils
    ctx.Params(19) = 100;  // in/s
    ctx.Params(23) = 15;   // all tolerance checks
    ctx.Params(24) = 60;
    ctx.Params(37) = 20;
    ctx.Params(38) = 0.5f;
    ctx.state.run.Running = 1;
    ctx.state.testClock.ElapsedSeconds = 100;
    levels.ReferenceGrms = 1;
    levels.TargetRms = 1;  // at the full level since the clock started
    ctx.state.testClock.UnderTestLines = {{1, 0, 0}};
    ctx.state.testClock.ControlPasses = 1000;  // more than the delay holds at any rate
    levels.DriveLevel = 100;
    levels.BlockDriveLevel = 100;
    levels.BlockGrms = 1;
    levels.MeasuredGrms = 1;
    levels.MeasuredDisp = 0.5f;
    levels.MeasuredVel = 10;
    levels.ControlRms = 1;
    for (int k = 2; k <= 4; ++k) levels.ControlChannelRms(k) = 1;
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : dialogs.messages) texts.push_back(box.text);
    return texts;
  }

  LevelsAndServo& levels = ctx.state.levels;
};

TEST_F(AbortSupervisionTest, EachCheckAbortsWithItsCodeAndText) {
  struct Case {
    const char* name;
    std::function<void(RandomContext&)> set;
    float code;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"open loop", [](RandomContext& c) { c.Params(38) = 80; c.state.levels.DriveLevel = 801; }, 1, " SYSTEM OPEN LOOP"},
      {"acceleration", [](RandomContext& c) { c.state.levels.MeasuredGrms = 51; }, 2,
       " RESPONSE > A ABORT LIMIT  "},
      {"displacement", [](RandomContext& c) { c.state.levels.MeasuredDisp = 2; }, 3, " RESPONSE > D ABORT LIMIT  "},
      {"velocity", [](RandomContext& c) { c.state.levels.MeasuredVel = 101; }, 4, " RESPONSE > V ABORT LIMIT    "},
      {"control over", [](RandomContext& c) { c.state.levels.ControlRms = 2.02f; }, 5,
       " CONTROL CHANNEL(S)OVER-TEST "},
      {"control under", [](RandomContext& c) { c.state.levels.ControlRms = 0.50f; }, 6,
       " CONTROL CHANNEL(S)UNDER-TEST  "},
      {"low gain", [](RandomContext& c) { c.state.levels.BlockDriveLevel = 801; c.state.levels.BlockGrms = 0.2f; }, 7,
       " SYSTEM LOW GAIN "},
      {"ch2 over", [](RandomContext& c) { c.state.levels.ControlChannelRms(2) = 3; }, 12, "CH#2 OVER-TEST"},
      {"ch3 over", [](RandomContext& c) { c.state.levels.ControlChannelRms(3) = 3; }, 13, "CH#3 OVER-TEST"},
      {"ch4 over", [](RandomContext& c) { c.state.levels.ControlChannelRms(4) = 3; }, 14, "CH#4 OVER-TEST"},
      {"ch2 under", [](RandomContext& c) { c.state.levels.ControlChannelRms(2) = 0.1f; }, 15, "CH#2 UNDER-TEST"},
      {"ch3 under", [](RandomContext& c) { c.state.levels.ControlChannelRms(3) = 0.1f; }, 16, "CH#3 UNDER-TEST"},
      {"ch4 under", [](RandomContext& c) { c.state.levels.ControlChannelRms(4) = 0.1f; }, 17, "CH#4 UNDER-TEST"},
  };
  for (const auto& c : cases) {
    SetUp();
    ctx.state.run.AbortCode = 0;
    dialogs.messages.clear();
    c.set(ctx);
    CheckAbortLimits(ctx);
    EXPECT_EQ(ctx.state.run.AbortCode, c.code) << c.name;
    EXPECT_EQ(ctx.state.run.AbortText, c.text) << c.name;
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].text, c.text) << c.name;
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok) << c.name;
    EXPECT_EQ(ctx.state.run.Running, 0.0f) << c.name << ": the test is aborted";
    EXPECT_EQ(levels.DriveLevel, 0) << c.name;
  }
}

TEST_F(AbortSupervisionTest, NothingTripsInsideTheBand) {
  // P(5) = 6: over above 2.0152 (around ReferenceGrms + 0.01 = 1.01), under below 0.5012 (the
  // level demanded, 1, over 10^0.3).
  levels.ControlRms = 2.01f;
  levels.ControlChannelRms(2) = 0.51f;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ctx.state.run.Running, 1.0f);
}

// The drive checks read the level against its full drive on the card (1000, the word sent being
// four times the level): the open-loop trip point in dB of compression, the low-gain trip point
// in per cent of full drive with less than 0.25 g measured under that level.
using testing::PrintTo;  // cases print as their names

struct DriveCheckCase {
  const char* name;
  float openLoopDb, lowGainPercent;
  std::int16_t level;
  float measured;
  float code;  // 0: nothing trips
};

class DriveAgainstFullScaleTest : public AbortSupervisionTest, public ::testing::WithParamInterface<DriveCheckCase> {};

TEST_P(DriveAgainstFullScaleTest, TripsOnlyWithinItsPointOfFullDrive) {
  const DriveCheckCase& c = GetParam();
  ctx.Params(38) = c.openLoopDb;
  ctx.Params(37) = c.lowGainPercent;
  levels.DriveLevel = levels.BlockDriveLevel = c.level;
  levels.BlockGrms = c.measured;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, c.code);
  EXPECT_EQ(dialogs.messages.size(), c.code > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveAgainstFullScaleTest,
    ::testing::Values(DriveCheckCase{"HeldAtFullDrive", 0.5f, 20, 1000, 1, kAbortOpenLoop},
                      DriveCheckCase{"JustWithinHalfADb", 0.5f, 20, 945, 1, kAbortOpenLoop},   // 0.49 dB
                      DriveCheckCase{"JustOutsideHalfADb", 0.5f, 20, 944, 1, 0},              // 0.50 dB
                      DriveCheckCase{"WithinSixDb", 6, 20, 502, 1, kAbortOpenLoop},           // 5.99 dB
                      DriveCheckCase{"OutsideSixDb", 6, 20, 500, 1, 0},                       // 6.02 dB
                      DriveCheckCase{"LowGainAboveTwentyPerCent", 0.5f, 20, 201, 0.2f, kAbortLowGain},
                      DriveCheckCase{"LowGainAtTwentyPerCent", 0.5f, 20, 200, 0.2f, 0},
                      DriveCheckCase{"LowGainAboveThirtyPerCent", 0.5f, 30, 301, 0.2f, kAbortLowGain}),
    testing::CaseName());

TEST_F(AbortSupervisionTest, UnderTestWaitsForTheDelayAndTheRunningTest) {
  levels.ControlRms = 0.1f;
  ctx.state.testClock.ElapsedSeconds = 60;  // not beyond P(24)
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  ctx.state.testClock.ElapsedSeconds = 61;
  ctx.state.run.Running = 0;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
}

// The under-test line lies the abort limit below the level in force (P(5) = 6: 0.5012 x demanded);
// the over-test line stays around the reference's full level.
struct LevelInForceCase {
  const char* name;
  float target, levelFactor;  // the pretest or full level's target and the test level factor
  float control;
  float code;  // 0: nothing trips
};

class LevelInForceTest : public AbortSupervisionTest, public ::testing::WithParamInterface<LevelInForceCase> {};

TEST_P(LevelInForceTest, TheUnderTestJudgesTheLevelInForce) {
  const LevelInForceCase& c = GetParam();
  levels.TargetRms = c.target;
  levels.LevelFactor = c.levelFactor;
  ctx.state.testClock.UnderTestLines = {{c.target * c.levelFactor, 0, 0}};  // in force since the clock started
  ctx.Params(23) = 1;
  levels.ControlRms = c.control;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, c.code) << ctx.state.run.AbortText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelInForceTest,
    ::testing::Values(LevelInForceCase{"PretestOnItsTarget", 0.5012f, 1, 0.5f, 0},  // 6 dB down
                      LevelInForceCase{"PretestSixDbUnder", 0.5012f, 1, 0.25f, kAbortControlUnderTest},
                      LevelInForceCase{"TestLevelQuarteredOnItsTarget", 0.25f, 0.25f, 0.0625f, 0},
                      LevelInForceCase{"TestLevelQuarteredSixDbUnder", 0.25f, 0.25f, 0.031f, kAbortControlUnderTest},
                      LevelInForceCase{"LeastReferenceOnItsTarget", 0.01f, 1, 0.01f, 0},
                      LevelInForceCase{"TestLevelRaisedSixDbUnder", 1.25f, 1.25f, 0.77f, kAbortControlUnderTest},
                      LevelInForceCase{"PretestOverTheReferencesBand", 0.5012f, 1, 2.02f, kAbortControlOverTest}),
    testing::CaseName());

// The under-test judges the control against the lowest level demanded over the last abort delay
// (60 s), once the control has also come within 1 dB of that level (half the abort limit where that
// is narrower) or the servo has had the passes of its climb (20 at the Normal rate), whatever the
// update rate: a fall of the level is judged at once, a rise once the servo could reach it, and a
// check in Manual, where the drive followed the manual level, begins it all again.
struct UnderTestStep {
  const char* what;
  std::function<void(RandomContext&)> change;
  float seconds;       // the test time of the check
  std::int64_t passes;  // the control passes (ticks) since the start
  float control;
  bool trips;
};

struct UnderTestCase {
  const char* name;
  std::vector<UnderTestStep> steps;
};

void PrintTo(const UnderTestCase& c, std::ostream* out) { *out << c.name; }

class UnderTestDelayTest : public AbortSupervisionTest, public ::testing::WithParamInterface<UnderTestCase> {};

TEST_P(UnderTestDelayTest, JudgesTheLowestLevelOfTheDelayOnceTheServoHadItsTicks) {
  ctx.Params(6) = 1;
  ctx.Params(23) = 1;
  ctx.state.testClock.ElapsedSeconds = 0;
  ctx.state.testClock.ControlPasses = 0;
  levels.CorrectionGain = 0.6f;  // the Normal rate
  RestartUnderTest(ctx);  // START at level 1: line 0.5012
  for (const UnderTestStep& step : GetParam().steps) {
    step.change(ctx);
    ctx.state.testClock.ElapsedSeconds = step.seconds;
    ctx.state.testClock.ControlPasses = step.passes;
    levels.ControlRms = step.control;
    ctx.state.run.AbortCode = 0;
    ctx.state.run.Running = 1;
    CheckAbortLimits(ctx);
    EXPECT_EQ(ctx.state.run.AbortCode, step.trips ? kAbortControlUnderTest : 0.0f) << step.what << " at " << step.seconds << " s";
  }
}

void Nothing(RandomContext&) {}
void LevelFactor(RandomContext& c, float factor) { c.state.levels.LevelFactor = factor; }
void Up(RandomContext& c) { LevelFactor(c, 1.1f); }
void Down(RandomContext& c) { LevelFactor(c, 1.0f); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnderTestDelayTest,
    ::testing::Values(
        // A dead control: the level stepped up and down every 9 s holds nothing off.
        UnderTestCase{"LevelUpAndDownEveryNineSeconds",
                      {{"up", Up, 9, 7, 0.01f, false},
                       {"down", Down, 18, 14, 0.01f, false},
                       {"up", Up, 27, 22, 0.01f, false},
                       {"down", Down, 36, 29, 0.01f, false},
                       {"up", Up, 45, 37, 0.01f, false},
                       {"down", Down, 54, 44, 0.01f, false},
                       {"the delay from the start", Up, 60.5f, 50, 0.01f, true}}},
        UnderTestCase{"AFallIsJudgedFromTheStart",
                      {{"the level lowered", [](RandomContext& c) { LevelFactor(c, 0.5f); }, 50, 41, 0.2f, false},
                       {"the delay from the start", Nothing, 60.5f, 50, 0.2f, true}}},
        // A rise to 2 at 50 s: a control between the lines of 1 and 2 waits for the rise's delay, one
        // below the line of 1 is judged from the start.
        UnderTestCase{"ARiseWaitsForItsOwnDelay",
                      {{"the level doubled", [](RandomContext& c) { LevelFactor(c, 2); }, 50, 41, 0.7f, false},
                       {"the delay from the start", Nothing, 61, 50, 0.7f, false},
                       {"just within the rise's delay", Nothing, 110, 91, 0.7f, false},
                       {"the delay from the rise", Nothing, 110.5f, 91, 0.7f, true}}},
        UnderTestCase{"ARiseLeavesTheLowerLineItsTime",
                      {{"the level doubled", [](RandomContext& c) { LevelFactor(c, 2); }, 50, 41, 0.3f, false},
                       {"the delay from the start", Nothing, 60.5f, 50, 0.3f, true}}},
        // At a slow update rate the seconds pass before the servo has had its steps: a control that
        // never comes near its level (a dead control channel) waits for the passes of its climb.
        UnderTestCase{"TheServoHasItsTicksAtASlowRate",
                      {{"the delay with 19 ticks", Nothing, 1000, 19, 0.1f, false},
                       {"and the 20th", Nothing, 1020, 20, 0.1f, true}}},
        // Once the control has stood at its level, the delay alone is waited for, at any rate.
        UnderTestCase{"AReachedLevelIsJudgedAtTheDelay",
                      {{"the control at its level", Nothing, 30, 2, 0.95f, false},
                       {"fallen away past the delay", Nothing, 60.5f, 3, 0.1f, true}}},
        UnderTestCase{"WithinADbIsReached",
                      {{"1.01 dB under", Nothing, 30, 2, 0.89f, false},
                       {"fallen away past the delay", Nothing, 60.5f, 3, 0.1f, false},
                       {"0.99 dB under", Nothing, 61, 4, 0.8925f, false},
                       {"fallen away again", Nothing, 62, 5, 0.1f, true}}},
        // An abort limit of 1 dB: only within 0.5 dB is the level reached, above its line.
        UnderTestCase{"ANarrowAbortLimitWantsHalfOfIt",
                      {{"0.6 dB under", [](RandomContext& c) { c.Params(5) = 1; }, 30, 2, 0.933f, false},
                       {"under its line past the delay", Nothing, 60.5f, 3, 0.88f, false},
                       {"0.4 dB under", Nothing, 61, 4, 0.955f, false},
                       {"under its line again", Nothing, 62, 5, 0.88f, true}}},
        // A fall keeps the climb made to the higher level.
        UnderTestCase{"AFallKeepsTheClimbDone",
                      {{"the control at its level", Nothing, 30, 2, 1, false},
                       {"the level halved, the control fallen away past the delay",
                        [](RandomContext& c) { LevelFactor(c, 0.5f); }, 60.5f, 3, 0.1f, true}}},
        UnderTestCase{"TheSecondsStillCountAtAFastRate",
                      {{"400 ticks at 60 s", Nothing, 60, 400, 0.1f, false},
                       {"past the delay", Nothing, 60.1f, 401, 0.1f, true}}},
        UnderTestCase{"ManualBeginsItAgain",
                      {{"a check in Manual", [](RandomContext& c) { c.Params(0) = 1; }, 55, 45, 0.1f, false},
                       {"back in Average", [](RandomContext& c) { c.Params(0) = 2; }, 56, 46, 0.1f, false},
                       {"the delay from the start", Nothing, 61, 51, 0.1f, false},
                       {"the delay from the return", Nothing, 116.5f, 96, 0.1f, true}}},
        // A level that is no number changes nothing: the last that was one is judged.
        UnderTestCase{"ALevelThatIsNoNumber",
                      {{"no number", [](RandomContext& c) { LevelFactor(c, std::numeric_limits<float>::quiet_NaN()); }, 10, 8,
                        0.1f, false},
                       {"the delay from the start", Nothing, 61, 50, 0.1f, true},
                       {"long after", Nothing, 200, 166, 0.1f, true}}}),
    testing::CaseName());

TEST_F(AbortSupervisionTest, MetricLimitsAndHybridUnits) {
  ctx.Params(22) = 1;  // Metric: m/s^2, mm, cm/s
  ctx.Params(17) = 9.8f;
  ctx.Params(18) = 0.0254f * 0.4f;
  ctx.Params(19) = 2.54f * 20;
  CheckAbortLimits(ctx);  // 1 g is 9.807 m/s^2 > 9.8; 0.5 mil > 0.4 mil as mm; 10 in/s < 20
  EXPECT_EQ(Boxes(), (std::vector<std::string>{" RESPONSE > A ABORT LIMIT  ", " RESPONSE > D ABORT LIMIT  "}));
  EXPECT_EQ(ctx.state.run.AbortCode, 3.0f);  // the last check that tripped

  SetUp();
  ctx.state.run.AbortCode = 0;
  dialogs.messages.clear();
  ctx.Params(22) = 2;  // Hybrid: g, mm, cm/s
  ctx.Params(17) = 0.9f;
  ctx.Params(18) = 0.0254f * 0.4f;
  ctx.Params(19) = 2.54f * 20;
  CheckAbortLimits(ctx);  // 1 g > 0.9 g; 0.5 mil > 0.4 mil as mm; 10 in/s < 20
  EXPECT_EQ(Boxes(), (std::vector<std::string>{" RESPONSE > A ABORT LIMIT  ", " RESPONSE > D ABORT LIMIT  "}));
}

// Low gain pairs a block's response with the level it was measured under: a level just raised has
// produced nothing yet, and the averages hold blocks of smaller levels.
TEST_F(AbortSupervisionTest, LowGainJudgesTheBlockAgainstTheLevelItWasMeasuredUnder) {
  levels.DriveLevel = 880;  // set this tick: no block measured under it yet
  levels.MeasuredGrms = 0.2f;  // averaged over blocks of smaller levels
  levels.BlockDriveLevel = 560;
  levels.BlockGrms = 1.8f;
  ctx.Params(37) = 1.5f;
  CheckAbortLimits(ctx);
  EXPECT_TRUE(dialogs.messages.empty());

  levels.DriveLevel = 0;
  levels.MeasuredGrms = 1;
  levels.BlockDriveLevel = 560;
  levels.BlockGrms = 0.2f;
  CheckAbortLimits(ctx);
  EXPECT_EQ(Boxes(), std::vector<std::string>{" SYSTEM LOW GAIN "});
}

// An abort limit above 20 dB switches the over- and under-test checks off, the under-test of a
// channel reading under a tenth of its level at full drive with them (the operator's way to run a
// channel at a node); the open loop, the system limits and the low gain stay on at every limit (a
// dead control channel stops short of full drive). The delay's floor belongs to the under-test and is
// left alone with it; the low gain's is kept.
enum class WideLimitFault { kOverTest, kUnderTest, kChannelShortAtFullDrive, kLowGain, kOpenLoop, kVelocity };

struct WideLimitCase {
  const char* name;
  float limit;
  WideLimitFault fault;
  const char* box;  // null: nothing trips
};

class WideLimitTest : public AbortSupervisionTest, public ::testing::WithParamInterface<WideLimitCase> {};

TEST_P(WideLimitTest, OnlyTheBandsAreOffAboveTwentyDb) {
  const WideLimitCase& c = GetParam();
  for (int i = 0; i <= 64; ++i) ctx.state.profile.BreakpointAbortDb(i) = c.limit;
  ctx.Params(5) = c.limit;
  ctx.Params(24) = 3;
  ctx.Params(37) = 0;
  levels.DriveLevel = levels.BlockDriveLevel = 900;  // 0.9 dB below full drive: no open loop
  switch (c.fault) {
    case WideLimitFault::kOverTest: levels.ControlRms = 100; break;
    case WideLimitFault::kUnderTest: levels.ControlRms = 0.05f; break;
    case WideLimitFault::kChannelShortAtFullDrive: levels.ControlChannelRms(2) = 0.08f; break;
    case WideLimitFault::kLowGain: levels.BlockGrms = 0.2f; break;
    case WideLimitFault::kOpenLoop: levels.DriveLevel = 1000; break;
    case WideLimitFault::kVelocity: levels.MeasuredVel = 101; break;
  }
  CheckAbortLimits(ctx);
  EXPECT_EQ(Boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  EXPECT_EQ(ctx.Params(24), c.limit > 20 ? 3.0f : 60.0f);
  EXPECT_EQ(ctx.Params(37), 20.0f);
}

constexpr float kGreatestLimit = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, WideLimitTest,
    ::testing::Values(
        WideLimitCase{"OverTestAt20", 20, WideLimitFault::kOverTest, " CONTROL CHANNEL(S)OVER-TEST "},
        WideLimitCase{"UnderTestAt20", 20, WideLimitFault::kUnderTest, " CONTROL CHANNEL(S)UNDER-TEST  "},
        WideLimitCase{"ChannelShortAtFullDriveAt20", 20, WideLimitFault::kChannelShortAtFullDrive, "CH#2 UNDER-TEST"},
        WideLimitCase{"OverTestAt20Point1", 20.1f, WideLimitFault::kOverTest, nullptr},
        WideLimitCase{"UnderTestAt20Point1", 20.1f, WideLimitFault::kUnderTest, nullptr},
        WideLimitCase{"ChannelShortAtFullDriveAt20Point1", 20.1f, WideLimitFault::kChannelShortAtFullDrive, nullptr},
        WideLimitCase{"ChannelShortAtFullDriveAtTheGreatest", kGreatestLimit, WideLimitFault::kChannelShortAtFullDrive,
                      nullptr},
        WideLimitCase{"LowGainAt20Point1", 20.1f, WideLimitFault::kLowGain, " SYSTEM LOW GAIN "},
        WideLimitCase{"LowGainAtTheGreatest", kGreatestLimit, WideLimitFault::kLowGain, " SYSTEM LOW GAIN "},
        WideLimitCase{"OpenLoopAtTheGreatest", kGreatestLimit, WideLimitFault::kOpenLoop, " SYSTEM OPEN LOOP"},
        WideLimitCase{"VelocityAt20Point1", 20.1f, WideLimitFault::kVelocity, " RESPONSE > V ABORT LIMIT    "}),
    testing::CaseName());

// The bands judge the blocks of the last default-pace pass: at the default pace the last block alone,
// at Update Rate 1000 (a 3 ms pass at 5-2000 Hz against the default's 300 ms) the mean of the last
// 100. One block past a 3 dB limit, as a sound rig's single block strays, trips at the default pace
// and not at the fast one; a level that stays past the limit, or a control gone dead, trips at the
// fast pace within the default pass.
struct BandPaceCase {
  const char* name;
  float rate;    // Update Rate
  int from, to;  // the blocks at `level`; the others read the reference's level
  float level;
  float code;    // 0: nothing trips
  int within;    // blocks from `from` to the trip
};

class BandPaceTest : public AbortSupervisionTest, public ::testing::WithParamInterface<BandPaceCase> {};

TEST_P(BandPaceTest, TheBandsJudgeTheBlocksOfADefaultPass) {
  const BandPaceCase& c = GetParam();
  ctx.Params(5) = 3;
  ctx.Params(6) = 3;  // 5-2000 Hz
  ctx.Params(23) = 1;
  ctx.Params(66) = c.rate;
  int tripped = -1;
  for (int block = 0; block < 300 && tripped < 0; ++block) {
    levels.ControlRms = block >= c.from && block < c.to ? c.level : 1.0f;
    CheckAbortLimits(ctx);
    if (ctx.state.run.AbortCode > 0) tripped = block;
    clock.Advance(static_cast<std::uint32_t>(TickIntervalMs(ctx.Params)));
  }
  EXPECT_EQ(ctx.state.run.AbortCode, c.code) << "at block " << tripped;
  if (c.code > 0) {
    EXPECT_GE(tripped, c.from);
    EXPECT_LT(tripped, c.from + c.within);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandPaceTest,
    ::testing::Values(BandPaceCase{"OneBlockOverAtTheDefaultPace", 10, 150, 151, 1.5f, kAbortControlOverTest, 1},
                      BandPaceCase{"OneBlockOverAtAFastPace", 1000, 150, 151, 1.5f, 0, 0},
                      BandPaceCase{"OneBlockUnderAtTheDefaultPace", 10, 150, 151, 0.6f, kAbortControlUnderTest, 1},
                      BandPaceCase{"OneBlockUnderAtAFastPace", 1000, 150, 151, 0.6f, 0, 0},
                      BandPaceCase{"OverFromThenOnAtAFastPace", 1000, 150, 300, 1.5f, kAbortControlOverTest, 100},
                      BandPaceCase{"DeadFromThenOnAtAFastPace", 1000, 150, 300, 0.001f, kAbortControlUnderTest, 100}),
    testing::CaseName());

TEST_F(AbortSupervisionTest, ManualModeKeepsOnlyTheOpenLoopAndSystemLimits) {
  ctx.Params(0) = 1;
  levels.ControlRms = 100;  // the operator's level: no over-test
  levels.DriveLevel = 500;
  levels.MeasuredGrms = 0.2f;  // nor low gain
  CheckAbortLimits(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
  levels.MeasuredVel = 101;
  CheckAbortLimits(ctx);
  EXPECT_EQ(Boxes(), std::vector<std::string>{" RESPONSE > V ABORT LIMIT    "});
}

TEST_F(AbortSupervisionTest, SettingsBelowTheirFloorAreReplaced) {
  ctx.Params(24) = 3;
  ctx.Params(37) = 0;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.Params(24), 60.0f);
  EXPECT_EQ(ctx.Params(37), 20.0f);
}

TEST_F(AbortSupervisionTest, EnableMaskSelectsTheChecksAndAnAbortedTestIsLeftAlone) {
  ctx.Params(23) = 8;  // channel 4 alone
  levels.ControlRms = 100;
  levels.ControlChannelRms(2) = 100;
  levels.ControlChannelRms(4) = 100;
  CheckAbortLimits(ctx);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"CH#4 OVER-TEST"});

  ctx.state.run.Running = 1;  // a Restart after the abort: the checks stay off
  ctx.Params(38) = 80;
  CheckAbortLimits(ctx);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(AbortSupervisionTest, AbortWithMessageKeepsTheLastTextForACodeWithoutOne) {
  ctx.state.run.AbortText = "earlier";
  ctx.state.run.AbortCode = 10;
  AbortWithMessage(ctx);
  EXPECT_EQ(ctx.state.run.AbortText, "earlier");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"earlier"});
  ctx.state.run.AbortCode = kAbortSpectralLimits;
  AbortWithMessage(ctx);
  EXPECT_EQ(ctx.state.run.AbortText, "SPECTRAL LIMITS EXCEEDED");
}

// A reading that full drive could not raise to the line of a level demanded for the abort delay
// (the block's reading scaled from the level it was measured under) is judged once the delay has
// passed, with the servo's climb not yet done (3 passes of 20): a dead control or channel at any
// pace. A reading that grows with the drive to above the line waits for the climb, and no drive
// yet, or the delay not yet passed, judges nothing. Level 1 in force since 0 s: line 0.5012.
struct ShortOfLineCase {
  const char* name;
  float control;
  float channelTwo;
  std::int16_t blockDrive;
  float seconds;
  float code;  // 0: nothing trips
};

class ShortOfLineTest : public AbortSupervisionTest, public ::testing::WithParamInterface<ShortOfLineCase> {};

TEST_P(ShortOfLineTest, JudgedAtTheDelayWithoutTheClimb) {
  const ShortOfLineCase& c = GetParam();
  ctx.Params(23) = 3;  // the control and channel 2
  ctx.state.testClock.ElapsedSeconds = 0;
  ctx.state.testClock.ControlPasses = 0;
  levels.CorrectionGain = 0.6f;  // the Normal rate: a climb of 20 passes
  RestartUnderTest(ctx);
  ctx.state.testClock.ElapsedSeconds = c.seconds;
  ctx.state.testClock.ControlPasses = 3;
  levels.DriveLevel = levels.BlockDriveLevel = c.blockDrive;
  levels.BlockGrms = 1;  // no low gain
  levels.ControlRms = c.control;
  levels.ControlChannelRms(2) = c.channelTwo;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, c.code) << ctx.state.run.AbortText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortOfLineTest,
    ::testing::Values(ShortOfLineCase{"DeadControlAtTheStartLevel", 0.001f, 0.001f, 4, 60.5f, kAbortControlUnderTest},
                      ShortOfLineCase{"DeadControlBeforeTheDelay", 0.001f, 0.001f, 4, 59.5f, 0},
                      ShortOfLineCase{"SoundControlAtTheStartLevel", 0.05f, 0.05f, 4, 60.5f, 0},
                      ShortOfLineCase{"WeakRigShortAtFullDrive", 0.2f, 0.2f, 500, 60.5f, kAbortControlUnderTest},
                      ShortOfLineCase{"WeakRigReachingAtFullDrive", 0.3f, 0.3f, 500, 60.5f, 0},
                      ShortOfLineCase{"NoDriveYet", 0, 0, 0, 60.5f, 0},
                      ShortOfLineCase{"DeadChannelTwoBesideASoundControl", 0.3f, 0.001f, 300, 60.5f, 15}),
    testing::CaseName());

}  // namespace
}  // namespace qor8

/*
 * Checks how the drive word is computed and how a fired pulse answers it, without real hardware.
 * One table of cases drives ComputeDriveLevel alone. A demo-mode fixture then fires whole pulses
 * and reads back scans, peak and shock count. The last suite fires two pulses with one command
 * between them, on the simulated card and in demo mode, and compares the change in measured peak
 * with the change in drive word. Tests share state through `ctx`, so settings must be in place
 * before each pulse.
 */
#include "common/testing/case_names.h"
#include "shock/engine/pulse_firing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "board/channel_gains.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using testing::PrintTo;  // cases print as their names

struct DriveCase {
  // Names the generated test.
  const char* name;
  float mode;
  float demand;  // PulseLevelFactor x TestLevel x SystemGain (TestLevel carries it)
  float maxVolts;
  // DriveLevel standing before the call, which tells a mode that keeps the word from one that
  // replaces it.
  double previous;
  double expected;
};

class DriveLevelTest : public testing::ShockEngineTest, public ::testing::WithParamInterface<DriveCase> {};

// The default PulseLevelFactor and SystemGain are 1, so a demand of 150 asks for 10 x 150 = 1500.
TEST_P(DriveLevelTest, ComputedPerModeAndHeldWithinTheCaps) {
  SetDefaultParameters(ctx);
  const DriveCase& c = GetParam();
  ctx.Params(kParamControlMode) = c.mode;
  ctx.Params(kParamMaxDriveVolts) = c.maxVolts;
  ctx.state.pulse.TestLevel = c.demand;
  ctx.state.pulse.DriveLevel = c.previous;
  ComputeDriveLevel(ctx);
  EXPECT_EQ(ctx.state.pulse.DriveLevel, c.expected);
}

// The cap is volts x 400, at most 4000: 170 asks for 1700 and is held at 1600 by 4 V. A demand of
// 0.25 asks for 2.5, which rounds to the even 2. Zero volts is first raised to the setting's
// lowest value, 0.05 V, hence 20. The NaN demand starts from 900 to show that the old word is not
// kept.
INSTANTIATE_TEST_SUITE_P(
    Modes, DriveLevelTest,
    ::testing::Values(DriveCase{"AutomaticUnderTheCap", 0, 150, 4, 0, 1500},
                      DriveCase{"AutomaticAtTheFourVoltCap", 0, 170, 4, 0, 1600},
                      DriveCase{"AutomaticFullDriveCappedAtFourVolts", 0, 2000, 4, 0, 1600},
                      DriveCase{"AutomaticFullDriveAtTenVolts", 0, 2000, 10, 0, 4000},
                      DriveCase{"AutomaticRoundsHalfToEven", 0, 0.25f, 4, 0, 2},
                      DriveCase{"AutomaticNegativeDemandIsZero", 0, -50, 4, 0, 0},
                      DriveCase{"AutomaticNaNDemandIsZero", 0, kNaN, 4, 900, 0},
                      DriveCase{"ManualStartLevel", 1, 0, 4, 0, 100},
                      DriveCase{"TransientKeepsTheLevel", 2, 150, 4, 700, 700},
                      DriveCase{"TransientKeepsItUnderTheCap", 2, 150, 1, 700, 400},
                      DriveCase{"MaximumDriveHeldAtItsLowEnd", 0, 150, 0, 0, 20},
                      DriveCase{"MaximumDriveNaNIsItsDefault", 0, 2000, kNaN, 0, 1600},
                      DriveCase{"MaximumDriveHeldAtItsHighEnd", 0, 2000, 50, 0, 4000}),
    testing::CaseName());

class FireShockPulseTest : public testing::ShockEngineTest {
 protected:
  FireShockPulseTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    GenerateShockPulse(ctx.state.tables, ctx.Params);
    ctx.state.pulse.TestLevel = 15;  // word 150 at unity gain
    // Gains and scales follow from this level. The counts expected below need channel 1's scale to
    // come out at 1048.64 per g, where word 150 gives 40 counts per unit of reference.
    ctx.board.ExpectedPeakLevel = 15;
    BoardContext board = ctx.Board();
    SelectChannelGains(board);
    ComputeChannelScales(board);
  }
};

TEST_F(FireShockPulseTest, DemoPulseFollowsTheReferenceWithSeededNoise) {
  FireShockPulse(ctx);
  const PulseMeasurement& p = ctx.state.pulse;
  int peak = 0;
  for (int i = 0; i < 1024; ++i) {
    const double expected = 40.0 * ctx.state.tables.ReferencePulse(i);
    // Noise adds up to 5 counts and rounding up to half a count more.
    ASSERT_LE(std::fabs(p.ScanData(8 * i) - expected), 5.5) << i;
    // Each scan draws one random number and writes the same sample to its eight channels.
    for (int c = 1; c < 8; ++c) ASSERT_EQ(p.ScanData(8 * i + c), p.ScanData(8 * i)) << i;
    peak = std::max(peak, std::abs(static_cast<int>(p.ScanData(8 * i))));
  }
  EXPECT_NEAR(peak, 3200, 6);
  EXPECT_FLOAT_EQ(p.MeasuredPeak, peak / ctx.board.ChannelScale(1));
  EXPECT_EQ(ctx.state.run.ShockCount, 1.0f);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FireShockPulseTest, DemoSampleSaturatesAndNoResponseReadsTheFloor) {
  ctx.Params(kParamSystemGain) = 1000;  // held at the 4 V cap: word 1600
  ctx.board.ChannelScale(1) *= 100;     // a channel reading 100 times the counts
  FireShockPulse(ctx);
  // The demo answers the word asked for, 10 x 15 x 1000 = 150000, not the held DriveLevel. With
  // the raised scale that is 40 x 1000 x 100 = 4,000,000 counts per unit of reference, so both
  // signs hit the symmetric limit.
  EXPECT_EQ(ctx.state.pulse.ScanData(8 * 230), 32767);
  EXPECT_EQ(ctx.state.pulse.ScanData(8 * 300), -32767);

  ctx.Params(kParamSystemGain) = 0;
  FireShockPulse(ctx);
  // Word 0 leaves only noise, and 5 counts at this scale are far below 0.1 g.
  EXPECT_EQ(ctx.state.pulse.MeasuredPeak, 0.1f);
  EXPECT_EQ(ctx.state.run.ShockCount, 2.0f);
}

TEST_F(FireShockPulseTest, OtherInterfaceFiresNothingButCounts) {
  ctx.Params(kParamInterface) = 0;
  ctx.state.pulse.ScanData(0) = 77;
  FireShockPulse(ctx);
  // The scans stay untouched, yet the shock is counted because counting comes before the interface
  // check.
  EXPECT_EQ(ctx.state.pulse.ScanData(0), 77);
  EXPECT_EQ(ctx.state.pulse.MeasuredPeak, 0.0f);
  EXPECT_EQ(ctx.state.run.ShockCount, 1.0f);
}

// A command that changes the drive word between two pulses reaches the response in proportion, in
// demo mode as on the simulated card: the rig answers the word, whatever set it. Max. Drive Level
// holds the card's word back; the demo, with no amplifier to protect, is held by nothing.
struct DriveChange {
  const char* name;
  float testLevel;    // g, as the pulses start
  float controlMode;  // 0 Automatic, 1 Manual
  // Applied between the two pulses.
  void (*give)(ShockContext&);
  bool holdsTheCardAlone = false;  // a limit: the demo's response stays
};

struct DriveChangeRig {
  DriveChange change;
  bool demo;
  std::string name;
};

DriveChangeRig Rig(const DriveChange& change, bool demo) {
  // The suffix keeps test names unique, as each change runs on both rigs.
  return {change, demo, std::string(change.name) + (demo ? "Demo" : "Card")};
}

void SetTestLevel(ShockContext& ctx, float g) {
  ctx.Params(kParamAmplitude) = g;
  ShowTestLevel(ctx);  // the channel gain and scale chosen for it
}

const DriveChange kDriveChanges[] = {
    {"TestLevelRaised3Db", 15, 0, [](ShockContext& c) { SetTestLevel(c, 15 * 1.4125f); }},
    {"QuietTestLevelDoubled", 0.5f, 0, [](ShockContext& c) { SetTestLevel(c, 1); }},
    {"PretestLevel", 15, 0, [](ShockContext& c) { c.state.run.PulseLevelFactor = 0.5f; }},
    {"ManualLevelDoubled", 15, 1, [](ShockContext& c) { c.state.run.ManualLevel *= 2; }},
    {"MaximumDriveLowered", 15, 0, [](ShockContext& c) { c.Params(kParamMaxDriveVolts) = 0.5f; }, true},
};

class DriveChangeTest : public testing::ShockEngineTest, public ::testing::WithParamInterface<DriveChangeRig> {};

TEST_P(DriveChangeTest, TheResponseFollowsTheDriveWord) {
  const DriveChangeRig& rig = GetParam();
  if (!rig.demo) UseSim({.cards = 1});
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, rig.demo ? 1.0f : 0.0f);
  SetTestLevel(ctx, rig.change.testLevel);
  // At 15 g this gain asks for word 450, above the 200 that the 0.5 V limit allows. At unity gain
  // the word would be 150 and lowering the limit would change nothing.
  ctx.Params(kParamSystemGain) = 3;
  ctx.Params(kParamControlMode) = rig.change.controlMode;
  PulseMeasurement& p = ctx.state.pulse;
  ASSERT_TRUE(FireShockPulse(ctx));
  // Copied because `p` refers to live state that the second pulse overwrites.
  const double wordBefore = p.DriveLevel, peakBefore = p.MeasuredPeak;
  rig.change.give(ctx);
  ASSERT_TRUE(FireShockPulse(ctx));
  // DriveLevel still falls from 450 to 200 here while the demo answers 450, so the ratio check
  // below would be about 7 dB off.
  if (rig.demo && rig.change.holdsTheCardAlone) {
    EXPECT_LT(std::fabs(20 * std::log10(p.MeasuredPeak / peakBefore)), 0.3) << "the demo's drive was held back";
    return;
  }
  // An unchanged word would let the ratio check pass without testing anything.
  ASSERT_NE(p.DriveLevel, wordBefore) << "the command changed no drive";
  const double offDb = 20 * std::log10((p.MeasuredPeak / peakBefore) / (p.DriveLevel / wordBefore));
  EXPECT_LT(std::fabs(offDb), 0.3) << "word " << wordBefore << " -> " << p.DriveLevel << ", peak " << peakBefore
                                   << " g -> " << p.MeasuredPeak << " g";
}

std::vector<DriveChangeRig> DriveChangeRigs() {
  std::vector<DriveChangeRig> rigs;
  for (const DriveChange& change : kDriveChanges) {
    for (const bool demo : {false, true}) rigs.push_back(Rig(change, demo));
  }
  return rigs;
}

INSTANTIATE_TEST_SUITE_P(Commands, DriveChangeTest, ::testing::ValuesIn(DriveChangeRigs()), testing::CaseName());

}  // namespace
}  // namespace qor8

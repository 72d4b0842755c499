// One open-loop pulse of every shape on the simulated rig: the measured channel 1 has the shape
// of the reference pulse, scales with the drive level, and follows the polarity.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/testing/case_names.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

struct OpenLoopCase {
  const char* name;
  float shape;
  float durationMs;
};

class OpenLoopPulseTest : public testing::ShockEngineTest, public ::testing::WithParamInterface<OpenLoopCase> {
 protected:
  void SetUp() override {
    UseSim({.cards = 1});
    StartProgram(ctx);
    ctx.Params(kParamShape) = GetParam().shape;
    ctx.Params(kParamDurationMs) = GetParam().durationMs;
    SelectSampleRateForDuration(ctx);
    dialogs.messages.clear();
  }

  // Channel 1 in g, scans 0 to 1023.
  std::vector<double> ChannelOne() const {
    std::vector<double> g;
    for (int i = 0; i < 1024; ++i) g.push_back(ctx.state.pulse.ScanData(8 * i) / ctx.board.ChannelScale(1));
    return g;
  }
  std::vector<double> Reference() const {
    std::vector<double> g;
    for (int i = 0; i < 1024; ++i) g.push_back(ctx.state.tables.ReferencePulse(i) * ctx.state.pulse.TestLevel / 80.0);
    return g;
  }
  std::vector<double> FireAt(float systemGain) {
    ctx.Params(kParamSystemGain) = systemGain;
    FireShockPulse(ctx);
    return ChannelOne();
  }
};

using OpenLoopDefaultTest = testing::ShockEngineTest;

using testing::Correlation;
using testing::Peak;

TEST_P(OpenLoopPulseTest, ChannelOneFollowsTheReferenceAndTheDriveLevel) {
  const std::vector<double> low = FireAt(0.25f);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_GE(Correlation(low, Reference()), 0.9);
  const double lowDrive = ctx.state.pulse.DriveLevel;
  const std::vector<double> high = FireAt(0.5f);
  const double driveRatio = ctx.state.pulse.DriveLevel / lowDrive;
  EXPECT_NEAR(Peak(high) / Peak(low), driveRatio, 0.02 * driveRatio);

  ctx.Params(kParamPolarity) = 2;
  ApplyProfile(ctx);
  EXPECT_LE(Correlation(FireAt(0.5f), Reference()), -0.9);
}

// The rig's gain leaves headroom: the default 15 g, 10 ms half-sine needs under two thirds of
// the default 4 V maximum drive (DriveLevel 1600).
TEST_F(OpenLoopDefaultTest, DefaultPulseNeedsUnderTwoThirdsOfTheMaximumDrive) {
  UseSim({.cards = 1});
  StartProgram(ctx);
  FireShockPulse(ctx);
  double peak = 0;
  for (int i = 0; i < 1024; ++i) peak = std::max(peak, std::fabs(static_cast<double>(ctx.state.pulse.ScanData(8 * i)) / ctx.board.ChannelScale(1)));
  const double needed = ctx.state.pulse.DriveLevel * ctx.state.pulse.TestLevel / peak;
  EXPECT_LT(needed, 1600.0 * 2.0 / 3.0);
  EXPECT_GT(needed, 1600.0 / 10.0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OpenLoopPulseTest,
                         ::testing::Values(OpenLoopCase{"HalfSine10ms", 1, 10}, OpenLoopCase{"TpSawtooth10ms", 2, 10},
                                           OpenLoopCase{"IpSawtooth10ms", 3, 10}, OpenLoopCase{"Triangle10ms", 4, 10},
                                           OpenLoopCase{"Trapezoid10ms", 5, 10}, OpenLoopCase{"QuarterSine10ms", 6, 10},
                                           OpenLoopCase{"ParabolicCusp10ms", 7, 10}, OpenLoopCase{"SineBurst10ms", 8, 10},
                                           OpenLoopCase{"HalfSine2ms", 1, 2}, OpenLoopCase{"TpSawtooth2ms", 2, 2},
                                           OpenLoopCase{"IpSawtooth2ms", 3, 2}, OpenLoopCase{"Triangle2ms", 4, 2},
                                           OpenLoopCase{"Trapezoid2ms", 5, 2}, OpenLoopCase{"QuarterSine2ms", 6, 2},
                                           OpenLoopCase{"ParabolicCusp2ms", 7, 2}, OpenLoopCase{"SineBurst2ms", 8, 2}),
                         testing::CaseName());

// A polarity change rebuilds only the tables (no set-up applied, the system stays equalized);
// the next pulse still plays the new drive.
TEST_F(OpenLoopDefaultTest, NewPolarityReachesTheShakerWhileEqualized) {
  UseSim({.cards = 1});
  StartProgram(ctx);
  ctx.state.run.EqualizedFlag = 1;
  ctx.Params(kParamPolarity) = 2;
  GenerateShockPulse(ctx.state.tables, ctx.Params);
  FireShockPulse(ctx);
  double smallest = 0;
  for (int i = 0; i < 1024; ++i) smallest = std::min(smallest, ctx.state.pulse.ScanData(8 * i) / static_cast<double>(ctx.board.ChannelScale(1)));
  EXPECT_LT(smallest, -0.5 * ctx.state.pulse.DriveLevel * ctx.state.pulse.TestLevel / 1600.0);
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
}

// Forced into current mode the rig follows the drive's shape, not the reference's: the pulse
// mode's amplifier is what makes the synthesis fit.
TEST_F(OpenLoopDefaultTest, ForcedCurrentModeReturnsTheDrivesShape) {
  UseSim({.cards = 1, .amplifier = "current"});
  StartProgram(ctx);
  FireShockPulse(ctx);
  std::vector<double> measured, reference, drive;
  for (int i = 0; i < 1024; ++i) {
    measured.push_back(ctx.state.pulse.ScanData(8 * i));
    reference.push_back(ctx.state.tables.ReferencePulse(i));
    drive.push_back(128 - ctx.state.tables.DriveTable(i));
  }
  EXPECT_LT(std::fabs(Correlation(measured, reference)), 0.5);
  EXPECT_GT(std::fabs(Correlation(measured, drive)), 0.9);
}

}  // namespace
}  // namespace qor8

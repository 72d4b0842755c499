// The shock controller's closed loop on the simulated card: from Start in Automatic mode the
// equalization ends complete, and the first full-level pulse lands inside its tolerance band
// with channel 1 following the reference at the test level.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "shock/engine/pulse_traces.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

struct LoopCase {
  const char* name;
  float shape;
  float durationMs;
  float amplitude;  // g: long pulses at a level whose displacement the system allows
};

class ShockClosedLoopTest : public testing::ShockEngineTest, public ::testing::WithParamInterface<LoopCase> {
 protected:
  void SetUp() override {
    UseSim({.cards = 1});
    StartProgram(ctx);
    ctx.Params(kParamShape) = GetParam().shape;
    ctx.Params(kParamDurationMs) = GetParam().durationMs;
    ctx.Params(kParamAmplitude) = GetParam().amplitude;
    SelectSampleRateForDuration(ctx);
    dialogs.messages.clear();
  }
  std::vector<double> Curve(bool measured) const {
    std::vector<double> g;
    for (int i = 0; i < 1024; ++i) {
      g.push_back(measured ? ctx.state.pulse.ScanData(8 * i) / ctx.board.ChannelScale(1)
                           : ctx.state.tables.ReferencePulse(i) * ctx.state.pulse.TestLevel / 80.0);
    }
    return g;
  }
  testing::ShockTimers timers{ctx, forms};
};

TEST_P(ShockClosedLoopTest, FirstFullLevelPulseAfterTheEqualizationLiesInsideItsBand) {
  // The profile itself stays within the system's displacement limit (peak-to-peak mils).
  TraceCurves curves;
  TracePeaks reference;
  ReferenceTrace(ctx.state.tables.ReferencePulse, ctx.state.pulse.TestLevel, ctx.state.tables.RateMultiplier, curves, reference);
  ASSERT_LT(2 * reference.Reference.Displacement, ctx.Params(kParamMaxDisplacement));
  StartFullLevelTest(ctx);
  timers.Advance(200 + 2000);  // the first tick equalizes, after the settling delay
  ASSERT_EQ(ctx.state.run.EqualizedFlag, 1.0f) << forms.Caption("lblStatus");
  EXPECT_EQ(forms.Caption("lblStatus").rfind("EQUALIZATION COMPLETE ,SYSTEM GAIN = ", 0), 0u);
  StartFullLevelTest(ctx);
  timers.Advance(200);
  ASSERT_EQ(timers.fired.size(), 2u);
  for (const auto& m : dialogs.messages) ADD_FAILURE() << m.text;
  const double level = ctx.state.pulse.TestLevel, peak = ctx.state.peaks.Response.Accel;
  const double band = std::exp(0.115 * ctx.Params(kParamAbortLimitDb));
  EXPECT_GT(peak, level / band);
  EXPECT_LT(peak, level * band);
  EXPECT_GE(testing::Correlation(Curve(true), Curve(false)), 0.9);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  // A single pulse ends its sequence, and the end puts the drive to 0 first.
  std::string lastDrive;
  for (const std::string& line : SimLog()) {
    if (line.rfind("REG24", 0) == 0) lastDrive = line;
  }
  const auto f = testing::Fields(lastDrive);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[2], "0");
  EXPECT_EQ(f[3], "0");
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer2"));
  std::cout << GetParam().name << ": first full-level pulse " << 20.0 * std::log10(peak / level)
            << " dB from the test level, after 20 equalization pulses; system gain "
            << ctx.Params(kParamSystemGain) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShockClosedLoopTest,
                         ::testing::Values(LoopCase{"HalfSine11ms", 1, 11, 15}, LoopCase{"HalfSine3ms", 1, 3, 15},
                                           LoopCase{"TpSawtooth10ms", 2, 10, 15}, LoopCase{"Trapezoid30ms", 5, 30, 5},
                                           LoopCase{"Triangle50ms", 4, 50, 2}),
                         testing::CaseName());

}  // namespace
}  // namespace qor8

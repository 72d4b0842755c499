// The random controller's whole loop on the simulated card: from Start with the default
// profile, the control spectrum must settle inside the profile's tolerance band.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>
#include <string>

#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

constexpr int kMaxPasses = 2000;
constexpr double kRequiredShare = 0.90;

class RandomClosedLoopTest : public testing::RandomEngineTest {
 protected:
  // A long fixed-seed uniform sequence (more than 50 rounds of the drive source).
  static std::vector<float> Noise() {
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::vector<float> values((1 << 20) + 7);
    for (float& v : values) v = uniform(generator);
    return values;
  }

  // Share of the profile's lines (reference above 0) whose control spectrum lies within the
  // line's tolerance, +/- AbortTolerance dB of density around the reference. The control
  // spectrum is the loop's own: the control channels' averages as the last equalization left
  // them, scaled to the reference sum (what the spectral-limit check and the plot read).
  double ShareWithinTolerance() const {
    const auto& s = ctx.state.spectra;
    int lines = 0, inside = 0;
    for (int i = 1; i <= s.LineCount - 1; ++i) {
      const double reference = s.ReferenceSpectrum(i);
      if (!(reference > 0.0)) continue;
      ++lines;
      const double control = s.ControlSpectrum(i);
      const double band = std::pow(10.0, s.AbortTolerance(i) / 20.0);
      if (control <= reference * band && control >= reference / band) ++inside;
    }
    return lines > 0 ? static_cast<double>(inside) / lines : 0.0;
  }
};

TEST_F(RandomClosedLoopTest, DefaultProfileSettlesWithinTheToleranceBandAtFullLevel) {
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
  random.SetValues(Noise());  // white noise for the drive source, not the fixture's short cycle
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f) << "the simulated card did not open";
  StartTest(ctx);
  ASSERT_EQ(ctx.state.run.Running, 1.0f);

  int passes = 0, fullAt = -1, settledAt = -1;
  double best = 0.0;
  for (; passes < kMaxPasses && settledAt < 0; ++passes) {
    ControlTick(ctx);
    ASSERT_EQ(ctx.state.run.AbortCode, 0.0f) << "aborted after " << passes + 1 << " passes: " << ctx.state.run.AbortText;
    ASSERT_EQ(ctx.state.run.Running, 1.0f) << "stopped after " << passes + 1 << " passes";
    if (ctx.state.run.FullTestFlag != 1.0f) continue;
    if (fullAt < 0) fullAt = passes + 1;
    const float count = ctx.state.spectra.AverageCounts(1);
    if (count < 15.0f || static_cast<int>(count) % 8 != 7) continue;  // just equalized
    const double share = ShareWithinTolerance();
    best = std::max(best, share);
    if (share >= kRequiredShare) settledAt = passes + 1;
  }
  std::cout << "full level after " << fullAt << " passes; within tolerance on >= 90 % of the lines after "
            << settledAt << " passes (best share " << best << "); drive level " << ctx.state.levels.DriveLevel
            << ", control " << ctx.state.levels.ControlRms << " g rms of " << ctx.state.levels.TargetRms << "\n";
  RecordProperty("passes_to_full_level", fullAt);
  RecordProperty("passes_to_tolerance", settledAt);
  ASSERT_GT(fullAt, 0) << "never reached the full level";
  EXPECT_GT(settledAt, 0) << "best share within tolerance " << best;
  // The level servo holds the overall level too: the control RMS within 1 dB of the target.
  const double levelDb = 20.0 * std::log10(ctx.state.levels.ControlRms / ctx.state.levels.TargetRms);
  EXPECT_LT(std::fabs(levelDb), 1.0) << "control " << ctx.state.levels.ControlRms << " g rms";
}

}  // namespace
}  // namespace qor8

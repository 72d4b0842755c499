// The random controller's whole loop on the simulated card: from Start with the default
// profile, the control spectrum must settle inside the profile's tolerance band; at every
// frequency range the exported spectrum, the panel's level and the reference must describe
// one signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "common/testing/file_contents.h"
#include "common/testing/record_parser.h"
#include "random/display/live_plot.h"
#include "random/report/export_data.h"

#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "random/engine/update_tick.h"
#include "tests/card_log.h"

namespace qor8 {
namespace {

constexpr int kMaxPasses = 2000;
constexpr double kRequiredShare = 0.90;

class RandomClosedLoopTest : public testing::RandomEngineTest {
 protected:
  // A long sequence: more than 50 rounds of the drive source.
  static std::vector<float> Noise() { return testing::WhiteNoise((1 << 20) + 7); }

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

// A rig the drive can no longer move far enough: on one that gives a fifth of its gain the servo
// climbs to the attenuator's full scale (word 4000), and the open-loop check (its trip point 0.5 dB
// of compression) aborts at that first word with the drive 0 on the card before its box. A normal
// rig settles at the full level well below full drive and never trips. A manual level beyond full
// drive trips as well.
struct RigCase {
  const char* name;
  const char* gainStep;  // DAQX_SIM_GAIN_STEP, or nullptr for the normal rig
  float manualLevel;     // Manual mode at this drive factor; 0: Average control
  bool opensLoop;
};

class RandomOpenLoopTest : public RandomClosedLoopTest, public ::testing::WithParamInterface<RigCase> {};

TEST_P(RandomOpenLoopTest, ADriveHeldAtFullScaleAbortsAsOpenLoopWithTheDriveOffFirst) {
  const RigCase& c = GetParam();
  if (c.gainStep) setenv("DAQX_SIM_GAIN_STEP", c.gainStep, 1);
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
  unsetenv("DAQX_SIM_GAIN_STEP");
  random.SetValues(Noise());
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f) << "the simulated card did not open";
  ASSERT_EQ(ctx.Params(38), 0.5f);
  if (c.manualLevel > 0.0f) {
    forms.SetChecked("mnuTestControlManual", true);
    ctx.Params(kParamControlMode) = 1;
    ctx.state.levels.ManualLevel = c.manualLevel;  // more than full drive
  }
  StartTest(ctx);  // behind the settling notice
  ASSERT_EQ(ctx.state.run.Running, 1.0f);
  std::vector<std::string> boxes;
  std::vector<int> wordsAtBoxes;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    boxes.push_back(box.text);
    wordsAtBoxes.push_back(testing::LastDriveWord(SimLog()));
  };
  for (int pass = 0; pass < 400 && ctx.state.run.Running == 1.0f; ++pass) ControlTick(ctx);

  const std::vector<int> words = testing::DriveWords(SimLog());
  ASSERT_FALSE(words.empty());
  const int highest = *std::max_element(words.begin(), words.end());
  if (c.opensLoop) {
    EXPECT_EQ(highest, 4000) << "the drive never reached full scale";
    EXPECT_EQ(std::count(words.begin(), words.end(), 4000), 1) << "the drive stayed at full scale";
    EXPECT_EQ(ctx.state.run.AbortCode, 1.0f) << ctx.state.run.AbortText;
    ASSERT_EQ(boxes, std::vector<std::string>{" SYSTEM OPEN LOOP"});
    EXPECT_EQ(wordsAtBoxes[0], 0) << "the shaker was still driven when the box appeared";
    EXPECT_EQ(ctx.state.run.Running, 0.0f);
  } else {
    EXPECT_EQ(ctx.state.run.FullTestFlag, 1.0f);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(ctx.state.run.Running, 1.0f);
    EXPECT_LT(highest, 3000) << "a normal rig should not need near full drive";
  }
}

INSTANTIATE_TEST_SUITE_P(Rigs, RandomOpenLoopTest,
                         ::testing::Values(RigCase{"FifthOfItsGain", "0:0.2", 0, true},
                                           RigCase{"ManualBeyondFullDrive", nullptr, 400, true},
                                           RigCase{"NormalRig", nullptr, 0, false}),
                         testing::CaseName());

// The display scale puts the channel spectra above the level that channel 1's rms gives them:
// the plot draws 0.75 x `SpectrumScale` x the averaged line and the export squares
// `SpectrumScale` x the line and multiplies by 0.000055 (0.55 of the reference's 0.0001), where
// `SpectrumScale` carries a factor of 1.45. A spectrum of the reference's shape at channel 1's
// rms is thus exported 20 log10(1.45 x sqrt(0.55)) = +0.63 dB above the reference (and plotted
// 20 log10(1.45 x 0.75) = +0.73 dB above it). The fidelity figures below are measured against
// that offset.
const double kExportOffsetDb = 20.0 * std::log10(1.45 * std::sqrt(0.55));
constexpr double kRequiredRangeShare = 0.95;
constexpr int kPassesForShare = 30;

// A frequency range with the default profile's breakpoints carried to its end point, the scan
// rate its menu item sets, the passes at full level within which 95 % of the lines must lie in
// the band, and the passes at full level before the export is read. The equalization works on
// the averages kept since the switch to the full level, so the balance between the plateau and
// the slopes settles over some hundred passes (at 200 passes the mean over the lines still sits
// 0.3 dB lower than at 400).
using testing::PrintTo;  // cases print as their names

struct RangeCase {
  const char* name;
  int range;
  float scanRate;
  std::array<float, 4> breakpoints;
  int passesToShare;
  int passes;
};

// What the operator reads after a test: the exported channel-1 column against the reference
// and against the panel's level.
struct ExportFigures {
  double share = 0;            // profile lines within +/- their tolerance of the reference
  double meanDeviationDb = 0;  // mean over the profile lines of the export over the reference
  double rmsDb = 0;            // rms integrated from the export over the panel's "ACC." level
};

// Mean and relative standard deviation of a series.
class Spread {
 public:
  void Add(double v) {
    ++n_;
    sum_ += v;
    squares_ += v * v;
  }
  double Mean() const { return n_ > 0 ? sum_ / n_ : 0.0; }
  double Relative() const {
    if (n_ < 2) return 0.0;
    const double variance = (squares_ - n_ * Mean() * Mean()) / (n_ - 1);
    return std::sqrt(std::max(variance, 0.0)) / Mean();
  }

 private:
  int n_ = 0;
  double sum_ = 0, squares_ = 0;
};

class RandomRangeTest : public RandomClosedLoopTest, public ::testing::WithParamInterface<RangeCase> {
 protected:
  // The rms of channel 1's last time record, in g.
  double BlockRms() const {
    const auto& s = ctx.state.spectra;
    const int samples = 2 * s.SpectrumLength;
    double squares = 0;
    for (int j = 0; j < samples; ++j) squares += std::pow(static_cast<double>(s.ChannelWaveforms(1)(j)), 2);
    return std::sqrt(squares / samples) / ctx.board.ChannelScale(1);
  }

  // The range as its menu item sets it, with the profile carried to the range.
  void ChooseRange(const RangeCase& c) {
    ctx.Params(kParamFrequencyRange) = static_cast<float>(c.range);
    ctx.board.SampleRate = c.scanRate;
    for (int k = 1; k <= 4; ++k) ctx.state.profile.BreakpointFreq(k) = c.breakpoints[static_cast<std::size_t>(k - 1)];
    ReinitializeControl(ctx);
  }

  // Writes the export file with the display scale of the tick's plot and reads channel 1 back.
  ExportFigures Export() {
    auto& s = ctx.state.spectra;
    auto& lv = ctx.state.levels;
    auto& scale = ctx.state.display.SpectrumScale;
    scale = ComputeSpectrumScale(scale, s.ReferenceSum, lv.ChannelGrms(1), s.MeanLineSum(1), lv.ReferenceGrms);
    ctx.state.profile.ExportFileName = "QorDataR.001";
    ExportTestData(ctx);
    const ParsedRecords file = ParseRecords(FileContents(Folder() + "/QorDataR.001"));
    const double hzPerLine = s.LineSpacing * s.RangeMultiplier;
    ExportFigures f;
    double meanSquare = 0, deviation = 0;
    int lines = 0, inside = 0;
    for (int i = 1; i <= s.LineCount - 1; ++i) {
      const double density = std::stod(file.records.at(static_cast<std::size_t>(i - 1)).at(1));
      meanSquare += density * hzPerLine;
      const double reference = s.ReferenceSpectrum(i);
      if (!(reference > 0.0001)) continue;  // the floor outside the profile
      const double db = 10.0 * std::log10(density / (reference * reference * 0.0001));
      ++lines;
      deviation += db;
      if (std::fabs(db) <= s.AbortTolerance(i)) ++inside;
    }
    f.share = static_cast<double>(inside) / lines;
    f.meanDeviationDb = deviation / lines;
    f.rmsDb = 20.0 * std::log10(std::sqrt(meanSquare) / lv.MeasuredGrms);
    return f;
  }
};

TEST_P(RandomRangeTest, ExportPanelAndReferenceDescribeOneSignal) {
  const RangeCase c = GetParam();
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
  random.SetValues(Noise());
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f) << "the simulated card did not open";
  ChooseRange(c);
  StartTest(ctx);
  int fullAt = -1;
  for (int pass = 1; pass <= 60 && fullAt < 0; ++pass) {
    ControlTick(ctx);
    ASSERT_EQ(ctx.state.run.AbortCode, 0.0f) << ctx.state.run.AbortText;
    if (ctx.state.run.FullTestFlag == 1.0f) fullAt = pass;
  }
  ASSERT_GT(fullAt, 0) << "never reached the full level";

  int sharedAt = -1;
  double shareAtFixedPasses = 0;
  Spread current, estimate;
  for (int pass = 1; pass <= c.passes; ++pass) {
    ControlTick(ctx);
    ASSERT_EQ(ctx.state.run.AbortCode, 0.0f) << "aborted " << pass << " passes into the full level: " << ctx.state.run.AbortText;
    if (pass > kPassesForShare) {
      current.Add(ctx.state.levels.ControlRms);
      estimate.Add(ctx.state.levels.ControlRms / BlockRms());
    }
    if (sharedAt > 0 && pass != kPassesForShare) continue;
    const double share = Export().share;
    if (pass == kPassesForShare) shareAtFixedPasses = share;
    if (sharedAt < 0 && share >= kRequiredRangeShare) sharedAt = pass;
  }
  const ExportFigures f = Export();
  std::cout << c.name << ": full level after " << fullAt << " passes; " << 100 * shareAtFixedPasses << " % of the lines in band after "
            << kPassesForShare << " passes at full level, " << kRequiredRangeShare * 100 << " % after " << sharedAt << "; after "
            << c.passes << ": " << 100 * f.share << " % in band, export " << f.meanDeviationDb << " dB over the reference on average, "
            << "its rms " << f.rmsDb << " dB over the panel's " << ctx.state.levels.MeasuredGrms << " g (display scale "
            << kExportOffsetDb << " dB); RmsCur " << ctx.state.levels.ControlRms << " g of " << ctx.state.levels.TargetRms << "\n";
  std::cout << "  RmsCur " << current.Mean() << " g +/- " << 100 * current.Relative() << " % from pass to pass; over the block's own rms "
            << estimate.Mean() << " +/- " << 100 * estimate.Relative() << " %\n";
  // "RmsCur" is the last block's rms, estimated as 1.28 x its mean absolute value: 2 % high for
  // a Gaussian signal, about 4 % for this drive. Its swing is the block's own, not the estimate's.
  EXPECT_NEAR(estimate.Mean(), 1.04, 0.03);
  EXPECT_LT(estimate.Relative(), 0.02);
  ASSERT_GT(sharedAt, 0) << "never " << kRequiredRangeShare * 100 << " % of the lines in band";
  EXPECT_LE(sharedAt, c.passesToShare);
  EXPECT_GE(f.share, kRequiredRangeShare);
  EXPECT_NEAR(f.meanDeviationDb, kExportOffsetDb, 0.3);
  EXPECT_NEAR(f.rmsDb, kExportOffsetDb, 0.2);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomRangeTest,
    ::testing::Values(RangeCase{"Range1To500Hz", 1, 1280, {2.5f, 25, 125, 500}, kPassesForShare, 400},
                      RangeCase{"Range2To1000Hz", 2, 2560, {5, 50, 250, 1000}, kPassesForShare, 400},
                      RangeCase{"Range5To2000Hz", 3, 5120, {10, 100, 500, 2000}, kPassesForShare, 400},
                      // Above the rig's armature resonance (2.2 kHz) the table falls off 4 to 9 dB
                      // below the drive's starting shape, and the equalization raises a line by at
                      // most about a fifth every eight passes at the Normal rate.
                      RangeCase{"Range10To4000Hz", 4, 10240, {20, 200, 1000, 4000}, 96, 400}),
    testing::CaseName());

// The lowest range (its menu item is disabled) analyses the previous time record again instead
// of the block just read, so the loop never sees its inputs: the control stays at 0 and the
// test ends in the low-gain abort.
TEST_F(RandomRangeTest, TheLowestRangeNeverReadsItsInputs) {
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
  random.SetValues(Noise());
  StartProgram(ctx);
  ChooseRange(RangeCase{"0.5-250Hz", 0, 1280, {1.25f, 12.5f, 62.5f, 250}, 0, 0});
  StartTest(ctx);
  for (int pass = 1; pass <= 60 && ctx.state.run.AbortCode == 0.0f; ++pass) {
    ControlTick(ctx);
    EXPECT_EQ(ctx.state.levels.ControlRms, 0.0f);
  }
  EXPECT_EQ(ctx.state.run.AbortText, " SYSTEM LOW GAIN ");
}

}  // namespace
}  // namespace qor8

/*
 * Checks the reference build, its overlay and the derived levels against fixed numbers for short
 * breakpoint profiles. The fixture sets parameters by index and prepares one context; a test
 * changes a profile, parameter, flag or menu check, calls BuildReferenceSpectrum and reads the
 * arrays back from that context. Results of one build stay in the context for the next, so the
 * order of calls within a test matters. The levels test builds first too, because
 * ComputeReferenceLevels uses the RangeMultiplier the build sets.
 */
#include "random/engine/reference_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/equalization_curve.h"
#include "random/engine/drive_limit.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

class ReferenceSpectrumTest : public testing::RandomEngineTest {
 protected:
  // 400 lines, range 3 (df = 5 Hz), PCI card, Normal pre-compensation, drive limit 5.
  ReferenceSpectrumTest() {
    // Range 3 makes RangeMultiplier 2^(3-1) = 4, so a line spacing of 1.25 Hz becomes the 5 Hz
    // step that the line numbers below rest on.
    ctx.Params(6) = 3;
    ctx.Params(68) = 1;
    ctx.Params(65) = 1;
    ctx.Params(31) = 5;
    ctx.Params(32) = 0;
    // Must follow the parameter settings, since it takes them as input to set up the spectra.
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    SetProfile({{10, 0.001f, 3}, {100, 0.1f, 4}, {500, 0.1f, 5}, {2000, 0.001f, 6}});
    // A start below the first breakpoint (10 Hz) would force FirstProfileLine to 1 and hide the
    // division by df.
    ctx.state.tones.RorTable(kToneLowFrequency, 1) = 100;  // the default first band and tone
    ctx.state.tones.SorTable(kToneLowFrequency, 1) = 100;
  }

  struct Breakpoint {
    float freq, level, abortDb;
  };
  // Points are stored from index 1 in rising frequency. The tolerance of a segment comes from its
  // lower point, so the last point's abortDb is not used.
  void SetProfile(std::initializer_list<Breakpoint> points) {
    ProfileAndFiles& p = ctx.state.profile;
    // A frequency of 0 ends the segment scan. Clearing the frequencies is enough to drop a longer
    // earlier profile, because levels behind the 0 are not reached.
    for (int k = 1; k <= 60; ++k) p.BreakpointFreq(k) = 0;
    int k = 1;
    for (const Breakpoint& b : points) {
      p.BreakpointFreq(k) = b.freq;
      p.BreakpointLevel(k) = b.level;
      p.BreakpointAbortDb(k) = b.abortDb;
      ++k;
    }
  }
  SpectraAndAverages& s() { return ctx.state.spectra; }
};

TEST_F(ReferenceSpectrumTest, DefaultProfileGivesTheReferenceLines) {
  BuildReferenceSpectrum(ctx);
  struct Row {
    int line;
    float value;
    float toleranceDb;
  };
  const Row rows[] = {{1, 0.000001f, 0}, {2, 3.1623f, 3},   {3, 4.7421f, 3},   {10, 15.794f, 3},
                      {20, 31.623f, 4},  {100, 31.623f, 5}, {200, 10.008f, 5}, {399, 3.1804f, 5},
                      {400, 0.000001f, 0}, {401, 0.000001f, 0}, {511, 0.000001f, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_NEAR(s().ReferenceSpectrum(r.line), r.value, r.value * 2e-4);
    EXPECT_EQ(s().AbortTolerance(r.line), r.toleranceDb);
    EXPECT_EQ(s().BaseReference(r.line), s().ReferenceSpectrum(r.line));
    EXPECT_EQ(s().BaseTolerance(r.line), s().AbortTolerance(r.line));
  }
  EXPECT_EQ(s().ReferenceSpectrum(0), 0.000001f);
  EXPECT_EQ(s().RangeMultiplier, 4.0f);
  EXPECT_EQ(s().FirstProfileLine, 2);
  double sum = 0;
  for (int i = 1; i <= 511; ++i) sum += s().ReferenceSpectrum(i);
  EXPECT_NEAR(s().ReferenceSum, sum, sum * 1e-5);
  EXPECT_EQ(s().DriveSpectrum(0), 0.0f);
}

// A flat profile well inside the drive limit shows the tilt factors alone.
TEST_F(ReferenceSpectrumTest, PrecompensationRatios) {
  SetProfile({{1, 0.01f, 3}, {3000, 0.01f, 3}});
  struct Row {
    int line;
    double normal, shaker;
  };
  const Row rows[] = {{39, 1, 1},         {100, 1, 1.15},      {120, 1.025, 1.2},
                      {200, 1.125, 1.68}, {300, 1.25, 2.3925}, {400, 1.546875, 3.23}};
  for (float mode : {0.0f, 1.0f}) {
    ctx.Params(32) = mode;
    BuildReferenceSpectrum(ctx);
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " line " << r.line);
      const double ratio = s().DriveSpectrum(r.line) / s().ReferenceSpectrum(r.line);
      EXPECT_NEAR(ratio, mode == 0 ? r.normal : r.shaker, 1e-5);
    }
  }
  // Shaker: below 100 Hz the line is raised in inverse proportion to frequency.
  EXPECT_NEAR(s().DriveSpectrum(10) / s().ReferenceSpectrum(10), 2.0, 1e-6);
  EXPECT_NEAR(s().DriveSpectrum(20) / s().ReferenceSpectrum(20), 1.0, 1e-6);
  // Any other setting: the drive is the reference.
  ctx.Params(32) = 2;
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(s().DriveSpectrum(400), s().ReferenceSpectrum(400));
}

TEST_F(ReferenceSpectrumTest, DriveLimitAndItsFloorSetting) {
  SetProfile({{1, 10, 3}, {3000, 10, 3}});  // v = 316.2, above any limit
  struct Row {
    float setting;
    float limit;
  };
  // A setting below 0.1 (0 from an old profile) counts as the default 5.
  const Row rows[] = {{5, 111.80340f}, {30, 273.86127f}, {0.1f, 15.811388f}, {0, 111.80340f}, {-2, 111.80340f}};
  for (const Row& r : rows) {
    ctx.Params(31) = r.setting;
    BuildReferenceSpectrum(ctx);
    EXPECT_NEAR(s().DriveSpectrum(200), r.limit, 1e-3) << r.setting;
    // The default stands in for a low setting only in the calculation; the stored parameter must
    // keep its value.
    EXPECT_EQ(ctx.Params(31), r.setting);
  }
}

TEST_F(ReferenceSpectrumTest, FirstProfileLine) {
  struct Row {
    float firstBreakpoint;
    float bandStart;
    float toneStart;
    int line;
  };
  const Row rows[] = {{10, 100, 100, 2}, {11, 100, 100, 3}, {11, 5, 100, 1}, {11, 100, 5, 1}, {11, 0, 100, 1}};
  for (const Row& r : rows) {
    SetProfile({{r.firstBreakpoint, 0.001f, 3}, {2000, 0.001f, 3}});
    ctx.state.tones.RorTable(kToneLowFrequency, 1) = r.bandStart;
    ctx.state.tones.SorTable(kToneLowFrequency, 1) = r.toneStart;
    BuildReferenceSpectrum(ctx);
    EXPECT_EQ(s().FirstProfileLine, r.line) << r.firstBreakpoint << " " << r.bandStart << " " << r.toneStart;
  }
}

TEST_F(ReferenceSpectrumTest, MetricScalesEveryLineFloorIncluded) {
  BuildReferenceSpectrum(ctx);
  const float english20 = s().ReferenceSpectrum(20);
  ctx.Params(22) = 1;
  BuildReferenceSpectrum(ctx);
  EXPECT_FLOAT_EQ(s().ReferenceSpectrum(20), english20 * 0.102f);
  // The factor is applied after the floor is set, so lines outside the profile, and those above
  // the line count such as 450, are scaled as well.
  EXPECT_FLOAT_EQ(s().ReferenceSpectrum(1), 0.000001f * 0.102f);
  EXPECT_FLOAT_EQ(s().ReferenceSpectrum(450), 0.000001f * 0.102f);
}

TEST_F(ReferenceSpectrumTest, OtherInterfaceLeavesTheReferenceEmpty) {
  for (float setting : {0.0f, 2.0f}) {
    ApplySpectralLines(s(), ctx.Params);
    ctx.Params(65) = setting;
    BuildReferenceSpectrum(ctx);
    EXPECT_EQ(s().ReferenceSum, 0.0f);
    for (int i : {1, 20, 300, 511}) {
      EXPECT_EQ(s().ReferenceSpectrum(i), 0.0f);
      EXPECT_EQ(s().DriveSpectrum(i), 0.0f);
    }
  }
}

// A level of 0 or less has no logarithm: such a segment lies outside the profile.
TEST_F(ReferenceSpectrumTest, NonPositiveLevelSegmentKeepsTheFloor) {
  SetProfile({{10, 0.001f, 3}, {100, 0, 4}, {500, 0.1f, 5}, {2000, -1, 6}});
  BuildReferenceSpectrum(ctx);
  for (int i = 1; i <= 511; ++i) {
    ASSERT_TRUE(std::isfinite(s().ReferenceSpectrum(i))) << i;
    ASSERT_TRUE(std::isfinite(s().DriveSpectrum(i))) << i;
  }
  EXPECT_EQ(s().ReferenceSpectrum(10), 0.000001f);
  EXPECT_EQ(s().AbortTolerance(10), 0.0f);
  EXPECT_EQ(s().ReferenceSpectrum(200), 0.000001f);
}

TEST_F(ReferenceSpectrumTest, RunningFullLevelTestKeepsTheProfilePart) {
  BuildReferenceSpectrum(ctx);
  const float sum = s().ReferenceSum;
  const float line20 = s().ReferenceSpectrum(20);
  // Rebuilding from this profile would move the first line from 2 to 3, so an unchanged 2 proves
  // that the profile part was skipped.
  SetProfile({{11, 0.01f, 3}, {2000, 0.01f, 3}});
  ctx.state.run.Running = 1;
  ctx.state.run.FullTestFlag = 1;
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(s().ReferenceSum, sum);
  EXPECT_EQ(s().FirstProfileLine, 2);
  EXPECT_EQ(s().ReferenceSpectrum(20), line20);
  // Running stays 1: both flags are needed to hold the profile part, and clearing one brings the
  // rebuild back.
  ctx.state.run.FullTestFlag = 0;
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(s().FirstProfileLine, 3);
}

TEST_F(ReferenceSpectrumTest, EqualizationCurveReplacesTheDriveUnderFieldData) {
  std::string text;
  for (int i = 0; i < 512; ++i) text += std::to_string(i * 0.5) + "\r\n";
  WriteFile("Qor8Equal.001", text);
  ctx.state.profile.EqualFileName = "Qor8Equal.001";
  forms.SetChecked("mnuTestControlFDR", true);
  BuildReferenceSpectrum(ctx);
  // Values above the equalization ceiling (111.8 at the default drive limit) are held there.
  const float ceiling = EqualizationCeiling(ctx.Params);
  for (int i : {0, 1, 200, 400, 450, 511}) EXPECT_EQ(s().DriveSpectrum(i), std::min(i * 0.5f, ceiling)) << i;
  EXPECT_TRUE(dialogs.messages.empty());
}

// A curve that cannot be opened, none chosen, or one too short for the lines of resolution: one
// box naming the file and what stays in force, and the drive built from the profile stays whole.
TEST_F(ReferenceSpectrumTest, UnreadableEqualizationCurveShowsOneBox) {
  BuildReferenceSpectrum(ctx);
  const float profileDrive0 = s().DriveSpectrum(0);
  const float profileDrive300 = s().DriveSpectrum(300);
  forms.SetChecked("mnuTestControlFDR", true);
  WriteFile("Qor8Equal.002", "7\r\n8\r\n9\r\n");
  struct Row {
    std::string name;
    std::string title;
    std::string textStart;
  };
  const std::string kept = "The drive spectrum stays as it was.";
  const Row rows[] = {{"Qor8Equal.002", kEqualizationOpenTitle, "Qor8Equal.002 was not loaded: it holds 3 values"},
                      {"Missing.001", "Error # 53 Occured",
                       "File not found: Missing.001\r\nMissing.001 is not loaded. " + kept},
                      {"", "Error # 52 Occured",
                       "Bad file name or number: no equalization curve file is chosen (Import / Record Field "
                       "Data).\r\n" + kept}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dialogs.messages.clear();
    ctx.state.profile.EqualFileName = r.name;
    BuildReferenceSpectrum(ctx);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, r.title);
    EXPECT_EQ(dialogs.messages[0].text.rfind(r.textStart, 0), 0u) << dialogs.messages[0].text;
    EXPECT_EQ(s().DriveSpectrum(0), profileDrive0);
    EXPECT_EQ(s().DriveSpectrum(300), profileDrive300);
  }
}

TEST_F(ReferenceSpectrumTest, ReferenceLevelsOfOneLine) {
  BuildReferenceSpectrum(ctx);
  s().ReferenceSpectrum.Fill(0);
  s().ReferenceSpectrum(20) = 100;
  ComputeReferenceLevels(ctx);
  const LevelsAndServo& lv = ctx.state.levels;
  EXPECT_NEAR(lv.ReferenceGrms, 2.2361, 1e-4);
  EXPECT_NEAR(lv.ReferenceVel, 4.1222, 1e-4);
  EXPECT_NEAR(lv.ReferenceDisp, 13.121, 1e-3);
  EXPECT_NEAR(lv.ExpectedPeakLevel, 6.7082, 1e-4);
  EXPECT_EQ(ctx.board.ExpectedPeakLevel, lv.ExpectedPeakLevel);
  // Line L is not counted.
  s().ReferenceSpectrum(400) = 1000;
  ComputeReferenceLevels(ctx);
  EXPECT_NEAR(lv.ReferenceGrms, 2.2361, 1e-4);
}

}  // namespace
}  // namespace qor8

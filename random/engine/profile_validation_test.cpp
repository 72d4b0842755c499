/*
 * Drives ValidateProfile and CheckSpectralLimits on a prepared context and reads back what the
 * operator would see: message boxes, the status panel call and the test title. The first fixture
 * sets the analysis range and the system limits; the second builds on it with a flat reference and
 * settable control and channel levels. Table rows share one context, so each loop resets or
 * overwrites what the previous row changed before it calls the check.
 */
#include "random/engine/profile_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

using Texts = std::vector<std::string>;

class ProfileValidationTest : public testing::RandomEngineTest {
 protected:
  // 400 lines at range multiplier 4: lines 1 (5 Hz) to the top of the range at 2000 Hz.
  ProfileValidationTest() {
    ctx.Params(68) = 1;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ctx.state.spectra.RangeMultiplier = 4;
    // System limits for the level test: 50 for acceleration, 1000 for displacement, 100 for
    // velocity.
    ctx.Params(17) = 50;
    ctx.Params(18) = 1000;
    ctx.Params(19) = 100;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const ShownMessageBox& m : dialogs.messages) texts.push_back(m.text);
    return texts;
  }
};



TEST_F(ProfileValidationTest, BreakpointFrequencies) {
  struct Row {
    int row;
    float freq;
    Texts texts;
  };
  // Frequency 0 marks an unused breakpoint and is skipped. The limits 5 and 2000 themselves pass,
  // and rows 33 and 40 lie beyond the 32 breakpoints examined, so their bad values go unreported.
  const Row rows[] = {{1, 0, {}},
                      {1, 5, {}},
                      {1, 2000, {}},
                      {2, 4.9f, {"Illegal Frequency- Too Low"}},
                      {32, 2000.5f, {"Illegal Frequency- Too High"}},
                      {33, 2000.5f, {}},
                      {40, 1, {}}};
  for (const Row& r : rows) {
    dialogs.messages.clear();
    view.calls.clear();
    ctx.state.profile.BreakpointFreq.Fill(0);
    ctx.state.profile.BreakpointFreq(r.row) = r.freq;
    ValidateProfile(ctx);
    EXPECT_EQ(Shown(), r.texts) << r.row << " " << r.freq;
    ASSERT_FALSE(view.calls.empty());
    // The panel has to be refreshed before the checks, whose boxes hold up the operator.
    EXPECT_EQ(view.calls.front(), "UpdateStatusPanel");
  }
  for (const ShownMessageBox& m : dialogs.messages) {
    EXPECT_EQ(m.buttons, Buttons::Ok);
    EXPECT_EQ(m.title, "");
  }
}

TEST_F(ProfileValidationTest, ReferenceLevelsAgainstTheSystemLimits) {
  // Listed in the order CheckReferenceLevels shows them, since the vectors are compared element by
  // element.
  const Texts all = {" Test Displacement Level > System D Limit ", " Test Velocity Level > System V Limit ",
                     " Test Acceleration Level > System A Limit "};
  struct Row {
    float units;
    float grms, vel, disp;
    Texts texts;
  };
  // In the fourth row 5 x 9.807 = 49.0 and 39 x 2.54 = 99.1 stay below their limits, while 40000 x
  // 0.0254 = 1016 exceeds 1000.
  const Row rows[] = {
      {0, 50, 100, 1000, {}},             // equal: comparisons are strict
      {0, 50.5f, 101, 1001, all},         // English
      {1, 5.2f, 40, 39000, {all[1], all[2]}},  // Metric: 5.2 x 9.807 > 50, 40 x 2.54 > 100, 39000 x 0.0254 < 1000
      {1, 5, 39, 40000, {all[0]}},
      // Hybrid: g as typed, velocity and displacement in cm/s and mm: 50 g, 40 x 2.54 > 100,
      // 39000 x 0.0254 < 1000.
      {2, 50, 40, 39000, {all[1]}},
      {2, 50.5f, 39, 40000, {all[0], all[2]}},
  };
  for (const Row& r : rows) {
    dialogs.messages.clear();
    ctx.Params(22) = r.units;
    ctx.state.levels.ReferenceGrms = r.grms;
    ctx.state.levels.ReferenceVel = r.vel;
    ctx.state.levels.ReferenceDisp = r.disp;
    ValidateProfile(ctx);
    EXPECT_EQ(Shown(), r.texts) << r.units << " " << r.grms;
  }
}

// A flat reference of 10 on lines 0 to N, control and channel spectra at `ratio` times it.
class SpectralLimitsTest : public ProfileValidationTest {
 protected:
  SpectralLimitsTest() {
    SpectraAndAverages& s = ctx.state.spectra;
    s.ReferenceSpectrum.Fill(10);
    ctx.Params(5) = 6;   // hi 1.9929, lo 0.5018
    ctx.Params(36) = 60;
    ctx.state.profile.TestTitle = "RANDOM TEST";
    // A measured level of 0 would end the check before it looks at a line.
    ctx.state.levels.MeasuredGrms = 1;
    s.AverageCounts(1) = 4;
    SetControl(1);
    for (int k = 2; k <= 4; ++k) SetChannel(k, 1);
  }
  void SetControl(float ratio) { ctx.state.spectra.ControlSpectrum.Fill(10 * ratio); }
  // The check divides the sums by the average count, 4 here, so the factor 4 cancels and a flat
  // channel comes out at 10 x ratio; the window weights 0.8, 0.1 and 0.1 add up to 1.
  void SetChannel(int k, float ratio) { ctx.state.spectra.ChannelSpectrumSums(k).Fill(4 * 10 * ratio); }
  std::string Title() const { return forms.Caption("lblTestTitle"); }
};

TEST_F(SpectralLimitsTest, BandEdgesOfSixDecibels) {
  ctx.Params(35) = 1;
  // Past the 60 s delay but short of the 120 s abort, so a line outside the band shows only in the
  // title.
  ctx.state.testClock.ElapsedSeconds = 61;
  struct Row {
    float ratio;
    bool warned;
  };
  const Row rows[] = {{1.99f, false}, {1.995f, true}, {0.502f, false}, {0.5015f, true}};
  for (const Row& r : rows) {
    SetControl(r.ratio);
    CheckSpectralLimits(ctx);
    EXPECT_EQ(Title(), r.warned ? " WARNING- SPECTRAL LIMITS EXCEEDED" : "RANDOM TEST") << r.ratio;
  }
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
}

TEST_F(SpectralLimitsTest, EachEnabledChannelIsExamined) {
  ctx.state.testClock.ElapsedSeconds = 61;
  struct Row {
    float enabled;
    int outsideChannel;  // 1: the control spectrum
    bool warned;
  };
  // Channel k is enabled by bit k - 1: 2, 4 and 8 for channels 2 to 4. Mask 14 holds those three
  // without the control bit, so a control spectrum at 3 goes unnoticed.
  const Row rows[] = {{1, 1, true}, {1, 2, false}, {2, 2, true}, {2, 3, false},
                      {4, 3, true}, {8, 4, true},  {14, 1, false}, {15, 4, true}};
  for (const Row& r : rows) {
    SetControl(1);
    for (int k = 2; k <= 4; ++k) SetChannel(k, 1);
    if (r.outsideChannel == 1) SetControl(3);
    else SetChannel(r.outsideChannel, 3);
    ctx.Params(35) = r.enabled;
    CheckSpectralLimits(ctx);
    EXPECT_EQ(Title() != "RANDOM TEST", r.warned) << r.enabled << " " << r.outsideChannel;
  }
}

// Channels 2 to 4 are taken at line i, the line the control spectrum, the plot and the export
// use, weighted with its neighbours.
TEST_F(SpectralLimitsTest, ChannelWindowIsCentredOnTheProfileLine) {
  ctx.Params(35) = 2;
  ctx.state.testClock.ElapsedSeconds = 61;
  SpectraAndAverages& s = ctx.state.spectra;
  s.ChannelSpectrumSums(2)(100) = 4 * 10 * 20;  // line 100 alone far out: m = 0.8 x 200 + ...
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), " WARNING- SPECTRAL LIMITS EXCEEDED");
  SetChannel(2, 1);
  s.ChannelSpectrumSums(2)(250) = 4 * 10 * 20;  // would stand for line 125 in a window at 2i
  s.ChannelSpectrumSums(2)(251) = 4 * 10 * 20;
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), "RANDOM TEST");
}

TEST_F(SpectralLimitsTest, WarningAfterTheDelayNoneBefore) {
  ctx.Params(35) = 1;
  SetControl(3);
  // The comparison is strict, so exactly 60 s does not warn yet.
  for (float elapsed : {0.0f, 60.0f}) {
    ctx.state.testClock.ElapsedSeconds = elapsed;
    CheckSpectralLimits(ctx);
    EXPECT_EQ(Title(), "RANDOM TEST") << elapsed;
  }
  // Likewise exactly twice the delay warns but does not abort.
  ctx.state.testClock.ElapsedSeconds = 120;
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), " WARNING- SPECTRAL LIMITS EXCEEDED");
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f);
  // The next tick restores the title first.
  SetControl(1);
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), "RANDOM TEST");
}

TEST_F(SpectralLimitsTest, AbortAfterTwiceTheDelay) {
  ctx.Params(35) = 1;
  SetControl(3);
  ctx.state.testClock.ElapsedSeconds = 120.5f;
  CheckSpectralLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 8.0f);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_NE(dialogs.messages.back().text.find("SPECTRAL LIMITS EXCEEDED"), std::string::npos);
}

TEST_F(SpectralLimitsTest, ShortDelayBecomesSixtyAndNoMeasurementEndsAtOnce) {
  ctx.Params(35) = 1;
  ctx.Params(36) = 3;
  SetControl(3);
  ctx.state.testClock.ElapsedSeconds = 10;
  CheckSpectralLimits(ctx);
  EXPECT_EQ(ctx.Params(36), 60.0f);
  // The 10 s elapsed exceed the 3 s entered but not the 60 s that replaced them.
  EXPECT_EQ(Title(), "RANDOM TEST");
  forms.SetCaption("lblTestTitle", "old");
  ctx.state.levels.MeasuredGrms = 0;
  ctx.Params(36) = 3;
  ctx.state.testClock.ElapsedSeconds = 1000;
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), "RANDOM TEST");
  // The return for a zero measurement comes after the title is restored but before the delay is
  // corrected, so 3 stays.
  EXPECT_EQ(ctx.Params(36), 3.0f);
}

// The check ends at the first step of the reference by more than a factor of 4, and lines at
// or below an amplitude of 1 pass.
TEST_F(SpectralLimitsTest, ReferenceStepEndsTheCheck) {
  ctx.Params(35) = 1;
  ctx.state.testClock.ElapsedSeconds = 61;
  SpectraAndAverages& s = ctx.state.spectra;
  SetControl(1);
  s.ControlSpectrum(150) = 30;
  s.ReferenceSpectrum(100) = 50;  // 10 -> 50 at line 99: the check stops there
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), "RANDOM TEST");
  s.ReferenceSpectrum(100) = 10;
  // With a reference of 0.9 the ratio is taken as 1, however large the control spectrum is.
  s.ReferenceSpectrum.Fill(0.9f);
  s.ControlSpectrum.Fill(50);
  CheckSpectralLimits(ctx);
  EXPECT_EQ(Title(), "RANDOM TEST");
}

}  // namespace
}  // namespace qor8

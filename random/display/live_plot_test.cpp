/*
 * Checks the live plot by drawing on a recording surface and examining the calls it kept. The
 * fixture fills a demo engine state with channel 1 shown; each test changes a few settings, draws,
 * then picks out segments by colour and compares their end points with levels worked out in the
 * test. Colours are shared between channels, the reference line and other curves, so the tests
 * count segments or drop the leading ones to tell them apart. Further tests compare a reused
 * screen with a fresh one, and a whole pass with a recorded text.
 */
#include "random/display/live_plot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "random/display/live_curves.h"
#include "random/display/random_screen.h"
#include "random/display/testing/display_fixture.h"
#include "random/display/testing/display_test_support.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

using testing::LinesOf;
using testing::RecordedLine;

constexpr const char* kRed = "#FF0000";      // channels 1, 5, 9, 13
constexpr const char* kMagenta = "#FF00FF";  // channels 2, 6, 10, 14
constexpr const char* kGreen = "#00FF00";    // average and drive curves
constexpr const char* kWhite = "#FFFFFF";    // reference, transfer function, data stream

class LivePlotTest : public testing::RandomEngineTest {
 protected:
  LivePlotTest() {
    testing::FillDemoState(ctx, {.linesSetting = 0, .channels = 8, .checkedResponses = 1});
  }

  void Draw() {
    // Earlier calls are dropped so that the assertions see just the latest pass.
    forms.plot.ForgetCalls();
    screen.DrawResponsePlot();
  }
  PlotMapping Mapping() const { return OuterMapping(forms.plot, screen.State().geometry); }
  // The curve's segments after the grid and the reference lines (which share some colours).
  std::vector<RecordedLine> CurveLines(const char* color) const {
    auto lines = LinesOf(forms.plot, color);
    // The reference line is white too and is drawn with the background, so its segments come first
    // and are cut off before the white curves are counted.
    if (std::string(color) == kWhite) lines.erase(lines.begin(), lines.begin() + ReferenceSegments());
    return lines;
  }
  int ReferenceSegments() const {
    // One segment per line from the first profile line to `LineCount` - 1, 199 in the demo state
    // (200 - 1). A full spectrum curve has the same number, so the tests use it as the expected
    // length.
    return ctx.state.spectra.LineCount - ctx.state.spectra.FirstProfileLine;
  }
  // Width and style of the pen in force at the first segment of the given colour.
  std::string PenAtFirst(const char* color) const {
    const auto& calls = forms.plot.Calls();
    // The calls are replayed in order, each pen call replacing the last, until the first segment
    // of the colour. If the colour never appears, the result is the final pen of the pass, so
    // check separately that the curve exists.
    std::string width = "DRAWWIDTH ?", style = "DRAWSTYLE SOLID";
    for (const auto& call : calls) {
      if (call.rfind("DRAWWIDTH", 0) == 0) width = call;
      if (call.rfind("DRAWSTYLE", 0) == 0) style = call;
      if (call.rfind("LINE", 0) == 0 && call.find(color) != std::string::npos) break;
    }
    return width + " " + style;
  }

  RandomScreen screen{ctx};
};

TEST_F(LivePlotTest, NothingAveragedShowsTheBackgroundOnly) {
  ctx.state.spectra.AverageCounts.Fill(0);
  // An arbitrary value that the formula is not expected to produce: finding 7 again shows that the
  // pass returned before the scale was computed.
  ctx.state.display.SpectrumScale = 7;
  forms.SetChecked("mnuViewDrive", true);
  Draw();
  EXPECT_EQ(forms.plot.Calls().front(), "CLEAR");
  EXPECT_TRUE(LinesOf(forms.plot, kRed).empty());
  EXPECT_TRUE(LinesOf(forms.plot, kGreen).empty());
  EXPECT_EQ(ctx.state.display.SpectrumScale, 7);
}

TEST_F(LivePlotTest, ScaleBringsChannelOneToTheReferenceLevel) {
  Draw();
  EXPECT_FLOAT_EQ(ctx.state.display.SpectrumScale, 1.0f);
  EXPECT_EQ(ComputeSpectrumScale(3, 10, 1, 0, 1), 3) << "a zero divisor keeps the scale";
  // Traced through the formula: 10 x 1.45 x 2 / (29 x 1) = 1.
  EXPECT_FLOAT_EQ(ComputeSpectrumScale(3, 10, 2, 29, 1), 1.0f);
}

struct LevelCase {
  const char* name;
  float averaging;        // `Params`(67)
  float firstLevel;       // `BreakpointLevel`(1)
  bool smoothedElsewhere; // lines off the first breakpoint use the three-line mean
  float raise;            // factor at the first breakpoint's line
};

class ChannelLevels : public LivePlotTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ChannelLevels, EachLineAtItsAveragedLevel) {
  const LevelCase& c = GetParam();
  ctx.Params(kParamDisplayAveraging) = c.averaging;
  ctx.state.profile.BreakpointLevel(1) = c.firstLevel;
  Draw();
  const auto& s = ctx.state.spectra;
  const auto& sums = s.ChannelSpectrumSums(1);
  const float n = s.AverageCounts(1);
  const float scale = ctx.state.display.SpectrumScale;
  const auto lines = CurveLines(kRed);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(s.LineCount - s.FirstProfileLine));
  ASSERT_EQ(s.FirstProfileLine, 1);  // 10 Hz lies exactly on line 1 with 200 lines
  const PlotMapping m = Mapping();
  for (int i = s.FirstProfileLine; i < s.LineCount; i += 37) {
    float v = scale * 0.75f * sums(i) / n;
    if (i == 1) {
      v *= c.raise;
    } else if (c.smoothedElsewhere) {
      v = scale * 0.25f * (sums(i - 1) + sums(i) + sums(i + 1)) / n;
    }
    EXPECT_NEAR(lines[static_cast<std::size_t>(i - 1)].y2, m.Y(v), 1e-3) << "line " << i;
  }
}

// The level of 0.025 equals the limit and must not be raised, since the code compares with
// "above". Averaging 2 checks that just the value 1 smooths.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelLevels,
    ::testing::Values(LevelCase{"AveragingOff", 0, 0.001f, false, 1},
                      LevelCase{"AveragingOnButUnsmoothedOnTheBreakpoint", 1, 0.001f, true, 1},
                      LevelCase{"FirstLevelAboveLimitRaisedOnItsLine", 1, 0.03f, true, 1.25f},
                      LevelCase{"FirstLevelAtLimitNotRaised", 0, 0.025f, false, 1},
                      LevelCase{"UnknownAveragingDrawnAsOff", 2, 0.001f, false, 1}),
    testing::CaseName());

TEST_F(LivePlotTest, FourChannelsEndThePassAtACheckedChannelFive) {
  ctx.board.EightChannelFlag = 0;
  // Checks channels 1 to 5. Channels 1 and 5 are both red, so a second red curve would show up as
  // a doubled segment count.
  testing::CheckResponses(forms, 5);
  forms.SetChecked("mnuViewDrive", true);
  forms.SetChecked("mnuViewWave(0)", true);
  Draw();
  EXPECT_EQ(CurveLines(kMagenta).size(), static_cast<std::size_t>(ReferenceSegments()));
  EXPECT_EQ(CurveLines(kRed).size(), static_cast<std::size_t>(ReferenceSegments()))
      << "channel 1 only: channel 5 ends the pass";
  EXPECT_TRUE(CurveLines(kGreen).empty());
  // Width 1, dash-dot is the pen set just before channels 5 to 8; it stays because the pass
  // returns before anything restores it.
  EXPECT_EQ(forms.plot.DrawWidth(), 1);
  EXPECT_EQ(forms.plot.DrawStyle(), PenStyle::DashDot);
}

struct GroupCase {
  const char* name;
  float group;  // `Params`(109)
  int redCurves;
  const char* laterPen;
};

class ChannelGroups : public LivePlotTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ChannelGroups, ChooseTheChannelsAndThePenOfTheLaterCurves) {
  ctx.board.SlaveBoardFlag = 1;
  // Channels 1 and 9 are in different groups but share red, so the number of red segments tells
  // how many groups were drawn.
  forms.SetChecked("mnuViewResponse(8)", true);  // channel 9, red like channel 1
  forms.SetChecked("mnuViewDrive", true);
  ctx.Params(kParamChannelsShown) = GetParam().group;
  Draw();
  EXPECT_EQ(CurveLines(kRed).size(),
            static_cast<std::size_t>(GetParam().redCurves * ReferenceSegments()));
  // The drive curve sets no pen of its own, so its first green segment shows what the channel
  // groups left behind.
  EXPECT_EQ(PenAtFirst(kGreen), GetParam().laterPen);
  EXPECT_EQ(forms.plot.DrawWidth(), 1) << "a complete pass leaves width 1, solid";
  EXPECT_EQ(forms.plot.DrawStyle(), PenStyle::Solid);
}

// Group 1 skips the block that restores width 2, solid, hence the thin dash-dot drive curve. Group
// 7 matches neither block, so no channel is drawn and the pen from before the pass remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelGroups,
    ::testing::Values(GroupCase{"All", 0, 2, "DRAWWIDTH 2 DRAWSTYLE SOLID"},
                      GroupCase{"Lower", 1, 1, "DRAWWIDTH 1 DRAWSTYLE DASHDOT"},
                      GroupCase{"Upper", 2, 1, "DRAWWIDTH 2 DRAWSTYLE SOLID"},
                      GroupCase{"Unknown", 7, 0, "DRAWWIDTH 2 DRAWSTYLE SOLID"}),
    testing::CaseName());

TEST_F(LivePlotTest, AverageOfChannelFiveStoresItsMask) {
  testing::CheckResponses(forms, 0);
  forms.SetChecked("mnuViewAveResponse(4)", true);
  Draw();
  // Item 4 sets bit 4, 1 << 4 = 16, and stands for channel 5.
  EXPECT_EQ(ctx.Params(kParamAverageShown), 16);
  const auto& s = ctx.state.spectra;
  const auto& sums = s.ChannelSpectrumSums(5);
  const auto lines = CurveLines(kGreen);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(ReferenceSegments()));
  const int i = 50;
  // The display scale is left out because it is 1 in the demo state.
  const float v = 0.25f * (sums(i - 1) + sums(i) + sums(i + 1)) / s.AverageCounts(5);
  EXPECT_NEAR(lines[i - 1].y2, Mapping().Y(v), 1e-3);
}

TEST_F(LivePlotTest, AverageWithFourChannelsEndsThePass) {
  ctx.board.EightChannelFlag = 0;
  // Item 1 is channel 2, in the first half of the card; the average still ends the pass, and with
  // it the transfer and drive curves that come later.
  forms.SetChecked("mnuViewAveResponse(1)", true);
  forms.SetChecked("mnuViewDrive", true);
  ctx.Params(kParamTransferOutput) = 1;
  ctx.Params(kParamTransferInput) = 1;
  Draw();
  EXPECT_TRUE(CurveLines(kGreen).empty());
  EXPECT_TRUE(CurveLines(kWhite).empty());
}

TEST_F(LivePlotTest, TransferOfAChannelOverItselfIsFlatAtTheScale) {
  ctx.Params(kParamTransferOutput) = 1;
  ctx.Params(kParamTransferInput) = 1;
  ASSERT_GT(ctx.state.spectra.ReferenceSpectrum(1), 3.16f);
  Draw();
  const auto lines = CurveLines(kWhite);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(ReferenceSegments()));
  const PlotMapping m = Mapping();
  EXPECT_NEAR(lines[0].y2, m.Y(1.0), 1e-3);
  EXPECT_NEAR(lines[1].y2, m.Y(1.4), 1e-3) << "line 2 raised";
  EXPECT_NEAR(lines[99].y2, m.Y(1.0), 1e-3);
}

TEST_F(LivePlotTest, TransferOverTheDriveAndWithoutInput) {
  auto& v = screen.State();
  ctx.Params(kParamTransferOutput) = 10;  // test profile
  ctx.Params(kParamTransferInput) = 9;    // drive spectrum
  // A drive of zero forces the smoothed value onto its floor of 0.01, which selector 9 multiplies
  // by 0.2.
  ctx.state.spectra.DriveSpectrum.Fill(0);
  Draw();
  EXPECT_FLOAT_EQ(v.SmoothedDrive, 0.01f);
  EXPECT_FLOAT_EQ(v.TransferDenominator, 0.002f) << "never below 0.2 x 0.01";

  // The output selector is still 10, so the transfer curve is drawn again; a selector of 0 yields
  // no value, and the stored 0.002 is not overwritten.
  ctx.Params(kParamTransferInput) = 0;  // no input: the last denominator stays
  Draw();
  EXPECT_FLOAT_EQ(v.TransferDenominator, 0.002f);
}

TEST_F(LivePlotTest, DriveCurveTwiceTheDriveWithAveragingOffFlooredAtPointOne) {
  ctx.Params(kParamDisplayAveraging) = 0;
  forms.SetChecked("mnuViewDrive", true);
  auto& d = ctx.state.spectra.DriveSpectrum;
  d(10) = 0.01f;
  Draw();
  const auto lines = CurveLines(kGreen);
  const PlotMapping m = Mapping();
  EXPECT_NEAR(lines[9 - 1].y2, m.Y(2 * d(9)), 1e-3);
  EXPECT_NEAR(lines[10 - 1].y2, m.Y(0.1), 1e-3);
}

TEST_F(LivePlotTest, WaveformOfZerosIsAMidLineStoppedPastTheRightEdge) {
  testing::CheckResponses(forms, 0);
  // With zero samples the wave scale drops out, and each point after the start lies at half the
  // height.
  ctx.state.spectra.ChannelWaveforms(1).Fill(0);
  forms.SetChecked("mnuViewWave(0)", true);
  Draw();
  const auto lines = CurveLines(kRed);
  const PlotMapping m = Mapping();
  // 200 lines at 2.5: the start lies below the bottom edge, the first stroke runs up.
  EXPECT_EQ(lines.front().y1, 1.25 * m.height);
  EXPECT_EQ(lines.front().y2, 0.5 * m.height);
  for (const auto& l : lines) EXPECT_EQ(l.y2, 0.5 * m.height);
  // Samples 0 to 80 lie within the width; the segment to sample 81 leaves it, then it stops.
  EXPECT_EQ(lines.size(), 82u);
  EXPECT_GT(lines.back().x2, m.width);
}

TEST_F(LivePlotTest, WaveformOfASecondHalfChannelEndsThePassWithFourChannels) {
  ctx.board.EightChannelFlag = 0;
  forms.SetChecked("mnuViewWave(5)", true);
  // The routine is called directly because a full draw does not expose its result. Item 5 is
  // channel 6, in the second half; item 9 is channel 10.
  EXPECT_FALSE([&] {
    LivePass pass(ctx, screen.State());
    return DrawWaveform(pass, 5);
  }());
  EXPECT_TRUE([&] {
    LivePass pass(ctx, screen.State());
    return DrawWaveform(pass, 9);  // channels 9-12 have no such check
  }());
}

// The lines' x positions are kept from pass to pass: a pass after a change of the plot's size,
// its X axis or the lines draws what a screen drawing for the first time draws.
TEST_F(LivePlotTest, CurvePositionsFollowTheSizeTheAxisAndTheLines) {
  // The changes build on each other, since the state is not reset between rounds. Together they
  // alter the width, the X axis, the first line and the frequency per line, which are parts of the
  // stored layout.
  const std::function<void()> changes[] = {
      [&] { forms.plot.SetSize(7000, 6000); },
      [&] { ctx.Params(kParamXAxisRange) = 2; },
      [&] { ctx.state.spectra.FirstProfileLine += 3; },
      [&] { ctx.state.spectra.RangeMultiplier *= 2; },
  };
  for (const auto& change : changes) {
    // Fills the kept positions for the state before the change; without this draw there would be
    // no stale layout for the second one to replace.
    Draw();
    change();
    Draw();
    const std::vector<std::string> kept = forms.plot.Calls();
    // A new screen has an empty display state and must compute its positions, so equal calls prove
    // that the reused screen did not keep old ones.
    RandomScreen fresh{ctx};
    forms.plot.ForgetCalls();
    fresh.DrawResponsePlot();
    EXPECT_EQ(kept, forms.plot.Calls()) << &change - changes;
  }
}

// One whole live pass on a small state (16 lines of 125 Hz), compared with its recorded calls.
TEST_F(LivePlotTest, RecordedCallsOfOneLivePass) {
  auto& s = ctx.state.spectra;
  s.LineCount = 16;
  s.LineSpacing = 31.25f;
  s.RangeMultiplier = 4;
  s.FirstProfileLine = 1;
  for (int i = 0; i <= 16; ++i) {
    s.ReferenceSpectrum(i) = 10.0f + i;
    s.AbortTolerance(i) = 6;
    s.DriveSpectrum(i) = 1.0f + 0.25f * (i % 3);
    for (int k = 1; k <= 2; ++k) s.ChannelSpectrumSums(k)(i) = 80.0f * k + 4.0f * i;
    // Alternating signs make the time record a zigzag around mid-height, so a lost or shifted
    // sample changes the recorded calls.
    s.ChannelWaveforms(1)(i) = static_cast<std::int16_t>(i % 2 == 0 ? 8000 : -8000);
  }
  testing::CheckResponses(forms, 2);
  forms.SetChecked("mnuViewAveResponse(0)", true);
  forms.SetChecked("mnuViewDrive", true);
  forms.SetChecked("mnuViewWave(0)", true);
  ctx.Params(kParamTransferOutput) = 2;
  ctx.Params(kParamTransferInput) = 9;
  ctx.state.run.Running = 1;
  Draw();

  const std::string golden = std::string(QOR8_DISPLAY_TESTDATA) + "/live_pass.txt";
  // With the variable set, the file is rewritten first and then read back, so that run compares
  // the output with itself. Binary mode on both sides keeps line endings the same on each
  // platform.
  if (std::getenv("QOR8_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << testing::RoundedCallsText(forms.plot);
  }
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(testing::RoundedCallsText(forms.plot), expected.str());
}

}  // namespace
}  // namespace qor8

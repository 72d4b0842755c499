// The reference lines and every curve of the page, on the recording surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "random/engine/testing/random_test_support.h"
#include "random/report/average_transfer_curves.h"
#include "random/report/reference_lines.h"
#include "random/report/response_curves.h"
#include "random/report/testing/report_test_state.h"

namespace qor8::testing {
namespace {

constexpr double kW = 15840, kH = 12240;

struct Segment {
  double x, y;
  std::string color;
};

class ReportCurvesTest : public RandomEngineTest {
 protected:
  ReportCurvesTest() { MakeDemoReportState(ctx, view, forms); }

  // Line segments by colour.
  std::map<std::string, int> LinesByColor() const {
    std::map<std::string, int> counts;
    for (const Segment& s : Segments()) ++counts[s.color];
    return counts;
  }
  std::vector<Segment> Segments(const std::string& color = {}) const {
    std::vector<Segment> out;
    for (const std::string& call : page.Calls()) {
      double x1, y1, x2, y2;
      char c[16];
      if (std::sscanf(call.c_str(), "LINE %lf %lf %lf %lf %15s", &x1, &y1, &x2, &y2, c) == 5 &&
          (color.empty() || color == c)) {
        out.push_back({x2, y2, c});
      }
    }
    return out;
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(page.Calls().begin(), page.Calls().end(), call));
  }
  static std::string Color(int n) { return ColorText(PaletteColor(n)); }

  RandomDisplayState view;
  RecordingSurface page{kW, kH};
  const int lines = 198;  // lines 2 to 199
};

TEST_F(ReportCurvesTest, ReferenceInBlackAndToleranceLinesInYellowWithinThePlotBox) {
  PrintReferenceLines(ctx, view, page);
  const auto counts = LinesByColor();
  EXPECT_EQ(counts.at(Color(0)), lines);
  EXPECT_EQ(counts.at(Color(14)), 2 * lines);
  EXPECT_EQ(Count("POINT 5124.72119140625 8568 #000000"), 3);  // 20 Hz on the bottom edge
  for (const Segment& s : Segments()) {
    EXPECT_GE(s.y, 0.1 * kH - 0.01);
    EXPECT_LE(s.y, 0.7 * kH + 0.01);
  }
  // 3 dB above and below: the upper line lies above the reference in the flat part.
  const auto ref = Segments(Color(0));
  const auto tol = Segments(Color(14));
  EXPECT_LT(tol[20].y, ref[20].y);
  EXPECT_GT(tol[lines + 20].y, ref[20].y);

  page.ForgetCalls();
  forms.SetChecked("mnuViewAbort", false);
  ctx.state.display.PrintColorMode = 1;
  PrintReferenceLines(ctx, view, page);
  EXPECT_EQ(LinesByColor(), (std::map<std::string, int>{{Color(0), lines}}));
}

TEST_F(ReportCurvesTest, NonPositiveReferenceShowsTheBoxAndCancelEndsTheLines) {
  ctx.state.spectra.ReferenceSpectrum(10) = 0;
  PrintReferenceLines(ctx, view, page);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  5 Occured");
  EXPECT_EQ(static_cast<int>(Segments().size()), 8);  // lines 2 to 9
}

// Channels 1 and 2 in light red and light magenta, the drive in cyan, width 2 solid; the
// demo text at the channel 1 point.
TEST_F(ReportCurvesTest, CheckedCurvesPrintInTheirColoursAndPens) {
  PrintResponsePlot(ctx, view, page);
  const auto counts = LinesByColor();
  EXPECT_EQ(counts, (std::map<std::string, int>{
                        {Color(12), lines}, {Color(13), lines}, {Color(3), lines}}));
  EXPECT_EQ(Count("PRINT 9504 6120 #000000 DEMO MODE PRINTOUT"), 1);
  const auto& calls = page.Calls();
  const auto firstRed = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
    return c.find("#FF0000") != std::string::npos;
  });
  ASSERT_NE(firstRed, calls.end());
  EXPECT_EQ(std::count(calls.begin(), firstRed, "DRAWWIDTH 2"), 1);
  EXPECT_EQ(page.DrawWidth(), 1);
  EXPECT_EQ(page.DrawStyle(), PenStyle::Solid);
  EXPECT_TRUE(dialogs.messages.empty());
  // The drive values went through the shared curve work value.
  EXPECT_GT(view.SmoothedDrive, 0.1f);
}

TEST_F(ReportCurvesTest, ChannelGroupSelectsTheResponseCurves) {
  forms.SetChecked("mnuViewDrive", false);
  forms.SetChecked("mnuViewResponse(9)", true);
  ctx.state.spectra.ChannelSpectrumSums(10) = ctx.state.spectra.ChannelSpectrumSums(2);
  const struct {
    float group;
    int channels;
  } cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    ctx.Params(109) = c.group;
    page.ForgetCalls();
    PrintResponsePlot(ctx, view, page);
    EXPECT_EQ(static_cast<int>(Segments().size()), c.channels * lines);
  }
}

// Four channels active: channel 1 is drawn, the procedure ends quietly at channel 5, and the
// pen stays as the group left it.
TEST_F(ReportCurvesTest, FourChannelsEndTheCurvesAtAGuardedChannel) {
  ctx.board.EightChannelFlag = 0;
  forms.SetChecked("mnuViewResponse(1)", false);
  forms.SetChecked("mnuViewResponse(4)", true);
  forms.SetChecked("mnuViewResponse(9)", true);
  ctx.Params(55) = 1;
  ctx.Params(56) = 1;
  PrintResponsePlot(ctx, view, page);
  EXPECT_EQ(LinesByColor(), (std::map<std::string, int>{{Color(12), lines}}));
  EXPECT_EQ(page.DrawWidth(), 1);
  EXPECT_EQ(page.DrawStyle(), PenStyle::DashDot);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReportCurvesTest, ClearedAveragesLeaveTheEngineCountAndFailOnlyForOtherChannels) {
  for (int k = 1; k <= 16; ++k) {
    ctx.state.spectra.AverageCounts(k) = 0;
    ctx.state.spectra.ChannelSpectrumSums(k).Fill(0);
  }
  forms.SetChecked("mnuViewResponse(1)", false);
  forms.SetChecked("mnuViewDrive", false);
  PrintResponsePlot(ctx, view, page);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 0.0f);
  const auto ch1 = Segments(Color(12));
  ASSERT_EQ(static_cast<int>(ch1.size()), lines);
  for (const Segment& s : ch1) EXPECT_EQ(s.y, 0.7 * kH);
  EXPECT_TRUE(dialogs.messages.empty());

  page.ForgetCalls();
  forms.SetChecked("mnuViewResponse(1)", true);
  forms.SetChecked("mnuViewDrive", true);
  PrintResponsePlot(ctx, view, page);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  11 Occured");
  EXPECT_EQ(dialogs.messages[0].text, "Division by zero");
  EXPECT_EQ(LinesByColor(), (std::map<std::string, int>{{Color(12), lines}}));
}

TEST_F(ReportCurvesTest, AverageResponseAndTransferFunctionCurves) {
  forms.SetChecked("mnuViewResponse(0)", false);
  forms.SetChecked("mnuViewResponse(1)", false);
  forms.SetChecked("mnuViewDrive", false);
  forms.SetChecked("mnuViewAveResponse(0)", true);
  forms.SetChecked("mnuViewAveResponse(1)", true);
  ctx.Params(55) = 3;
  ctx.Params(56) = 2;  // channel 2 over the drive
  PrintResponsePlot(ctx, view, page);
  EXPECT_EQ(LinesByColor(), (std::map<std::string, int>{{Color(10), lines}, {Color(0), lines}}));
}

TEST_F(ReportCurvesTest, TransferValueRules) {
  RunStep(dialogs, [&](Step& step) {
    PrintPass pass{ctx, view, page, step, {}, 1};
    ctx.Params(56) = 9;
    ctx.Params(57) = 9;
    ctx.state.display.SpectrumScale = 1.5f;
    EXPECT_FLOAT_EQ(TransferValue(pass, 50), 1.5f);  // drive over drive: the scale
    ctx.Params(57) = 0;                              // no input chosen: ratio 1
    view.TransferDenominator = 123;
    EXPECT_FLOAT_EQ(TransferValue(pass, 50), 1.0f);
    EXPECT_EQ(view.TransferDenominator, 0.0f);
    ctx.Params(56) = 1;
    ctx.Params(57) = 1;  // same channel both ways
    EXPECT_FLOAT_EQ(TransferValue(pass, 50), 1.5f);
    EXPECT_EQ(AverageResponseValue(pass, 50), 0.0f);
  });
}

// One channel's waveform and nothing else checked: the drawn curve after its start point.
class WaveformCurveTest : public ReportCurvesTest {
 protected:
  WaveformCurveTest() { UncheckTheRest(); }
  void UncheckTheRest() {
    for (const char* item : {"mnuViewResponse(0)", "mnuViewResponse(1)", "mnuViewDrive"}) {
      forms.SetChecked(item, false);
    }
  }
  void PrintWaveform(int k) {
    page.ForgetCalls();
    forms.SetChecked(ItemName("mnuViewWave", k - 1), true);
    PrintResponsePlot(ctx, view, page);
    forms.SetChecked(ItemName("mnuViewWave", k - 1), false);
  }
  // The start point on the zero line at the left edge, and the pen in force there.
  struct Start {
    bool drawn = false;
    std::string pen;
  };
  Start StartPoint() const {
    Start start;
    std::string width = "DRAWWIDTH 1", style = "DRAWSTYLE SOLID";
    for (const std::string& call : page.Calls()) {
      if (call.rfind("DRAWWIDTH", 0) == 0) width = call;
      if (call.rfind("DRAWSTYLE", 0) == 0) style = call;
      if (call == "POINT 2376 4896 #000000") return {true, width + " " + style};
    }
    return start;
  }
  std::int16_t& Sample(int k, int i) { return ctx.state.spectra.ChannelWaveforms(k)(i); }
};

// At 200 lines the plot width holds samples 12 to 72; the others lie on the edges. From -2400
// to +2400 counts fill the plot box, positive counts below the zero line.
TEST_F(WaveformCurveTest, SamplesLieOnTheirLinearScaleClampedToThePlotBox) {
  const struct {
    int i;
    std::int16_t sample;
    double x, y;  // fractions of the page
  } cases[] = {{2, 0, 0.15, 0.4},       {11, 2400, 0.15, 0.7},  {12, -2400, 0.15, 0.1},
               {40, 800, 0.5, 0.5},      {72, -800, 0.9, 0.3},   {73, 32767, 0.9, 0.7},
               {150, 2401, 0.9, 0.7},    {199, -32768, 0.9, 0.1}};
  for (const auto& c : cases) Sample(3, c.i) = c.sample;
  PrintWaveform(3);
  EXPECT_TRUE(StartPoint().drawn);
  const auto wave = Segments(Color(4));
  ASSERT_EQ(static_cast<int>(wave.size()), lines);
  EXPECT_EQ(Segments().size(), wave.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    EXPECT_NEAR(wave[c.i - 2].x, c.x * kW, 0.01);
    EXPECT_NEAR(wave[c.i - 2].y, c.y * kH, 0.01);
  }
}

// The window of samples across the plot at each lines setting, at any frequency range; the
// channel group does not choose the waveform.
TEST_F(WaveformCurveTest, PlotWidthHoldsThirtyToOneHundredEightyOverTheLineSpacing) {
  const struct {
    int linesSetting, first, last;
    float rangeMultiplier, group;
  } cases[] = {{0, 12, 72, 1, 2}, {1, 24, 144, 4, 1}, {2, 48, 288, 8, 0}, {3, 96, 576, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linesSetting);
    MakeDemoReportState(ctx, view, forms, c.linesSetting);
    UncheckTheRest();
    ctx.state.spectra.RangeMultiplier = c.rangeMultiplier;
    ctx.Params(109) = c.group;
    PrintWaveform(1);
    const auto wave = Segments(Color(12));
    ASSERT_EQ(static_cast<int>(wave.size()), ctx.state.spectra.LineCount - 2);
    const auto x = [&](int i) { return wave[i - 2].x; };
    EXPECT_EQ(x(c.first - 1), 0.15 * kW);
    EXPECT_EQ(x(c.first), 0.15 * kW);
    EXPECT_GT(x(c.first + 1), 0.15 * kW);
    EXPECT_LT(x(c.last - 1), 0.9 * kW);
    EXPECT_EQ(x(c.last), 0.9 * kW);
    EXPECT_EQ(x(c.last + 1), 0.9 * kW);
    EXPECT_EQ(x(ctx.state.spectra.LineCount - 1), 0.9 * kW);
  }
}

// Each channel's colour and pen; black unless printing in colour; channels 5-8 and 13-16 end
// the curves while only four channels are active (no later curve, the pen left at width 2),
// channels 9-12 have no guard.
TEST_F(WaveformCurveTest, ChannelsPrintInTheirColourAndPenAndTheGuardEndsTheCurves) {
  const std::string kSolid = "DRAWWIDTH 2 DRAWSTYLE SOLID", kDashDot = "DRAWWIDTH 2 DRAWSTYLE DASHDOT";
  const struct {
    int k;
    int color;
    std::string pen;
  } members[] = {{1, 12, kSolid},    {2, 13, kSolid},    {3, 4, kSolid},     {4, 9, kSolid},
                 {5, 12, kDashDot},  {6, 13, kDashDot},  {7, 4, kDashDot},   {8, 9, kDashDot},
                 {9, 12, kSolid},    {10, 13, kSolid},   {11, 4, kSolid},    {12, 9, kSolid},
                 {13, 12, kDashDot}, {14, 13, kDashDot}, {15, 4, kDashDot},  {16, 9, kDashDot}};
  ctx.Params(55) = 1;  // the channel 1 average response follows the waveforms on the page
  const int averageLines = [&] {
    page.ForgetCalls();
    PrintResponsePlot(ctx, view, page);
    return static_cast<int>(Segments().size());
  }();
  ASSERT_GT(averageLines, 0);
  for (const auto& m : members) {
    SCOPED_TRACE(m.k);
    for (int i = 0; i <= 2 * ctx.state.spectra.SpectrumLength; ++i) Sample(m.k, i) = 1000;
    ctx.Params(55) = 0;
    for (int mode : {2, 1, 0}) {
      ctx.state.display.PrintColorMode = mode;
      ctx.board.EightChannelFlag = 1;
      PrintWaveform(m.k);
      EXPECT_EQ(StartPoint().pen, m.pen);
      EXPECT_EQ(static_cast<int>(Segments(Color(mode == 2 ? m.color : 0)).size()), lines) << mode;
      EXPECT_EQ(page.DrawWidth(), 1);
    }
    ctx.state.display.PrintColorMode = 2;
    ctx.Params(55) = 1;
    ctx.board.EightChannelFlag = 0;
    PrintWaveform(m.k);
    const bool guarded = (m.k >= 5 && m.k <= 8) || m.k >= 13;
    EXPECT_EQ(StartPoint().drawn, !guarded);
    EXPECT_EQ(static_cast<int>(Segments().size()), guarded ? 0 : lines + averageLines);
    EXPECT_EQ(page.DrawWidth(), guarded ? 2 : 1);
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

}  // namespace
}  // namespace qor8::testing

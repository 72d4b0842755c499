#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

#include "common/fft.h"
#include "common/testing/case_names.h"
#include "shock/display/plot_mapping.h"
#include "shock/display/testing/screen_fixture.h"
#include "shock/display/view_items.h"
#include "shock/engine/reference_levels.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names
using testing::CaptionFactor;
using testing::RecordingShockForms;
using testing::ShockScreenTest;

std::vector<std::string> Prints(const RecordingSurface& plot) {
  std::vector<std::string> out;
  for (const auto& c : plot.Calls()) {
    if (c.rfind("PRINT", 0) == 0) out.push_back(c);
  }
  return out;
}

TEST_F(ShockScreenTest, TestLevelFollowsUnitsAndRemoteLevel) {
  struct Case {
    float units, amplitude, flag, remote, level;
  } cases[] = {{1, 100, 0, 0, 10.2f}, {2, 10, 0, 0, 10}, {0, 10, 1, 7, 7},
               {1, 100, 1, 7, 7},     {0, 10, 0.5f, 7, 10}, {0, 10, 2, 7, 10}};
  for (const auto& c : cases) {
    ctx.Params(kParamUnits) = c.units;
    ctx.Params(kParamAmplitude) = c.amplitude;
    ctx.state.run.RemoteLevelFlag = c.flag;
    ctx.state.run.RemoteLevel = c.remote;
    screen.RefreshPlot();
    EXPECT_FLOAT_EQ(ctx.state.pulse.TestLevel, c.level) << c.units << " " << c.flag;
  }
}

TEST_F(ShockScreenTest, TestProfileClearsOtherViewsButKeepsChannelsThreeUp) {
  CheckOnly({"mnuViewTest", "mnuViewResponse(0)", "mnuViewResponse(2)", "mnuViewDrive"});
  ctx.state.run.EqualizedFlag = 1;
  screen.RefreshPlot();
  EXPECT_FALSE(forms.Checked("mnuViewResponse(0)"));
  EXPECT_FALSE(forms.Checked("mnuViewDrive"));
  EXPECT_TRUE(forms.Checked("mnuViewResponse(2)"));
  const auto prints = Prints(plot);
  std::vector<std::string> titles;
  for (const auto& p : prints) {
    if (p.find("TEST PROFILE") != std::string::npos || p.find("SHOCK RESPONSE") != std::string::npos) {
      titles.push_back(p);
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"PRINT 770 0 #FFFFFF  TEST PROFILE ",
                                              "PRINT 770 0 #FFFFFF  CH# SHOCK RESPONSE "}));
  EXPECT_GT(LinesIn(4), 0u);  // channel 3 in red
  EXPECT_TRUE(screen.DrewChannelView());
}

TEST_F(ShockScreenTest, ViewsDrawInFixedOrderWithTheirColours) {
  CheckOnly({"mnuViewSRS", "mnuViewDrive", "mnuViewResponse(0)"});
  forms.SetChecked(kMnuViewAcc, true);
  ctx.Params(kParamPlotBackground) = 1;
  screen.RefreshPlot();
  EXPECT_EQ(ctx.state.plot.PlotTitle, " SHOCK RESPONSE SPECTRUM ");
  std::vector<std::string> titles;
  for (const auto& p : Prints(plot)) {
    if (p.rfind("PRINT 770 0 #000000 ", 0) == 0) titles.push_back(p.substr(20));  // black on white
  }
  EXPECT_EQ(titles, (std::vector<std::string>{" CH# SHOCK RESPONSE ", " DRIVE WAVEFORM ",
                                              " SHOCK RESPONSE SPECTRUM "}));
}

TEST_F(ShockScreenTest, AutomaticUnequalizedChannelsShowTitleOnly) {
  CheckOnly({"mnuViewResponse(0)", "mnuViewResponse(1)"});
  for (int j = 0; j <= 1023; ++j) {
    ctx.state.pulse.ScanData(j * 8) = 500;
    ctx.state.pulse.ScanData(j * 8 + 1) = 700;
  }
  screen.RefreshPlot();
  EXPECT_GT(LinesIn(12), 0u);   // channel 1 drawn
  EXPECT_EQ(LinesIn(13), 0u);   // channel 2 (and displacement) not
  EXPECT_EQ(ctx.state.peaks.Response.Accel, 0);
  ctx.Params(kParamControlMode) = 1;  // Manual: every channel drawn
  plot.ForgetCalls();
  screen.RefreshPlot();
  EXPECT_GT(LinesIn(13), 0u);
  EXPECT_FLOAT_EQ(ctx.state.peaks.Response.Accel, 7);
}

TEST_F(ShockScreenTest, FourSampleMeanSpreadsASpikeOverFourPoints) {
  CheckOnly({"mnuViewResponse(0)"});
  ctx.Params(kParamPlotAveraging) = 1;
  ctx.state.profile.YScale = 1;
  ctx.state.pulse.ScanData(100 * 8) = 400;  // 4 g at sample 100
  screen.RefreshPlot();
  const PlotMapping map(7000, 4455, ctx.state.profile.XScale, ctx.state.tables.RateMultiplier, 1);
  std::vector<int> raised;  // points whose acceleration segment ends at a quarter of the spike
  for (const auto& c : CallsStarting("LINE ")) {
    double x1, y1, x2, y2;
    std::sscanf(c.c_str(), "LINE %lf %lf %lf %lf", &x1, &y1, &x2, &y2);
    if (c.ends_with("#FF0000") && std::abs(y2 - map.Y(1, kAccelFactor)) < 1e-6) {
      raised.push_back(static_cast<int>(std::lround(x2 / map.perPoint)));
    }
  }
  EXPECT_EQ(raised, (std::vector<int>{99, 100, 101, 102}));
}

TEST_F(ShockScreenTest, ChannelGroupLimitsChannelViews) {
  CheckOnly({"mnuViewResponse(0)"});
  ctx.Params(kParamChannelGroup) = 2;
  screen.RefreshPlot();
  EXPECT_FALSE(screen.DrewChannelView());
  EXPECT_EQ(LinesIn(12), 0u);
}

TEST_F(ShockScreenTest, AbortBandFollowsPolarityAroundTheMainPulse) {
  for (const float polarity : {1.0f, 2.0f}) {
    CheckOnly({"mnuViewTest", "mnuViewAbort"});
    forms.SetChecked(kMnuViewAcc, true);
    ctx.Params(kParamPolarity) = polarity;
    plot.ForgetCalls();
    screen.RefreshPlot();
    std::size_t above = 0, below = 0;
    for (const auto& c : CallsStarting("LINE ")) {
      if (!c.ends_with("#FFFFFF")) continue;
      double x1, y1, x2, y2;
      ASSERT_EQ(std::sscanf(c.c_str(), "LINE %lf %lf %lf %lf", &x1, &y1, &x2, &y2), 4);
      (y1 + y2 < 4455 - 1 ? above : below) += 1;
      const double n = ctx.state.tables.PulseSamples;
      const PlotMapping map(7000, 4455, ctx.state.profile.XScale, ctx.state.tables.RateMultiplier, 1);
      EXPECT_GE(x1, map.X(static_cast<int>(std::ceil(4 * n)) - 1) - 1e-6);
      EXPECT_LE(x2, map.X(static_cast<int>(std::floor(5 * n))) + 1e-6);
    }
    // Only the ends of the main pulse, near zero, may cross the line.
    EXPECT_GT(polarity == 1 ? above : below, 10 * (polarity == 1 ? below : above));
  }
}

TEST_F(ShockScreenTest, AbortBandAloneKeepsReferencePeaks) {
  ctx.state.peaks.Reference.Accel = 3;
  CheckOnly({"mnuViewAbort"});
  screen.RefreshPlot();
  EXPECT_EQ(ctx.state.peaks.Reference.Accel, 3);
  EXPECT_TRUE(Prints(plot).size() > 0);
  for (const auto& p : Prints(plot)) EXPECT_EQ(p.find("TEST PROFILE"), std::string::npos);
}

TEST_F(ShockScreenTest, ForwardFftOfImpulseIsFlat) {
  BoundedArray<float, 0, 1024> re{}, im{};
  re(1) = 1;
  screen.ForwardFFT(SpanFromZero(re), SpanFromZero(im), 1024);
  for (int i = 1; i <= 1024; ++i) {
    ASSERT_FLOAT_EQ(re(i), 1);
    ASSERT_FLOAT_EQ(im(i), 0);
  }
}

TEST_F(ShockScreenTest, SpectrumOfSineOnABinIsOneBar) {
  CheckOnly({"mnuViewSRS"});
  ctx.state.tables.RateMultiplier = 4;
  ctx.state.profile.YScale = 1;
  // 10000 counts at bin 21 (i = 1 to 1024 holds 20 whole cycles): |X| = 0.5 x 1024 x 1.
  for (int i = 1; i <= 1024; ++i) {
    ctx.state.pulse.ScanData(i * 8) =
        static_cast<std::int16_t>(std::lround(10000 * std::cos(2 * std::numbers::pi * 20 * (i - 1) / 1024)));
  }
  screen.RefreshPlot();
  const auto& re = ctx.state.plot.FftRe;
  EXPECT_NEAR(re(21), 512, 0.5);
  EXPECT_NEAR(re(20), 0, 0.5);
  // Bar 21 stands for bins 20 and 21, bar 22 for 21 and 22: 0.05 x sqrt(21) x 512 = 117 -> 100.
  const auto bars = CallsStarting("LINE ");
  std::vector<std::string> red;
  for (const auto& b : bars) {
    if (b.ends_with("#FF0000")) red.push_back(b);
  }
  ASSERT_EQ(red.size(), 400u);
  EXPECT_EQ(red[20], "LINE 367.5 4455 367.5 0 #FF0000");  // the top edge: 100 at YScale 1
  EXPECT_EQ(red[21], "LINE 385 4455 385 0 #FF0000");
  EXPECT_EQ(red[22], "LINE 402.5 4455 402.5 4455 #FF0000");
}

// The drawing measures the reference and chooses the gains' expected peak; the limit warnings
// belong to taking a level, not to a drawing.
TEST_F(ShockScreenTest, TheTestProfileSetsTheExpectedPeakAndWarnsOfNothing) {
  CheckOnly({"mnuViewTest"});
  ctx.Params(kParamMaxDisplacement) = 0.001f;
  ctx.Params(kParamMaxVelocity) = 0.001f;
  ctx.Params(kParamMaxAcceleration) = 0.001f;
  for (const float units : {0.0f, 1.0f, 2.0f}) {
    ctx.Params(kParamUnits) = units;
    ctx.board.ExpectedPeakLevel = 0;
    screen.RefreshPlot();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FLOAT_EQ(ctx.board.ExpectedPeakLevel, ctx.state.peaks.Reference.Accel);
    EXPECT_GT(ctx.board.ExpectedPeakLevel, 0);
  }
}

// The largest distance from the zero line of the curves drawn in a palette colour, read on the
// axis numbers (the top edge reads the number of lblY0).
double CurvePeak(const RecordingSurface& plot, const RecordingShockForms& forms, int color) {
  const std::string tail = ColorText(PaletteColor(color));
  const double half = plot.ScaleHeight() / 2;
  double peak = 0;
  for (const auto& c : plot.Calls()) {
    if (c.rfind("LINE ", 0) != 0 || !c.ends_with(tail)) continue;
    std::istringstream in(c.substr(5));
    double x1, y1, x2, y2;
    in >> x1 >> y1 >> x2 >> y2;
    peak = std::max({peak, std::fabs(half - y1), std::fabs(half - y2)});
  }
  return peak / half * std::stod(forms.Caption("lblY0"));
}

// The number of a panel caption (" VEL. = 46.40 CM/S" gives 46.4).
double CaptionNumber(const RecordingShockForms& forms, const std::string& label) {
  const std::string text = forms.Caption(label);
  const std::size_t at = text.find("= ") + 2;
  return std::stod(text.substr(at));
}

// Every end of the lines drawn in the curves' colours (and channel 3's) lies inside the plot,
// not on an edge where the clipping would have cut a curve running off it.
void ExpectCurvesInside(const RecordingSurface& plot) {
  for (const int color : {4, 12, 13, 14}) {
    const std::string tail = ColorText(PaletteColor(color));
    for (const auto& c : plot.Calls()) {
      if (c.rfind("LINE ", 0) != 0 || !c.ends_with(tail)) continue;
      std::istringstream in(c.substr(5));
      double x1, y1, x2, y2;
      in >> x1 >> y1 >> x2 >> y2;
      if (!(y1 > 0 && y1 < plot.ScaleHeight() && y2 > 0 && y2 < plot.ScaleHeight())) {
        ADD_FAILURE() << "off the plot: " << c;
        return;
      }
    }
  }
}

struct CurveUnitsCase {
  const char* name;
  float units, amplitude;  // the built-in 15 g pulse in the units' amplitude
  const char *velocityCaption, *displacementCaption;
};

class CurvesInTheirCaptionsUnits : public ShockScreenTest,
                                   public ::testing::WithParamInterface<CurveUnitsCase> {};

// At the profile's own level and level zoom, every curve of the test profile and of a channel
// that follows it stays inside the plot, and reads on the axis numbers in the unit its caption
// names times the caption's factor: the velocity as the panel's VEL. (the profile's as its Vref),
// the displacement, peak-to-peak, as the panel's DISP. (the profile's as its Dref).
TEST_P(CurvesInTheirCaptionsUnits, StayInsideThePlotAndReadAsTheirCaptionsSay) {
  const CurveUnitsCase& c = GetParam();
  ctx.Params(kParamUnits) = c.units;
  ctx.Params(kParamAmplitude) = c.amplitude;
  forms.SetChecked(kMnuViewAcc, true);
  forms.SetChecked(kMnuViewVel, true);
  forms.SetChecked(kMnuViewDisp, true);
  ctx.Params(kParamControlMode) = 1;  // Manual: channel 3 drawn unequalized
  ctx.state.profile.XScale = 8;        // the whole trace across the plot
  ctx.state.profile.YScale = ctx.Params(kParamYScaleStart);
  const float level = TestLevelFromSettings(ctx.Params, 0, 0);
  ASSERT_NEAR(level, 15, 0.01);
  ChannelFollowsTheReference(3, level);
  // Channel 3: its peaks cover the whole trace, and its colour is neither curve's.
  CheckOnly({"mnuViewResponse(2)"});
  screen.RefreshPlot();
  ctx.state.peaks.LastPulse = ctx.state.peaks.Response;  // kept as a plotted pulse's
  screen.UpdateStatusPanel();
  const auto printed = Prints(plot);
  auto captioned = [&](const char* caption) {
    return std::any_of(printed.begin(), printed.end(), [&](const std::string& p) { return p.ends_with(caption); });
  };
  EXPECT_TRUE(captioned(c.velocityCaption));
  EXPECT_TRUE(captioned(c.displacementCaption));
  ExpectCurvesInside(plot);
  const double velocity = CaptionFactor(c.velocityCaption) * CaptionNumber(forms, "lblVel");
  EXPECT_NEAR(CurvePeak(plot, forms, 14), velocity, 0.02 * velocity);
  const double displacement = CaptionFactor(c.displacementCaption) * CaptionNumber(forms, "lblDisp");
  EXPECT_NEAR(CurvePeak(plot, forms, 13), displacement, 0.02 * displacement);

  CheckOnly({"mnuViewTest"});
  plot.ForgetCalls();
  screen.RefreshPlot();
  ExpectCurvesInside(plot);
  const double reference = CaptionFactor(c.velocityCaption) * CaptionNumber(forms, "lblVref");
  EXPECT_NEAR(CurvePeak(plot, forms, 14), reference, 0.02 * reference);
  const double referenceDisplacement = CaptionFactor(c.displacementCaption) * CaptionNumber(forms, "lblDref");
  EXPECT_NEAR(CurvePeak(plot, forms, 13), referenceDisplacement, 0.02 * referenceDisplacement);
}

INSTANTIATE_TEST_SUITE_P(
    Units, CurvesInTheirCaptionsUnits,
    ::testing::Values(CurveUnitsCase{"English", 0, 15, "VELOCITY- IPS-Peak", "DISPLACEMENT- MILSp-p (X.05)"},
                      CurveUnitsCase{"Metric", 1, 147.105f, "VELOCITY- CM/Sec.", "DISPLACEMENT- MMp-p (X5)"},
                      CurveUnitsCase{"Hybrid", 2, 15, "VELOCITY- CM/Sec. (X.1)", "DISPLACEMENT- MMp-p (X.5)"}),
    testing::CaseName());

TEST_F(ShockScreenTest, ZeroChannelScaleRaisesInsteadOfDrawing) {
  CheckOnly({"mnuViewResponse(0)"});
  ctx.board.ChannelScale(1) = 0;
  EXPECT_THROW(screen.RefreshPlot(), RunTimeError);
  CheckOnly({"mnuViewTest"});
  screen.RefreshPlot();  // the guard let go: the next refresh runs
  EXPECT_EQ(ctx.state.plot.PlotTitle, " TEST PROFILE ");
}

}  // namespace
}  // namespace qor8

namespace qor8 {
namespace {

// One full-level refresh as the engine leaves it: Ch#1 Response with velocity and displacement,
// channel 1 holding the reference at the test level (100 counts a g).
TEST_F(ShockScreenTest, FullLevelRefreshMatchesGoldenCalls) {
  CheckOnly({"mnuViewResponse(0)"});
  forms.SetChecked(kMnuViewVel, true);
  forms.SetChecked(kMnuViewDisp, true);
  ctx.Params(kParamPlotAveraging) = 1;
  const float level = TestLevelFromSettings(ctx.Params, 0, 0);
  for (int j = 0; j <= 1023; ++j) {
    ctx.state.pulse.ScanData(j * 8) =
        static_cast<std::int16_t>(std::lround(100 * level * 0.0125 * ctx.state.tables.ReferencePulse(j)));
  }
  screen.RefreshPlot();
  const std::string golden = std::string(QOR8_DISPLAY_TESTDATA) + "/full_level_refresh.txt";
  if (std::getenv("QOR8_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << plot.CallsText();
  }
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(plot.CallsText(), expected.str());
  EXPECT_GT(ctx.state.peaks.Response.Velocity, 0);
}

}  // namespace
}  // namespace qor8

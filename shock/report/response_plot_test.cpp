#include "shock/report/response_plot.h"

#include <gtest/gtest.h>

#include "common/testing/case_names.h"
#include "shock/display/plot_mapping.h"
#include "shock/engine/pulse_traces.h"
#include "shock/engine/shock_settings.h"
#include "shock/report/testing/report_fixture.h"

namespace qor8::testing {
namespace {

using testing::PrintTo;  // cases print as their names

class ResponsePlotTest : public ShockReportTest {
 protected:
  void Print() {
    printer.page.ForgetCalls();
    PrintResponsePlot(ctx, screen.State(), printer.page);
  }
  std::size_t LinesIn(int color) const {
    const std::string tail = ColorText(PaletteColor(color));
    std::size_t n = 0;
    for (const auto& c : PageCalls("LINE ")) n += c.ends_with(tail);
    return n;
  }
};

// With `XScale` x `RateMultiplier` = 1 every pass stops at 0.9 W: the profile, drive and
// spectrum draw samples 1 to 127, a channel scans 3 to 127; each pass draws its segments per
// sample (profile and channels: acceleration, velocity, displacement).
TEST_F(ResponsePlotTest, PassesFollowTheChannelGroupAndTheViewMarks) {
  const struct {
    float group;
    std::vector<std::string> checked;
    std::size_t lines;
  } cases[] = {
      {0, {"mnuViewTest", "mnuViewResponse(0)", "mnuViewResponse(8)"}, 127 * 3 + 125 * 3 * 2},
      {1, {"mnuViewTest", "mnuViewResponse(0)", "mnuViewResponse(8)"}, 127 * 3 + 125 * 3},
      {2, {"mnuViewTest", "mnuViewResponse(0)", "mnuViewResponse(8)"}, 125 * 3},
      {3, {"mnuViewTest", "mnuViewResponse(0)", "mnuViewDrive"}, 127},
      {2, {"mnuViewSRS"}, 127},
      {0, {"mnuViewTest", "mnuViewAbort"}, 127 * 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.group << " " << c.checked.size());
    ctx.Params(kParamChannelGroup) = c.group;
    CheckOnly({});
    for (const auto& item : c.checked) forms.SetChecked(item, true);
    Print();
    EXPECT_EQ(PageCalls("LINE ").size(), c.lines);
    EXPECT_EQ(PageCalls("DRAWWIDTH "), (std::vector<std::string>{"DRAWWIDTH 3", "DRAWWIDTH 1"}));
    EXPECT_TRUE(PageCalls("POINT").empty());
  }
}

// The profile starts on the zero line at 0.15 W and its last segment ends at X(127), the last
// sample before 0.9 W; the spectrum starts on the bottom edge.
TEST_F(ResponsePlotTest, CurvesStartOnTheirBaseLineAndStopBefore0_9W) {
  CheckOnly({"mnuViewTest"});
  forms.SetChecked(kMnuViewVel, false);
  forms.SetChecked(kMnuViewDisp, false);
  Print();
  const auto lines = PageCalls("LINE ");
  ASSERT_EQ(lines.size(), 127u);
  EXPECT_EQ(Numbers(lines.front())[0], Sng(0.15 * W()));
  EXPECT_EQ(Numbers(lines.front())[1], Sng(0.4 * H()));
  EXPECT_EQ(Numbers(lines.back())[2], Sng(W() * (0.15 + 127 * 0.00587)));
  EXPECT_LE(Numbers(lines.back())[2], 0.9 * W());

  CheckOnly({"mnuViewSRS"});
  Print();
  EXPECT_EQ(Numbers(PageCalls("LINE ").front())[1], Sng(0.7 * H()));
}

// A test level far above the axis: the profile is held at 0.1 H, its abort lines scale the held
// positions and leave the plot band, and the drive is not clipped.
TEST_F(ResponsePlotTest, ProfileClippedAbortLinesAndDriveNot) {
  CheckOnly({"mnuViewTest", "mnuViewAbort", "mnuViewDrive"});
  forms.SetChecked(kMnuViewVel, false);
  forms.SetChecked(kMnuViewDisp, false);
  ctx.state.pulse.TestLevel = 1000;
  ctx.Params(kParamAbortLimitDb) = 6;
  Print();
  double profileTop = H(), abortTop = H(), driveTop = H(), driveBottom = 0;
  for (const auto& c : PageCalls("LINE ")) {
    const auto n = Numbers(c);
    if (c.ends_with(ColorText(PaletteColor(12)))) profileTop = std::min(profileTop, n[3]);
    if (c.ends_with(ColorText(PaletteColor(0)))) abortTop = std::min(abortTop, n[3]);
    if (c.ends_with(ColorText(PaletteColor(4)))) {
      driveTop = std::min(driveTop, n[3]);
      driveBottom = std::max(driveBottom, n[3]);
    }
  }
  EXPECT_EQ(profileTop, Sng(0.1 * H()));
  const double e = std::exp(0.115 * 6);
  EXPECT_NEAR(abortTop, 0.4 * H() + (0.1 * H() - 0.4 * H()) * e, 1);
  EXPECT_LT(abortTop, 0.1 * H());
  EXPECT_TRUE(driveTop < 0.1 * H() || driveBottom > 0.7 * H());
}

// A constant acceleration a from scan 1 on: velocity(i) = 0.08 a (i - 2) / r and displacement(i)
// = 0.0153 x 0.08 a (1 + ... + (i - 2)) / r^2, r the rate against the built-in 5.12 kHz (a rate
// multiplier of 4), as the screen sums them. Metric units draw them at
// 0.254 of the English height (numbers ten times higher, cm/s and mm x 10 for in/s and tenths of
// mils); Hybrid units, on the English numbers, as Metric units do (a tenth of cm/s, mm).
TEST_F(ResponsePlotTest, VelocityAndDisplacementAreRunningSumsOfTheAcceleration) {
  for (int j = 0; j <= 1023; ++j) ctx.state.pulse.ScanData(j * 8) = 1;  // 0.01 g at 100 a g
  ctx.state.tables.PulseSamples = 100;  // the pulse's tail lies past the page
  CheckOnly({"mnuViewResponse(0)"});
  for (const float rate : {1.0f, 4.0f}) {
    ctx.state.tables.RateMultiplier = rate;
    ctx.state.profile.XScale = 1 / rate;
    for (const float units : {0.0f, 1.0f, 2.0f}) {
      SCOPED_TRACE(::testing::Message() << rate << " " << units);
      ctx.Params(kParamUnits) = units;
      Print();
      const TraceCurves& c = ctx.state.curves;
      const double a = 0.01, r = rate / 4.0;
      EXPECT_NEAR(c.CurveVelocityPrev, 0.08 * a * 125 / r, 1e-5);
      EXPECT_NEAR(c.CurveDisplacementPrev, 0.0153 * 0.08 * a * (125 * 126 / 2) / (r * r), 1e-5);
      // The last velocity segment ends at the height of that sum.
      const auto lines = PageCalls("LINE ");
      const std::string velocity = lines[lines.size() - 2];
      const double k = 0.003 * (units == 0 ? 1 : 0.254);
      EXPECT_NEAR(Numbers(velocity)[3], H() * (0.4 - 0.08 * a * 125 / r * k / 0.25), 0.01);
    }
  }
}

// An overloaded pulse leaves its sums standing: after 9.1 x N the page, as the screen, lets a
// channel's velocity and displacement decay by a tenth a scan back to the zero line, while the
// test profile's sums are left as they ran.
TEST_F(ResponsePlotTest, AChannelsVelocityAndDisplacementReturnToZeroInThePulsesTailAsOnTheScreen) {
  for (int j = 0; j <= 1023; ++j) ctx.state.pulse.ScanData(j * 8) = 100;  // 1 g held: the sums climb
  ctx.state.tables.RateMultiplier = 4;
  ctx.state.tables.PulseSamples = 5;  // the tail from scan 46 on
  ctx.state.profile.XScale = 0.25f;   // scans 3 to 127 on the page
  CheckOnly({"mnuViewResponse(0)"});
  Print();
  const TraceCurves page = ctx.state.curves;
  TraceCurves screen;
  PeakSet peaks;
  ChannelTrace(ctx.state.pulse.ScanData, {1, 100, 5, 4, 1, 0}, screen, peaks);
  EXPECT_LT(std::fabs(page.CurveVelocityPrev), 1e-3 * peaks.Velocity);
  EXPECT_LT(std::fabs(page.CurveDisplacementPrev), 1e-3 * 0.1 * peaks.Displacement);
  EXPECT_LT(std::fabs(screen.CurveVelocityPrev), 1e-3 * peaks.Velocity);
}

struct PageUnitsCase {
  const char* name;
  float units, amplitude;  // the built-in 15 g pulse in the units' amplitude
  const char *velocityTitle, *displacementTitle;
  double perInchPerSecond, perMil;  // the titles' units
};

class PageCurvesInTheirTitlesUnits : public ResponsePlotTest, public ::testing::WithParamInterface<PageUnitsCase> {
 protected:
  void PrintAtTheProfilesLevel(int rateCode);
};

// The page as the screen: at the profile's own level and level zoom, the velocity and
// displacement of the test profile and of a channel that follows it stay between the clip lines
// (at the built-in rate: over the longer time a slower rate's scans span, the displacement grows
// past them), and the profile's read on the level numbers in their titles' units times the
// titles' factors (the displacement peak-to-peak, as Dref gives it), as the screen's peaks say,
// at every sampling rate.
TEST_P(PageCurvesInTheirTitlesUnits, StayInsideThePlotAndReadAsTheirTitlesSay) {
  for (const int rateCode : {1, 2, 3, 4}) {
    SCOPED_TRACE(::testing::Message() << "sampling rate code " << rateCode);
    PrintAtTheProfilesLevel(rateCode);
  }
}

void PageCurvesInTheirTitlesUnits::PrintAtTheProfilesLevel(int rateCode) {
  const PageUnitsCase& c = GetParam();
  ctx.Params(kParamUnits) = c.units;
  ctx.Params(kParamAmplitude) = c.amplitude;
  ctx.Params(kParamRateCode) = static_cast<float>(rateCode);
  GenerateShockPulse(ctx.state.tables, ctx.Params);
  ctx.state.profile.YScale = ctx.Params(kParamYScaleStart);
  ctx.state.profile.XScale = 8 / ctx.state.tables.RateMultiplier;  // every scan on the page
  const float level = TestLevelFromSettings(ctx.Params, 0, 0);
  ASSERT_NEAR(level, 15, 0.01);
  ChannelFollowsTheReference(3, level);
  CheckOnly({"mnuViewTest"});
  screen.RefreshPlot();  // the reference peaks, the level numbers
  Print();
  const double top = std::stod(forms.Caption("lblY0"));  // read at 0.1 H, 0 at 0.4 H
  const bool builtInRate = rateCode == 3;
  auto peak = [&](int color) {
    double most = 0;
    for (const auto& line : PageCalls("LINE ")) {
      if (!line.ends_with(ColorText(PaletteColor(color)))) continue;
      const std::vector<double> n = Numbers(line);
      for (const double y : {n[1], n[3]}) {
        if (builtInRate) {
          EXPECT_TRUE(y > 0.1 * H() && y < 0.7 * H()) << "clipped: " << line;
        }
        most = std::max(most, std::fabs(0.4 * H() - y) / (0.3 * H()) * top);
      }
    }
    return most;
  };
  const PeakSet& ref = ctx.state.peaks.Reference;
  const double velocity = ref.Velocity * c.perInchPerSecond * CaptionFactor(c.velocityTitle);
  EXPECT_NEAR(peak(14), velocity, 0.03 * velocity);
  const double displacement = 2 * ref.Displacement * c.perMil * CaptionFactor(c.displacementTitle);  // peak-to-peak
  if (builtInRate) {
    EXPECT_NEAR(peak(13), displacement, 0.03 * displacement);
  }
  EXPECT_STREQ(ScalesOf(c.units)->velocity.caption, c.velocityTitle);
  EXPECT_STREQ(ScalesOf(c.units)->displacement.caption, c.displacementTitle);

  CheckOnly({"mnuViewResponse(2)"});
  Print();
  peak(14);
  peak(13);
}

INSTANTIATE_TEST_SUITE_P(
    Units, PageCurvesInTheirTitlesUnits,
    ::testing::Values(PageUnitsCase{"English", 0, 15, "VELOCITY- IPS-Peak", "DISPLACEMENT- MILSp-p (X.05)", 1, 1},
                      PageUnitsCase{"Metric", 1, 147.105f, "VELOCITY- CM/Sec.", "DISPLACEMENT- MMp-p (X5)", 2.54, 0.0254},
                      PageUnitsCase{"Hybrid", 2, 15, "VELOCITY- CM/Sec. (X.1)", "DISPLACEMENT- MMp-p (X.5)", 2.54, 0.0254}),
    CaseName());

// Whatever the interface setting, a channel pass draws the four-scan mean of its samples, never
// a value left in the running register.
TEST_F(ResponsePlotTest, ChannelValuesDoNotDependOnTheInterfaceSetting) {
  CheckOnly({"mnuViewResponse(0)"});
  Print();
  const std::vector<std::string> pci = printer.page.Calls();
  ctx.Params(kParamInterface) = 0;
  ctx.state.curves.CurveAccel = 99;
  Print();
  EXPECT_EQ(printer.page.Calls(), pci);
}

TEST_F(ResponsePlotTest, MonochromeDrawsEveryCurveBlack) {
  CheckOnly({"mnuViewTest", "mnuViewResponse(1)", "mnuViewDrive", "mnuViewSRS"});
  ctx.state.run.PrintColorMode = 1;
  Print();
  EXPECT_EQ(LinesIn(0), PageCalls("LINE ").size());
  ctx.state.run.PrintColorMode = 2;
  Print();
  for (int color : {12, 14, 13, 4}) EXPECT_GT(LinesIn(color), 0u) << color;
}

// The recovery: a failure on the first curve operation (`XScale` 0: 11), cancelled, leaves no
// curve and the width at 3; cleared before a Retry, the page is the same as without it.
TEST_F(ResponsePlotTest, FirstOperationFailsCancelOrRetryOnceCleared) {
  Print();
  const std::vector<std::string> whole = printer.page.Calls();

  ctx.state.profile.XScale = 0;
  dialogs.QueueAnswer(Answer::Cancel);
  Print();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  11 Occured");
  EXPECT_EQ(printer.page.Calls(), (std::vector<std::string>{"DRAWWIDTH 3"}));

  dialogs.messages.clear();
  dialogs.onMessage = [&](const ShownMessageBox&) { ctx.state.profile.XScale = 1; };
  dialogs.QueueAnswer(Answer::Retry);
  ctx.state.profile.XScale = 0;
  Print();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(printer.page.Calls(), whole);
}

// While the cause stays, every Retry shows the same box; a Cancel inside channel 2's pass
// leaves out the rest of it and everything after, with channel 1 drawn whole.
TEST_F(ResponsePlotTest, FailureInsideAChannelPass) {
  CheckOnly({"mnuViewResponse(0)", "mnuViewResponse(1)", "mnuViewDrive"});
  ctx.board.ChannelScale(2) = 0;
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Cancel);
  Print();
  ASSERT_EQ(dialogs.messages.size(), 3u);
  for (const auto& m : dialogs.messages) EXPECT_EQ(m.title, "Error #  11 Occured");
  EXPECT_EQ(LinesIn(12), 125u);  // channel 1's acceleration
  EXPECT_EQ(PageCalls("LINE ").size(), 125u * 3);
  EXPECT_EQ(PageCalls("DRAWWIDTH "), (std::vector<std::string>{"DRAWWIDTH 3"}));
}

// Overflows never reach the page: a running sum beyond the single range and a drive position
// beyond it are error 6.
TEST_F(ResponsePlotTest, OverflowIsAnErrorNotAnInfiniteCoordinate) {
  CheckOnly({"mnuViewDrive"});
  ctx.state.profile.YScale = 1e-38f;
  dialogs.QueueAnswer(Answer::Cancel);
  Print();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  6 Occured");
  for (const auto& c : PageCalls("LINE ")) EXPECT_EQ(c.find("inf"), std::string::npos) << c;
}

// Printing writes the page size and the running values, nothing the next pulse is built from.
TEST_F(ResponsePlotTest, PrintingLeavesTheDriveTablesAlone) {
  const DriveArray drive = ctx.state.tables.DriveTable;
  const float velocity = ctx.state.tables.CurveVelocityPrev;
  CheckOnly({"mnuViewTest", "mnuViewResponse(0)"});
  Print();
  EXPECT_EQ(ctx.state.tables.CurveVelocityPrev, velocity);
  for (int i = 0; i <= 1024; ++i) ASSERT_EQ(ctx.state.tables.DriveTable(i), drive(i));
  EXPECT_EQ(screen.State().PlotWidth, 15840);
  EXPECT_EQ(screen.State().PlotHeight, 12240);
}

}  // namespace
}  // namespace qor8::testing

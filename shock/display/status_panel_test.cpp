#include <gtest/gtest.h>

#include "shock/display/testing/screen_fixture.h"

namespace qor8 {
namespace {

using testing::ShockScreenTest;

TEST_F(ShockScreenTest, PanelCaptionsPerUnits) {
  auto& peaks = ctx.state.peaks;
  peaks.Reference = PeakSet{10, 20, 30};
  peaks.LastPulse = PeakSet{12.345f, 2.5f, 12.34f};
  ctx.state.pulse.MeasuredPeak = 12;
  ctx.state.pulse.DriveLevel = 4000;
  struct Case {
    float units;
    std::map<std::string, std::string> captions;
  } cases[] = {
      {0, {{"lblDref", " Dref = 60. MILS "}, {"lblDisp", " DISP. = 24.7 MILS "},
           {"lblAccBottom", " ACC. = 12.35 G-PK  "}, {"lblComp", " DRIVE LEVEL= 100.0 %"},
           {"LblAcc", "  12.3"}, {"lblTestLevel", " LEVEL = 10. G-PK"}}},
      {1, {{"lblDref", " Dref = 1.52 MM    "}, {"lblDisp", " DISP. = .63 MM   "},
           {"lblAref", " Gref = 98.1 M/S^2 "}, {"lblAccBottom", " ACC. = 121.07 M/S^2 "},
           {"lblComp", " DRIVE = 100.0 %"}, {"LblAcc", "  121"}, {"lblTestLevel", " LEVEL = 10. M/S^2"}}},
      {2, {{"lblDref", " Dref = 1.5 MM    "}, {"lblVref", " Vref = 50.8 CM/S"},
           {"lblAref", " Gref = 10. G-PK "}, {"lblAccBottom", " ACC. = 12.35 G-PK "}}},
  };
  for (const auto& c : cases) {
    ctx.Params(kParamUnits) = c.units;
    ctx.Params(kParamAmplitude) = 10;
    screen.UpdateStatusPanel();
    for (const auto& [label, text] : c.captions) EXPECT_EQ(forms.Caption(label), text) << label;
  }
}

// The ACC. cell and the large readout show the same peak, the last pulse's plotted response, in
// every unit system; channel 1's raw peak (the servo's measure) differs from it and shows in
// neither.
TEST_F(ShockScreenTest, AccelerationCellAndLargeReadoutShowTheResponsePeak) {
  struct Case {
    float units, response, measured;
    const char *cell, *large;
  } cases[] = {
      {0, 13.97f, 14.99f, " ACC. = 13.97 G-PK  ", "  14.0"},
      {1, 13.97f, 14.99f, " ACC. = 137. M/S^2 ", "  137"},
      {2, 13.97f, 14.99f, " ACC. = 13.97 G-PK ", "  14.0"},
      {0, 137.0f, 99.0f, " ACC. = 137.00 G-PK  ", "  137"},   // the pattern by the value shown
      {2, 99.94f, 101.0f, " ACC. = 99.94 G-PK ", "  99.9"},
  };
  for (const auto& c : cases) {
    ctx.Params(kParamUnits) = c.units;
    ctx.state.peaks.LastPulse.Accel = c.response;
    ctx.state.pulse.MeasuredPeak = c.measured;
    screen.UpdateStatusPanel();
    EXPECT_EQ(forms.Caption("lblAccBottom"), c.cell) << c.units << " " << c.response;
    EXPECT_EQ(forms.Caption("LblAcc"), c.large) << c.units << " " << c.response;
  }
}

// A channel whose input reached its full scale (a sample at +/-32767, or -32768) shows no peak: its
// figure is the input's range, and the ACC. cell says the response went beyond it, the large
// readout OVER, in every unit system. A channel short of its full scale shows its peak.
TEST_F(ShockScreenTest, AClippedInputShowsAsAnOverload) {
  CheckOnly({"mnuViewResponse(0)"});
  ctx.Params(kParamPlotAveraging) = 0;  // each point its own sample
  const struct {
    float units;
    std::int16_t top;
    const char *cell, *large;
  } cases[] = {
      {0, 32767, " ACC. > 327.67 OVERLOAD", " OVER"},
      {0, -32768, " ACC. > 327.68 OVERLOAD", " OVER"},
      {1, 32767, " ACC. > 3213.46 OVERLOAD", " OVER"},
      {2, 32767, " ACC. > 327.67 OVERLOAD", " OVER"},
      {0, 32766, " ACC. = 327.66 G-PK  ", "  328"},
      {1, 32766, " ACC. = 3213.36 M/S^2 ", "  3213"},
  };
  for (const auto& c : cases) {
    ctx.Params(kParamUnits) = c.units;
    for (int j = 0; j <= 1023; ++j) ctx.state.pulse.ScanData(j * 8) = 0;
    ctx.state.pulse.ScanData(300 * 8) = c.top;  // 100 counts a g
    screen.RefreshPlot();
    ctx.state.peaks.LastPulse = ctx.state.peaks.Response;  // kept as a plotted pulse's
    screen.UpdateStatusPanel();
    EXPECT_EQ(forms.Caption("lblAccBottom"), c.cell) << c.units << " " << c.top;
    EXPECT_EQ(forms.Caption("LblAcc"), c.large) << c.units << " " << c.top;
  }
}

// The LEVEL cell shows the level the pulses aim at: the mailbox level while it is in force.
TEST_F(ShockScreenTest, LevelCellShowsTheLevelInForce) {
  struct Case {
    float units, remoteFlag;
    const char* text;
  } cases[] = {{0, 0, " LEVEL = 30. G-PK"},
               {0, 1, " LEVEL = 60. G-PK"},
               {2, 1, " LEVEL = 60. G-PK"},
               {1, 1, " LEVEL = 588.4 M/S^2"}};
  ctx.Params(kParamAmplitude) = 30;
  ctx.state.run.RemoteLevel = 60;
  for (const auto& c : cases) {
    ctx.Params(kParamUnits) = c.units;
    ctx.state.run.RemoteLevelFlag = c.remoteFlag;
    screen.UpdateStatusPanel();
    EXPECT_EQ(forms.Caption("lblTestLevel"), c.text) << c.units << " " << c.remoteFlag;
  }
}

TEST_F(ShockScreenTest, ShockCountPatterns) {
  for (const auto& [count, text] : std::vector<std::pair<float, std::string>>{
           {0, "   0"}, {99, "   99"}, {100, " 100"}, {999, " 999"}, {1000, "1000"}}) {
    ctx.state.run.ShockCount = count;
    screen.UpdateStatusPanel();
    EXPECT_EQ(forms.Caption("LblFreq"), text);
  }
}

TEST_F(ShockScreenTest, ModeTexts) {
  struct Case {
    float repetition, mode, demo, remote, abort;
    const char *control, *modeLabel;
  } cases[] = {{1, 0, 0, 0, 0, " SINGLE PULSE", " MODE "},
               {2, 0, 0, 0, 0, "  REPETITIVE ", " MODE "},
               {2, 0, 1, 0, 0, "  DEMO MODE", " MODE "},
               {2, 1, 1, 0, 0, "MANUAL MODE", " MODE "},
               {2, 2, 0, 0, 0, " TRANSIENT ", " MODE "},
               {2, 2, 0, 1, 0, "RemoteControl", " MODE "},
               {2, 1, 0, 1, 3, " LOW GAIN   ", "ABORTED"}};
  ctx.state.run.AbortReason = " LOW GAIN ";
  for (const auto& c : cases) {
    ctx.Params(kParamRepetitionMode) = c.repetition;
    ctx.Params(kParamControlMode) = c.mode;
    ctx.state.run.DemoMode = c.demo;
    ctx.state.run.RemoteLevelFlag = c.remote;
    ctx.state.run.AbortCode = c.abort;
    screen.UpdateStatusPanel();
    EXPECT_EQ(forms.Caption("lblControlMode"), c.control);
    EXPECT_EQ(forms.Caption("lblMode"), c.modeLabel);
  }
  EXPECT_EQ(forms.Caption("lblStatus"), "PRESS START TO ARM TRIGGER");
}

TEST_F(ShockScreenTest, FixedTextsClockAndCaption) {
  ctx.state.profile.ProfileFileName = "/home/operator/profiles/half-sine.shk";
  ctx.Params(kParamPolarity) = 2;
  clock.SetSecondsSinceMidnight(3723);
  clock.SetToday(46005);
  screen.UpdateStatusPanel();
  EXPECT_EQ(forms.Caption("lblProfile"), " half-sine.shk");
  EXPECT_EQ(forms.Caption("lblElapsedTime"), " NEGATIVE POLARITY");
  EXPECT_EQ(forms.Caption("lblTime"), " 01:02:03");
  EXPECT_EQ(forms.Caption("lblDate"), " 2025-12-14");
  EXPECT_EQ(forms.Caption("frmMok").rfind("QOR8MOK SHOCK TEST SYSTEM", 0), 0u);
  EXPECT_NE(forms.Caption("frmMok").find("QOR-8 SHAKER CO"), std::string::npos);
  EXPECT_EQ(forms.Caption("lblStatus"), "");  // not in Transient Capture
}

TEST_F(ShockScreenTest, NonFiniteReadingRaisesOverflow) {
  ctx.state.peaks.LastPulse.Accel = std::numeric_limits<float>::infinity();
  EXPECT_THROW(screen.UpdateStatusPanel(), RunTimeError);
}

}  // namespace
}  // namespace qor8

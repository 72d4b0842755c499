/*
 * Fills a context, a view and a form recorder with a synthetic random test whose values come from
 * constants and sine functions, so each call with the same lines setting gives the same data. The
 * parameters go in first because the spectra and the plot geometry are worked out from them. The
 * spectra then follow the same profile shape as the breakpoint table, and the captions repeat the
 * numeric levels as text.
 */
#include "random/report/testing/report_test_state.h"

#include <cmath>
#include <string>

#include "random/display/plot_geometry.h"
#include "random/engine/spectral_lines.h"

namespace qor8::testing {
namespace {

// Reference amplitude (density v^2 x 0.0001) of the profile at f Hz.
float ProfileAmplitude(double f) {
  // Below 80 Hz the density falls with the square of frequency: at 40 Hz it is 0.04 x 0.25 = 0.01,
  // an amplitude of 10, against 20 on the flat part.
  double psd = 0.04;
  if (f < 80) psd = 0.04 * (f / 80) * (f / 80);
  if (f > 350) psd = 0.04 * std::pow(350 / f, 1.5);
  return static_cast<float>(std::sqrt(psd / 0.0001));
}

void Profile(RandomContext& ctx) {
  ProfileAndFiles& p = ctx.state.profile;
  const float freq[] = {20, 80, 350, 2000};
  // These levels belong with ProfileAmplitude: its slope gives 0.04 x (20 / 80)^2 = 0.0025 at 20
  // Hz, the first level here. Change both together.
  const float level[] = {0.0025f, 0.04f, 0.04f, 0.0028f};
  for (int n = 1; n <= 4; ++n) {
    p.BreakpointFreq(n) = freq[n - 1];
    p.BreakpointLevel(n) = level[n - 1];
    p.BreakpointAbortDb(n) = 3;
    p.BreakpointKind(n) = 1;
    p.BreakpointComment(n) = "bp " + std::to_string(n);
  }
  p.ProfileFileName = "QorFileR.001";
  p.AccelModel = "A-100";
  p.AccelSerial = "S-2041";
  p.SubTitle1 = "Fixture A";
  p.SubTitle2 = "Axis Z";
}

void Spectra(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  // Must come first: the loops below take their bounds and line spacing from what this sets.
  ApplySpectralLines(s, ctx.Params);
  s.RangeMultiplier = 4;
  s.FirstProfileLine = 2;
  for (int i = 0; i <= s.SpectrumLength; ++i) {
    const double f = i * static_cast<double>(s.LineSpacing * s.RangeMultiplier);
    // Outside the profile the reference is 0, which makes the drive and both channel sums 0 there
    // too.
    const bool inProfile = f >= 20 && f <= 2000;
    const float ref = inProfile ? ProfileAmplitude(f) : 0.0f;
    s.ReferenceSpectrum(i) = ref;
    s.AbortTolerance(i) = 3;
    s.DriveSpectrum(i) = inProfile ? ref * 0.5f * (1.0f + 0.2f * std::sin(i * 0.3f)) : 0.0f;
    // Averaged response near the reference, channel 2 with a resonance near 600 Hz.
    const double ripple = 1.0 + 0.15 * std::sin(i * 0.7);
    // The factor is 3 at 600 Hz and 2 at 60 Hz to either side, and tends to 1 far away.
    const double resonance = 1.0 + 2.0 / (1.0 + std::pow((f - 600) / 60, 2));
    // Stored as a sum over 40 averages, to match the counts set below. With a reference of 20 and
    // a ripple of 1 the sum is 20 x 40 / 0.75, about 1067.
    s.ChannelSpectrumSums(1)(i) = static_cast<float>(ref * ripple * 40 / 0.75);
    s.ChannelSpectrumSums(2)(i) = static_cast<float>(ref * ripple * resonance * 40 / 0.75);
  }
  for (int k = 1; k <= 16; ++k) s.AverageCounts(k) = 40;
  for (int i = 0; i <= 2 * s.SpectrumLength; ++i) {
    s.ChannelWaveforms(1)(i) = static_cast<std::int16_t>(1500 * std::sin(i * 0.21));
  }
}

void Captions(RecordingForms& forms) {
  const char* captions[][2] = {
      {"lblFilter", "  FILTER = HANNING"},   {"lblLoop", "  LOOP # 40"},
      {"lblTest", "  TEST =00:05:00"},       {"lblElapsedTime", "  E.T.=00:05:00"},
      {"lblTime", "  TIME =10:30:00"},       {"lblDate", "  DATE=05-17-2026"},
      {"lblDref", "  Dref = .0213"},         {"lblVref", "  Vref = 1.92"},
      {"lblAref", "  Aref = 5.98"},          {"lblProfile", "  PROFILE #QorFileR.001"},
      {"lblDisp", "  D = .0208"},            {"lblVel", "  V= 1.89"},
      {"lblAccBottom", "  A= 5.95"},         {"lblComp", "  COMP. = 1.0"},
      {"lblTestTitle", "          RESPONSE PLOT FOR TEST # DEMO 17"}};
  for (const auto& c : captions) forms.SetCaption(c[0], c[1]);
  // Items count from 0, so these two are channels 1 and 2.
  forms.SetChecked("mnuViewResponse(0)", true);
  forms.SetChecked("mnuViewResponse(1)", true);
  forms.SetChecked("mnuViewDrive", true);
  forms.SetChecked("mnuViewAbort", true);
}

void AxisLabels(RandomContext& ctx) {
  const char* labels[] = {"",     "10-6", "10-5", "10-4", "10-3",  "10-2",  "0.1",
                          "1.0",  "10",   "100",  "1000", "     ", "     ", "     ",
                          "     ", "ASD", "     ", "G^2/Hz."};
  // The bound must match the 18 entries of the list above.
  for (int n = 0; n <= 17; ++n) ctx.state.display.AxisLabelTable(n) = labels[n];
}

}  // namespace

void MakeDemoReportState(RandomContext& ctx, RandomDisplayState& view, RecordingForms& forms,
                         int linesSetting) {
  ctx.Params(6) = 3;    // range multiplier 4: 10 Hz a line
  ctx.Params(68) = static_cast<float>(linesSetting);
  ctx.Params(51) = 3;   // 5 Hz to 2 kHz
  ctx.Params(52) = 1;
  ctx.Params(54) = 1;   // four decades down to 10^-3
  ctx.Params(67) = 1;
  // 0 lets the report draw both halves of the response channels.
  ctx.Params(109) = 0;
  ctx.Params(57) = 9;
  Profile(ctx);
  Spectra(ctx);
  AxisLabels(ctx);
  ctx.state.display.SpectrumScale = 1;
  ctx.state.display.PrintColorMode = 2;
  ctx.state.run.DemoMode = 1;
  ctx.board.EightChannelFlag = 1;
  // The captions carry the same figures as text, such as 5.95 for the measured acceleration, so a
  // change here needs one in Captions.
  ctx.state.levels.MeasuredGrms = 5.95f;
  ctx.state.levels.MeasuredVel = 1.89f;
  ctx.state.levels.MeasuredDisp = 0.0208f;
  ctx.state.levels.ReferenceGrms = 5.98f;
  ctx.state.levels.ReferenceVel = 1.92f;
  ctx.state.levels.ReferenceDisp = 0.0213f;
  ctx.state.levels.ControlRms = 5.96f;
  // Kept as a fraction of a day: 300 s is the 00:05:00 of the elapsed time caption.
  ctx.state.testClock.ElapsedTimeValue = 300.0f / 86400.0f;
  ComputePlotGeometry(view.geometry, ctx.state.display.PlotDecades, ctx.Params(51),
                      ctx.Params(52), ctx.Params(54));
  Captions(forms);
}

}  // namespace qor8::testing

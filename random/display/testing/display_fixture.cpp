/*
 * Fills a `RandomContext` with a repeatable demo picture, so that plots can be drawn without a
 * running test. `FillDemoState` sets parameters and line layout first, because the later steps
 * take their line count and spacing from them. The reference then comes either from the engine or
 * from `FillReference`, and `FillChannels` scales its channel sums from that reference. Values
 * vary only through a hash of line and channel, so equal inputs give equal pictures.
 */
#include "random/display/testing/display_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "random/engine/random_settings.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/spectral_lines.h"

namespace qor8::testing {

namespace {

// Density of the default-like profile at f by log-log interpolation between its breakpoints.
double ProfileDensity(const ProfileAndFiles& p, double f) {
  for (int b = 1; b <= 3; ++b) {
    const double f1 = p.BreakpointFreq(b), f2 = p.BreakpointFreq(b + 1);
    // A frequency on a shared breakpoint takes the lower segment; skipping a start at or below
    // zero keeps the logarithms defined.
    if (f < f1 || f > f2 || f1 <= 0) continue;
    const double l1 = p.BreakpointLevel(b), l2 = p.BreakpointLevel(b + 1);
    // Halfway in log frequency is halfway in log level: from 0.01 at 100 Hz to 0.04 at 400 Hz, 200
    // Hz gives t = 0.5 and 0.02.
    const double t = std::log(f / f1) / std::log(f2 / f1);
    return std::exp(std::log(l1) + t * (std::log(l2) - std::log(l1)));
  }
  return 0;
}

// A fixed ripple in 0.7 to 1.3, different per line and channel.
float Ripple(int line, int channel) {
  // Unsigned arithmetic wraps, so the hash is well defined for negative waveform indices too.
  const unsigned h = static_cast<unsigned>(line) * 2654435761u ^ static_cast<unsigned>(channel) * 40503u;
  return 0.7f + 0.6f * static_cast<float>((h >> 8) % 1000) / 1000.0f;
}

// A resonance per channel: the response rises about a tenfold in density around it.
float Resonance(double f, int channel) {
  // Channel 2 peaks at 300 Hz; channel 5 starts the next group of four at 187 Hz.
  const double fn = 150.0 * (1 + (channel - 1) % 4) + 37.0 * ((channel - 1) / 4);
  const double r = f / fn;
  return static_cast<float>(1.0 / std::sqrt(std::pow(1 - r * r, 2) + 0.3 * r * r * 0.3));
}

void FillReference(RandomContext& ctx) {
  auto& s = ctx.state.spectra;
  const double hz = static_cast<double>(s.LineSpacing) * s.RangeMultiplier;
  s.FirstProfileLine = static_cast<std::int16_t>(std::lround(ctx.state.profile.BreakpointFreq(1) / hz));
  double sum = 0, power = 0;
  for (int i = 0; i <= s.LineCount; ++i) {
    const double psd = ProfileDensity(ctx.state.profile, i * hz);
    s.ReferenceSpectrum(i) = static_cast<float>(100.0 * std::sqrt(psd));
    s.AbortTolerance(i) = ctx.Params(kParamAbortLimitDb);
    // The end line gets a reference value but stays out of both the sum and the power.
    if (i < s.LineCount) {
      sum += s.ReferenceSpectrum(i);
      power += psd * hz;
    }
  }
  s.ReferenceSum = static_cast<float>(sum);
  // The floor keeps the level above zero when the profile has no density on these lines.
  ctx.state.levels.ReferenceGrms = static_cast<float>(std::max(std::sqrt(power), 0.01));
}

void FillChannels(RandomContext& ctx, float averages) {
  auto& s = ctx.state.spectra;
  const double hz = static_cast<double>(s.LineSpacing) * s.RangeMultiplier;
  for (int k = 1; k <= 16; ++k) {
    s.AverageCounts(k) = averages;
    auto& sums = s.ChannelSpectrumSums(k);
    for (int i = 0; i <= s.LineCount; ++i) {
      const float shape = k == 1 ? 1.0f : Resonance(i * hz, k) * 0.5f;
      // The factor `averages` makes this a sum over blocks, not a mean.
      sums(i) = averages * s.ReferenceSpectrum(i) * shape * Ripple(i, k) / 0.75f;
    }
    auto& wave = s.ChannelWaveforms(k);
    for (int i = wave.Lower(); i <= wave.Upper(); ++i) {
      // The peak stays below 7800, within 16 bits.
      wave(i) = static_cast<std::int16_t>(6000.0 * std::sin(0.07 * i * k) * Ripple(i, k));
    }
  }
  for (int i = 0; i <= s.LineCount; ++i) s.DriveSpectrum(i) = 3.0f * Ripple(i, 99);
  ctx.state.levels.ChannelGrms(1) = ctx.state.levels.ReferenceGrms;
  s.MeanLineSum(1) = 1.45f * s.ReferenceSum;
}

}  // namespace

void FillDemoState(RandomContext& ctx, const DemoPicture& picture) {
  SetDefaultParameters(ctx);
  ctx.Params(kParamLines) = static_cast<float>(picture.linesSetting);
  ApplySpectralLines(ctx.state.spectra, ctx.Params);
  auto& s = ctx.state.spectra;
  // Each step of the range setting doubles the multiplier: 1 gives 1, 3 gives 4.
  s.RangeMultiplier = static_cast<float>(std::pow(2.0, ctx.Params(kParamFrequencyRange) - 1));
  ctx.state.run.DemoMode = 1;
  // Sixteen channels set both flags, eight only the first, four neither.
  ctx.board.EightChannelFlag = picture.channels >= 8 ? 1 : 0;
  ctx.board.SlaveBoardFlag = picture.channels >= 16 ? 1 : 0;
  ctx.state.profile.SubTitle1 = "SUB-TITLE ONE";
  ctx.state.profile.SubTitle2 = "SUB-TITLE TWO";
  if (picture.engineReference) {
    BuildReferenceSpectrum(ctx);
    ComputeReferenceLevels(ctx);
  } else {
    FillReference(ctx);
  }
  // Must follow either branch, since it reads the reference spectrum, sum and level.
  FillChannels(ctx, picture.averages);
  CheckResponses(ctx.forms, picture.checkedResponses);
}

void CheckResponses(Forms& forms, int count) {
  // Menu indices start at 0, so a count of 8 checks 0 to 7 and clears 8 to 15.
  for (int k = 0; k <= 15; ++k) forms.SetChecked("mnuViewResponse(" + std::to_string(k) + ")", k < count);
  forms.SetChecked("mnuViewAbort", true);
}

}  // namespace qor8::testing

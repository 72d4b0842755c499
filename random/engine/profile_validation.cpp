#include "random/engine/profile_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/checked.h"
#include "random/engine/abort_supervision.h"
#include "random/engine/random_settings.h"

namespace qor8 {
namespace {

constexpr int kCheckedBreakpoints = 32;
constexpr int kFirstCheckedLine = 2;
constexpr int kLastCheckedLine = 199;

constexpr std::string_view kLblTestTitle = "lblTestTitle";

void Warn(RandomContext& ctx, const char* text) { ctx.dialogs.MessageBox(text, {}, Buttons::Ok, Icon::None); }

void CheckBreakpointFrequencies(RandomContext& ctx) {
  const SpectraAndAverages& s = ctx.state.spectra;
  const float firstLine = s.RangeMultiplier * s.LineSpacing;
  const float top = static_cast<float>(s.RangeMultiplier * 500.0);
  for (int n = 1; n <= kCheckedBreakpoints; ++n) {
    const float f = ctx.state.profile.BreakpointFreq(n);
    if (f > 0 && f < firstLine) Warn(ctx, "Illegal Frequency- Too Low");
    if (f > 0 && f > top) Warn(ctx, "Illegal Frequency- Too High");
  }
}

}  // namespace

void CheckReferenceLevels(RandomContext& ctx) {
  const LevelsAndServo& lv = ctx.state.levels;
  const PassedLimits passed = PassedSystemLimits(ctx.Params(kParamUnits), {lv.ReferenceGrms, lv.ReferenceVel, lv.ReferenceDisp},
                                                 RandomSystemLimits(ctx.Params));
  if (passed.displacement) Warn(ctx, " Test Displacement Level > System D Limit ");
  if (passed.velocity) Warn(ctx, " Test Velocity Level > System V Limit ");
  if (passed.accel) Warn(ctx, " Test Acceleration Level > System A Limit ");
}

namespace {

// The band of +/- the abort limit around the reference, as amplitude ratios.
struct Band {
  double hi;
  double lo;
  bool Outside(double v) const { return v > hi || v < lo; }
};

// Ratio of a measured value to the reference; lines at or below an amplitude of 1 pass.
double RatioToReference(double measured, float reference) {
  return reference > 1 && measured > 1 ? measured / reference : 1.0;
}

// Channel k's averaged value at line i, weighted over lines i - 1 to i + 1 (held inside the
// spectrum).
double ChannelValueAt(const SpectraAndAverages& s, int k, int i) {
  const VarArray<float>& sums = s.ChannelSpectrumSums(k);
  const int below = std::max(i - 1, sums.Lower());
  const int above = std::min(i + 1, sums.Upper());
  const double weighted = 0.8 * sums(i) + 0.1 * sums(below) + 0.1 * sums(above);
  return weighted / s.AverageCounts(1);
}

// Warning after the delay, abort after twice the delay; true when the test was aborted.
bool ApplyBandTest(RandomContext& ctx, const Band& band, double v) {
  if (!band.Outside(v)) return false;
  const float elapsed = ctx.state.testClock.ElapsedSeconds;
  const float delay = ctx.Params(kParamSpectralWarningDelay);
  if (elapsed > delay) ctx.forms.SetCaption(kLblTestTitle, kSpectralWarningTitle);
  if (elapsed > static_cast<float>(2.0 * delay)) {
    ctx.state.run.AbortCode = kAbortSpectralLimits;
    AbortWithMessage(ctx);
    return true;
  }
  return false;
}

// The reference steps by more than a factor of 4 at line i (or is 0 there): the check ends.
bool ReferenceEndsAt(const SpectraAndAverages& s, int i) {
  const float here = s.ReferenceSpectrum(i);
  if (here == 0) return true;
  const float q = static_cast<float>(static_cast<double>(s.ReferenceSpectrum(i + 1)) / here);
  return q > 4 || q < 0.25f;
}

// Highest breakpoint frequency that any analysis range can use, Hz (the widest range ends at
// 4000 Hz); a larger one is a value read from a damaged or foreign file.
constexpr float kHighestSensibleFrequency = 1.0e5f;
constexpr int kBreakpointRows = 200;

bool UsableNumber(double v) { return std::isfinite(v); }

std::string UnfitSetting(RandomContext& ctx) {
  for (const SettingDescriptor& d : RandomSettings()) {
    if (d.kind != SettingKind::kStored && !UsableNumber(ctx.Params(d.index))) return d.meaning;
  }
  // The pretest target and the raise at the switch to full level must both stay numbers.
  const double pretestDb = ctx.Params(kParamPretestDb);
  const double lowered = std::pow(10.0, -0.05 * pretestDb), raised = std::pow(10.0, 0.0125 * pretestDb);
  if (!(lowered > 0.0) || !UsableNumber(raised) || !UsableNumber(lowered)) {
    return FindRandomSetting(kParamPretestDb)->meaning;
  }
  return {};
}

std::string UnfitBreakpoint(const ProfileAndFiles& p) {
  for (int n = 1; n <= kBreakpointRows; ++n) {
    const float f = p.BreakpointFreq(n), level = p.BreakpointLevel(n);
    if (!UsableNumber(f) || f < 0 || f > kHighestSensibleFrequency) {
      return "breakpoint " + std::to_string(n) + " frequency";
    }
    if (!UsableNumber(level) || level < 0) return "breakpoint " + std::to_string(n) + " level";
  }
  return {};
}

}  // namespace

std::string ProfileItemUnfitForTest(RandomContext& ctx) {
  std::string item = UnfitSetting(ctx);
  if (item.empty()) item = UnfitBreakpoint(ctx.state.profile);
  const LevelsAndServo& lv = ctx.state.levels;
  if (item.empty() &&
      (!UsableNumber(lv.ReferenceGrms) || !UsableNumber(lv.ReferenceVel) || !UsableNumber(lv.ReferenceDisp))) {
    item = "reference level of the profile";
  }
  return item;
}

void ValidateProfile(RandomContext& ctx) {
  ctx.display().UpdateStatusPanel();
  CheckBreakpointFrequencies(ctx);
  CheckReferenceLevels(ctx);
}

std::string PresentTestTitle(RandomContext& ctx) {
  const std::string shown = ctx.forms.Caption(kLblTestTitle);
  return shown == kSpectralWarningTitle ? ctx.state.profile.TestTitle : shown;
}

void CheckSpectralLimits(RandomContext& ctx) {
  ctx.forms.SetCaption(kLblTestTitle, ctx.state.profile.TestTitle);
  if (ctx.state.levels.MeasuredGrms == 0) return;
  if (ctx.Params(kParamSpectralWarningDelay) < 5) ctx.Params(kParamSpectralWarningDelay) = 60;
  const double hi = std::exp(ctx.Params(kParamAbortLimitDb) / 8.7);
  const Band band{hi, 1 / hi};
  const std::int32_t enabled = CLng(ctx.Params(kParamSpectralChecks));  // 1 control, 2 ch 2, 4 ch 3, 8 ch 4
  const SpectraAndAverages& s = ctx.state.spectra;
  for (int i = kFirstCheckedLine; i <= kLastCheckedLine; ++i) {
    if (ReferenceEndsAt(s, i)) return;
    const float reference = s.ReferenceSpectrum(i);
    if ((enabled & 1) != 0) {
      if (ApplyBandTest(ctx, band, RatioToReference(s.ControlSpectrum(i), reference))) return;
    }
    for (int k = 2; k <= 4; ++k) {
      if ((enabled & (1 << (k - 1))) == 0 || !(s.AverageCounts(1) > 0)) continue;
      if (ApplyBandTest(ctx, band, RatioToReference(ChannelValueAt(s, k, i), reference))) return;
    }
  }
}

}  // namespace qor8

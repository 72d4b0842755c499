#include "random/engine/reference_spectrum.h"

#include <cmath>
#include <string>

#include "common/checked.h"
#include "common/equalization_curve.h"
#include "common/not_loaded.h"
#include "common/step_runner.h"
#include "random/engine/drive_limit.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/tone_overlays.h"

namespace qor8 {
namespace {

constexpr int kMaxSegments = 50;
constexpr float kFloor = 0.000001f;

// Amplitude of line frequency f on the segment from breakpoint k to k + 1 (log-log).
double SegmentAmplitude(const ProfileAndFiles& p, int k, float f) {
  const double s = std::log(static_cast<double>(p.BreakpointLevel(k + 1)) / p.BreakpointLevel(k)) /
                   std::log(static_cast<double>(p.BreakpointFreq(k + 1)) / p.BreakpointFreq(k));
  return 100.0 * std::sqrt(p.BreakpointLevel(k) *
                           std::pow(10.0, 0.434 * s * std::log(f / static_cast<double>(p.BreakpointFreq(k)))));
}

// A segment with a level or frequency of 0 or less at either end lies outside the profile.
bool UsableSegment(const ProfileAndFiles& p, int k) {
  return p.BreakpointFreq(k) > 0 && p.BreakpointLevel(k) > 0 && p.BreakpointLevel(k + 1) > 0;
}

// Reference and tolerance of line i from the breakpoints; the last segment holding the line
// sets it.
void InterpolateLine(RandomContext& ctx, int i, float df) {
  SpectraAndAverages& s = ctx.state.spectra;
  const ProfileAndFiles& p = ctx.state.profile;
  s.ReferenceSpectrum(i) = kFloor;
  const float f = static_cast<float>(i) * df;
  for (int k = 1; k <= kMaxSegments; ++k) {
    if (p.BreakpointFreq(k + 1) == 0) break;
    if (p.BreakpointFreq(k) <= f && f < p.BreakpointFreq(k + 1) && UsableSegment(ctx.state.profile, k)) {
      s.ReferenceSpectrum(i) = ToSingle(SegmentAmplitude(p, k, f));
      s.AbortTolerance(i) = p.BreakpointAbortDb(k);
    }
  }
}

void BuildProfileLines(RandomContext& ctx, float df) {
  SpectraAndAverages& s = ctx.state.spectra;
  const int n = s.SpectrumLength;
  const bool metric = ctx.Params(kParamUnits) == 1.0f;
  for (int i = 1; i <= n - 1; ++i) {
    InterpolateLine(ctx, i, df);
    if (i > s.LineCount) s.ReferenceSpectrum(i) = kFloor;
    if (metric) s.ReferenceSpectrum(i) = static_cast<float>(s.ReferenceSpectrum(i) * 0.102);
    s.BaseReference(i) = s.ReferenceSpectrum(i);
    s.BaseTolerance(i) = s.AbortTolerance(i);
    s.ReferenceSum += s.ReferenceSpectrum(i);
  }
}

// Tilts the drive spectrum up towards the high lines (Normal, Shaker) and, for the shaker,
// raises the lines below 100 Hz; then holds it under the drive limit.
void PrecompensateDrive(RandomContext& ctx, float df) {
  SpectraAndAverages& s = ctx.state.spectra;
  const float mode = ctx.Params(kParamDrivePrecompensation);
  if (mode != 0.0f && mode != 1.0f) return;
  const bool normal = mode == 0.0f;
  const bool onPci = ctx.Params(kParamInterface) == 1.0f;
  const double l = s.LineCount;
  const float limit = DriveLimit(ctx.Params);
  for (int i = 1; i <= s.LineCount; ++i) {
    double d = s.DriveSpectrum(i);
    if (normal && onPci) {
      if (i >= 0.25 * l) d *= 1 + 0.5 * (i - 0.25 * l) / l;
      if (i >= 0.75 * l) d *= 1 + 0.5 * (i - 0.75 * l) / l;
    } else if (!normal) {
      const float fi = static_cast<float>(i) * df;
      if (i >= 0.1 * l) d *= 1 + (i - 0.1 * l) / l;
      if (s.RangeMultiplier != 1.0f && i >= 0.3 * l) d *= 1 + (i - 0.3 * l) / l;
      if (fi < 100.0f) d *= 100.0 / fi;
    }
    float stored = ToSingle(d);
    if (stored > limit) stored = limit;
    s.DriveSpectrum(i) = stored;
  }
}

// The first line at or above the first breakpoint; 1 when band 1 or tone 1 starts below it.
void FindFirstProfileLine(RandomContext& ctx, float df) {
  SpectraAndAverages& s = ctx.state.spectra;
  const float first = ctx.state.profile.BreakpointFreq(1);
  const float x = static_cast<float>(CheckedDivide(first, df));
  const float whole = static_cast<float>(Int(x));
  s.FirstProfileLine = CInt(whole < x ? whole + 1 : whole);
  if (ctx.state.tones.RorTable(kToneLowFrequency, 1) < first) s.FirstProfileLine = 1;
  if (ctx.state.tones.SorTable(kToneLowFrequency, 1) < first) s.FirstProfileLine = 1;
}

void RunProfilePart(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  s.RangeMultiplier = static_cast<float>(std::pow(2.0, ctx.Params(kParamFrequencyRange) - 1.0));
  s.ReferenceSum = 0;
  s.ReferenceSpectrum(0) = kFloor;
  const float df = s.LineSpacing * s.RangeMultiplier;
  if (ctx.Params(kParamInterface) == 1.0f) BuildProfileLines(ctx, df);
  s.DriveSpectrum(0) = 0;
  for (int i = 1; i <= s.LineCount; ++i) s.DriveSpectrum(i) = s.ReferenceSpectrum(i);
  PrecompensateDrive(ctx, df);
  FindFirstProfileLine(ctx, df);
}

// The box of a curve that cannot be opened: the error, the file or that none is chosen, and what
// stays in force.
std::string CurveNotOpenedText(const std::string& name, const RunTimeError& error) {
  if (name.empty()) {
    return error.description() + ": no equalization curve file is chosen (Import / Record Field Data).\r\n" +
           kEqualizationKeptText;
  }
  return TextNamingFile(error.description(), name) + "\r\n" + name + " is not loaded. " + kEqualizationKeptText;
}

// The stored equalization curve replaces the drive spectrum, N values from line 0, each held
// under the equalization ceiling. A file that cannot be opened or is refused leaves the drive
// spectrum as it is and is named in one box, which comes with the drive off (a running test
// paused): an abort or a sweep step inside the tick reaches it with the shaker driven. No retry
// inside the tick.
void ReplaceDriveWithEqualizationCurve(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  const std::string& name = ctx.state.profile.EqualFileName;
  try {
    const EqualizationLoad load =
        LoadEqualizationCurve(name, s.DriveSpectrum, s.SpectrumLength, EqualizationCeiling(ctx.Params));
    if (!load.refusal.empty()) {
      HoldDriveForBox(ctx);
      ShowNotLoaded(ctx.dialogs, load.refusal, kEqualizationOpenTitle);
    }
  } catch (const RunTimeError& error) {
    HoldDriveForBox(ctx);
    ctx.dialogs.MessageBox(CurveNotOpenedText(name, error), ErrorBoxTitle(error.number()));
  }
}

}  // namespace

void BuildReferenceSpectrum(RandomContext& ctx) {
  const RunState& run = ctx.state.run;
  if (!(run.FullTestFlag != 0 && run.Running != 0)) RunProfilePart(ctx);
  if (ctx.forms.Checked(kMnuTestControlROR)) ApplyRandomOnRandom(ctx);
  if (ctx.forms.Checked(kMnuTestControlSOR)) ApplySineOnRandom(ctx);
  if (ctx.forms.Checked(kMnuTestControlFDR)) ReplaceDriveWithEqualizationCurve(ctx);
}

void ComputeReferenceLevels(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  LevelsAndServo& lv = ctx.state.levels;
  const double df = static_cast<double>(s.LineSpacing * s.RangeMultiplier);
  const double lineBandwidth = s.LineSpacing * 0.0001 * s.RangeMultiplier;
  double a = 0, v = 0, d = 0;
  for (int i = 1; i <= s.LineCount - 1; ++i) {
    const double amplitude = s.ReferenceSpectrum(i);
    const double fi = static_cast<float>(i) * s.LineSpacing * s.RangeMultiplier;
    const double q = std::sqrt(amplitude * amplitude * df);
    a += amplitude * amplitude * lineBandwidth;
    v += std::pow(q * 0.6145 / fi, 2);
    d += std::pow(q * 195.6 / (fi * fi), 2);
  }
  lv.ReferenceGrms = ToSingle(std::sqrt(a));
  lv.ReferenceVel = ToSingle(3 * std::sqrt(v));
  lv.ReferenceDisp = ToSingle(3 * std::sqrt(d));
  lv.ExpectedPeakLevel = 3 * lv.ReferenceGrms;
  ctx.board.ExpectedPeakLevel = lv.ExpectedPeakLevel;
}

}  // namespace qor8

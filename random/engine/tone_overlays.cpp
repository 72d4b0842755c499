#include "random/engine/tone_overlays.h"

#include <cmath>
#include <cstdint>

#include "common/checked.h"
#include "random/engine/random_settings.h"

namespace qor8 {
namespace {

constexpr int kMaxTones = 10;
constexpr float kMinutesPerDay = 1440;

// Lines lo..hi (lo kept with its fraction, hi rounded half to even) within 1..L.
struct LineRange {
  float lo;
  double hi;
  bool Holds(int i) const { return lo <= i && i <= hi; }
};

LineRange RangeOf(double lo, double hi) { return LineRange{static_cast<float>(lo), std::nearbyint(hi)}; }

// A band or tone with a frequency of 0 or less or a negative level is left out: its level
// would have no root or logarithm.
bool Usable(const ToneTable& t, int k) {
  return t(kToneLowFrequency, k) > 0 && t(kTonePresentFrequency, k) > 0 && t(kToneLevel, k) >= 0;
}

// The level factor of the slope: about 10^(slope / 20) per octave from the lower limit.
double SlopeFactor(const ToneTable& t, int k) {
  const double octaves = std::log(static_cast<double>(t(kTonePresentFrequency, k)) / t(kToneLowFrequency, k));
  return std::pow(10.0, 0.07215 * t(kToneSlope, k) * octaves);
}

// Hz per line; raises 11 before any line is placed while the line geometry is not set.
double LineSpacingHz(const SpectraAndAverages& s) {
  const float df = s.LineSpacing * s.RangeMultiplier;
  if (!(df > 0)) Raise(kErrDivisionByZero);
  return df;
}

// Three-point smoothing of the drive spectrum, in place, lines 3 to L - 1.
void SmoothDriveSpectrum(SpectraAndAverages& s) {
  for (int i = 3; i <= s.LineCount - 1; ++i) {
    const double sum = static_cast<double>(s.DriveSpectrum(i - 1)) + s.DriveSpectrum(i) + s.DriveSpectrum(i + 1);
    s.DriveSpectrum(i) = static_cast<float>(sum * 0.33);
  }
}

void RestoreLine(SpectraAndAverages& s, int i) {
  s.ReferenceSpectrum(i) = s.BaseReference(i);
  s.AbortTolerance(i) = s.BaseTolerance(i);
}

// Puts back the profile's values on the lines each band covered, the low side three band
// widths wide, then smooths the drive.
void RestoreBandLines(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  const ToneTable& t = ctx.state.tones.RorTable;
  const double df = LineSpacingHz(s);
  const int count = ActiveToneCount(t);
  for (int k = 1; k <= count; ++k) {
    if (!Usable(t, k)) continue;
    const double f13 = t(kTonePresentFrequency, k);
    const double width = t(kToneWidth, k);
    const LineRange r = RangeOf(f13 * (1 - 0.015 * width) / df, f13 * (1 + 0.005 * width) / df);
    for (int i = 1; i <= s.LineCount; ++i) {
      if (!r.Holds(i)) continue;
      s.DriveSpectrum(i) = s.BaseReference(i);
      RestoreLine(s, i);
    }
  }
  SmoothDriveSpectrum(s);
}

void PlaceBand(RandomContext& ctx, int k) {
  SpectraAndAverages& s = ctx.state.spectra;
  ToneTable& t = ctx.state.tones.RorTable;
  const double df = LineSpacingHz(s);
  const double f13 = t(kTonePresentFrequency, k);
  const double width = t(kToneWidth, k);
  const LineRange r = RangeOf(f13 * (1 - 0.005 * width) / df, f13 * (1 + 0.005 * width) / df);
  double amplitude = 100 * std::sqrt(t(kToneLevel, k) * SlopeFactor(t, k));
  if (ctx.Params(kParamUnits) == 1.0f) amplitude *= 0.102;
  t(kToneAmplitude, k) = ToSingle(amplitude);
  for (int i = 1; i <= s.LineCount; ++i) {
    if (!r.Holds(i)) continue;
    s.ReferenceSpectrum(i) = t(kToneAmplitude, k);
    // The drive follows the band in proportion; without a profile value on the line it takes
    // the band's level.
    if (s.BaseReference(i) > 0) {
      s.DriveSpectrum(i) = ToSingle(static_cast<double>(s.DriveSpectrum(i)) * s.ReferenceSpectrum(i) / s.BaseReference(i));
    } else {
      s.DriveSpectrum(i) = s.ReferenceSpectrum(i);
    }
    s.AbortTolerance(i) = t(kToneTolerance, k);
  }
}

// The one or two lines nearest to tone k.
LineRange ToneLines(const SpectraAndAverages& s, const ToneTable& t, int k) {
  const double df = LineSpacingHz(s);
  const double f13 = t(kTonePresentFrequency, k);
  return RangeOf((f13 - 0.5 * df) / df, (f13 + 0.5 * df) / df);
}

// Puts back the profile's values on the lines each tone covered (the drive scaled back by the
// same proportion), then smooths the drive. The +/-5 % tolerance lines stay.
void RestoreToneLines(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  const ToneTable& t = ctx.state.tones.SorTable;
  const int count = ActiveToneCount(t);
  for (int k = 1; k <= count; ++k) {
    if (!Usable(t, k)) continue;
    const LineRange r = ToneLines(s, t, k);
    for (int i = 1; i <= s.LineCount; ++i) {
      if (!r.Holds(i)) continue;
      // A tone of level 0 left a reference of 0: the drive then goes back to the profile's.
      if (s.ReferenceSpectrum(i) > 0) {
        s.DriveSpectrum(i) =
            ToSingle(static_cast<double>(s.DriveSpectrum(i)) * s.BaseReference(i) / s.ReferenceSpectrum(i));
      } else {
        s.DriveSpectrum(i) = s.BaseReference(i);
      }
      RestoreLine(s, i);
    }
  }
  SmoothDriveSpectrum(s);
}

void PlaceTone(RandomContext& ctx, int k) {
  SpectraAndAverages& s = ctx.state.spectra;
  ToneTable& t = ctx.state.tones.SorTable;
  const LineRange r = ToneLines(s, t, k);
  const double units = ctx.Params(kParamUnits) == 1.0f ? 10.2 : 100;
  const float amplitude = ToSingle(0.33 * units * t(kToneLevel, k) * SlopeFactor(t, k));
  t(kToneAmplitude, k) = amplitude;
  for (int i = 1; i <= s.LineCount; ++i) {
    if (!r.Holds(i)) continue;
    s.ReferenceSpectrum(i) = amplitude;
    s.DriveSpectrum(i) = amplitude;
    t(kToneLine, k) = static_cast<float>(i);
    t(kToneDrive, k) = ToSingle(50.0 * amplitude);
  }
}

// Tolerance of tone k over +/-5 % of its frequency.
void MarkToneTolerance(RandomContext& ctx, int k) {
  SpectraAndAverages& s = ctx.state.spectra;
  const ToneTable& t = ctx.state.tones.SorTable;
  const double df = LineSpacingHz(s);
  const double f13 = t(kTonePresentFrequency, k);
  const LineRange r = RangeOf(f13 * 0.95 / df, f13 * 1.05 / df);
  for (int i = 1; i <= s.LineCount; ++i) {
    if (r.Holds(i)) s.AbortTolerance(i) = t(kToneTolerance, k);
  }
}

void ReverseDirection(ToneTable& t, int k) {
  float& direction = t(kTonePresentDirection, k);
  direction = direction == 1.0f ? -2.0f : 1.0f;
  t(kToneSweepsDone, k) += 0.5f;
}

double TimeOfDay(const RandomContext& ctx) { return ctx.clock.SecondsSinceMidnight(); }

}  // namespace

int ActiveToneCount(const ToneTable& table) {
  int count = 0;
  while (count < kMaxTones && table(kToneLowFrequency, count + 1) != 0) ++count;
  return count;
}

float SweepMinutesSince(double now, double sweepStart) {
  float minutes = static_cast<float>((now - sweepStart) / 60.0);
  if (minutes < 0) minutes += kMinutesPerDay;
  return minutes;
}

void AdvanceSweep(ToneTable& t, int k, float minutes, float fullTestFlag) {
  if (fullTestFlag == 0 || t(kToneSweepsDone, k) >= t(kToneSweepCount, k)) return;
  float& f13 = t(kTonePresentFrequency, k);
  const bool up = t(kTonePresentDirection, k) == 1.0f;
  const double rate = t(kToneSweepRate, k);
  if (t(kToneSweepType, k) == 1.0f) {
    const double step = 0.7 * rate * minutes;
    f13 = ToSingle(f13 * (up ? 1 + step : 1 - step));
  } else {
    const double step = rate * minutes;
    f13 = ToSingle(f13 + (up ? step : -step));
  }
  if (f13 < t(kToneLowFrequency, k)) {
    f13 = t(kToneLowFrequency, k);
    ReverseDirection(t, k);
  }
  if (f13 > t(kToneHighFrequency, k)) {
    f13 = t(kToneHighFrequency, k);
    ReverseDirection(t, k);
  }
}

void ApplyRandomOnRandom(RandomContext& ctx) {
  ToneTables& tones = ctx.state.tones;
  tones.SweepMinutes = SweepMinutesSince(ctx.clock.SecondsSinceMidnight(), ctx.state.testClock.RorSweepStart);
  const bool running = tones.RorRunning == 1.0f;
  if (running) RestoreBandLines(ctx);
  const int count = ActiveToneCount(tones.RorTable);
  for (int k = 1; k <= count; ++k) {
    if (!Usable(tones.RorTable, k)) continue;
    if (running) AdvanceSweep(tones.RorTable, k, tones.SweepMinutes, ctx.state.run.FullTestFlag);
    if (!Usable(tones.RorTable, k)) continue;
    PlaceBand(ctx, k);
  }
  ctx.state.testClock.RorSweepStart = TimeOfDay(ctx);
}

void ApplySineOnRandom(RandomContext& ctx) {
  ToneTables& tones = ctx.state.tones;
  tones.SweepMinutes = SweepMinutesSince(ctx.clock.SecondsSinceMidnight(), ctx.state.testClock.SorSweepStart);
  const bool running = tones.SorRunning == 1.0f;
  if (running) RestoreToneLines(ctx);
  const int count = ActiveToneCount(tones.SorTable);
  for (int k = 1; k <= count; ++k) {
    if (!Usable(tones.SorTable, k)) continue;
    if (running) AdvanceSweep(tones.SorTable, k, tones.SweepMinutes, ctx.state.run.FullTestFlag);
    if (!Usable(tones.SorTable, k)) continue;
    PlaceTone(ctx, k);
  }
  for (int k = 1; k <= count; ++k) {
    if (Usable(tones.SorTable, k)) MarkToneTolerance(ctx, k);
  }
  ctx.state.testClock.SorSweepStart = TimeOfDay(ctx);
}

bool SweepStepDue(float passCount, float dof) {
  const std::int32_t bits = CLng(passCount) & CLng(dof);
  return static_cast<float>(bits) == dof;
}

bool RorSweepDue(RandomContext& ctx) {
  const RunState& run = ctx.state.run;
  const ToneTables& tones = ctx.state.tones;
  return run.EqualizeFlag == 1.0f && run.FullTestFlag == 1.0f &&
         SweepStepDue(ctx.state.spectra.AverageCounts(1), tones.RorDof) && ctx.forms.Checked(kMnuTestControlROR) &&
         tones.RorRunning == 1.0f;
}

bool SorSweepDue(RandomContext& ctx) {
  const RunState& run = ctx.state.run;
  const ToneTables& tones = ctx.state.tones;
  return run.EqualizeFlag == 1.0f && run.FullTestFlag == 1.0f &&
         SweepStepDue(ctx.state.spectra.AverageCounts(1), tones.SorDof) && ctx.forms.Checked(kMnuTestControlSOR) &&
         tones.SorRunning == 1.0f;
}

void ResetSweepPositions(ToneTables& tones) {
  for (ToneTable* table : {&tones.RorTable, &tones.SorTable}) {
    for (int k = 1; k <= kMaxTones; ++k) {
      (*table)(kTonePresentFrequency, k) = (*table)(kToneLowFrequency, k);
      (*table)(kTonePresentDirection, k) = (*table)(kToneStartDirection, k);
      (*table)(kToneSweepsDone, k) = 0;
    }
  }
}

}  // namespace qor8

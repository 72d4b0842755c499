#include "random/engine/control_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/checked.h"
#include "common/fft.h"
#include "random/engine/channel_spectra.h"
#include "random/engine/equalization.h"
#include "random/engine/field_data.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/run_control.h"
#include "random/engine/tone_overlays.h"

namespace qor8 {
namespace {

constexpr int kSegments = 8;
constexpr int kFilterOffset = 2048;        // source sample of drive sample 0
constexpr double kTapPeak = 240000.0;      // taps normalised to this peak
constexpr double kTapScale = 0.00004;      // source times tap to drive units
constexpr float kSegmentPeak = 30000.0f;   // each segment normalised to this peak
constexpr int kFadeSamples = 50;
constexpr float kToneLimit = 32767.0f;

// The pass counter rounded to a Long.
std::int32_t PassCount(const RandomContext& ctx) { return CLng(ctx.state.spectra.AverageCounts(1)); }

// Clipping ratio used in the synthesis: a stored value outside 1..4 is used as 3.
float ClipRatio(const ParamsArray& params) {
  const float ratio = params(4);
  return (ratio >= 1.0f && ratio <= 4.0f) ? ratio : 3.0f;
}

// The offset-binary code of v as the signed 16-bit word the buffer stores.
std::int16_t OutputWord(double v) {
  const auto whole = static_cast<std::int32_t>(Int(v));
  return static_cast<std::int16_t>(whole >= 0 ? whole - 32768 : whole + 32768);
}

// The drive samples of segment s (0 to 7).
int SegmentFirst(int segment) { return CInt(segment * kDriveOutputLength / 16.0); }
int SegmentLast(int segment) { return CInt((segment + 1) * kDriveOutputLength / 16.0 - 1); }

// A due sweep step moves the bands or tones and restarts the averages. It waits for a second
// block: with one average a step it would clear every block before the servo and the checks have
// judged it, and they would never run while the sweep goes on.
void StepSweepsIfDue(RandomContext& ctx) {
  if (ctx.state.spectra.AverageCounts(1) < 2) return;
  if (RorSweepDue(ctx)) {
    BuildReferenceSpectrum(ctx);
    ClearAverages(ctx);
  }
  if (SorSweepDue(ctx)) {
    BuildReferenceSpectrum(ctx);
    ClearAverages(ctx);
  }
}

// Symmetric FIR of 2N - 1 taps over the source, one drive sample per output frame.
void FilterSegment(RandomContext& ctx, int first, int last) {
  const int n = ctx.state.spectra.SpectrumLength;
  auto& drive = ctx.state.drive;
  // The widest reach is last + N - 1 + 2048 <= 20478 and first + 2048 - (N - 1) >= 1.
  if (n < 1 || n > drive.DriveImpulseResponse.Upper() + 1 ||
      last + kFilterOffset + n - 1 > drive.SourceBuffer.Upper() || first + kFilterOffset - (n - 1) < 0 ||
      first < 0 || last > drive.DriveSignal.Upper() || last < first) {
    Raise(kErrSubscript);
  }
  if (!drive.DriveFilter.Filter(drive.SourceBuffer.data(), first + kFilterOffset, last - first + 1,
                                drive.DriveImpulseResponse.data(), n, kTapScale * 5.12 / n,
                                drive.DriveSignal.data() + first)) {
    Raise(kErrSubscript);
  }
}

// Normalises the segment to its peak, fades the ends of the buffer, clips by the ratio.
void ScaleSegment(RandomContext& ctx, int first, int last) {
  float* signal = ctx.state.drive.DriveSignal.data();
  float peak = 0.0f;
  bool finite = true;  // std::max passes over a NaN, so each sample is tested on its own
  for (int i = first; i <= last; ++i) {
    finite = finite && std::isfinite(signal[i]);
    peak = std::max(peak, std::fabs(signal[i]));
  }
  if (!finite || !(peak > 0.0f)) {
    // No signal (an all-zero field-data stretch), or one that is not a number: silence.
    std::fill(signal + first, signal + last + 1, 0.0f);
    return;
  }
  const float scale = kSegmentPeak / peak;
  const float ratio = ClipRatio(ctx.Params);
  const float limit = 10000.0f * ratio;
  const int half = kDriveOutputLength / 2;
  for (int i = first; i <= last; ++i) {
    float v = scale * signal[i];
    if (i < kFadeSamples) v = static_cast<float>(v * 0.02 * i);
    if (i > half - kFadeSamples) v = static_cast<float>(v * (1.0 - (i - half + kFadeSamples) * 0.02));
    v = std::clamp(v, -limit, limit);
    signal[i] = v * (3.0f / ratio);
  }
}

// Sum of the sine-on-random tones at word g (frame g / 2), held within +/-32767.
double ToneSum(const RandomContext& ctx, int g) {
  const auto& table = ctx.state.tones.SorTable;
  const double rate = ctx.board.SampleRate;
  if (!(rate > 0.0)) return 0.0;
  double v = 0.0;
  for (int k = 1; k <= 10; ++k) {
    const float amplitude = table(kToneDrive, k);
    if (amplitude == 0.0f) continue;
    v += amplitude * std::sin(g * 3.14159 * table(kTonePresentFrequency, k) / rate);
  }
  if (!std::isfinite(v)) return 0.0;
  return std::clamp(v, -static_cast<double>(kToneLimit), static_cast<double>(kToneLimit));
}

void WriteSegment(RandomContext& ctx, int segment) {
  const float* signal = ctx.state.drive.DriveSignal.data();
  auto& buffer = ctx.board.OutputBuffer;
  const bool tones = ctx.forms.Checked(kMnuTestControlSOR);
  const std::int32_t first = CLng(segment * kDriveOutputLength / 8.0);
  const std::int32_t last = CLng((segment + 1) * (kDriveOutputLength - 2) / 8.0);
  if (first < buffer.Lower() || last + 1 > buffer.Upper() || last / 2 > ctx.state.drive.DriveSignal.Upper()) {
    Raise(kErrSubscript);
  }
  std::int16_t* words = buffer.data() - buffer.Lower();
  for (std::int32_t g = first; g <= last; g += 2) {
    words[g] = OutputWord(signal[g / 2]);
    words[g + 1] = OutputWord(tones ? ToneSum(ctx, g) : 0.0);
  }
}

}  // namespace

void BuildDriveImpulseResponse(RandomContext& ctx) {
  auto& spectra = ctx.state.spectra;
  const int n = spectra.SpectrumLength;
  auto& re = spectra.FftRe;
  auto& im = spectra.FftIm;
  for (int k = 0; k < 2 * n; ++k) {
    re(k + 1) = k < n ? spectra.DriveSpectrum(k) : spectra.DriveSpectrum(2 * n - 1 - k);
    im(k + 1) = 0.0f;
  }
  InverseFFT(SpanFromZero(re), SpanFromZero(im), 2 * n, SpanFromZero(spectra.FftWork));
  for (int i = 1; i <= 2 * n; ++i) {
    re(i - 1) = re(i);
    im(i - 1) = im(i);
  }
  float peak = 0.0f;
  for (int k = 0; k < n; ++k) peak = std::max(peak, std::fabs(re(k)));
  // An all-zero (or unreadable) drive spectrum keeps the taps of the last rebuild.
  if (!(peak > 0.0f) || !std::isfinite(peak)) return;
  for (int k = 0; k < n; ++k) {
    ctx.state.drive.DriveImpulseResponse(k) = static_cast<float>(re(k) * kTapPeak / peak);
  }
}

void RefillDriveSource(RandomContext& ctx) {
  if (ctx.forms.Checked(kMnuTestControlFDR)) {
    ImportFieldDataSource(ctx);
    return;
  }
  auto& source = ctx.state.drive.SourceBuffer;
  const int last = CInt(kDriveOutputLength / 2 + 4096);
  for (int i = 0; i <= last; ++i) source(i) = static_cast<float>((ctx.random.Next() - 0.5) * 200000.0);
}

void FilterDriveSegment(RandomContext& ctx, int segment) {
  FilterSegment(ctx, SegmentFirst(segment), SegmentLast(segment));
}

void WriteDriveSegment(RandomContext& ctx, int segment) {
  ScaleSegment(ctx, SegmentFirst(segment), SegmentLast(segment));
  WriteSegment(ctx, segment);
}

void SynthesizeDriveSegment(RandomContext& ctx, int segment) {
  FilterDriveSegment(ctx, segment);
  WriteDriveSegment(ctx, segment);
}

void RunControlPass(RandomContext& ctx) {
  auto& run = ctx.state.run;
  if (ctx.forms.Checked(kMnuTestControlManual)) ClearAverages(ctx);
  run.BlockReadFailed = false;
  if (run.Running == 1.0f) {
    ++ctx.state.testClock.ControlPasses;
    AcquireAndAnalyzeInputs(ctx);
  }
  if (run.BlockReadFailed) return;  // nothing new was measured: nothing to equalize or synthesise on
  if (run.EqualizeFlag == 0.0f && run.Running == 1.0f) return;  // equalization on hold

  if (run.EqualizeFlag == 1.0f && ctx.state.spectra.AverageCounts(1) > 7.0f && (PassCount(ctx) & 7) == 7) {
    ComputeControlSpectrum(ctx);
    EqualizeDriveSpectrum(ctx);
  }
  if (run.EqualizeFlag == 1.0f && run.FullTestFlag == 1.0f) StepSweepsIfDue(ctx);

  if (ctx.Params(65) != 1.0f) return;
  const int segment = static_cast<int>(PassCount(ctx) & (kSegments - 1));
  if (segment == 0) {
    BuildDriveImpulseResponse(ctx);
    RefillDriveSource(ctx);
  }
  SynthesizeDriveSegment(ctx, segment);
}

}  // namespace qor8

/*
 * Closes the control loop on the spectrum's shape: averaged channel spectra are merged into one
 * control spectrum, and its relative error against the reference scales the drive lines. Results
 * stay in `ctx.state`, so the control spectrum must be computed before the equalization, which
 * then rescales it in place. Channel 1's average count also decides when low lines are boosted and
 * when the drive is smoothed. A reset restarts the drive from the reference.
 */
#include "random/engine/equalization.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/checked.h"
#include "random/engine/drive_limit.h"

namespace qor8 {
namespace {

// At -2.5 a drive line's factor is 1 - 0.5 x 2.5 = -0.25, which the floor then catches; a tone's
// factor stays within 0.375 and 1.625.
constexpr double kErrorLimit = 2.5;
constexpr float kDriveFloor = 0.01f;
constexpr double kToneTotalLimit = 30000.0;

bool IsControlChannel(const ParamsArray& params, int channel) { return params(42 + channel) == 2.0f; }

// The averaged spectrum of channel k at line i.
double AveragedLine(const SpectraAndAverages& spectra, int channel, int line) {
  return CheckedDivide(spectra.ChannelSpectrumSums(channel)(line), spectra.AverageCounts(channel));
}

// Three-line moving mean in place, above the first breakpoint; the factor 0.33 also lowers
// the smoothed lines by about 1 % per pass.
void SmoothDriveSpectrum(RandomContext& ctx) {
  auto& spectra = ctx.state.spectra;
  auto& drive = spectra.DriveSpectrum;
  const auto firstLine = static_cast<float>(CheckedDivide(
      ctx.state.profile.BreakpointFreq(1), static_cast<float>(spectra.LineSpacing * spectra.RangeMultiplier)));
  for (int i = 3; i <= spectra.LineCount - 1; ++i) {
    if (static_cast<float>(i - 5) > firstLine) {
      drive(i) = static_cast<float>((drive(i - 1) + drive(i) + drive(i + 1)) * 0.33);
    }
  }
}

// Corrects the tone drive amplitudes by their error on the tone's line and keeps their sum at
// 30000 counts or less, moving the excess into `SorDriveRatio`.
void CorrectTones(RandomContext& ctx) {
  auto& table = ctx.state.tones.SorTable;
  const auto& control = ctx.state.spectra.ControlSpectrum;
  double total = 0.0;
  for (int k = 1; k <= 10; ++k) {
    const float reference = table(kToneAmplitude, k);
    double e = 0.0;
    if (reference > 0.0f) e = (reference - control(CLng(table(kToneLine, k)))) / static_cast<double>(reference);
    e = std::clamp(e, -kErrorLimit, kErrorLimit);
    table(kToneDrive, k) = static_cast<float>(table(kToneDrive, k) * (1.0 + 0.25 * e));
    total += table(kToneDrive, k);
  }
  if (total > kToneTotalLimit) {
    auto& ratio = ctx.state.levels.SorDriveRatio;
    // Ten tones at 4000 total 40000: the ratio becomes 1.333 and each tone 3000. A total within
    // the limit leaves the earlier ratio standing.
    ratio = static_cast<float>(total / kToneTotalLimit);
    for (int k = 1; k <= 10; ++k) table(kToneDrive, k) = static_cast<float>(table(kToneDrive, k) / static_cast<double>(ratio));
  }
}

}  // namespace

void ComputeControlSpectrum(RandomContext& ctx) {
  auto& spectra = ctx.state.spectra;
  if (spectra.AverageCounts(1) == 0.0f) return;
  spectra.ControlSpectrum(0) = 0.0f;
  const float mode = ctx.Params(0);
  if ((mode != 2.0f && mode != 3.0f) || ctx.Params(65) != 1.0f) return;
  for (int i = 1; i <= spectra.LineCount; ++i) {
    double sum = 0.0;
    double largest = 0.0;
    int summed = 0;
    for (int k = 1; k <= 4; ++k) {
      if (!IsControlChannel(ctx.Params, k)) continue;
      const double a = AveragedLine(spectra, k, i);
      sum += a;
      if (a > largest) largest = a;
      ++summed;
    }
    // The mean over the channels summed; with no control channel the spectrum is 0.
    const double value = mode == 2.0f ? (summed > 0 ? sum / summed : 0.0) : largest;
    spectra.ControlSpectrum(i) = static_cast<float>(value);
  }
}

void EqualizeDriveSpectrum(RandomContext& ctx) {
  auto& spectra = ctx.state.spectra;
  auto& drive = spectra.DriveSpectrum;
  auto& control = spectra.ControlSpectrum;
  const auto& reference = spectra.ReferenceSpectrum;
  const int lines = spectra.LineCount;
  const float count = spectra.AverageCounts(1);

  double driveSum = 0.0, controlSum = 0.0, referenceSum = 0.0;
  for (int i = 1; i <= lines - 1; ++i) {
    driveSum += drive(i);
    controlSum += control(i);
    referenceSum += reference(i);
  }
  spectra.ReferenceSum = static_cast<float>(referenceSum);
  const double sumRef = spectra.ReferenceSum;
  // Equal sums take the overall level out of the comparison, leaving only the shape to correct; a
  // sum of 0 gives scale 1 instead of a division by zero.
  const auto controlScale = static_cast<float>(controlSum > 0.0 ? sumRef / static_cast<float>(controlSum) : 1.0);
  const auto driveScale = static_cast<float>(driveSum > 0.0 ? sumRef / static_cast<float>(driveSum) : 1.0);
  const double gain = ctx.state.levels.CorrectionGain;
  const float limit = EqualizationCeiling(ctx.Params);
  const double boostLines = 0.01 * lines;

  for (int i = 1; i <= lines - 1; ++i) {
    control(i) = static_cast<float>(static_cast<double>(controlScale) * control(i));
    drive(i) = static_cast<float>(static_cast<double>(driveScale) * drive(i));
    spectra.ErrorSpectrum(i) = reference(i) - control(i);
    // A line without a positive reference has no error to correct: only normalised and held.
    if (reference(i) > 0.0f) {
      double e = spectra.ErrorSpectrum(i) / static_cast<double>(reference(i)) * gain;
      if (i < boostLines && count < 50.0f) e *= (boostLines - i) * 3.0 / boostLines + 1.0;
      e = std::clamp(e, -kErrorLimit, kErrorLimit);
      drive(i) = static_cast<float>(drive(i) * (1.0 + 0.5 * e));
    }
    // Corrections only multiply, so without this floor a line at 0 could never rise again.
    if (!(drive(i) >= kDriveFloor)) drive(i) = kDriveFloor;  // also a line that is not a number
    if (drive(i) > limit) drive(i) = limit;
  }

  const std::int32_t pass = CLng(count);
  // Due at counts 31, 63, 95 and so on; the next test adds 7, 15, 23, so at 31 both can run.
  if ((pass & 31) == 31) SmoothDriveSpectrum(ctx);
  if (ctx.Params(67) == 1.0f && (pass & 7) == 7) SmoothDriveSpectrum(ctx);
  // Tones are compared with control lines already scaled above, so this must follow the loop.
  if (ctx.forms.Checked(kMnuTestControlSOR)) CorrectTones(ctx);
}

void ResetDriveSpectrum(RandomContext& ctx) {
  auto& spectra = ctx.state.spectra;
  auto& drive = spectra.DriveSpectrum;
  drive(0) = 0.0f;
  for (int i = 1; i <= spectra.LineCount; ++i) {
    drive(i) = spectra.ReferenceSpectrum(i);
    if (i == 1) drive(i) = static_cast<float>(drive(i) * 0.9);
    if (i >= 100) drive(i) = static_cast<float>(drive(i) * (1.0 + (i - 100) * 0.0012));
    if (spectra.RangeMultiplier != 1.0f && i >= 300) drive(i) = static_cast<float>(drive(i) * (1.0 + (i - 300) * 0.0012));
  }
}

}  // namespace qor8

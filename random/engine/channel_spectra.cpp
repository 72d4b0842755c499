#include "random/engine/channel_spectra.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "board/block_transfer.h"
#include "board/drive_safety.h"
#include "board/system_limits.h"
#include "common/checked.h"
#include "common/fft.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"

namespace qor8 {
namespace {

constexpr int kLastDemoLine = 511;

// Response of channels 2 to 16 relative to channel 1 in demo mode (channel 9 is the second
// card's first input and reads like channel 1).
constexpr float kDemoFactor[17] = {0,   1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f,
                                   1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};

// The demo rig's channel 1: g rms per unit of drive level, chosen for the level the test is set to
// run at (the reference's rms times the test level factor), as a rig is chosen for its test. Beyond
// level 10 (the least low-gain trip point, 1 % of full drive) every channel, the weakest reading
// 0.3 of channel 1, gives more than 0.25 g, so no low gain trips whichever channel is shown: at
// least 0.25 / (0.3 x 10) g a level. A loud test (above 22 g rms) has its level at drive level
// 267, about a quarter of full drive. A quiet one (below 0.58 g rms) has it at level 7: even
// under the weakest control channel (0.7 of channel 1) within level 10, so a quiet test never
// comes beyond that trip point, and 10.9 dB above the least level 2. A quiet test thus runs at a
// small drive, as on a real rig, never at the drive of a loud one, and a test level raised or
// lowered moves the rig with it, so the drive the servo finds for it stays within the same bounds.
constexpr double kDemoLevelOfTheReference = 1 / 0.00375;
constexpr double kDemoWeakestChannel = kDemoFactor[8];       // channels 8 and 16
constexpr double kLeastLowGainTripLevel = kFullDriveLevel / 100.0;  // 1 % of full drive
constexpr double kDemoLeastGrmsPerLevel = kLowGainResponse / (kDemoWeakestChannel * kLeastLowGainTripLevel);
constexpr double kDemoWeakestControl = kDemoFactor[4];  // channel 4, the weakest control channel
constexpr double kDemoLevelOfAQuietTest = kLeastLowGainTripLevel * kDemoWeakestControl;

// The demo rig's g rms a level for a test set to run at `testGrms`.
double DemoGrmsPerLevel(double testGrms) {
  return std::max(testGrms / kDemoLevelOfTheReference, std::min(kDemoLeastGrmsPerLevel, testGrms / kDemoLevelOfAQuietTest));
}

// The level the test is set to run at: the full level the servo demands (the pretest's demand
// raised by the pretest step), the reference times the test level factor before a target is set.
double DemoTestGrms(const RandomContext& ctx, double referenceGrms) {
  const LevelsAndServo& lv = ctx.state.levels;
  const double below = ctx.state.run.FullTestFlag == 1.0f ? 1.0 : std::pow(10.0, -0.05 * lv.PretestDb);
  const double full = DemandedRms(lv) / below;
  if (std::isfinite(full) && full > 0.0) return full;
  const double factor = std::isfinite(lv.LevelFactor) && lv.LevelFactor > 0.0f ? lv.LevelFactor : 1.0;
  return referenceGrms * factor;
}

bool OnPciCard(const RandomContext& ctx) { return ctx.Params(kParamInterface) == 1.0f; }

bool ReadBlock(RandomContext& ctx, std::int32_t card) {
  BoardContext board = ctx.Board();
  return ReadScans(board, card);
}

// Counts per g of channel k; a scale not yet computed counts as 1, the floor the gain
// routine keeps, so a level is never divided by zero.
double ScaleOf(const RandomContext& ctx, int k) {
  return std::max(1.0, static_cast<double>(ctx.board.ChannelScale(k)));
}

// The sum of the absolute sample values in single precision, added in order. Partial sums of
// whole numbers up to 2^24 are exact in single precision, so that stretch is added in integers
// with the same result; the rest, in a block that gets that far, is added as floats.
float AbsoluteSumInOrder(const std::int16_t* samples, int count) {
  constexpr std::int64_t kExactLimit = std::int64_t{1} << 24;
  std::int64_t exact = 0;
  int j = 0;
  for (; j < count; ++j) {
    const int magnitude = std::abs(static_cast<int>(samples[j]));
    if (exact + magnitude > kExactLimit) break;
    exact += magnitude;
  }
  float sum = static_cast<float>(exact);
  for (; j < count; ++j) sum += static_cast<float>(std::abs(static_cast<int>(samples[j])));
  return sum;
}

// Time record of channel k into the transform arrays, windowed; returns the sum of the
// absolute sample values.
float LoadTimeRecord(RandomContext& ctx, int k) {
  SpectraAndAverages& s = ctx.state.spectra;
  const int n2 = 2 * s.SpectrumLength;
  if (n2 <= 0) return 0;
  std::int16_t* wave = s.ChannelWaveforms(k).Range(0, n2 - 1).data();
  float* re = s.FftRe.Range(1, n2).data();
  float* im = s.FftIm.Range(1, n2).data();
  const float* window = s.WindowTable.Range(1, n2).data();
  if (ctx.Params(kParamFrequencyRange) > 0) {  // a fresh block: channel k's samples from it
    const int stride = ctx.board.ChannelCount;
    const int position = (k - 1) % 8;
    const std::int16_t* adc = ctx.board.AdcBuffer.Range(position, (n2 - 1) * stride + position).data();
    for (int j = 0; j < n2; ++j) wave[j] = adc[j * stride];
  }
  const int offset = s.AdcOffset;
  for (int j = 0; j < n2; ++j) {
    const float centred = static_cast<float>(wave[j] - offset);
    re[j] = centred * window[j] / 1024.0f;
    im[j] = 0;
  }
  return AbsoluteSumInOrder(wave, n2);
}

void AnalyzeChannel(RandomContext& ctx, int k) {
  SpectraAndAverages& s = ctx.state.spectra;
  LevelsAndServo& lv = ctx.state.levels;
  const int n = s.SpectrumLength;
  const double scale = ScaleOf(ctx, k);
  const bool levelsWanted = k != 1 || OnPciCard(ctx);

  const float sampleSum = LoadTimeRecord(ctx, k);
  if (levelsWanted) s.BlockLevels(k) = static_cast<float>(512.0 * sampleSum / (n * scale));

  ForwardFFT(SpanFromZero(s.FftRe), SpanFromZero(s.FftIm), 2 * n, SpanFromZero(s.FftWork));

  VarArray<float>& channelSums = s.ChannelSpectrumSums(k);
  channelSums(0) = 0.000001f;
  float lineSum = 0;
  if (n > 1) {
    float* sums = channelSums.Range(1, n - 1).data();
    const float* re = s.FftRe.Range(2, n).data();
    const float* im = s.FftIm.Range(2, n).data();
    for (int j = 0; j < n - 1; ++j) {
      const double r = re[j];
      const double i = im[j];
      const float m = static_cast<float>(std::sqrt(r * r + i * i) / scale);
      sums[j] += m;
      lineSum += m;
    }
  }
  if (k == 1) {
    s.LineSumTotal(1) += lineSum;
    s.MeanLineSum(1) = s.LineSumTotal(1) / s.AverageCounts(1);
  }
  s.BlockLevelSums(k) += s.BlockLevels(k);
  if (levelsWanted) {
    const double calibration = ctx.state.profile.CalibrationFactors(16 + k);
    lv.ChannelGrms(k) = static_cast<float>(s.BlockLevelSums(k) * 0.00125 * calibration / s.AverageCounts(k));
    lv.ControlChannelRms(k) = static_cast<float>(s.BlockLevels(k) * 0.00125);
    lv.BlockChannelGrms(k) = static_cast<float>(lv.ControlChannelRms(k) * calibration);
  }
}

// Returns the first channel whose block could not be read, 0 when every read succeeded.
int MeasureChannels(RandomContext& ctx) {
  const BoardState& b = ctx.board;
  for (int k = 1; k <= 16; ++k) {
    if (k >= 5 && k <= 8 && b.EightChannelFlag != 1) continue;
    if (k >= 9 && b.SlaveBoardFlag != 1) continue;
    // Only the PCI card interface reads the cards. The second card's block lands in the same
    // buffer; channels 1 to 8 have used the first.
    const std::int32_t card = k == 1 ? ctx.board.MasterHandle : ctx.board.SlaveHandle;
    if ((k == 1 || k == 9) && OnPciCard(ctx) && !ReadBlock(ctx, card)) return k;
    AnalyzeChannel(ctx, k);
  }
  return 0;
}

// The channels from `first` on were not measured: they lose the average counted for them, and
// two failed reads in a row end the test.
void HandleFailedRead(RandomContext& ctx, int first) {
  RunState& run = ctx.state.run;
  for (int k = first; k <= 16; ++k) ctx.state.spectra.AverageCounts(k) -= 1;
  run.BlockReadFailed = true;
  if (MeasurementFailed(run.BlockReadFailures)) AbortTest(ctx);
}

// Channel 1's spectrum shaped as the reference, its level the demo rig's response to the drive
// level; the others follow it by their demo factor. The lines stop at the end of the spectra (200 lines: N = 256).
void SynthesizeDemoResponses(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  LevelsAndServo& lv = ctx.state.levels;
  const double drive = lv.DriveLevel;
  const int lastLine = std::min(kLastDemoLine, static_cast<int>(s.SpectrumLength));
  // Before the servo has raised the reference RMS to its floor it may still be 0.
  const double referenceGrms = std::max(static_cast<double>(lv.ReferenceGrms), 0.01);
  VarArray<float>& sums1 = s.ChannelSpectrumSums(1);
  VarArray<std::int16_t>& wave1 = s.ChannelWaveforms(1);

  float lineSum = 0;
  for (int i = 2; i <= kLastDemoLine; ++i) {
    if (i <= lastLine) {
      const double r = ctx.random.Next();
      const double v = (r + 1) * 0.5 * s.ReferenceSpectrum(i) * lv.TargetRms / referenceGrms;
      sums1(i) = static_cast<float>(sums1(i) + v);
      lineSum = static_cast<float>(lineSum + v);
    }
    wave1(i) = CInt((std::sin(0.3 * i) + std::sin(static_cast<double>(i))) * 8000);
  }
  s.LineSumTotal(1) += lineSum;
  s.MeanLineSum(1) = s.LineSumTotal(1) / s.AverageCounts(1);
  s.BlockLevelSums(1) = static_cast<float>(s.BlockLevelSums(1) + drive);
  const double grmsPerLevel = DemoGrmsPerLevel(DemoTestGrms(ctx, referenceGrms));
  lv.ChannelGrms(1) = static_cast<float>(grmsPerLevel * s.BlockLevelSums(1) / s.AverageCounts(1));
  lv.ControlChannelRms(1) = static_cast<float>(drive * grmsPerLevel);
  lv.BlockChannelGrms(1) = lv.ControlChannelRms(1);  // the rig's g: no calibration factor to apply

  for (int k = 2; k <= 16; ++k) {
    const float f = kDemoFactor[k];
    VarArray<float>& sums = s.ChannelSpectrumSums(k);
    VarArray<std::int16_t>& wave = s.ChannelWaveforms(k);
    sums(1) = 0.001f;
    for (int i = 2; i <= kLastDemoLine; ++i) {
      wave(i) = wave1(i);
      if (i <= lastLine) sums(i) = f * sums1(i);
    }
    lv.ChannelGrms(k) = f * lv.ChannelGrms(1);
    lv.ControlChannelRms(k) = f * lv.ControlChannelRms(1);
    lv.BlockChannelGrms(k) = lv.ControlChannelRms(k);
  }
}

}  // namespace

bool TestDataTaken(const SpectraAndAverages& spectra) {
  for (int k = 1; k <= 8; ++k) {
    if (!(spectra.AverageCounts(k) >= 1.0f)) return false;
  }
  return true;
}

void AcquireAndAnalyzeInputs(RandomContext& ctx) {
  SpectraAndAverages& s = ctx.state.spectra;
  s.ChannelSpectrumSums(1)(1) = 0.001f;
  for (int k = 1; k <= 16; ++k) s.AverageCounts(k) += 1;
  const float demo = ctx.state.run.DemoMode;
  // The level on the card while this block was taken: the one the attenuator word last sent
  // holds (a command may have stepped the level since); the demo rig answers the level in force.
  const std::int16_t level = demo == 0.0f && OnPciCard(ctx) ? static_cast<std::int16_t>(ctx.board.DacWordA / 4)
                                                              : ctx.state.levels.DriveLevel;
  if (demo == 0.0f) {
    const int unread = MeasureChannels(ctx);
    if (unread > 0) {
      HandleFailedRead(ctx, unread);
    } else {
      MeasurementSucceeded(ctx.state.run.BlockReadFailures);
      ctx.state.levels.BlockDriveLevel = level;
    }
  } else if (demo == 1.0f) {
    SynthesizeDemoResponses(ctx);
    ctx.state.levels.BlockDriveLevel = level;
  }
}

}  // namespace qor8

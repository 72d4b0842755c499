// The control pass: schedule, impulse response, per-segment synthesis and the output words.

#include "random/engine/control_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

constexpr int kFrames = kDriveOutputLength / 2;

// The unsigned offset-binary code of a stored word (32768 is zero output).
int Code(std::int16_t word) { return static_cast<std::uint16_t>(word); }

// The reference for the fast filter: the symmetric FIR summed term by term, as the drive
// has always been formed.
void DirectFilterSegment(RandomContext& ctx, int segment) {
  const int n = ctx.state.spectra.SpectrumLength;
  const float* x = ctx.state.drive.SourceBuffer.data();
  const float* h = ctx.state.drive.DriveImpulseResponse.data();
  float* out = ctx.state.drive.DriveSignal.data();
  for (int sample = segment * 2048; sample < (segment + 1) * 2048; ++sample) {
    const int j = sample + 2048;
    double acc = 0.0;
    for (int k = 0; k < n; ++k) acc += static_cast<double>(x[j + k] + x[j - k]) * 0.00004 * h[k];
    acc -= static_cast<double>(x[j]) * 0.00004 * h[0];
    out[sample] = static_cast<float>(acc * 5.12 / n);
  }
}

class ControlPassTest : public testing::RandomEngineTest {
 protected:
  void SetUp() override {
    ctx.Params(68) = 1;  // 400 lines, N = 512
    ctx.Params(65) = 1;  // the PCI card synthesises
    ctx.Params(4) = 3;
    ctx.board.SampleRate = 5120.0f;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    FlatDrive(1.0f);
    ctx.board.OutputBuffer.Fill(12345);  // a marker no synthesis writes
  }

  void FlatDrive(float value) {
    for (int i = 0; i <= ctx.state.spectra.SpectrumLength; ++i) ctx.state.spectra.DriveSpectrum(i) = value;
  }

  // The eight passes of a re-initialisation: drive stopped, counter 0 to 7.
  void FillBuffer() {
    for (int k = 0; k < 8; ++k) {
      ctx.state.spectra.AverageCounts(1) = static_cast<float>(k);
      RunControlPass(ctx);
    }
  }

  float LargestDrive() const {
    float peak = 0.0f;
    for (int n = 0; n < kFrames; ++n) peak = std::max(peak, std::fabs(ctx.state.drive.DriveSignal(n)));
    return peak;
  }
};

TEST_F(ControlPassTest, FlatDriveSpectrumGivesASingleCentreTap) {
  BuildDriveImpulseResponse(ctx);
  const auto& h = ctx.state.drive.DriveImpulseResponse;
  EXPECT_NEAR(h(0), 240000.0f, 0.5f);
  for (int k = 1; k < 512; ++k) ASSERT_NEAR(h(k), 0.0f, 0.5f) << "tap " << k;
}

// Fast convolution against the direct sum, word by word, over every lines setting, drive
// spectra from flat to steep and narrow, and fresh noise each pass. The direct sum rounds each
// pair of source samples to single precision before it weighs them, which no transform can
// follow; so a word may differ by one count where a sample lies within that rounding of a
// whole count (with the pairs summed in double, every word agrees). That is below the
// converter's own step and rare, about 1 word in 6000 here: held to 1 word in 2000.
TEST_F(ControlPassTest, FastFilterWritesTheWordsOfTheDirectSum) {
  std::mt19937 gen(16);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  auto& spectra = ctx.state.spectra;
  long words = 0, differing = 0;
  for (int lines = 0; lines <= 3; ++lines) {
    ctx.Params(68) = static_cast<float>(lines);
    ApplySpectralLines(spectra, ctx.Params);
    const int n = spectra.SpectrumLength;
    for (int shape = 0; shape < 4; ++shape) {
      for (int i = 0; i <= n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double value[] = {1.0, uniform(gen), std::exp(-8.0 * f), (f > 0.2 && f < 0.25) ? 1.0 : 1e-4};
        spectra.DriveSpectrum(i) = static_cast<float>(value[shape]);
      }
      BuildDriveImpulseResponse(ctx);
      for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i <= ctx.state.drive.SourceBuffer.Upper(); ++i) {
          ctx.state.drive.SourceBuffer(i) = static_cast<float>((uniform(gen) - 0.5) * 200000.0);
        }
        for (int segment = 0; segment < 8; ++segment) SynthesizeDriveSegment(ctx, segment);
        const auto fast = ctx.board.OutputBuffer;
        for (int segment = 0; segment < 8; ++segment) {
          DirectFilterSegment(ctx, segment);
          WriteDriveSegment(ctx, segment);
        }
        for (int g = 0; g < kDriveOutputLength; g += 2) {
          const int step = std::abs(Code(fast(g)) - Code(ctx.board.OutputBuffer(g)));
          ASSERT_LE(step, 1) << "lines " << lines << " shape " << shape << " word " << g;
          differing += step;
          ++words;
        }
      }
    }
  }
  EXPECT_LE(differing * 2000, words) << differing << " of " << words << " words differ by one count";
}

TEST_F(ControlPassTest, ZeroOrNotANumberDriveSpectrumKeepsTheLastTaps) {
  BuildDriveImpulseResponse(ctx);
  const auto before = ctx.state.drive.DriveImpulseResponse;
  FlatDrive(0.0f);
  BuildDriveImpulseResponse(ctx);
  EXPECT_EQ(ctx.state.drive.DriveImpulseResponse, before);
  FlatDrive(1.0f);
  ctx.state.spectra.DriveSpectrum(7) = std::numeric_limits<float>::quiet_NaN();
  BuildDriveImpulseResponse(ctx);
  EXPECT_EQ(ctx.state.drive.DriveImpulseResponse, before);
}

TEST_F(ControlPassTest, EightPassesWriteEveryWordWithFadesAndSilentToneChannel) {
  FillBuffer();
  const auto& buffer = ctx.board.OutputBuffer;
  for (int g = 0; g < kDriveOutputLength; g += 2) {
    ASSERT_NE(buffer(g), 12345) << "drive word " << g << " not written";
    ASSERT_EQ(Code(buffer(g + 1)), 32768) << "tone word " << g + 1;
  }
  EXPECT_EQ(Code(buffer(0)), 32768);  // frame 0 faded to zero
  EXPECT_EQ(buffer(kDriveOutputLength), 12345);  // the word past the buffer stays
  const auto& drive = ctx.state.drive.DriveSignal;
  EXPECT_LE(std::fabs(drive(kFrames - 1)), 0.02f * 30000.0f + 1.0f);  // faded out
  EXPECT_LE(LargestDrive(), 30000.0f);
  EXPECT_GT(LargestDrive(), 20000.0f);
}

TEST_F(ControlPassTest, FlatTapsPassTheSourceNormalisedPerSegment) {
  FillBuffer();
  const auto& x = ctx.state.drive.SourceBuffer;
  const auto& y = ctx.state.drive.DriveSignal;
  // Segment 3 lies away from both fades: y = scale x, one scale for the segment, peak 30000.
  const int first = 3 * 2048, last = first + 2047;
  double sourcePeak = 0.0;
  for (int n = first; n <= last; ++n) sourcePeak = std::max(sourcePeak, std::fabs(static_cast<double>(x(n + 2048))));
  const double scale = 30000.0 / sourcePeak;
  float peak = 0.0f;
  for (int n = first; n <= last; ++n) {
    ASSERT_NEAR(y(n), scale * x(n + 2048), 1.0) << "sample " << n;
    peak = std::max(peak, std::fabs(y(n)));
  }
  EXPECT_NEAR(peak, 30000.0f, 0.01f);
  // The word holds Int of the sample as offset binary.
  const int g = 2 * (first + 100);
  EXPECT_EQ(Code(ctx.board.OutputBuffer(g)), static_cast<int>(std::floor(y(first + 100))) + 32768);
}

TEST_F(ControlPassTest, ClippingRatioSetsThePeakAndAStoredValueOutOfRangeActsAsThree) {
  struct Case {
    float ratio;
    float peak;
  };
  for (const Case c : {Case{1.0f, 30000.0f}, Case{3.0f, 30000.0f}, Case{4.0f, 22500.0f}, Case{7.0f, 30000.0f},
                       Case{0.0f, 30000.0f}}) {
    ctx.Params(4) = c.ratio;
    FillBuffer();
    EXPECT_LE(LargestDrive(), c.peak + 0.01f) << "P(4) = " << c.ratio;
    EXPECT_GT(LargestDrive(), 0.9f * c.peak) << "P(4) = " << c.ratio;
    EXPECT_EQ(ctx.Params(4), c.ratio) << "the stored value stays";
  }
}

TEST_F(ControlPassTest, OtherInterfaceWritesNothing) {
  ctx.Params(65) = 2;
  FillBuffer();
  for (int g = 0; g <= kDriveOutputLength; ++g) ASSERT_EQ(ctx.board.OutputBuffer(g), 12345);
}

TEST_F(ControlPassTest, AllZeroSourceWritesSilence) {
  BuildDriveImpulseResponse(ctx);
  ctx.state.drive.SourceBuffer.Fill(0.0f);
  SynthesizeDriveSegment(ctx, 2);
  for (int g = 8192; g <= 12286; ++g) ASSERT_EQ(Code(ctx.board.OutputBuffer(g)), 32768) << "word " << g;
}

TEST_F(ControlPassTest, ASourceSampleThatIsNotANumberWritesSilenceNotGarbage) {
  BuildDriveImpulseResponse(ctx);
  ctx.state.drive.SourceBuffer.Fill(100.0f);
  ctx.state.drive.SourceBuffer(5000 + 2048) = std::numeric_limits<float>::quiet_NaN();  // frame 5000
  SynthesizeDriveSegment(ctx, 2);
  // The word of a NaN sample is undefined (it happens to read 32768 on x86): test the samples too.
  for (int n = 4096; n <= 6143; ++n) ASSERT_EQ(ctx.state.drive.DriveSignal(n), 0.0f) << "sample " << n;
  for (int g = 8192; g <= 12286; ++g) ASSERT_EQ(Code(ctx.board.OutputBuffer(g)), 32768) << "word " << g;
}

TEST_F(ControlPassTest, ToneWordsCarryTheToneSumHeldWithinFullScale) {
  ctx.forms.SetChecked("mnuTestControlSOR", true);
  auto& table = ctx.state.tones.SorTable;
  table(kToneDrive, 1) = 1000.0f;
  table(kTonePresentFrequency, 1) = 100.0f;
  FillBuffer();
  for (const int g : {2, 100, 4096, 20002}) {
    const double v = std::floor(1000.0 * std::sin(g * 3.14159 * 100.0 / 5120.0));
    EXPECT_EQ(Code(ctx.board.OutputBuffer(g + 1)), static_cast<int>(v) + 32768) << "word " << g + 1;
  }
  // Ten tones in phase beyond full scale: the sum is saturated, never wrapped.
  for (int k = 1; k <= 10; ++k) {
    table(kToneDrive, k) = 10000.0f;
    table(kTonePresentFrequency, k) = 100.0f;
  }
  FillBuffer();
  EXPECT_EQ(Code(ctx.board.OutputBuffer(27)), 32767 + 32768);  // frame 13, near the crest
}

TEST_F(ControlPassTest, EqualizationOnHoldDuringATestLeavesTheBufferAlone) {
  ctx.state.run.DemoMode = 1.0f;
  ctx.state.run.Running = 1.0f;
  ctx.state.run.EqualizeFlag = 0.0f;
  ctx.state.levels.ReferenceGrms = 1.0f;
  for (int k = 0; k < 8; ++k) RunControlPass(ctx);
  for (int g = 0; g <= kDriveOutputLength; ++g) ASSERT_EQ(ctx.board.OutputBuffer(g), 12345);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 8.0f);  // but the acquisition went on
}

TEST_F(ControlPassTest, EqualizationRunsAtEveryEighthCountAboveSeven) {
  auto& spectra = ctx.state.spectra;
  for (int i = 1; i < spectra.LineCount; ++i) spectra.ReferenceSpectrum(i) = 1.0f;
  ctx.state.run.EqualizeFlag = 1.0f;
  struct Case {
    float count;
    bool equalizes;
  };
  for (const Case c : {Case{7, false}, Case{8, false}, Case{15, true}, Case{23, true}, Case{24, false}}) {
    spectra.ReferenceSum = 0.0f;
    spectra.AverageCounts(1) = c.count;
    RunControlPass(ctx);
    EXPECT_EQ(spectra.ReferenceSum != 0.0f, c.equalizes) << "count " << c.count;
  }
}

TEST_F(ControlPassTest, ManualModeRewritesOnlySegmentZero) {
  ctx.forms.SetChecked("mnuTestControlManual", true);
  FillBuffer();
  EXPECT_NE(ctx.board.OutputBuffer(4094), 12345);
  EXPECT_EQ(ctx.board.OutputBuffer(4098), 12345);
  EXPECT_EQ(ctx.board.OutputBuffer(32766), 12345);
}

}  // namespace
}  // namespace qor8

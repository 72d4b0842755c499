#include "sine/engine/channel_measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/run_time_error.h"
#include "sine/engine/hardware.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

TEST(MeasurementSampleCount, WholeHalfPeriodsOfAtLeast511Samples) {
  struct Case {
    float hz;
    int n;
  };
  const Case cases[] = {{10, 512},   {10.05f, 1019}, {100, 512}, {5000, 511}, {5, 1023}, {1, 1023},
                        {0.01f, 1023}, {0, 500},      {-3, 500},  {NAN, 500}, {1e9f, 1}};
  for (const Case& c : cases) EXPECT_EQ(MeasurementSampleCount(c.hz, 10240), c.n) << c.hz << " Hz";
}

// The detectors on blocks written straight into AdcBuffer (no card read: the measurement is
// given a block as the card would leave it).
class DetectorTest : public testing::SineEngineTest {
 protected:
  DetectorTest() {
    SetDefaultParameters(ctx);
    ConfigureAcquisition(ctx);
    ctx.state.run.Frequency = 100;  // n = 512: scans 1 to 512
  }
  // Channel c of scan s.
  std::int16_t& At(int s, int c) { return ctx.board.AdcBuffer(s * 8 + c - 1); }
};

TEST_F(DetectorTest, MeanAndPeakOnClosedFormBlocks) {
  for (int s = 0; s <= 1023; ++s) {
    At(s, 1) = static_cast<std::int16_t>(s % 2 ? 32767 : -32767);  // full-scale square
    At(s, 2) = static_cast<std::int16_t>(std::lrint(10000 * std::sin(2 * std::numbers::pi * 100 * s / 10240.0)));
    At(s, 3) = -32768;
    At(s, 4) = 1000;
  }
  At(0, 4) = 30000;    // scan 0 is not measured
  At(513, 4) = 30000;  // nor anything past the window
  At(700, 2) = 32000;

  struct Case {
    float detector;
    int counts[4];
  };
  const Case cases[] = {{0, {32767, 10000, 32767, 1414}}, {1, {32767, 10000, 32767, 1000}}};
  for (const Case& c : cases) {
    ctx.Params(kSineDetector) = c.detector;
    // The measurement reads the block the way the pass does, without a card read.
    ctx.state.run.DemoMode = 0;
    ctx.Params(kSineInterface) = 1;
    MeasureBlock(ctx, 1);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(ctx.state.servo.ChannelCounts(k + 1), c.counts[k], 6) << "detector " << c.detector << " ch " << k + 1;
    }
  }
  dialogs.messages.clear();
  ctx.state.servo.ChannelCounts(1) = 123;
  ctx.Params(kSineDetector) = 2;  // no such detector: the counts stay
  MeasureBlock(ctx, 1);
  EXPECT_EQ(ctx.state.servo.ChannelCounts(1), 123);
  ctx.Params(kSineDetector) = 0;
  EXPECT_FALSE(MeasureChannelAmplitudes(ctx));  // no driver here: the read fails, nothing is measured
  EXPECT_EQ(ctx.state.servo.ChannelCounts(1), 123);
  ctx.Params(kSineDetector) = 0;
  ctx.state.run.DemoMode = 1;  // demo mode: nothing measured
  EXPECT_TRUE(MeasureChannelAmplitudes(ctx));
  EXPECT_EQ(ctx.state.servo.ChannelCounts(1), 123);
}

// A block whose window reaches past AdcBuffer fails with the subscript error before a channel
// past the end is counted; the channels before it keep their new counts.
TEST_F(DetectorTest, WindowPastTheBufferFailsBeforeItsChannelIsCounted) {
  ctx.board.ChannelCount = 64;  // scan 512 of channel 1 is the buffer's last sample
  for (int s = 1; s <= 512; ++s) ctx.board.AdcBuffer(s * 64) = 1000;
  ctx.Params(kSineDetector) = 1;
  ctx.state.servo.ChannelCounts(1) = ctx.state.servo.ChannelCounts(2) = 123;
  try {
    MeasureBlock(ctx, 1);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), kErrSubscript);
  }
  EXPECT_EQ(ctx.state.servo.ChannelCounts(1), 1000);
  EXPECT_EQ(ctx.state.servo.ChannelCounts(2), 123);
}

// Where the frequency divides the scan rate by a small number, every cycle is sampled at the
// same few phases for the whole block; the mean detector must read the sine's peak whatever
// those phases are (one phase per channel).
TEST_F(DetectorTest, MeanReadsTheSinePeakWhateverThePhaseOfTheSamples) {
  ctx.Params(kSineDetector) = 0;
  ctx.state.run.DemoMode = 0;
  ctx.Params(kSineInterface) = 1;
  for (float hz : {2560.0f, 2560.4f, 10240.0f / 3, 2048.0f, 10240.0f / 6, 1280.0f, 5000.0f, 37.3f}) {
    ctx.state.run.Frequency = hz;
    for (int s = 0; s <= 1023; ++s) {
      for (int c = 1; c <= 8; ++c) {
        const double phase = (c - 1) * std::numbers::pi / 16;  // 0 to 78.75 degrees
        At(s, c) = static_cast<std::int16_t>(std::lrint(10000 * std::sin(2 * std::numbers::pi * hz * s / 10240.0 + phase)));
      }
    }
    MeasureBlock(ctx, 1);
    for (int c = 1; c <= 8; ++c) EXPECT_NEAR(ctx.state.servo.ChannelCounts(c), 10000, 30) << hz << " Hz, ch " << c;
  }
}

}  // namespace
}  // namespace qor8

// The simulated card's outboard oscillator: the 16-bit word sets the sine's frequency, the
// drive register's high word its level (4000 = 100 g on the table below the armature mode),
// and both cards' accelerometers read the rig's response to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>

#include "board/acquisition.h"
#include "board/block_transfer.h"
#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "platform/daqx/daqx_sim.h"

namespace qor8 {
namespace {

// Outputs at mid-scale, 8 channels, 1024-scan blocks at 10240 scans/s, gain code 0.
constexpr AcquisitionSettings kOscillatorAcquisition{10240.0f, 8192, 8, 1024, 10240.0f, 0.0f, 3.0f, 0};
constexpr double kCountsPerG = daqx_sim::kAccelMvPerG * daqx_sim::kCountsPerMv;  // at gain code 0

class SimOscillatorTest : public testing::BoardTest {
 protected:
  void SetUp() override {
    UseSim();
    Params(120) = 2;
    ConfigureAcquisition(ctx, kOscillatorAcquisition);
    OpenBoards(ctx);
    ASSERT_EQ(DemoMode, 0.0f);
    for (std::int32_t h : {Board.SlaveHandle, Board.MasterHandle}) InitBoard(ctx, h);
  }

  // Frequency word and attenuator word to the first card.
  void Play(float word, std::int16_t attenuator) {
    WriteSerial16(ctx, Board.MasterHandle, word);
    WriteSerial24(ctx, Board.MasterHandle, 0, attenuator);
  }

  // Largest magnitude of input `channel` (1-8) in the next block of card `h`.
  double Peak(std::int32_t h, int channel) {
    ReadScans(ctx, h);
    double peak = 0;
    for (int s = 0; s < Board.ScanCount; ++s) peak = std::max(peak, std::fabs(Board.AdcBuffer(s * 8 + channel - 1)));
    return peak;
  }

  // The table's response in g per g of full-drive share below the armature mode.
  static double ArmatureGain(double hz) {
    const double r = hz / daqx_sim::kArmatureHz;
    return 1.0 / std::abs(std::complex<double>(1.0 - r * r, r / daqx_sim::kArmatureQ));
  }
};

TEST_F(SimOscillatorTest, WordSetsFrequencyAndHighWordSetsLevel) {
  struct Case {
    float word;
    std::int16_t attenuator;
    double tableG;
  };
  const Case cases[] = {{819, 400, 10 * ArmatureGain(819 / 8.192)},
                        {16384, 2000, 50 * ArmatureGain(2000)},
                        {18022, 1000, 25 * ArmatureGain(18022 / 8.192)},  // about the armature mode
                        {40960, 3400, 85 * ArmatureGain(5000)},
                        {0, 4000, 0},
                        {819, 0, 0}};
  for (const Case& c : cases) {
    Play(c.word, c.attenuator);
    Peak(Board.MasterHandle, 1);  // the block after the change
    const double expected = c.tableG * kCountsPerG;
    EXPECT_NEAR(Peak(Board.MasterHandle, 1), expected, 0.02 * expected + 6) << c.word << " " << c.attenuator;
    EXPECT_NEAR(Peak(Board.SlaveHandle, 5), expected, 0.02 * expected + 6) << "second card, " << c.word;
  }
}

TEST_F(SimOscillatorTest, SignalRunsOnAcrossBlocksAtTheWordsFrequency) {
  Play(819, 400);  // 99.976 Hz, 10 g
  ReadScans(ctx, Board.MasterHandle);
  const int last = Board.ScanCount - 1;
  const double a = Board.AdcBuffer(last * 8), b = Board.AdcBuffer((last - 1) * 8);
  ReadScans(ctx, Board.MasterHandle);
  const double next = Board.AdcBuffer(0);
  // A sine sampled evenly: x[n+1] = 2 cos(w) x[n] - x[n-1], across the block boundary too.
  const double w = 2 * std::numbers::pi * (819 / 8.192) / 10240.0;
  EXPECT_NEAR(next, 2 * std::cos(w) * a - b, 8.0);
  int crossings = 0;
  for (int s = 1; s < Board.ScanCount; ++s) {
    crossings += (Board.AdcBuffer(s * 8) >= 0) != (Board.AdcBuffer((s - 1) * 8) >= 0);
  }
  EXPECT_NEAR(crossings, 2 * 99.976 * 0.1, 1.5);  // two a period over 100 ms
}

}  // namespace
}  // namespace qor8

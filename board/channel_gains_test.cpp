/*
 * Checks the gain code and scale of each channel by filling the sensitivity settings, running
 * SelectChannelGains and then ComputeChannelScales, and comparing the board state with figures
 * worked out by hand.
 */
#include "board/channel_gains.h"

#include <gtest/gtest.h>

#include "board/board_test_support.h"

namespace qor8 {
namespace {

using testing::BoardTest;

class ChannelGainsTest : public BoardTest {};

TEST_F(ChannelGainsTest, GainAndScaleFromPeakLevelAndSensitivity) {
  struct Case {
    float peak, sensitivity;
    int code;
    float scale;
  };
  // The second row, traced: 1 g x 100 mV/g = 100 mV, below 125, so code 4, and 2^4 x 13.108 x 100
  // = 20972.8.
  const Case cases[] = {
      {10.0f, 100.0f, 0, 1310.8f},          // 1000 mV
      {1.0f, 100.0f, 4, 20972.8f},          // 100 mV
      {5.0f, 100.0f, 1, 2621.6f},           // exactly 500 mV
      {2.5f, 100.0f, 2, 5243.2f},           // exactly 250 mV
      {1.25f, 100.0f, 3, 10486.4f},         // exactly 125 mV
      {50.0f, 1000.0f, 0, 13108.0f},
      {3.0f, 0.0f, 4, 1.0f},                // unset channel: scale raised to 1
  };
  // Scales are stored from index 1 and gain codes from 0, so a marker in slot 0 shows a scale
  // written one place too low.
  Board.ChannelScale(0) = 1000.0f;
  for (const Case& c : cases) {
    Board.ExpectedPeakLevel = c.peak;
    for (int k = 1; k <= 16; ++k) Params(SensitivityIndex(k)) = c.sensitivity;
    SelectChannelGains(ctx);
    ComputeChannelScales(ctx);
    for (int k = 1; k <= 16; ++k) {
      EXPECT_EQ(Board.ChannelSensitivity(k - 1), c.sensitivity);
      EXPECT_EQ(Board.GainCodes(k - 1), c.code) << c.peak << " g, " << c.sensitivity << " mV/g";
      EXPECT_FLOAT_EQ(Board.ChannelScale(k), c.scale) << c.peak << " g, " << c.sensitivity << " mV/g";
    }
  }
  EXPECT_EQ(Board.ChannelScale(0), 1000.0f);
}

TEST_F(ChannelGainsTest, EachChannelReadsItsOwnSensitivity) {
  // Written out instead of taken from SensitivityIndex, so that a wrong entry in its table fails
  // here.
  const int indexes[16] = {9, 10, 39, 40, 71, 72, 73, 74, 101, 102, 103, 104, 105, 106, 107, 108};
  Board.ExpectedPeakLevel = 1.0f;
  for (int k = 1; k <= 16; ++k) Params(indexes[k - 1]) = 100.0f * k;  // 100 .. 1600 mV
  SelectChannelGains(ctx);
  ComputeChannelScales(ctx);
  // Channel 3 has 300 mV, hence code 2; channel 10 has 1000 mV, hence code 0.
  const int codes[16] = {4, 3, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 16; ++k) {
    EXPECT_EQ(Board.GainCodes(k - 1), codes[k - 1]) << k;
    EXPECT_FLOAT_EQ(Board.ChannelScale(k), static_cast<float>((1 << codes[k - 1]) * 13.108 * 100.0 * k)) << k;
  }
}

}  // namespace
}  // namespace qor8

// Closed loop through the simulated card: a sine written into the output buffer is played,
// scaled by the drive attenuator, shakes the table and comes back on channel 1.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "board/acquisition.h"
#include "board/block_transfer.h"
#include "board/board_test_support.h"
#include "board/daq_calls.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "platform/daqx/daqx_sim.h"

namespace qor8 {
namespace {

constexpr double kToneHz = 160.0;  // a whole number of periods in the output buffer
constexpr double kToneCounts = 16384.0;  // half of full scale: 5 V at full drive

class ClosedLoopSmokeTest : public testing::BoardTest {
 protected:
  void SetUp() override {
    UseSim({.cards = 1, .fail = {}, .icp = true});
    Params(11) = 2.0f;  // channel 1's accelerometer current source on; channel 2's stays off
    Board.ExpectedPeakLevel = static_cast<float>(5.0 * daqx_sim::kTableGPerVolt);
    StartHardware(ctx);
    SetCurrentSources(ctx);
    ASSERT_EQ(DemoMode, 0.0f);
    ASSERT_TRUE(dialogs.messages.empty());
    WriteTone();
  }

  // The drive words (even) as offset binary; the tone words (odd) stay at zero output.
  void WriteTone() {
    for (int n = 0; n < Board.OutputLength / 2; ++n) {
      const double v = std::nearbyint(kToneCounts * std::sin(2.0 * std::numbers::pi * kToneHz * n / Board.DacFrequency));
      Board.OutputBuffer(2 * n) = static_cast<std::int16_t>(static_cast<std::uint16_t>(v + 32768.0));
    }
  }

  // Amplitude in g of the tone on channel `channel` of the last block.
  double ToneAmplitude(int channel) {
    double re = 0.0, im = 0.0;
    for (int j = 0; j < Board.ScanCount; ++j) {
      const double x = Board.AdcBuffer(j * Board.ChannelCount + channel - 1);
      const double phase = 2.0 * std::numbers::pi * kToneHz * j / Board.SampleRate;
      re += x * std::cos(phase);
      im += x * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / Board.ScanCount / Board.ChannelScale(channel);
  }
};

TEST_F(ClosedLoopSmokeTest, ToneComesBackOnChannelOneAtTheDriveLevelsScale) {
  for (const std::int16_t driveLevel : {1000, 500, 250}) {
    SendDriveLevel(ctx, driveLevel, 1.0f);
    DaqAdcTransferStopChecked(Board, Board.BoardHandle);
    DaqAdcDisarmChecked(Board, Board.BoardHandle);
    RearmAcquisition(ctx, Board.MasterHandle);
    ReadScans(ctx, Board.MasterHandle);  // settling
    ReadScans(ctx, Board.MasterHandle);
    ASSERT_TRUE(dialogs.messages.empty());
    const double volts = kToneCounts / 32768.0 * daqx_sim::kDacFullScaleVolts * (driveLevel * 4 / 4000.0);
    const double expected = volts * daqx_sim::kTableGPerVolt;
    EXPECT_NEAR(ToneAmplitude(1), expected, 0.02 * expected) << "DriveLevel " << driveLevel;
    EXPECT_LT(ToneAmplitude(2), 0.01) << "current source off";
  }
}

}  // namespace
}  // namespace qor8

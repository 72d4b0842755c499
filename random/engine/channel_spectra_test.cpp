#include "random/engine/channel_spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "random/engine/level_servo.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

constexpr double kPi = 3.14159265358979;

// 400 lines (N = 512, blocks of 1024 samples), range 3, rectangular window.
class ChannelSpectraTest : public testing::RandomEngineTest {
 protected:
  ChannelSpectraTest() {
    ctx.Params(6) = 3;
    ctx.Params(68) = 1;
    ctx.Params(3) = 3;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    BuildWindowTable(ctx.state.spectra, ctx.Params);
    for (int k = 17; k <= 32; ++k) ctx.state.profile.CalibrationFactors(k) = 1;
  }
  SpectraAndAverages& s() { return ctx.state.spectra; }
  LevelsAndServo& lv() { return ctx.state.levels; }

  // A cosine of `amplitude` counts with `cycles` periods per block at scan position p.
  void PutTone(int position, int cycles, double amplitude) {
    for (int j = 0; j < 1024; ++j) {
      ctx.board.AdcBuffer(j * 8 + position) =
          static_cast<std::int16_t>(std::lround(amplitude * std::cos(2 * kPi * cycles * j / 1024)));
    }
  }
  int PeakLine(int k) {
    int best = 2;
    for (int i = 2; i <= s().SpectrumLength - 1; ++i) {
      if (s().ChannelSpectrumSums(k)(i) > s().ChannelSpectrumSums(k)(best)) best = i;
    }
    return best;
  }
};

// A tone at a known line of a known scan position shows at that line of that channel, at
// half its amplitude over the scale (a rectangular window and the 1/1024 of the analysis).
TEST_F(ChannelSpectraTest, ToneAtKnownLineShowsAtThatLineOfItsChannel) {
  ctx.board.ChannelCount = 8;
  for (int k = 1; k <= 16; ++k) ctx.board.ChannelScale(k) = 10;
  PutTone(1, 20, 1000);  // channel 2
  PutTone(2, 37, 500);   // channel 3
  AcquireAndAnalyzeInputs(ctx);
  EXPECT_EQ(PeakLine(2), 20);
  EXPECT_NEAR(s().ChannelSpectrumSums(2)(20), 50, 0.05);
  EXPECT_LT(s().ChannelSpectrumSums(2)(21), 0.05);
  EXPECT_EQ(PeakLine(3), 37);
  EXPECT_NEAR(s().ChannelSpectrumSums(3)(37), 25, 0.05);
  EXPECT_EQ(s().ChannelSpectrumSums(2)(0), 0.000001f);
  // Levels from the mean absolute sample: 1.28 x 2/pi x 1000 / 10 counts per g.
  EXPECT_NEAR(lv().ControlChannelRms(2), 1.28 * 2 / kPi * 100, 0.05);
  EXPECT_NEAR(lv().ChannelGrms(2), lv().ControlChannelRms(2), 1e-3);
  // A second pass averages the same block: the sum doubles, the averaged level stays.
  AcquireAndAnalyzeInputs(ctx);
  EXPECT_NEAR(s().ChannelSpectrumSums(2)(20), 100, 0.1);
  EXPECT_EQ(s().AverageCounts(2), 2.0f);
  EXPECT_NEAR(lv().ChannelGrms(2), lv().ControlChannelRms(2), 1e-3);
}

// Without the PCI card no block is read and channel 1 keeps its levels; channels 5 to 16
// are not analysed on four channels, while every count still rises.
TEST_F(ChannelSpectraTest, OtherInterfaceKeepsChannelOneLevels) {
  ctx.Params(65) = 0;
  ctx.board.ChannelCount = 8;
  for (int k = 1; k <= 16; ++k) ctx.board.ChannelScale(k) = 1;
  PutTone(0, 10, 300);
  s().BlockLevels(1) = 3;
  lv().ControlChannelRms(1) = 7;
  lv().ChannelGrms(1) = 8;
  s().ChannelSpectrumSums(5)(10) = 42;
  AcquireAndAnalyzeInputs(ctx);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(s().AverageCounts(k), 1.0f) << k;
  EXPECT_EQ(lv().ControlChannelRms(1), 7.0f);
  EXPECT_EQ(lv().ChannelGrms(1), 8.0f);
  EXPECT_EQ(s().BlockLevels(1), 3.0f);
  EXPECT_EQ(s().BlockLevelSums(1), 3.0f);
  EXPECT_EQ(PeakLine(1), 10);  // the buffer's present contents are analysed all the same
  EXPECT_NEAR(s().ChannelSpectrumSums(1)(1), 0.001, 1e-4);
  EXPECT_EQ(s().ChannelSpectrumSums(5)(10), 42.0f);
  EXPECT_NEAR(s().MeanLineSum(1), s().LineSumTotal(1), 1e-3);
}

TEST_F(ChannelSpectraTest, DemoResponsesFollowTheDriveLevel) {
  ctx.state.run.DemoMode = 1;
  lv().DriveLevel = 100;
  lv().ReferenceGrms = 2;
  lv().TargetRms = 2;
  for (int i = 0; i <= 512; ++i) s().ReferenceSpectrum(i) = 10;
  for (int k = 1; k <= 16; ++k) {
    s().ChannelWaveforms(k)(0) = -5;
    s().ChannelWaveforms(k)(1) = -5;
    s().ChannelWaveforms(k)(512) = -5;
  }
  AcquireAndAnalyzeInputs(ctx);
  // The demo rig gives 0.25 / 3 g rms a level to a profile of 2 g rms: 8.33 g at level 100.
  EXPECT_FLOAT_EQ(lv().ControlChannelRms(1), 100 * 0.25f / 3);
  EXPECT_EQ(lv().BlockDriveLevel, 100);
  const struct {
    int k;
    float f;
  } rows[] = {{2, 0.9f}, {4, 0.7f}, {8, 0.3f}, {9, 1.0f}, {16, 0.3f}};
  for (const auto& r : rows) {
    EXPECT_FLOAT_EQ(lv().ControlChannelRms(r.k), r.f * lv().ControlChannelRms(1)) << r.k;
    EXPECT_FLOAT_EQ(s().ChannelSpectrumSums(r.k)(100), r.f * s().ChannelSpectrumSums(1)(100)) << r.k;
  }
  // r = 0.25, 0.75, 0.5, ... from the scripted source: (r + 1) x 0.5 x 10 x 2 / 2.
  EXPECT_FLOAT_EQ(s().ChannelSpectrumSums(1)(2), 6.25f);
  EXPECT_FLOAT_EQ(s().ChannelSpectrumSums(1)(3), 8.75f);
  for (int k = 1; k <= 16; ++k) {
    EXPECT_EQ(s().ChannelWaveforms(k)(0), -5) << k;
    EXPECT_EQ(s().ChannelWaveforms(k)(1), -5) << k;
    EXPECT_EQ(s().ChannelWaveforms(k)(512), -5) << k;
    EXPECT_EQ(s().ChannelWaveforms(k)(7), std::lround((std::sin(2.1) + std::sin(7.0)) * 8000)) << k;
  }
  EXPECT_EQ(s().ChannelSpectrumSums(1)(512), 0.0f);
}

// The demo rig holds a loud test (the reference times the test level) at level 267, about a
// quarter of full drive, a quieter one at 0.25 / 3 g rms a level (every channel above 0.25 g beyond
// level 10), and one below 0.58 g rms at level 7, within level 10 under any control channel: a
// quiet test runs at a small drive, whatever the test level.
TEST_F(ChannelSpectraTest, TheDemoRigHoldsEveryReferenceBelowAQuarterOfFullDrive) {
  ctx.state.run.DemoMode = 1;
  ctx.state.run.FullTestFlag = 1;
  lv().DriveLevel = 100;
  struct Case {
    float reference;
    float levelFactor;   // the test level
    double levelOfTheTest;  // the drive level that gives the reference times the test level
  };
  for (const Case c : {Case{0.01f, 1, 7}, Case{0.2f, 1, 7}, Case{0.5f, 1, 7}, Case{1, 1, 12}, Case{8, 1, 96},
                       Case{40, 1, 8 / 0.03}, Case{0.05f, 2, 7}, Case{0.2f, 4, 9.6}, Case{8, 0.25f, 24},
                       Case{20, 2, 8 / 0.03}}) {
    lv().ReferenceGrms = lv().TargetRms = c.reference;
    lv().LevelFactor = c.levelFactor;
    AcquireAndAnalyzeInputs(ctx);
    EXPECT_NEAR(lv().ControlChannelRms(1), 100 * c.reference * c.levelFactor / c.levelOfTheTest, 1e-5 * c.reference)
        << c.reference << " x " << c.levelFactor;
  }
}

// The low-gain check reads the display channel's last block as its averaged level reads (the
// panel's ACC.): on the card with the channel's calibration factor, in demo mode the rig's level
// as it is, which no factor scales. A steady block and its average then read alike.
TEST_F(ChannelSpectraTest, TheLowGainReadingIsTheDisplayChannelsLevelAsThePanelReadsIt) {
  for (const bool demo : {false, true}) {
    ctx.state.run.DemoMode = demo ? 1.0f : 0.0f;
    ClearAverages(ctx);
    ctx.board.ChannelCount = 8;
    ctx.board.EightChannelFlag = 1;
    for (int k = 1; k <= 16; ++k) ctx.board.ChannelScale(k) = 10;
    PutTone(7, 20, 1000);  // channel 8
    lv().DriveLevel = 100;
    lv().ReferenceGrms = lv().TargetRms = 2;
    ctx.state.profile.CalibrationFactors(24) = 0.8f;
    lv().DisplayChannel = 8;
    AcquireAndAnalyzeInputs(ctx);
    AcquireAndAnalyzeInputs(ctx);
    UpdateDerivedLevels(ctx);
    EXPECT_NEAR(lv().BlockGrms, lv().MeasuredGrms, 1e-4) << (demo ? "demo" : "card");
  }
}

// 200 lines: the spectra end at line 256; a reference RMS of 0 is taken as 0.01.
TEST_F(ChannelSpectraTest, DemoStaysInsideShortSpectraAndFinite) {
  ctx.Params(68) = 0;
  ApplySpectralLines(s(), ctx.Params);
  ctx.state.run.DemoMode = 1;
  lv().DriveLevel = 100;
  lv().ReferenceGrms = 0;
  lv().TargetRms = 0.1f;
  s().ReferenceSpectrum.Fill(10);
  ASSERT_NO_THROW(AcquireAndAnalyzeInputs(ctx));
  EXPECT_FLOAT_EQ(s().ChannelSpectrumSums(1)(2), 1.25f * 0.5f * 10 * 0.1f / 0.01f);
  EXPECT_GT(s().ChannelSpectrumSums(16)(256), 0.0f);
  for (int i = 0; i <= 256; ++i) ASSERT_TRUE(std::isfinite(s().ChannelSpectrumSums(1)(i))) << i;
  EXPECT_EQ(s().ChannelWaveforms(3)(511), s().ChannelWaveforms(1)(511));
}

// On the simulated card: one block per card and pass, the second card's before channel 9,
// and a 100 Hz drive tone shows at line 20 (5 Hz per line) of the table channel.
TEST_F(ChannelSpectraTest, SimulatedCardToneShowsAtItsLine) {
  UseSim();
  ctx.Params(65) = 1;
  ctx.Params(120) = 2;
  BoardContext board = ctx.Board();
  StartHardware(board);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ASSERT_EQ(ctx.board.SlaveBoardFlag, 1);
  for (int frame = 0; frame < 16384; ++frame) {
    const int word = 32768 + static_cast<int>(std::lround(8000 * std::sin(2 * kPi * 100 * frame / 5120.0)));
    ctx.board.OutputBuffer(2 * frame) = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
  }
  SendDriveLevel(board, 1000, 1);
  AcquireAndAnalyzeInputs(ctx);
  AcquireAndAnalyzeInputs(ctx);
  EXPECT_EQ(PeakLine(1), 20);
  EXPECT_EQ(PeakLine(9), 20);
  EXPECT_GT(lv().ControlChannelRms(1), 0.0f);
  int masterReads = 0, slaveReads = 0;
  for (const std::string& line : SimLog()) {
    const auto fields = testing::Fields(line);
    if (fields.empty() || fields[0] != "daqAdcTransferBufData") continue;
    (std::stoi(fields[1]) == ctx.board.MasterHandle ? masterReads : slaveReads)++;
  }
  EXPECT_EQ(masterReads, 2);
  EXPECT_EQ(slaveReads, 2);
  EXPECT_EQ(ctx.board.BoardHandle, ctx.board.MasterHandle);
}

}  // namespace
}  // namespace qor8

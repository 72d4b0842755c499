/*
 * Checks card set-up, pulse firing and the hardware start-up against simulated cards, whose call
 * log is compared with the routines and arguments expected. A typical test opens the cards through
 * the fixture, sets one or both up, fires, then reads the log, the recorded dialogs and the board
 * state. That order is needed: the set-up uses the handles that opening gives, and a pulse needs a
 * card already set up. Tests of the drive use the simulator's fuller log, whose REG24 lines show
 * the drive words latched on a card. Failures come from a routine named with an error code, or
 * from blocks held back.
 */
#include "shock/engine/shock_board.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <string>
#include <vector>

#include "board/channel_gains.h"
#include "board/open_boards.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using ::testing::ElementsAre;

class ShockBoardTest : public testing::ShockEngineTest {
 protected:
  // The defaults, the acquisition constants and the cards opened, as the hardware start-up
  // leaves them before the first card set-up.
  void OpenCards(int cards, float channels) {
    // The simulator must be in place before OpenBoards runs, and the channel count is written
    // after the defaults because they would overwrite it.
    UseSim({.cards = cards});
    SetDefaultParameters(ctx);
    ctx.Params(kParamActiveChannels) = channels;
    ConfigureAcquisition(ctx);
    BoardContext board = ctx.Board();
    OpenBoards(board);
    // Opening is followed by making the master the current card, so the routines called next by a
    // test address card 0.
    ctx.board.BoardHandle = ctx.board.MasterHandle;
  }
  // Log lines from the first call of `routine` on.
  std::vector<std::string> CallsFrom(const std::string& routine) const {
    std::vector<std::string> calls = Calls();
    // The first field of a log line is the routine's name. If the routine was not called, the
    // result is empty, so a comparison fails with a readable difference.
    auto first = calls.begin();
    while (first != calls.end() && testing::Fields(*first)[0] != routine) ++first;
    return {first, calls.end()};
  }
};

TEST_F(ShockBoardTest, MasterSetUpProgramsOnePulseInTheCardsOrder) {
  OpenCards(1, 1);
  InitBoardMaster(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
  const std::vector<std::string> calls = CallsFrom("daqSetOption");
  // The whole sequence is compared, so an added, dropped or moved call fails here. Both outputs
  // are configured and started before the one arm call they share, and the inputs are armed last.
  // The lengths are 1120 output samples and 1024 scans of 8 channels; the gain codes are the 2s
  // that ConfigureAcquisition left.
  const std::vector<std::string> expected = {
      "daqSetOption 0 0 0 16385 0", "daqSetOption 0 1 0 16385 3", "daqSetOption 0 1 1 16387 1",
      "daqDacSetOutputMode 0 0 0 1", "daqDacWaveSetTrig 0 0 0 1 0", "daqDacWaveSetClockSource 0 0 0 2",
      "daqDacWaveSetFreq 0 0 0 5120", "daqDacWaveSetMode 0 0 0 2 0", "daqDacWaveSetBuffer 0 0 0 buffer 1120 1",
      "daqDacWaveSetUserWave 0 0 0", "daqDacSetOutputMode 0 0 1 1", "daqDacWaveSetTrig 0 0 1 1 0",
      "daqDacWaveSetClockSource 0 0 1 2", "daqDacWaveSetFreq 0 0 1 5120", "daqDacWaveSetMode 0 0 1 2 0",
      "daqDacWaveSetBuffer 0 0 1 buffer 1120 3", "daqDacWaveSetUserWave 0 0 1", "daqDacTransferStart 0 0 0",
      "daqDacTransferStart 0 0 1", "daqDacWaveArm 0 0", "daqIOGet8255Conf 0 0 0 1 1 out",
      "daqIOWrite 0 1 3 0 1 137", "daqIOWrite 0 1 1 0 1 4", "daqAdcSetAcq 0 0 0 1024",
      "daqAdcSetScan 0 0,1,2,3,4,5,6,7 2,2,2,2,2,2,2,2 6,6,6,6,6,6,6,6 8", "daqAdcSetClockSource 0 0",
      "daqAdcTransferSetBuffer 0 buffer 1024 27", "daqSetTriggerEvent 0 1 0 0 2 6 0 0 0 0",
      "daqSetTriggerEvent 0 10 0 0 2 6 0 0 0 1", "daqAdcSetFreq 0 5120", "daqAdcTransferStart 0", "daqAdcArm 0"};
  EXPECT_EQ(calls, expected);
}

// Nothing of the set-up after the failing call but the outputs' disarm, then the box.
TEST_F(ShockBoardTest, OneFailureShowsOneBoxAndEndsTheSetUp) {
  OpenCards(1, 1);
  // This replaces the simulator that OpenCards set up with one whose frequency call fails with
  // error 4, so the card has to be opened again before the set-up.
  UseSim({.cards = 1, .fail = "daqDacWaveSetFreq:4"});
  BoardContext board = ctx.Board();
  OpenBoards(board);
  InitBoardMaster(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error!");
  // A search with rfind limited to position 0 matches only at the start, so the text must begin
  // with the error number while the rest stays open.
  EXPECT_EQ(dialogs.messages[0].text.rfind("DaqX Error : 4\n", 0), 0u);
  const std::vector<std::string> calls = CallsFrom("daqDacWaveSetFreq");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()),
            (std::vector<std::string>{"daqDacWaveDisarm 0 0", "daqFormatError - 4 out"}));
}

TEST_F(ShockBoardTest, FirePulseTriggersWaitsReadsAndDisarms) {
  OpenCards(1, 1);
  InitBoardMaster(ctx);
  // The log already holds the opening and set-up calls; remembering its length lets the comparison
  // cover the firing alone.
  const std::size_t before = Calls().size();
  EXPECT_TRUE(FirePulse(ctx));
  const std::vector<std::string> all = Calls();
  std::vector<std::string> fired(all.begin() + static_cast<long>(before), all.end());
  EXPECT_THAT(fired, ElementsAre("daqDacWaveSoftTrig 0 0", "daqAdcSoftTrig 0", "daqAdcTransferGetStat 0 out out",
                                 "daqAdcTransferBufData 0 buffer 1024 1 out", "daqDacWaveDisarm 0 0",
                                 "daqAdcDisarm 0"));
  // Bit 0 of the transfer status must be clear once the block is in, and the count is in scans
  // (1024), not in the 8192 single readings.
  EXPECT_EQ(ctx.board.TransferActive & 1, 0);
  EXPECT_EQ(ctx.board.ReturnedCount, 1024);
}

TEST_F(ShockBoardTest, BlockThatNeverCompletesTimesOutAndStillDisarms) {
  OpenCards(1, 1);
  InitBoardMaster(ctx);
  HoldBlocks(true);
  // The simulated time moves in steps of 100, so the wait runs out without real waiting.
  clock.step = 100;
  EXPECT_FALSE(FirePulse(ctx));
  HoldBlocks(false);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error!");
  EXPECT_NE(dialogs.messages[0].text.find("Time-Out"), std::string::npos);
  EXPECT_NE(dialogs.messages[0].text.find("1400 ms"), std::string::npos);  // 2 x 1024 / 5120 + 1 s
  const std::vector<std::string> routines = Routines();
  const auto polls = std::count(routines.begin(), routines.end(), "daqAdcTransferGetStat");
  // At 100 ms a step, 1400 ms is 14 steps. The bounds 7 and 15 therefore admit one or two clock
  // steps per poll and one last look, without fixing how the wait loop reads the clock.
  EXPECT_GE(polls, 7);
  EXPECT_LE(polls, 15);
  // A block that did not complete must not be read, yet the outputs and then the inputs are still
  // disarmed as the last two calls.
  EXPECT_EQ(std::count(routines.begin(), routines.end(), "daqAdcTransferBufData"), 0);
  EXPECT_EQ(routines[routines.size() - 2], "daqDacWaveDisarm");
  EXPECT_EQ(routines.back(), "daqAdcDisarm");
}

// The cards as a full-level pulse leaves them: its drive words kept and a drive in the output
// buffers. Set up and fired again outside a run's pulse (the priming pulse of a set-up), the
// card latches attenuator 0 before the trigger, plays nothing and reads noise; inside a run's
// pulse the same set-up drives the shaker.
TEST_F(ShockBoardTest, OnlyARunsPulseDrivesTheShaker) {
  for (const bool inARunsPulse : {false, true}) {
    SCOPED_TRACE(inARunsPulse ? "in a run's pulse" : "outside a run's pulse");
    OpenCards(1, 1);
    // Taken after the opening, so that drive words latched while the card was opened are not
    // mistaken for those of the set-up.
    const std::size_t from = SimLog().size();
    ctx.board.DacWordA = 4000;
    // The samples are offset binary at 3276.8 counts per volt, with 32768 for 0 V. The 5 V peak
    // gives 32768 + 16384 = 49152, which the signed element holds as -16384. From sample 1024 on
    // the output rests at 0 V.
    for (int i = 0; i <= 1120; ++i) {
      const double volts = i < 1024 ? 5.0 * std::sin(i * 0.2) : 0.0;
      ctx.board.OutputBuffer(i) = static_cast<std::int16_t>(static_cast<std::uint16_t>(32768 + volts * 3276.8));
      ctx.state.pulse.OutputBuffer2(i) = 0;  // offset binary: full scale below 0 V
    }
    // The scope has to outlive both the set-up and the firing. The optional lets one pass go
    // without it, and it ends with the pass, so the mark does not leak into another.
    std::optional<MeasuredPulseScope> scope;
    if (inARunsPulse) scope.emplace(ctx);
    InitBoardMaster(ctx);
    ASSERT_TRUE(FirePulse(ctx));
    const std::vector<std::string> log = SimLog();
    std::string latched = "none";
    // Keeps the last drive words latched on card 0 before the trigger, since those are the ones in
    // force when the pulse plays.
    for (std::size_t i = from; i < log.size() && log[i].rfind("daqDacWaveSoftTrig", 0) != 0; ++i) {
      if (log[i].rfind("REG24 0 ", 0) == 0) latched = log[i];
    }
    int peak = 0;
    // A scan is 8 readings side by side, so steps of 8 pick channel 1 out of the 1024 scans.
    for (int i = 0; i < 8 * 1024; i += 8) peak = std::max(peak, std::abs(static_cast<int>(ctx.board.AdcBuffer(i))));
    if (inARunsPulse) {
      EXPECT_EQ(latched, "REG24 0 4000 0");
      EXPECT_GT(peak, 1000);
    } else {
      EXPECT_EQ(latched, "REG24 0 0 0");
      EXPECT_LT(peak, 50) << "the shaker moved";
      // The zero is written back to the board state as well, so the old 4000 cannot return with a
      // later set-up.
      EXPECT_EQ(ctx.board.DacWordA, 0);
    }
  }
}

// A pulse fired at a drive word whose block is lost (a read that fails, or a block that never
// completes): its box comes with the drive register already 0 on the card, before the disarm.
struct LostBlock {
  // Becomes the suffix of the test's name, so GoogleTest accepts only letters, digits and
  // underscores here, and the names must differ.
  const char* name;
  const char* fail;
  bool hold;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LostBlock& lost, std::ostream* out) { *out << lost.name; }

class ShockBoardLostBlockTest : public ShockBoardTest, public ::testing::WithParamInterface<LostBlock> {};

TEST_P(ShockBoardLostBlockTest, TheBoxComesWithTheDriveAlreadyOff) {
  OpenCards(1, 1);
  UseSim({.cards = 1, .fail = GetParam().fail});
  BoardContext board = ctx.Board();
  OpenBoards(board);
  ctx.board.BoardHandle = ctx.board.MasterHandle;
  // The word is set before the set-up, which latches it; 400 is then searched for in the log as
  // the moment the drive came on.
  ctx.board.DacWordA = 400;
  const MeasuredPulseScope measured(ctx);  // a run's pulse: the set-up latches its word
  InitBoardMaster(ctx);
  HoldBlocks(GetParam().hold);
  clock.step = 100;
  EXPECT_FALSE(FirePulse(ctx));
  HoldBlocks(false);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::vector<std::string> log = SimLog();
  const auto on = std::find(log.begin(), log.end(), "REG24 0 400 0");
  const auto disarm = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("daqDacWaveDisarm", 0) == 0;
  });
  ASSERT_NE(on, log.end());
  ASSERT_NE(disarm, log.end());
  // The search runs from the latched 400 to the first disarm, so a zero sent only after the disarm
  // would not count.
  EXPECT_NE(std::find(on, disarm, "REG24 0 0 0"), disarm) << "the drive was on while the box was up";
  EXPECT_EQ(ctx.board.DacWordA, 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ShockBoardLostBlockTest,
                         ::testing::Values(LostBlock{"ReadFails", "daqAdcTransferBufData:7", false},
                                           LostBlock{"TimeOut", "", true}),
                         [](const ::testing::TestParamInfo<LostBlock>& info) { return info.param.name; });

TEST_F(ShockBoardTest, TwoCardsScanEachWithItsOwnGainsAndFireMasterFirst) {
  OpenCards(2, 2);
  // At 15 g the default 10 mV/g gives 150 mV on channels 1-8, which takes gain code 3. Channels
  // 9-16 are given 100 mV/g below, so the two cards need different codes and a mix-up shows.
  ctx.board.ExpectedPeakLevel = 15;
  for (int k = 9; k <= 16; ++k) ctx.Params(SensitivityIndex(k)) = 100;  // 1500 mV: gain code 0
  BoardContext board = ctx.Board();
  SelectChannelGains(board);
  InitBoardMaster(ctx);
  InitBoardSlave(ctx);
  const std::size_t before = Calls().size();
  EXPECT_TRUE(FirePulseBothBoards(ctx));
  EXPECT_TRUE(dialogs.messages.empty());
  const std::vector<std::string> all = Calls();
  std::vector<std::string> scans;
  for (const std::string& line : all) {
    if (testing::Fields(line)[0] == "daqAdcSetScan") scans.push_back(line);
  }
  EXPECT_THAT(scans, ElementsAre("daqAdcSetScan 0 0,1,2,3,4,5,6,7 3,3,3,3,3,3,3,3 6,6,6,6,6,6,6,6 8",
                                 "daqAdcSetScan 1 0,1,2,3,4,5,6,7 0,0,0,0,0,0,0,0 6,6,6,6,6,6,6,6 8"));
  // Setting up the slave with its own gains must leave the master's codes in the board state.
  EXPECT_EQ(ctx.board.GainCodes(0), 3);
  std::vector<std::string> fired(all.begin() + static_cast<long>(before), all.end());
  // Both cards are triggered before any wait, and for each card the output goes before the input.
  // The wait polls card 0, then both blocks are read, and only then are the cards disarmed.
  EXPECT_THAT(fired, ElementsAre("daqDacWaveSoftTrig 0 0", "daqAdcSoftTrig 0", "daqDacWaveSoftTrig 1 0",
                                 "daqAdcSoftTrig 1", "daqAdcTransferGetStat 0 out out",
                                 "daqAdcTransferBufData 0 buffer 1024 1 out", "daqAdcTransferBufData 1 buffer 1024 1 out",
                                 "daqDacWaveDisarm 0 0", "daqAdcDisarm 0", "daqDacWaveDisarm 1 0", "daqAdcDisarm 1"));
}

// The slave's block starts 15 scans after the master's; shifted by 120 elements its channel 9
// reads what channel 1 reads, on the one shaker.
TEST_F(ShockBoardTest, SlaveBlockLinesUpWithTheMastersAfterItsShift) {
  OpenCards(2, 2);
  ctx.board.SlaveBoardFlag = 1;
  ctx.board.ExpectedPeakLevel = 15;
  BoardContext board = ctx.Board();
  SelectChannelGains(board);
  ComputeChannelScales(board);
  // The pulse tables and channel scales must exist before FireShockPulse, which plays and converts
  // with them.
  GenerateShockPulse(ctx.state.tables, ctx.Params);
  ctx.state.pulse.TestLevel = 15;
  FireShockPulse(ctx);
  ASSERT_TRUE(dialogs.messages.empty());
  const PulseMeasurement& p = ctx.state.pulse;
  int largest = 0;
  // The shift is 15 scans x 8 channels = 120 elements, so comparison starts at scan 15 and element
  // 119 is the last one filled with 0. A difference of up to 8 counts is allowed.
  for (int j = 15; j < 1024; ++j) {
    ASSERT_NEAR(p.ScanDataSlave(8 * j), p.ScanData(8 * j), 8) << j;
    largest = std::max(largest, std::abs(static_cast<int>(p.ScanData(8 * j))));
  }
  // Guards against two silent blocks agreeing with each other.
  EXPECT_GT(largest, 1000);
  EXPECT_EQ(p.ScanDataSlave(119), 0);
}

TEST_F(ShockBoardTest, HardwareStartUpKeepsThePretestLevelAndSetsTheRateFromTheCode) {
  UseSim({.cards = 1});
  SetDefaultParameters(ctx);
  // Both values differ from the defaults (6 dB and code 3), so a start-up that reloaded the
  // defaults would be caught. Code 4 gives 1280 x 2^3 = 10240 scans per second.
  ctx.Params(kParamPretestDb) = 8;
  ctx.Params(kParamRateCode) = 4;
  StartHardware(ctx);
  EXPECT_EQ(ctx.Params(kParamPretestDb), 8.0f);
  EXPECT_EQ(ctx.board.SampleRate, 10240.0f);
  EXPECT_EQ(ctx.board.OutputBuffer(1120), 32767);
  EXPECT_EQ(ctx.state.pulse.OutputBuffer2(1120), 0);
  EXPECT_EQ(forms.Calls("ShowActiveChannelMenus"), 1);
  EXPECT_THAT(display.calls, ElementsAre("UpdateStatusPanel"));
  const std::vector<std::string> routines = Routines();
  EXPECT_EQ(std::count(routines.begin(), routines.end(), "daqAdcSoftTrig"), 1);  // one pulse at the start
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShockBoardTest, DemoHardwareStartUpTouchesNoCard) {
  UseSim({.cards = 1});
  SetDefaultParameters(ctx);
  // Set after the defaults, which clear the demo flag.
  ctx.state.run.DemoMode = 1;
  StartHardware(ctx);
  // The scales are worked out even in demo mode, because they need no card.
  EXPECT_EQ(ctx.board.ChannelScale(1), 16.0f * 13.108f * 10.0f);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(forms.Calls("ShowActiveChannelMenus"), 1);  // the settings' channel count
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(ShockBoardTest, SampleClockCodeFollowsTheRateCode) {
  SetDefaultParameters(ctx);
  // The last case is a code outside 1 to 4, which ends at 7 like code 1. The defaults loaded above
  // select the PCI interface and clear demo mode, without which the value would not be written.
  const std::pair<float, int> cases[] = {{4, 4}, {3, 5}, {2, 6}, {1, 7}, {9, 7}};
  for (const auto& [code, portB] : cases) {
    ctx.Params(kParamRateCode) = code;
    SetSampleClockCode(ctx);
    EXPECT_EQ(ctx.board.PortBValue, portB) << code;
  }
}

}  // namespace
}  // namespace qor8

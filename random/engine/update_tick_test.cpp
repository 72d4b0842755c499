#include "random/engine/update_tick.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "board/block_transfer.h"
#include "board/open_boards.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

TEST(TickIntervalTest, RuleAndItsGuards) {
  ParamsArray p{};
  p(kParamUpdateDivisor) = 10;
  const int expected[] = {2400, 1200, 600, 300, 150};
  for (int range = 0; range <= 4; ++range) {
    p(kParamFrequencyRange) = static_cast<float>(range);
    EXPECT_EQ(TickIntervalMs(p), expected[range]);
  }
  p(kParamFrequencyRange) = 3;
  EXPECT_EQ(UpdateRateIntervalMs(p), 800);  // 64000 / 80
  p(kParamUpdateDivisor) = 0;
  EXPECT_EQ(TickIntervalMs(p), 300);
  p(kParamUpdateDivisor) = -4;
  EXPECT_EQ(TickIntervalMs(p), 300);
  p(kParamUpdateDivisor) = 0.0001f;
  EXPECT_EQ(TickIntervalMs(p), kLongestPassMs);
  p(kParamUpdateDivisor) = 1e9f;
  EXPECT_EQ(TickIntervalMs(p), 1);
  p(kParamUpdateDivisor) = 16;  // 24000 / 128 = 187.5: halves to even
  EXPECT_EQ(TickIntervalMs(p), 188);
  p(kParamUpdateDivisor) = 48;  // 62.5
  EXPECT_EQ(TickIntervalMs(p), 62);
}

// No pass, nor the one interval after the Update Rate command, is longer than kLongestPassMs,
// whatever rate is set; the least rate that runs unheld at each range gives that pass, a slower
// one runs held to it.
TEST(TickIntervalTest, NoPassLongerThanTheLongest) {
  ParamsArray p{};
  const double least[] = {0, 5, 2.5, 1.25, 0.625};
  for (int range = 1; range <= 4; ++range) {
    p(kParamFrequencyRange) = static_cast<float>(range);
    EXPECT_DOUBLE_EQ(LeastUpdateRate(static_cast<float>(range)), least[range]);
    p(kParamUpdateDivisor) = static_cast<float>(least[range]);
    EXPECT_EQ(TickIntervalMs(p), kLongestPassMs);
    EXPECT_FALSE(UpdatePassHeld(p)) << "range " << range;
    p(kParamUpdateDivisor) = static_cast<float>(least[range] * 0.99);
    EXPECT_TRUE(UpdatePassHeld(p)) << "range " << range;
    p(kParamUpdateDivisor) = 0.11f;
    EXPECT_TRUE(UpdatePassHeld(p)) << "range " << range;
    EXPECT_EQ(TickIntervalMs(p), kLongestPassMs) << "range " << range;
    EXPECT_EQ(UpdateRateIntervalMs(p), kLongestPassMs) << "range " << range;
  }
  p(kParamUpdateDivisor) = 0;  // counts as the default
  EXPECT_FALSE(UpdatePassHeld(p));
}

// A status panel that fails, to see the tick carry on.
class FailingPanel : public testing::RecordingDisplayAndReport {
 public:
  void UpdateStatusPanel() override {
    calls.push_back("UpdateStatusPanel");
    if (fail) Raise(kErrDivisionByZero);
  }
  bool fail = true;
};

class UpdateTickTest : public testing::RandomEngineTest {
 protected:
  UpdateTickTest() {
    SetDefaultParameters(ctx);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ctx.state.run.DemoMode = 1;
  }
  // Boxes of the division by zero the failing panel raises.
  int TickErrorBoxes() const {
    return static_cast<int>(std::count_if(dialogs.messages.begin(), dialogs.messages.end(), [](const auto& m) {
      return m.title == "Error # 11 Occured";
    }));
  }
};

TEST_F(UpdateTickTest, HandlerCorrectsTheDivisorAndSetsTheNextInterval) {
  ctx.Params(kParamUpdateDivisor) = 0;
  OnUpdateTimer(ctx);
  EXPECT_EQ(ctx.Params(kParamUpdateDivisor), 10.0f);
  EXPECT_EQ(forms.TimerInterval("tmrUpdate"), 300);
  EXPECT_EQ(view.Count("UpdateStatusPanel"), 1);
  ctx.Params(kParamFrequencyRange) = 4;
  OnUpdateTimer(ctx);
  EXPECT_EQ(forms.TimerInterval("tmrUpdate"), 150);
}

TEST_F(UpdateTickTest, AFiringDuringATickOrTheStartUpReturnsAtOnce) {
  ctx.state.run.TickRunning = true;
  OnUpdateTimer(ctx);
  ctx.state.run.TickRunning = false;
  ctx.state.run.StartingUp = true;
  OnUpdateTimer(ctx);
  EXPECT_EQ(view.Count("UpdateStatusPanel"), 0);
}

TEST_F(UpdateTickTest, IdleTickPollsTheMailboxButRunsNoTestStep) {
  const std::string mailbox = Folder() + "/QorControl.dat";
  setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
  WriteFile("QorControl.dat", "4\r\n\"\"\r\n");
  ctx.Params(kParamSoftwareRemote) = 1;
  ctx.Params(kParamTestDuration) = -1;  // would end a running test at once
  ControlTick(ctx);
  unsetenv("QOR8_MAILBOX");
  EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n");
  EXPECT_EQ(view.Count("DrawResponsePlot"), 0);
  EXPECT_EQ(view.Count("UpdateStatusPanel"), 1);
  EXPECT_EQ(forms.savedPictures.size(), 0u);
  EXPECT_FALSE(ctx.state.run.TickRunning);
}

TEST_F(UpdateTickTest, FailingStepIsShownOnceAndTheTickGoesOn) {
  FailingPanel panel;
  ctx.Attach(static_cast<RandomDisplay&>(panel));
  ctx.state.run.Running = 1;
  ctx.state.run.TimingFlag = 1;
  ctx.state.testClock.ElapsedSeconds = 700;  // past the 600 s test time
  ctx.state.run.EqualizeFlag = 0;
  ControlTick(ctx);
  EXPECT_EQ(ctx.state.run.Running, 0.0f);  // the end of the test still ran
  ctx.state.run.Running = 1;
  ControlTick(ctx);
  EXPECT_EQ(TickErrorBoxes(), 1);
  panel.fail = false;
  ControlTick(ctx);
  panel.fail = true;
  ControlTick(ctx);
  EXPECT_EQ(TickErrorBoxes(), 2);
  EXPECT_FALSE(ctx.state.run.TickRunning);
}

TEST_F(UpdateTickTest, StopSoonAfterTheFullLevelSwitchTakesTheDriveOffTheCard) {
  UseSim(testing::SimScenario{1, 255, {}, false});
  ctx.state.run.DemoMode = 0;
  BoardContext board = ctx.Board();
  StartHardware(board);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ctx.Params(kParamControlMode) = 2;  // automatic: the servo waits for two averages
  ctx.state.run.Running = 1;
  ctx.state.run.EqualizeFlag = 0;
  ctx.state.levels.DriveLevel = 500;
  SelectFulltest(ctx);  // clears the averages and raises the level
  StopTest(ctx);
  ASSERT_LE(ctx.state.spectra.AverageCounts(1), 1.0f);
  ControlTick(ctx);
  EXPECT_EQ(ctx.state.levels.DriveLevel, 0);
  std::string lastRegister;
  for (const std::string& line : SimLog()) {
    if (line.rfind("REG24", 0) == 0) lastRegister = line;
  }
  EXPECT_EQ(lastRegister, "REG24 0 0 0");
}

// What is given while a running test's block has not come in yet on the card (its blocks held
// back): the ticks wait for it between firings a piece apart, reading nothing, so a stop given
// then (a key or button between two firings, the abort input read at a firing) acts at once, with
// the drive's 0 before any read, and no drive word but 0 follows it.
struct WhileTheBlockIsAwaited {
  const char* name;
  void (*give)(RandomContext& ctx);
};

const WhileTheBlockIsAwaited kStopsWhileAwaited[] = {
    {"Abort", AbortTest},
    {"Pause", PauseTest},
    {"AbortInput", [](RandomContext&) { testing::SetSimulatedPortC(0xFD); }},
};

TEST_F(UpdateTickTest, AStopWhileTheBlockIsAwaitedActsBeforeTheReadAndNoWordFollows) {
  for (const WhileTheBlockIsAwaited& c : kStopsWhileAwaited) {
    SCOPED_TRACE(c.name);
    UseSim(testing::SimScenario{1, 255, {}, false});
    ctx.state.run.DemoMode = 0;
    ctx.Params(kParamHardwareRemote) = 0;  // the remote inputs polled
    BoardContext board = ctx.Board();
    StartHardware(board);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
    ctx.state.run.Running = 1;
    ctx.state.levels.DriveLevel = 500;
    OnUpdateTimer(ctx);
    ASSERT_NE(ctx.board.DacWordA, 0) << "no drive on the card before the stop";
    const std::size_t from = SimLog().size();
    testing::HoldSimulatedBlocks(true);
    for (int firing = 0; firing < 3; ++firing) OnUpdateTimer(ctx);
    EXPECT_EQ(forms.TimerInterval("tmrUpdate"), kBlockWaitPieceMs);
    c.give(ctx);
    OnUpdateTimer(ctx);
    testing::HoldSimulatedBlocks(false);
    for (int firing = 0; firing < 2; ++firing) OnUpdateTimer(ctx);
    testing::ExpectStopBeforeTheBlock(SimLog(), from, true);  // an idle tick sends its 0
    EXPECT_EQ(ctx.state.run.Running, 0.0f);
  }
}

// A card that never says its block is in is read once the block's time and the margin have gone
// by on the program's clock: the test goes on as the read delivers.
TEST_F(UpdateTickTest, ABlockNeverSaidInIsReadAfterItsTime) {
  UseSim(testing::SimScenario{1, 255, {}, false});
  ctx.state.run.DemoMode = 0;
  BoardContext board = ctx.Board();
  StartHardware(board);
  ctx.state.run.Running = 1;
  const auto reads = [&] {
    const auto log = SimLog();
    return std::count_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.rfind("daqAdcTransferBufData 0 ", 0) == 0; });
  };
  testing::HoldSimulatedBlocks(true);
  const auto before = reads();
  OnUpdateTimer(ctx);
  EXPECT_EQ(reads(), before);
  const double limitMs = BlockTimeMs(ctx.board.ScanCount, ctx.board.SampleRate, 1.0) + kBlockWaitMarginMs;
  clock.Advance(static_cast<std::uint32_t>(limitMs) + 1);
  OnUpdateTimer(ctx);
  testing::HoldSimulatedBlocks(false);
  EXPECT_EQ(reads(), before + 1);
  EXPECT_EQ(ctx.state.run.Running, 1.0f);
}

}  // namespace
}  // namespace qor8

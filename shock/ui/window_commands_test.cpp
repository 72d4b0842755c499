/*
 * Steps the level on a shock engine fixture, and runs a shutdown against two simulated cards whose
 * log is then read for the last values written.
 */
#include "shock/ui/window_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shock/engine/shock_board.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

class WindowCommandsTest : public testing::ShockEngineTest {};

TEST_F(WindowCommandsTest, ManualLevelStepsByOnePlusTheStepAndMendsAStepOfNoUse) {
  // NaN is among the steps because it fails every ordered comparison; for each step 0.1 is stored
  // first, and the level goes 1, 1.1, 1.
  for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    ctx.Params(29) = step;
    ctx.state.run.ManualLevel = 1;
    StepManualLevel(ctx, true);
    EXPECT_FLOAT_EQ(ctx.Params(29), 0.1f);
    EXPECT_FLOAT_EQ(ctx.state.run.ManualLevel, 1.1f);
    StepManualLevel(ctx, false);
    EXPECT_FLOAT_EQ(ctx.state.run.ManualLevel, 1.0f);
  }
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(WindowCommandsTest, ShutdownWritesTwelveOnTheFirstCardAndElevenOnTheSecond) {
  UseSim({.cards = 2});
  SetDefaultParameters(ctx);
  ctx.Params(kParamActiveChannels) = 2;
  StartHardware(ctx);
  ASSERT_EQ(ctx.board.SlaveBoardFlag, 1);
  bool restored = false;
  BoardContext board = ctx.Board();
  ShutDownProgram(board, dialogs, MokProgramExit(ctx, [&] { restored = true; }));
  EXPECT_TRUE(restored);
  std::vector<std::string> portB, sources;
  for (const auto& line : SimLog()) {
    const auto f = testing::Fields(line);
    // Keeps field 1 and field 6 of a matching write, so a 12 on card 0 becomes 0:12. The size test
    // guards the indexing.
    if (f.size() >= 7 && f[0] == "daqIOWrite" && f[3] == "1") portB.push_back(f[1] + ":" + f[6]);
    if (f.size() >= 3 && f[0] == "REG8") sources.push_back(f[1] + ":" + f[2]);
  }
  // Stops here on fewer than two entries, since size() - 2 is unsigned and would wrap.
  ASSERT_GE(portB.size(), 2u);
  EXPECT_EQ(portB[portB.size() - 2], "0:12");
  EXPECT_EQ(portB.back(), "1:11");
  ASSERT_GE(sources.size(), 2u);
  EXPECT_EQ(sources[sources.size() - 2], "0:0");
  EXPECT_EQ(sources.back(), "1:0");
  EXPECT_EQ(ctx.board.BoardHandle, ctx.board.MasterHandle);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace qor8

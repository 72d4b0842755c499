#include "sine/engine/loop_hold.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sine/engine/control_loop.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/hardware.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class LoopHoldTest : public testing::SineEngineTest {
 protected:
  LoopHoldTest() {
    UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
    SetDefaultParameters(ctx);
    StartHardware(ctx);
    ctx.state.run.ServoRunning = 1;
    ctx.state.servo.DriveLevel = 0.25f;
    ctx.state.servo.ChannelReadings(1).Smoothed = 9.0f;
    SendDriveLevel(ctx);
  }
  std::vector<std::string> Drives() const {
    std::vector<std::string> words;
    for (const std::string& line : Registers()) {
      if (line.rfind("REG24", 0) == 0) words.push_back(line);
    }
    return words;
  }
};

// With the servo on, the first hold takes the shaker to the minimum at once; while any hold
// lives no pass runs and a drive sent is the minimum; the last release restarts the servo from
// the minimum with nothing measured and a fresh under-test grace.
TEST_F(LoopHoldTest, NestedHoldsKeepTheShakerAtTheMinimumUntilTheLastEnds) {
  const float counter = ctx.state.run.PassCounter;
  {
    const LoopHold outer(ctx);
    EXPECT_EQ(Drives().back(), "REG24 0 0 0");
    const std::size_t sent = Drives().size();
    {
      const LoopHold inner(ctx);
    }
    EXPECT_EQ(Drives().size(), sent) << "a nested hold or its end sent a drive";
    RunControlPass(ctx);
    EXPECT_EQ(ctx.state.run.PassCounter, counter) << "a pass ran while held";
    EXPECT_EQ(Drives().size(), sent);
    ctx.state.servo.DriveLevel = 0.5f;
    SendDriveLevel(ctx);
    EXPECT_EQ(Drives().back(), "REG24 0 0 0");
    clock.SetSecondsSinceMidnight(clock.SecondsSinceMidnight() + 30);
  }
  EXPECT_FALSE(ctx.state.loop.Held());
  EXPECT_EQ(ctx.state.servo.DriveLevel, kMinimumDriveLevel);
  EXPECT_EQ(ctx.state.servo.ChannelReadings(1).Smoothed, 0.0f);
  EXPECT_EQ(GraceSeconds(ctx), 0.0);
  RunControlPass(ctx);
  EXPECT_NE(ctx.state.run.PassCounter, counter);
}

// A hold whose zero the card refuses holds all the same, shows no box inside the command (the
// drive-0 step owes the zero, says it and sends it again), and leaves the loop free at its end.
TEST_F(LoopHoldTest, AHoldWhoseZeroIsRefusedHoldsAndLeavesTheLoopFreeAfterwards) {
  ctx.board.MasterHandle = 7;  // no such card: the send fails
  {
    const LoopHold hold(ctx);
    EXPECT_TRUE(ctx.state.loop.Held());
    EXPECT_TRUE(ctx.board.DriveZeroOwed);
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(ctx.state.loop.Held());
}

}  // namespace
}  // namespace qor8

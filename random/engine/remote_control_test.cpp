#include "random/engine/remote_control.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "board/open_boards.h"
#include "random/engine/key_commands.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

class RemoteControlTest : public testing::RandomEngineTest {
 protected:
  RemoteControlTest() {
    SetDefaultParameters(ctx);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    mailbox = Folder() + "/QorControl.dat";
    setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
  }
  ~RemoteControlTest() override { unsetenv("QOR8_MAILBOX"); }

  // On the simulated card with port C reading `portC`, pressed after the launch: the first read
  // found every input released.
  void OpenCard(int portC, const std::string& fail = {}) {
    UseSim(testing::SimScenario{1, 0xFF, fail, false});
    BoardContext board = ctx.Board();
    StartHardware(board);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
    ctx.Params(kParamHardwareRemote) = 0;
    PollRemoteInputs(ctx);
    testing::SetSimulatedPortC(portC);
  }

  std::string mailbox;
  RunState& run = ctx.state.run;
};

TEST_F(RemoteControlTest, MailboxCommandTable) {
  ctx.state.run.DemoMode = 1;
  struct Case {
    const char* content;
    float running;    // after the poll, from idle
    float fullLevel;  // FullTestFlag after the poll
  };
  const Case cases[] = {
      {"1\r\n\"\"\r\n", 1, 0},    {"9\r\n\"\"\r\n", 1, 0},     {"17\r\n", 1, 0},
      {"5\r\n\"\"\r\n", 0, 0},    {"0\r\n\"\"\r\n", 0, 0},     {"7\r\n\"\"\r\n", 0, 0},
      {"3\r\n", 1, 0},            {"0\r\n\"s\"\r\n", 1, 0},    {"0\r\n\"Fx\"\r\n", 0, 1},
      {"2.5\r\n\"\"\r\n", 0, 0},  {"3.5\r\n\"\"\r\n", 0, 0},   {"2\r\n\"S\"\r\n", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    run.Running = 0;
    run.FullTestFlag = 0;
    run.EqualizeFlag = 0;
    ctx.state.levels.LevelFactor = 3;
    WriteFile("QorControl.dat", c.content);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(run.Running, c.running);
    EXPECT_EQ(run.FullTestFlag, c.fullLevel);
    EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n");
    EXPECT_EQ(ctx.state.remote.RemoteKey, "");
  }
  // Command 2 with key S: the abort ran first (level factor reset), then the start.
  EXPECT_EQ(ctx.state.levels.LevelFactor, 1.0f);
  EXPECT_TRUE(dialogs.messages.empty());
}

// While a box or dialog is open the start or restart of a record is kept and acts at the first
// poll after the box has closed; its abort or pause acts at once. The record is taken at once.
// A start that comes while the start's own questions are open is that start: it is not kept.
TEST_F(RemoteControlTest, BehindAnOpenBoxStartsWaitAndStopsActAtOnce) {
  ctx.state.run.DemoMode = 1;
  struct Case {
    const char* content;
    bool asking;          // the start's own questions are open
    float runningBefore;  // when the box opens
    float runningBehind, runningAfter;
  };
  const Case cases[] = {
      {"1\r\n\"\"\r\n", false, 0, 0, 1},  {"3\r\n", false, 0, 0, 1},
      {"0\r\n\"s\"\r\n", false, 0, 0, 1}, {"2\r\n\"S\"\r\n", false, 1, 0, 1},
      {"4\r\n\"R\"\r\n", false, 1, 0, 1}, {"4\r\n\"\"\r\n", false, 1, 0, 0},
      {"1\r\n\"A\"\r\n", false, 0, 0, 0}, {"1\r\n\"\"\r\n", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    run.Running = c.runningBefore;
    run.TimingFlag = c.runningBefore;
    std::optional<StartQuestions> asking;
    if (c.asking) asking.emplace(ctx.state.remote.Outside, kStartTestBit);
    dialogs.holdBoxOpen = true;
    WriteFile("QorControl.dat", c.content);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(run.Running, c.runningBehind);
    EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n");
    dialogs.holdBoxOpen = false;
    asking.reset();
    PollRemoteControlFile(ctx);
    EXPECT_EQ(run.Running, c.runningAfter);
    EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n");
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RemoteControlTest, ACommandThatIsNotANumberIsLeftAloneWithItsKey) {
  ctx.state.run.DemoMode = 1;
  for (const char* content : {"nan\r\n\"S\"\r\n", "inf,\"S\"\r\n", "-inf,\"S\"\r\n", "start,\"S\"\r\n",
                              "1abc,\"S\"\r\n", ",\"S\"\r\n", "\"\"\r\n\"S\"\r\n"}) {
    SCOPED_TRACE(content);
    WriteFile("QorControl.dat", content);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(run.Running, 0.0f);
    EXPECT_EQ(ReadFile("QorControl.dat"), content);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RemoteControlTest, MissingOrEmptyMailboxEndsThePollSilently) {
  PollRemoteControlFile(ctx);
  EXPECT_FALSE(std::filesystem::exists(mailbox));
  WriteFile("QorControl.dat", "");
  PollRemoteControlFile(ctx);
  EXPECT_EQ(ReadFile("QorControl.dat"), "");
  setenv("QOR8_MAILBOX", (Folder() + "/none/QorControl.dat").c_str(), 1);
  PollRemoteControlFile(ctx);
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/none"));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(run.Running, 0.0f);
}

TEST_F(RemoteControlTest, StaleKeyNeverRuns) {
  ctx.state.run.DemoMode = 1;
  ctx.state.remote.RemoteKey = "S";
  WriteFile("QorControl.dat", "0\r\n");
  PollRemoteControlFile(ctx);
  EXPECT_EQ(run.Running, 0.0f);
}

// A record whose code and key name the same start is one start: asked once (the settling notice
// stands for the questions), carried out once. A key of another start still gives it.
TEST_F(RemoteControlTest, ACodeAndTheKeyOfTheSameStartAreOneStart) {
  ctx.state.run.DemoMode = 1;
  forms.SetTimerEnabled("TimerStartup", true);  // settling: a start asks its notice first
  for (const char* record : {"1\r\n\"S\"\r\n", "3\r\n\"R\"\r\n"}) {
    SCOPED_TRACE(record);
    AbortTest(ctx);
    dialogs.messages.clear();
    WriteFile("QorControl.dat", record);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(run.Running, 1.0f);
    EXPECT_EQ(dialogs.messages.size(), 1u);
  }
  // START then the Restart key: the test runs on (a running test's Restart asks nothing).
  AbortTest(ctx);
  dialogs.messages.clear();
  WriteFile("QorControl.dat", "1\r\n\"R\"\r\n");
  PollRemoteControlFile(ctx);
  EXPECT_EQ(run.Running, 1.0f);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A start input runs its command once a press, however many ticks it is held; a pause input at
// every tick it is held.
TEST_F(RemoteControlTest, PortCStartsRunOnceAPressStopsOnEveryTick) {
  OpenCard(0xFE);
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 1.0f);
  EXPECT_EQ(ctx.state.remote.RemoteInputs, 0xFE);
  StopTest(ctx);
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 0.0f);  // still held: no second start
  testing::SetSimulatedPortC(0xFF);
  PollRemoteInputs(ctx);
  testing::SetSimulatedPortC(0xFE);
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 1.0f);  // pressed again
  testing::SetSimulatedPortC(0xF7);
  for (int tick = 0; tick < 2; ++tick) {
    StartTest(ctx);
    PollRemoteInputs(ctx);
    EXPECT_EQ(run.Running, 0.0f);  // the pause held acts at every tick
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// While the pause input is held, a Restart of the paused test from anywhere (key R, the menu, the
// mailbox, the restart input) leaves it paused: the pause wins, as its poll would, and no tick
// drives meanwhile. Released, the same Restart takes the test up again.
TEST_F(RemoteControlTest, ThePauseInputHeldWinsOverEveryRestart) {
  constexpr int kPauseHeld = 0xFF & ~8;
  struct Entry {
    const char* name;
    std::function<void(int)> restart;  // given port C's other inputs
  };
  const Entry entries[] = {
      {"key R", [&](int) { HandleKeyCommand(ctx, 'R'); }},
      {"menu", [&](int) { RestartTest(ctx); }},
      {"mailbox", [&](int) { WriteFile("QorControl.dat", "3\r\n"); PollRemoteControlFile(ctx); }},
      {"restart input", [&](int others) {
         testing::SetSimulatedPortC(others & ~4);
         PollRemoteInputs(ctx);
         testing::SetSimulatedPortC(others);
       }},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    OpenCard(0xFF);
    StartTest(ctx);
    ASSERT_EQ(run.Running, 1.0f);
    testing::SetSimulatedPortC(kPauseHeld);
    PollRemoteInputs(ctx);
    ASSERT_EQ(run.Running, 0.0f);
    e.restart(kPauseHeld);
    EXPECT_EQ(run.Running, 0.0f) << "the test runs while its pause is held";
    testing::SetSimulatedPortC(0xFF);
    PollRemoteInputs(ctx);
    e.restart(0xFF);
    EXPECT_EQ(run.Running, 1.0f) << "released, the Restart did not take the test up";
    AbortTest(ctx);
  }
}

// Start and restart held on while a box is open arm and run nothing until it has closed.
TEST_F(RemoteControlTest, StartInputsWaitBehindAnOpenBox) {
  OpenCard(0xFA);
  const auto arms = [&] {
    const auto log = SimLog();
    return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("daqAdcArm ", 0) == 0; });
  };
  const auto armed = arms();
  dialogs.holdBoxOpen = true;
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 0.0f);
  EXPECT_EQ(arms(), armed);
  dialogs.holdBoxOpen = false;
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 1.0f);
  EXPECT_GT(arms(), armed);
}

TEST_F(RemoteControlTest, AllFourInputsRunInOrderEndingPaused) {
  OpenCard(0xF0);
  ctx.state.levels.LevelFactor = 3;
  PollRemoteInputs(ctx);
  EXPECT_EQ(ctx.state.levels.LevelFactor, 1.0f);  // the abort ran
  EXPECT_EQ(run.Running, 0.0f);                   // the pause ran last
  EXPECT_TRUE(forms.Checked("mnuRunStop"));
}

TEST_F(RemoteControlTest, InputsAreNotReadOffTheCardOrInDemoMode) {
  OpenCard(0xF0);
  const std::size_t launched = SimLog().size();  // the launch's read
  for (const float interface : {0.0f, 2.0f}) {
    ctx.Params(kParamInterface) = interface;
    PollRemoteInputs(ctx);
  }
  ctx.Params(kParamInterface) = 1;
  ctx.state.run.DemoMode = 1;
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 0.0f);
  const std::vector<std::string> log = SimLog();
  for (std::size_t i = launched; i < log.size(); ++i) EXPECT_EQ(log[i].find("daqIORead"), std::string::npos) << log[i];
}

// Between two ticks the stop poll takes the stops alone, at once: port C's abort and pause, a
// mailbox record's abort or pause (its command or its key); a start waits for the tick's poll,
// its record left whole.
TEST_F(RemoteControlTest, BetweenTicksTheStopPollTakesTheStopsAlone) {
  struct Case {
    const char* name;
    int portC;
    const char* record;  // the mailbox, or nullptr for none
    bool running;        // a test runs before the poll
    float runningAfter;
    float levelFactorAfter;  // 3 before: an abort sets it to 1
  };
  const Case cases[] = {
      {"abort input", 0xFD, nullptr, true, 0, 1},
      {"pause input", 0xF7, nullptr, true, 0, 3},
      {"start input", 0xFE, nullptr, false, 0, 3},
      {"restart input", 0xFB, nullptr, false, 0, 3},
      {"mailbox abort", 0xFF, "2\r\n\"\"\r\n", true, 0, 1},
      {"mailbox pause", 0xFF, "4\r\n\"\"\r\n", true, 0, 3},
      {"mailbox abort key", 0xFF, "0\r\n\"A\"\r\n", true, 0, 1},
      {"mailbox start", 0xFF, "1\r\n\"\"\r\n", false, 0, 3},
  };
  OpenCard(0xFF);
  ctx.Params(kParamSoftwareRemote) = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbortTest(ctx);
    testing::SetSimulatedPortC(0xFF);  // the last row's input let go: a start behind a held abort aborts
    if (c.running) StartTest(ctx);
    ASSERT_EQ(run.Running, c.running ? 1.0f : 0.0f);
    ctx.state.levels.LevelFactor = 3;
    testing::SetSimulatedPortC(c.portC);
    if (c.record) WriteFile("QorControl.dat", c.record);
    OnStopPollTimer(ctx);
    EXPECT_EQ(run.Running, c.runningAfter);
    EXPECT_EQ(ctx.state.levels.LevelFactor, c.levelFactorAfter);
    if (c.record && !c.running) {
      EXPECT_EQ(ReadFile("QorControl.dat"), c.record);  // left for the tick's poll
    }
    std::filesystem::remove(mailbox);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RemoteControlTest, FailedPortReadCountsAsNoInput) {
  OpenCard(0xF0, "daqIORead:5");
  PollRemoteInputs(ctx);
  PollRemoteInputs(ctx);
  EXPECT_EQ(run.Running, 0.0f);
  EXPECT_EQ(ctx.state.levels.LevelFactor, 1.0f);
  EXPECT_EQ(dialogs.messages.size(), 1u);  // shown once for the run of failures
}

}  // namespace
}  // namespace qor8

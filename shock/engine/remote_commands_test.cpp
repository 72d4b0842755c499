/*
 * Drives the engine through keys, the mailbox file and port C, and reads the outcome from the
 * checked Run items, the timers, the recorded display calls and the message boxes. Each test calls
 * Start() before it acts; where a card is simulated, UseSim comes before that and demo mode is
 * then checked to be off. Rows of a table share one context, so what a row leaves in force, such
 * as the remote level, carries over unless the loop resets it.
 */
#include "shock/engine/remote_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/timer_ticks.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

// A test body belongs to a class derived from this one, and C++ does not let it reach protected
// members through a plain ShockRemoteTest&. The key table's lambdas take just that, hence the
// public using-declarations.
class ShockRemoteTest : public testing::ShockEngineTest {
 public:
  // The key table's checks read these.
  using testing::ShockEngineTest::ctx;
  using testing::ShockEngineTest::display;
  using testing::ShockEngineTest::forms;

 protected:
  // Points the engine at a mailbox in the test's own folder, before Start(), so launch and polls
  // use the same file.
  ShockRemoteTest() {
    mailbox = Folder() + "/QorControl.dat";
    setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
  }
  // The environment outlives the fixture, so the path is removed for later tests in the process.
  ~ShockRemoteTest() override { unsetenv("QOR8_MAILBOX"); }
  // The launch's own boxes and drawings are dropped, so later counts hold only what the test
  // caused.
  void Start() {
    StartProgram(ctx);
    dialogs.messages.clear();
    display.calls.clear();
  }
  int Refreshes() const {
    int n = 0;
    for (const auto& c : display.calls) n += c == "RefreshPlot" ? 1 : 0;
    return n;
  }
  std::string mailbox;
};

struct KeyCase {
  char key;
  bool equalized;
  std::function<bool(ShockRemoteTest&)> done;  // what the key did
  const char* what;
};

TEST_F(ShockRemoteTest, KeyTable) {
  Start();
  const auto displayCall = [](const char* call) {
    return [call](ShockRemoteTest& t) { return !t.display.calls.empty() && t.display.calls.back() == call; };
  };
  // Shows an abort only because the loop marks mnuRunStart before the keys a and A.
  const auto idle = [](ShockRemoteTest& t) { return !t.forms.Checked("mnuRunStart"); };
  const KeyCase cases[] = {
      {'X', false, displayCall("ZoomXaxisIn"), "X zooms the time axis in"},
      {'x', false, displayCall("ZoomXaxisOut"), "x zooms it out"},
      {'Y', false, displayCall("ZoomYaxisIn"), "Y"},
      {'y', false, displayCall("ZoomYaxisOut"), "y"},
      {'j', false, displayCall("RefreshPlot"), "j redraws"},
      {'a', false, idle, "a aborts"},
      {'A', false, idle, "A aborts"},
      {'s', false, [](ShockRemoteTest& t) { return t.forms.Checked("mnuRunStart"); }, "s starts"},
      {'T', false, [](ShockRemoteTest& t) { return t.ctx.state.run.ManualTriggerFlag == 1.0f; }, "T triggers"},
      {'e', false, [](ShockRemoteTest& t) { return t.ctx.state.run.EqualizedFlag == 1.0f && !t.forms.TimerEnabled("tmrTimer1"); },
       "e equalizes at once"},
      {'p', false, [](ShockRemoteTest& t) { return t.forms.TimerEnabled("tmrTimer1") && t.ctx.state.run.ShockCount == 0; },
       "p unequalized starts an equalization"},
      {'P', true, [](ShockRemoteTest& t) { return t.ctx.state.run.ShockCount == 1.0f; }, "P fires one pretest pulse"},
      {'?', false, [](ShockRemoteTest& t) { return t.display.calls.empty() && t.forms.Checked("mnuRunStart"); },
       "other keys do nothing"},
  };
  for (const KeyCase& c : cases) {
    // Clears the last row's ShockCount and Run items; it must precede the set-up below, since it
    // would uncheck the phase marked there.
    AbortTest(ctx);
    forms.SetTimerEnabled("tmrTimer1", false);
    ctx.state.run.ManualTriggerFlag = 0;
    ctx.state.run.EqualizedFlag = c.equalized ? 1.0f : 0.0f;
    // The abort keys need a phase to end and '?' one to leave alone; unmarked, the abort rows
    // would pass without any abort.
    forms.SetChecked("mnuRunStart", c.key == 'a' || c.key == 'A' || c.key == '?');
    display.calls.clear();
    HandleKeyCommand(ctx, c.key);
    EXPECT_TRUE(c.done(*this)) << c.what;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShockRemoteTest, RunCommandsAreRefusedWithOneBoxWithoutTheCardInterfaceOrATestLevel) {
  Start();
  ctx.Params(kParamInterface) = 2;
  StartFullLevelTest(ctx);
  HandleKeyCommand(ctx, 'E');
  // The list is not cleared in this test, so the counts add up: two refusals here, four after the
  // zero level, five after the tick.
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_NE(dialogs.messages[0].text.find("PCI card"), std::string::npos);
  ctx.Params(kParamInterface) = 1;
  ctx.state.pulse.TestLevel = 0;
  StartEqualization(ctx);
  HandleKeyCommand(ctx, 'p');
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_NE(dialogs.messages[3].text.find("test level is 0 g or less"), std::string::npos);
  EXPECT_FALSE(forms.Checked("mnuRunStart") || forms.Checked("mnuRunEqual"));
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
  EXPECT_EQ(ctx.Params(kParamSystemGain), 1.0f);  // no equalization began

  // A set-up that stops allowing a run mid-sequence ends the phase at its next tick.
  ctx.state.pulse.TestLevel = 15;
  ctx.state.run.EqualizedFlag = 1;
  StartFullLevelTest(ctx);
  // Written straight into the state after the start was accepted, so the refusal has to come from
  // the tick itself.
  ctx.state.pulse.TestLevel = 0;
  RepetitionTick(ctx);
  EXPECT_EQ(dialogs.messages.size(), 5u);
  EXPECT_FALSE(forms.Checked("mnuRunStart"));
  EXPECT_FALSE(forms.TimerEnabled("tmrTimer2"));
  EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
}

struct MailboxCase {
  const char* before;
  const char* after;
  const char* phase;  // the Test Run item checked after the poll, "" none
  float flag, testLevel;
  int refreshes;
};

TEST_F(ShockRemoteTest, MailboxTable) {
  Start();
  // Row order matters, as flag and level carry over. Row 1: 17 is 16 + 1, so 12 g comes into force
  // (one redraw) and the equalization starts. Row 3: 3 lacks the 16, so the flag drops and the
  // set-up's 15 g returns (one redraw), and key J draws the second; the 20 is still remembered.
  // Row 4 gives no level, so that 20 is written back. Row 6: 20 is 16 + 4, and the pretest runs
  // although 0.25 g is refused.
  const MailboxCase cases[] = {
      {"17\r\n\"\"\r\n12\r\n", "16\r\n\"\"\r\n12\r\n", "mnuRunEqual", 1, 12, 1},
      {"16\r\n\"\"\r\n12\r\n", "16\r\n\"\"\r\n12\r\n", "", 1, 12, 0},  // nothing new
      {"3\r\n\"J\"\r\n20\r\n", "0\r\n\"\"\r\n20\r\n", "mnuRunStart", 0, 15, 2},
      {"2\r\n", "0\r\n\"\"\r\n20\r\n", "", 0, 15, 0},
      {"16,\"\",500\r\n", "0\r\n\"\"\r\n20\r\n", "", 0, 15, 0},      // out of range: not taken
      {"20,\"\",0.25\r\n", "0\r\n\"\"\r\n20\r\n", "mnuRunPretest", 0, 15, 0},
      {"16,\"\",0.5\r\n", "16\r\n\"\"\r\n0.5\r\n", "", 1, 0.5f, 1},
  };
  for (const MailboxCase& c : cases) {
    AbortTest(ctx);
    display.calls.clear();
    WriteFile("QorControl.dat", c.before);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(ReadFile("QorControl.dat"), c.after) << c.before;
    std::string phase;
    // Joins the names of all checked items, so two phases marked at once would match no expected
    // value.
    for (const auto item : kRunItems) phase += forms.Checked(item) ? std::string(item) : "";
    EXPECT_EQ(phase, c.phase) << c.before;
    EXPECT_EQ(ctx.state.run.RemoteLevelFlag, c.flag) << c.before;
    EXPECT_EQ(ctx.state.pulse.TestLevel, c.testLevel) << c.before;
    EXPECT_EQ(Refreshes(), c.refreshes) << c.before;
  }
  // With the file gone the poll must end silently; the shell's test -e then returns nonzero, as
  // the poll created none.
  std::remove(mailbox.c_str());
  PollRemoteControlFile(ctx);  // no mailbox: nothing happens, nothing is shown or created
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_NE(std::system(("test -e " + mailbox).c_str()), 0);
}

TEST_F(ShockRemoteTest, ARecordWithANumberItemThatIsNotANumberIsLeftAlone) {
  Start();
  ctx.state.run.EqualizedFlag = 1;
  // Puts 12 g in force first, so a wrongly taken record would show: 3 would drop the flag, and a
  // level taken from the file would move the test level.
  WriteFile("QorControl.dat", "16,\"\",12\r\n");
  PollRemoteControlFile(ctx);
  ASSERT_EQ(ctx.state.pulse.TestLevel, 12.0f);
  display.calls.clear();
  for (const char* content : {"19\r\n\"\"\r\nnan\r\n", "3,\"\",nan\r\n", "19,\"\",inf\r\n", "3,\"\",-inf\r\n",
                              "3,\"\",full\r\n", "19,\"\",\"\"\r\n", "nan,\"S\",12\r\n", "go,\"S\",12\r\n",
                              ",\"S\",12\r\n"}) {
    SCOPED_TRACE(content);
    WriteFile("QorControl.dat", content);
    PollRemoteControlFile(ctx);
    // The text must stay byte for byte, so neither rewrite of the poll may have touched it.
    EXPECT_EQ(ReadFile("QorControl.dat"), content);
    for (const auto item : kRunItems) EXPECT_FALSE(forms.Checked(item)) << item;
    EXPECT_EQ(ctx.state.run.ShockCount, 0.0f);
    EXPECT_EQ(ctx.state.run.RemoteLevelFlag, 1.0f);
    EXPECT_EQ(ctx.state.pulse.TestLevel, 12.0f);
  }
  EXPECT_EQ(Refreshes(), 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShockRemoteTest, RemoteStartActsOnThePressAndAbortWhileHeld) {
  UseSim(testing::SimScenario{1, 255, {}, false, {}});
  Start();
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ctx.Params(kParamRemoteInputs) = 1;
  const auto poll = [&](int portC) {
    SetPortC(portC);
    PollTick(ctx);
  };
  poll(255);      // the first read: nothing held since the launch
  poll(255 - 4);  // start pressed
  EXPECT_TRUE(forms.Checked("mnuRunStart"));
  // Unchecked by hand rather than by an abort, so that a second start from the held input would
  // show.
  forms.SetChecked("mnuRunStart", false);
  poll(255 - 4);  // held: no second start
  EXPECT_FALSE(forms.Checked("mnuRunStart"));
  poll(255);      // released
  poll(255 - 8 - 1);  // pretest and equalize pressed together: both, equalize first
  EXPECT_TRUE(forms.Checked("mnuRunPretest"));
  EXPECT_TRUE(forms.TimerEnabled("tmrTimer1"));
  poll(255 - 2);  // abort held acts at every poll
  EXPECT_FALSE(forms.Checked("mnuRunPretest"));
  // Marked by hand while the abort input is still low: only an abort at this further poll can
  // clear it.
  forms.SetChecked("mnuRunStart", true);
  poll(255 - 2);
  EXPECT_FALSE(forms.Checked("mnuRunStart"));
  ctx.state.run.DemoMode = 1;  // not polled in demo mode
  // A poll would handle the abort bit before the start bit and so leave the item checked;
  // unchecked means the port was not acted on.
  poll(255 - 4 - 2);
  EXPECT_FALSE(forms.Checked("mnuRunStart"));
  EXPECT_TRUE(dialogs.messages.empty());
}

// While a box or dialog is open a remote start waits: the start of a mailbox record (taken from
// the mailbox at once) and a start input's press are kept; both act at the first poll after the
// box has closed. An abort acts at once, and withdraws the starts kept.
struct HeldCase {
  const char* name;
  bool running;             // a full-level phase runs when the box opens
  const char* record;       // written to the mailbox behind the box, or null
  std::vector<int> portC;   // port C readings polled behind the box
  const char* phaseBehind;  // Run item checked while the box is open ("" none)
  const char* phaseAfter;   // after the first poll once it has closed
};

TEST_F(ShockRemoteTest, BehindAnOpenBoxStartsWaitAndAbortsActAtOnce) {
  UseSim(testing::SimScenario{1, 255, {}, false, {}});
  Start();
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ctx.Params(kParamRemoteInputs) = 1;
  ctx.Params(kParamMailbox) = 1;
  // Order decides what survives. In "mailbox abort and start key" the abort acts first and the
  // key's start is kept after it, so it runs once the box closes. In "abort input after a start
  // input" the start is already kept when 253 (bit 1 low) arrives, and the abort withdraws it.
  const HeldCase cases[] = {
      {"mailbox equalize", false, "1\r\n\"\"\r\n0\r\n", {}, "", "mnuRunEqual"},
      {"mailbox start key", false, "0\r\n\"s\"\r\n0\r\n", {}, "", "mnuRunStart"},
      {"mailbox abort and start key", true, "2\r\n\"S\"\r\n0\r\n", {}, "", "mnuRunStart"},
      {"mailbox abort alone", true, "2\r\n\"\"\r\n0\r\n", {}, "", ""},
      {"start input pressed and released", false, nullptr, {255 - 4, 255}, "", "mnuRunStart"},
      {"pretest input held on", false, nullptr, {255 - 8}, "", "mnuRunPretest"},
      {"abort input after a start input", true, nullptr, {255 - 4, 255 - 2, 255}, "", ""},
  };
  const auto phase = [&] {
    std::string checked;
    for (const auto item : kRunItems) checked += forms.Checked(item) ? std::string(item) : "";
    return checked;
  };
  for (const HeldCase& c : cases) {
    // The old record goes and a poll sees all inputs released, so the next low bit counts as a new
    // press; the abort then ends whatever that poll started.
    std::remove(mailbox.c_str());
    SetPortC(255);
    PollTick(ctx);
    AbortTest(ctx);
    // Must follow the abort, which would end this phase.
    if (c.running) StartFullLevelTest(ctx);
    dialogs.holdBoxOpen = true;
    if (c.record) WriteFile("QorControl.dat", c.record);
    if (c.record) PollTick(ctx);
    for (const int value : c.portC) {
      SetPortC(value);
      PollTick(ctx);
    }
    // Empty in every row: starts are waiting, and where a phase was running the abort has ended it
    // with the box still open.
    EXPECT_EQ(phase(), c.phaseBehind) << c.name;
    if (c.record) {
      // The record is taken although its start waits. Its level of 0 is below the 0.5 g minimum
      // and is not taken, so 0 is written back.
      EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n0\r\n") << c.name;
    }
    dialogs.holdBoxOpen = false;
    PollTick(ctx);
    EXPECT_EQ(phase(), c.phaseAfter) << c.name;
    if (c.record) {
      EXPECT_EQ(ReadFile("QorControl.dat"), "0\r\n\"\"\r\n0\r\n") << c.name;
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace qor8

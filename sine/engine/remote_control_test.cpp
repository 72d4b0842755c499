#include "sine/engine/remote_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "sine/engine/loop_hold.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class RemoteControlTest : public testing::SineEngineTest {
 protected:
  RemoteControlTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    ctx.state.run.Frequency = 100;
    ctx.state.servo.DisplayedLevel = 0.5f;
  }
  std::string Mailbox() const { return ReadFile("QorControl.dat"); }
  // Started on the simulated card, every input released at the launch: what a test then presses
  // was pressed after the launch, before the first poll.
  void LaunchWithNothingHeld() {
    UseSim({.portC = 0xFF});
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
    ctx.Params(kSineInterface) = 1;
  }
  static std::string Record(const char* flags, const char* level, const char* frequency) {
    return std::string(flags) + "\r\n\"\"\r\n" + level + "\r\n" + frequency + "\r\n0.5\r\n100\r\n";
  }
};

TEST_F(RemoteControlTest, MailboxCommandsAndTheFileAfterEachPoll) {
  struct Row {
    const char* written;
    float servo, sweep, levelFlag, frequencyFlag;
    std::string after;
  };
  const Row rows[] = {
      {"3", 0, 1, 0, 0, Record("0", "0", "0")},
      {"17,\"\",2.5,100", 1, 1, 1, 0, Record("16", "2.5", "100")},
      {"16", 1, 1, 1, 0, Record("16", "2.5", "100")},  // the cleared record keeps the level
      {"48,\"\",3,200", 1, 1, 1, 1, Record("48", "3", "200")},
      {"4", 1, 0, 0, 0, Record("0", "3", "200")},  // a command without the bits drops them
      {"32,\"\",-1,20000", 1, 0, 0, 1, Record("32", "3", "5000")},  // level refused, frequency held at the upper limit
      {"40002", 1, 0, 0, 0, Record("0", "3", "5000")},  // out of range: no action, flags off
      {"2", 0, 0, 0, 0, Record("0", "3", "5000")},
      {"0,\"s\"", 1, 0, 0, 0, Record("0", "3", "5000")},  // the key S
  };
  WriteFile("QorControl.dat", "0\r\n");
  int n = 0;
  for (const Row& r : rows) {
    WriteFile("QorControl.dat", std::string(r.written) + "\r\n");
    PollRemoteControlFile(ctx);
    const SineRun& run = ctx.state.run;
    EXPECT_EQ(run.ServoRunning, r.servo) << r.written;
    EXPECT_EQ(run.SweepRunning, r.sweep) << r.written;
    EXPECT_EQ(run.RemoteLevelFlag, r.levelFlag) << r.written;
    EXPECT_EQ(run.RemoteFrequencyFlag, r.frequencyFlag) << r.written;
    EXPECT_EQ(Mailbox(), r.after) << r.written;
    ++n;
  }
}

// The mailbox level is held from the servo's least reference up to the system acceleration limit
// in g and never above the highest mailbox level, and the record written back reports the level
// in force.
TEST_F(RemoteControlTest, MailboxLevelIsHeldToTheServoAndTheSystemLimit) {
  struct Row {
    const char* level;
    float units, limit;
    const char* inForce;
  };
  const Row rows[] = {
      {"2.5", 0, 100, "2.5"},    {"1000", 0, 100, "100"},   // English: the limit in g
      {"1000", 2, 100, "100"},                              // Hybrid: in g as well
      {"1000", 1, 980.7f, "100"},                           // Metric: in m/s^2
      {"1E+30", 0, 1e30f, "200"},                           // a limit that bounds nothing
      {"150", 2, 0.5f, "0.5"},                              // a limit a change of units took below 1
      {"1", 0, 0.01f, "0.02"},                              // one below the servo's least reference
      {"150", 9, 100, "150"},                               // nor are units the limits do not know
      {"0.001", 0, 100, "0.02"}, {"-3", 0, 100, "0.02"},    // refused: the level before stays
  };
  for (const Row& r : rows) {
    ctx.Params(kSineUnits) = r.units;
    ctx.Params(kSineMaxAcceleration) = r.limit;
    WriteFile("QorControl.dat", std::string("16,\"\",") + r.level + ",100\r\n");
    PollRemoteControlFile(ctx);
    EXPECT_EQ(ctx.state.run.RemoteLevelFlag, 1.0f) << r.level;
    EXPECT_EQ(Mailbox(), Record("16", r.inForce, "100")) << r.level << " units " << r.units << " limit " << r.limit;
  }
}

TEST_F(RemoteControlTest, BitsActOnlyOnceAValueWasRead) {
  WriteFile("QorControl.dat", "48\r\n");
  PollRemoteControlFile(ctx);
  EXPECT_EQ(ctx.state.run.RemoteLevelFlag, 0);
  EXPECT_EQ(ctx.state.run.RemoteFrequencyFlag, 0);
}

// The code a run command leaves in the mailbox is the program's own: the next poll carries no
// command out of it (the mailbox level and frequency stay in force) and leaves the cleared record.
TEST_F(RemoteControlTest, ARunCommandsOwnCodeIsNoCommand) {
  WriteFile("QorControl.dat", "48,\"\",3,200\r\n");
  PollRemoteControlFile(ctx);
  struct Row {
    const char* name;
    void (*command)(SineContext&);
    const char* code;
  };
  const Row rows[] = {{"SweepRun", SweepRun, "3"}, {"SweepHold", SweepHold, "4"},
                      {"ServoOn", ServoOn, "1"},   {"AbortTest", AbortTest, "2"}};
  const SineRun& run = ctx.state.run;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.command(ctx);
    EXPECT_EQ(Mailbox(), std::string(r.code) + "\r\n");
    const float servo = run.ServoRunning, sweep = run.SweepRunning;
    const double grace = run.GraceStartTime;
    clock.Advance(1000);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(run.ServoRunning, servo);
    EXPECT_EQ(run.SweepRunning, sweep);
    EXPECT_EQ(run.GraceStartTime, grace) << "carried out again";
    EXPECT_EQ(run.RemoteLevelFlag, 1.0f);
    EXPECT_EQ(run.RemoteFrequencyFlag, 1.0f);
    EXPECT_EQ(Mailbox(), Record("48", "3", "200"));
  }
}

// A hold drops a Sweep Run waiting for a box, whether kept behind it or admitted with a Servo
// On that asks its names first; the Servo On goes on.
TEST_F(RemoteControlTest, AHoldDropsTheSweepRunWaiting) {
  const auto poll = [&](const char* record) {
    WriteFile("QorControl.dat", record);
    PollRemoteControlFile(ctx);
  };
  for (const bool servoAsksFirst : {false, true}) {
    SCOPED_TRACE(servoAsksFirst ? "admitted behind a Servo On" : "kept behind a box");
    AbortTest(ctx);
    view.SetChecked("mnuTestAutoSave", servoAsksFirst);
    dialogs.QueueFileName(Folder() + "/picture.001");
    dialogs.onFileDialog = [&](const FileDialogRequest&) { poll("4\r\n"); };
    dialogs.holdBoxOpen = true;
    poll(servoAsksFirst ? "1,\"R\"\r\n" : "3\r\n");
    if (!servoAsksFirst) poll("4\r\n");
    dialogs.holdBoxOpen = false;
    poll("0\r\n");
    EXPECT_EQ(ctx.state.run.ServoRunning, servoAsksFirst ? 1.0f : 0.0f);
    EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f);
  }
}

TEST_F(RemoteControlTest, MissingOrMalformedMailboxStaysSilent) {
  PollRemoteControlFile(ctx);
  WriteRemoteStatus(ctx);
  EXPECT_FALSE(std::filesystem::exists(ctx.MailboxPath));  // never created
  WriteFile("QorControl.dat", "");
  PollRemoteControlFile(ctx);
  EXPECT_EQ(Mailbox(), "");
  ctx.MailboxPath = Folder() + "/no folder/QorControl.dat";
  PollRemoteControlFile(ctx);
  WriteRemoteStatus(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RemoteControlTest, ARecordWithANumberItemThatIsNotANumberIsLeftAlone) {
  for (const char* content : {"17,\"\",nan,100\r\n", "17,\"\",2,inf\r\n", "1,\"\",-inf\r\n", "servo,\"S\"\r\n",
                              "\"abc\",\"S\"\r\n", ",\"S\"\r\n", "49,\"\",\"\",100\r\n", "49,\"\",2,high\r\n"}) {
    SCOPED_TRACE(content);
    WriteFile("QorControl.dat", content);
    PollRemoteControlFile(ctx);
    EXPECT_EQ(Mailbox(), content);
    EXPECT_EQ(ctx.state.run.ServoRunning, 0);
    EXPECT_EQ(ctx.state.run.RemoteLevelFlag, 0);
    EXPECT_EQ(ctx.state.run.RemoteFrequencyFlag, 0);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// With nothing new in the mailbox and nothing changed in the run, a poll reads the file and
// writes nothing; a new present frequency is written once, by the first clear of its poll.
TEST_F(RemoteControlTest, APollThatChangesNothingLeavesTheMailboxUntouched) {
  const std::string path = ctx.MailboxPath;
  const auto modified = [&] { return std::filesystem::last_write_time(path); };
  const auto backdate = [&] {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    return modified();
  };
  WriteFile("QorControl.dat", Record("0", "0", "0"));
  auto old = backdate();
  for (int poll = 0; poll < 3; ++poll) PollRemoteControlFile(ctx);
  EXPECT_EQ(modified(), old);
  EXPECT_EQ(Mailbox(), Record("0", "0", "0"));

  ctx.state.run.Frequency = 125;
  old = backdate();
  PollRemoteControlFile(ctx);
  EXPECT_NE(modified(), old);
  EXPECT_EQ(Mailbox(), "0\r\n\"\"\r\n0\r\n0\r\n0.5\r\n125\r\n");
  old = backdate();
  PollRemoteControlFile(ctx);
  EXPECT_EQ(modified(), old);
}

TEST_F(RemoteControlTest, RemoteInputs) {
  struct Case {
    int portC;
    float demo, interface;
    float servo, sweep;
  };
  const Case cases[] = {
      {0xFE, 0, 1, 1, 0},  // bit 0: Servo On
      {0xFA, 0, 1, 1, 1},  // bits 0 and 2
      {0xF2, 0, 1, 1, 0},  // run then hold
      {0xFE, 1, 1, 0, 0},  // demo mode: not read
      {0xFE, 0, 2, 0, 0},  // another interface: not read
  };
  for (const Case& c : cases) {
    LaunchWithNothingHeld();
    testing::SetSimulatedPortC(c.portC);
    ctx.state.run.DemoMode = c.demo;
    ctx.Params(kSineInterface) = c.interface;
    PollRemoteInputs(ctx);
    EXPECT_EQ(ctx.state.run.ServoRunning, c.servo) << c.portC;
    EXPECT_EQ(ctx.state.run.SweepRunning, c.sweep) << c.portC;
  }
}

TEST_F(RemoteControlTest, ServoOnActsOnTheFallingEdgeAbortWhileHeld) {
  LaunchWithNothingHeld();
  testing::SetSimulatedPortC(0xFE);
  PollRemoteInputs(ctx);
  EXPECT_EQ(ctx.state.run.ServoRunning, 1);
  ctx.state.servo.DriveLevel = 0.3f;
  PollRemoteInputs(ctx);  // still held: no new Servo On
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.3f);

  UseSim({.portC = 0xFD});
  StartProgram(ctx);
  ServoOn(ctx);
  PollRemoteInputs(ctx);
  EXPECT_EQ(ctx.state.run.ServoRunning, 0);
  ctx.state.run.TestInProgress = 1;
  PollRemoteInputs(ctx);  // abort again on the next pass
  EXPECT_EQ(ctx.state.run.TestInProgress, 0);
}

// While the sweep-hold input is held, a Sweep Run from anywhere (key R, the RUN button or menu, the
// mailbox, the run input) leaves the sweep held: the hold wins, as its poll would, and no pass
// steps the frequency meanwhile. Released, the same Sweep Run runs the sweep.
TEST_F(RemoteControlTest, TheSweepHoldInputHeldWinsOverEverySweepRun) {
  constexpr int kHoldHeld = 0xFF & ~8;
  struct Entry {
    const char* name;
    std::function<void(int)> run;  // given port C's other inputs
  };
  const Entry entries[] = {
      {"key R", [&](int) { HandleKeyCommand(ctx, 'R'); }},
      {"button or menu", [&](int) { SweepRun(ctx); }},
      {"mailbox", [&](int) { WriteFile("QorControl.dat", "3\r\n"); PollRemoteControlFile(ctx); }},
      {"run input", [&](int others) {
         testing::SetSimulatedPortC(others & ~4);
         PollRemoteInputs(ctx);
         testing::SetSimulatedPortC(others);
       }},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    LaunchWithNothingHeld();
    ctx.Params(kSineHardwareRemote) = 2;
    ServoOn(ctx);
    ASSERT_EQ(ctx.state.run.ServoRunning, 1.0f);
    testing::SetSimulatedPortC(kHoldHeld);
    PollRemoteInputs(ctx);
    e.run(kHoldHeld);
    EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f) << "the sweep runs while its hold is held";
    EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
    testing::SetSimulatedPortC(0xFF);
    PollRemoteInputs(ctx);
    e.run(0xFF);
    EXPECT_EQ(ctx.state.run.SweepRunning, 1.0f) << "released, the Sweep Run did not run";
    AbortTest(ctx);
  }
}

// No box open: the command's hold alone keeps the starts, which run at the first poll after it.
TEST_F(RemoteControlTest, StartsWaitForACommandsHold) {
  LaunchWithNothingHeld();
  testing::SetSimulatedPortC(0xFA);
  {
    const LoopHold hold(ctx);
    PollRemoteInputs(ctx);
    EXPECT_EQ(ctx.state.run.ServoRunning, 0);
    EXPECT_EQ(ctx.state.run.SweepRunning, 0);
  }
  testing::SetSimulatedPortC(0xFF);
  PollRemoteInputs(ctx);
  EXPECT_EQ(ctx.state.run.ServoRunning, 1);
  EXPECT_EQ(ctx.state.run.SweepRunning, 1);
}

TEST_F(RemoteControlTest, FailedReadIsNoInputShownOnce) {
  UseSim({.portC = 0, .fail = "daqIORead:9"});
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  dialogs.messages.clear();
  PollRemoteInputs(ctx);
  PollRemoteInputs(ctx);
  EXPECT_EQ(ctx.state.run.ServoRunning, 0);  // an active-low 0 would have run all four
  EXPECT_EQ(ctx.state.run.TestInProgress, 0);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace qor8

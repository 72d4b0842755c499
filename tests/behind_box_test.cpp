// The three controllers against an open box, on the simulated card: a start from outside (a
// mailbox record, a remote input) waits for the box and then acts, an abort acts at once, and
// a start whose questions were open when an abort came does not go on afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "common/testing/recording_surface.h"
#include "random/engine/update_tick.h"
#include "shock/display/shock_screen.h"
#include "shock/engine/timer_ticks.h"
#include "sine/engine/control_loop.h"
#include "tests/card_log.h"
#include "random/engine/remote_control.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_test_support.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

enum class Program { kRandom, kShock, kSine };

// One controller, its start (the test, the equalization, the servo; without questions unless
// asked for) and its two polls.
class Controller {
 public:
  virtual ~Controller() = default;
  virtual void Start() = 0;
  // The start that asks for the report picture's name first.
  virtual void StartWithQuestions() = 0;
  virtual bool Started() const = 0;
  // The remote inputs, then the mailbox, as the program's timer polls them.
  virtual void Poll() = 0;
  virtual bool OnCard() const = 0;
  // The mailbox polled (Software Remote Control).
  virtual void PollMailbox() = 0;
  // The timer that polls the mailbox fires, as Qt fires it: also behind a box the program shows.
  virtual void PollTimer() = 0;
  // The program's timers fire `n` times each (those that are running), its clock moving on.
  virtual void RunOn(int n) = 0;

  ScriptedDialogs dialogs;
  FixedClock clock;
};

class RandomController : public Controller {
 public:
  RandomController() {
    ctx.Attach(static_cast<RandomDisplay&>(view));
    ctx.Attach(static_cast<RandomReport&>(view));
    StartProgram(ctx);
    forms.SetChecked("mnuTestAutoSave", false);
    forms.SetChecked("mnuTestAutoExport", false);
  }
  void Start() override { StartTest(ctx); }
  void StartWithQuestions() override {
    forms.SetChecked("mnuTestAutoSave", true);
    StartTest(ctx);
  }
  bool Started() const override { return ctx.state.run.Running == 1.0f; }
  void Poll() override {
    PollRemoteInputs(ctx);
    PollRemoteControlFile(ctx);
  }
  bool OnCard() const override { return ctx.state.run.DemoMode == 0.0f && ctx.board.CardsSetUp; }
  void PollMailbox() override { ctx.Params(30) = 1; }  // Software Remote Control
  void PollTimer() override { OnUpdateTimer(ctx); }
  void RunOn(int n) override {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1000);
      OnUpdateTimer(ctx);
    }
  }
  // Within the accelerometers' settling time: a start shows the settling notice first.
  void Settling() { forms.SetTimerEnabled("TimerStartup", true); }

 private:
  testing::RecordingRandomForms forms;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f}};
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
  testing::RecordingDisplayAndReport view;
};

class ShockController : public Controller {
 public:
  ShockController() {
    ctx.Attach(screen);
    StartProgram(ctx);
    forms.SetChecked("mnuTestAutoSave", false);
    forms.SetChecked("mnuTestAutoExport", false);
  }
  void Start() override { StartEqualization(ctx); }
  void StartWithQuestions() override {
    forms.SetChecked("mnuTestAutoSave", true);
    StartEqualization(ctx);
  }
  void AskExportName() { forms.SetChecked("mnuTestAutoExport", true); }
  bool Started() const override {
    for (const std::string_view item : kRunItems) {
      if (forms.Checked(item)) return true;
    }
    return false;
  }
  void Poll() override {
    PollRemoteInputs(ctx);
    PollRemoteControlFile(ctx);
  }
  bool OnCard() const override { return ctx.state.run.DemoMode == 0.0f; }
  void PollMailbox() override { ctx.Params(30) = 1; }
  void PollTimer() override { PollTick(ctx); }
  void RunOn(int n) override {
    for (int i = 0; i < n; ++i) {
      clock.Advance(5000);
      if (forms.TimerEnabled("tmrTimer1")) SettlingTick(ctx);
      if (forms.TimerEnabled("tmrTimer2")) RepetitionTick(ctx);
      PollTick(ctx);
    }
  }
  float RemoteLevel() const { return ctx.state.run.RemoteLevel; }
  // A full-level sequence of `level` g running, the system equalized at it.
  void RunSequenceAt(float level) {
    ctx.Params(2) = level;
    ctx.Params(5) = 2;    // Repetitive
    ctx.Params(7) = 100;  // pulses a sequence
    ApplyProfile(ctx);
    StartEqualization(ctx);
    RunOn(1);
    ASSERT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
    StartFullLevelTest(ctx);
    RunOn(2);
    ASSERT_TRUE(Started()) << (dialogs.messages.empty() ? "" : dialogs.messages.back().text);
  }

 private:
  testing::RecordingShockForms forms;
  testing::SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
  RecordingSurface plot;
  ShockScreen screen{ctx, plot};
};

class SineController : public Controller {
 public:
  explicit SineController(const std::string& mailbox) {
    ctx.Attach(static_cast<SineDisplay&>(view));
    StartProgram(ctx);
    ctx.MailboxPath = mailbox;
    view.SetChecked("mnuTestAutoSave", false);
    view.SetChecked("mnuTestAutoExport", false);
  }
  void Start() override { ServoOn(ctx); }
  void StartWithQuestions() override {
    view.SetChecked("mnuTestAutoSave", true);
    ServoOn(ctx);
  }
  bool Started() const override { return ctx.state.run.ServoRunning == 1.0f; }
  void Poll() override {
    PollRemoteInputs(ctx);
    PollRemoteControlFile(ctx);
  }
  bool OnCard() const override { return ctx.state.run.DemoMode == 0.0f; }
  void PollMailbox() override { ctx.Params(30) = 1; }
  // As the pass scheduler runs it.
  void PollTimer() override {
    if (PassHeld(ctx)) {
      PollStopsWhileHeld(ctx);
    } else {
      RunControlPass(ctx);
    }
  }
  void RunOn(int n) override {
    for (int i = 0; i < n; ++i) {
      clock.Advance(100);
      PollTimer();
    }
  }
  void AskExportName() { view.SetChecked("mnuTestAutoExport", true); }

 private:
  testing::RecordingSineView view;
  SineContext ctx{SinePorts{dialogs, view, clock}};
};

// Port C readings (active low) of the start and abort inputs, and the records, of each program.
struct Outside {
  int startInput, abortInput;
  const char *startRecord, *abortRecord, *abortThenStartRecord, *startThenAbortRecord;
};

Outside OutsideOf(Program program) {
  switch (program) {
    case Program::kRandom:
      return {0xFE, 0xFD, "1\r\n\"\"\r\n", "2\r\n\"\"\r\n", "2\r\n\"S\"\r\n", "1\r\n\"A\"\r\n"};
    case Program::kShock:
      return {0xFE, 0xFD, "1\r\n\"\"\r\n0\r\n", "2\r\n\"\"\r\n0\r\n", "2\r\n\"S\"\r\n0\r\n", "1\r\n\"A\"\r\n0\r\n"};
    case Program::kSine:
      return {0xFE, 0xFD, "1\r\n\"\"\r\n", "2\r\n\"\"\r\n", "2\r\n\"S\"\r\n", "1\r\n\"A\"\r\n"};
  }
  return {};
}

const char* NameOf(Program program) {
  return program == Program::kRandom ? "Random" : program == Program::kShock ? "Shock" : "Sine";
}

// What arrives from outside: a record, then port C readings polled one by one (the inputs are
// released after the last). Each reading and the record is polled once. The hold record and
// input are the sine controller's sweep hold.
enum class Arrival { kStartRecord, kAbortRecord, kAbortThenStartRecord, kStartThenAbortRecord, kStartPulse,
                     kStartPulseThenAbort, kAbortInput, kHoldRecord, kHoldInput, kNothing };

class OutsideCommandsTest : public testing::WorkFolder {
 protected:
  explicit OutsideCommandsTest(Program program) : outside_(OutsideOf(program)) {
    mailbox_ = Folder() + "/QorControl.dat";
    setenv("QOR8_MAILBOX", mailbox_.c_str(), 1);
    UseSim(testing::SimScenario{.cards = 1});
    switch (program) {
      case Program::kRandom: controller_ = std::make_unique<RandomController>(); break;
      case Program::kShock: controller_ = std::make_unique<ShockController>(); break;
      case Program::kSine: controller_ = std::make_unique<SineController>(mailbox_); break;
    }
  }
  ~OutsideCommandsTest() { unsetenv("QOR8_MAILBOX"); }

  Controller& program() { return *controller_; }

  void Arrive(Arrival arrival) {
    const auto record = [&](const char* text) {
      WriteFile("QorControl.dat", text);
      program().Poll();
    };
    const auto inputs = [&](std::vector<int> readings) {
      readings.push_back(0xFF);
      for (const int reading : readings) {
        testing::SetSimulatedPortC(reading);
        program().Poll();
      }
    };
    switch (arrival) {
      case Arrival::kStartRecord: return record(outside_.startRecord);
      case Arrival::kAbortRecord: return record(outside_.abortRecord);
      case Arrival::kAbortThenStartRecord: return record(outside_.abortThenStartRecord);
      case Arrival::kStartThenAbortRecord: return record(outside_.startThenAbortRecord);
      case Arrival::kStartPulse: return inputs({outside_.startInput});
      case Arrival::kStartPulseThenAbort: return inputs({outside_.startInput, outside_.abortInput});
      case Arrival::kAbortInput: return inputs({outside_.abortInput});
      case Arrival::kHoldRecord: return record("4\r\n\"\"\r\n");
      case Arrival::kHoldInput: return inputs({0xF7});
      case Arrival::kNothing: return;
    }
  }

 private:
  Outside outside_;
  std::string mailbox_;
  std::unique_ptr<Controller> controller_;
};

using testing::PrintTo;

struct BoxCase {
  Program program;
  const char* name;
  bool startedBefore;  // the program's start has acted when the box opens
  Arrival arrival;     // behind the box
  bool startedBehind;  // while the box is open
  bool startedAfter;   // at the first poll after it has closed
};

class BehindABoxTest : public OutsideCommandsTest, public ::testing::TestWithParam<BoxCase> {
 protected:
  BehindABoxTest() : OutsideCommandsTest(GetParam().program) {}
};

TEST_P(BehindABoxTest, StartsWaitForTheBoxAbortsActAtOnce) {
  const BoxCase& c = GetParam();
  ASSERT_TRUE(program().OnCard());
  if (c.startedBefore) program().Start();
  ASSERT_EQ(program().Started(), c.startedBefore);
  program().dialogs.holdBoxOpen = true;
  Arrive(c.arrival);
  EXPECT_EQ(program().Started(), c.startedBehind);
  program().dialogs.holdBoxOpen = false;
  program().Poll();
  EXPECT_EQ(program().Started(), c.startedAfter);
}

std::vector<BoxCase> BoxCases() {
  std::vector<BoxCase> cases;
  for (const Program p : {Program::kRandom, Program::kShock, Program::kSine}) {
    const BoxCase rows[] = {
        {p, "StartRecordWaits", false, Arrival::kStartRecord, false, true},
        {p, "AbortOfARecordActsItsStartWaits", true, Arrival::kAbortThenStartRecord, false, true},
        {p, "AbortAfterAStartInARecordWithdrawsIt", false, Arrival::kStartThenAbortRecord, false, false},
        {p, "AbortRecordActsAtOnce", true, Arrival::kAbortRecord, false, false},
        {p, "StartInputPulseIsKept", false, Arrival::kStartPulse, false, true},
        {p, "AbortInputWithdrawsAKeptStart", false, Arrival::kStartPulseThenAbort, false, false},
    };
    cases.insert(cases.end(), std::begin(rows), std::end(rows));
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, BehindABoxTest, ::testing::ValuesIn(BoxCases()),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                           return std::string(NameOf(info.param.program)) + info.param.name;
                         });

struct QuestionsCase {
  Program program;
  const char* name;
  Arrival arrival;    // while the start asks for the report picture's name
  bool startedAfter;  // once the name is given, and at the next poll
};

class WhileTheStartAsksTest : public OutsideCommandsTest, public ::testing::TestWithParam<QuestionsCase> {
 protected:
  WhileTheStartAsksTest() : OutsideCommandsTest(GetParam().program) {}
};

// A stop that came while the start asked is not undone by the start, a sweep hold is no stop,
// and a start that came is that same start: it neither asks again nor runs a second time.
TEST_P(WhileTheStartAsksTest, AStopStandsAStartIsTheOneUnderWay) {
  const QuestionsCase& c = GetParam();
  ASSERT_TRUE(program().OnCard());
  program().dialogs.QueueFileName(Folder() + "/picture.001");
  program().dialogs.onFileDialog = [&](const FileDialogRequest&) { Arrive(c.arrival); };
  program().StartWithQuestions();
  EXPECT_EQ(program().Started(), c.startedAfter);
  program().dialogs.onFileDialog = nullptr;
  program().Poll();
  EXPECT_EQ(program().Started(), c.startedAfter);
  EXPECT_EQ(program().dialogs.fileDialogs.size(), 1u);  // the run-state code it left is no command
}

std::vector<QuestionsCase> QuestionsCases() {
  std::vector<QuestionsCase> cases;
  for (const Program p : {Program::kRandom, Program::kShock, Program::kSine}) {
    const QuestionsCase rows[] = {
        {p, "NothingArrives", Arrival::kNothing, true},
        {p, "AbortRecordStands", Arrival::kAbortRecord, false},
        {p, "AbortInputStands", Arrival::kAbortInput, false},
        {p, "StartInputIsTheStartUnderWay", Arrival::kStartPulse, true},
    };
    cases.insert(cases.end(), std::begin(rows), std::end(rows));
  }
  cases.push_back({Program::kSine, "HoldRecordLeavesServoOnGoing", Arrival::kHoldRecord, true});
  cases.push_back({Program::kSine, "HoldInputLeavesServoOnGoing", Arrival::kHoldInput, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, WhileTheStartAsksTest, ::testing::ValuesIn(QuestionsCases()),
                         [](const ::testing::TestParamInfo<QuestionsCase>& info) {
                           return std::string(NameOf(info.param.program)) + info.param.name;
                         });

// A box shown from inside the program's own mailbox poll: a start's questions (the settling
// notice, the export name) or the system-limit warnings of a mailbox level during a sequence.
enum class PollBox { kSettlingNotice, kExportName, kLevelWarnings };

struct PollBoxCase {
  Program program;
  const char* name;
  PollBox box;
  const char* record;       // what the poll takes
  const char* abortRecord;  // written while the box stands
  const char* boxText = "";  // a box shown says this
};

class AbortBehindPollBoxTest : public OutsideCommandsTest, public ::testing::TestWithParam<PollBoxCase> {
 protected:
  AbortBehindPollBoxTest() : OutsideCommandsTest(GetParam().program) {}
};

// The timers go on firing behind the box; the abort they find withdraws what the box stood
// before (the start, the level), and nothing drives afterwards.
TEST_P(AbortBehindPollBoxTest, TheAbortWithdrawsWhatTheBoxStoodBefore) {
  const PollBoxCase& c = GetParam();
  Controller& p = program();
  ASSERT_TRUE(p.OnCard());
  if (c.box == PollBox::kSettlingNotice) static_cast<RandomController&>(p).Settling();
  if (c.box == PollBox::kExportName) {
    if (c.program == Program::kShock) static_cast<ShockController&>(p).AskExportName();
    if (c.program == Program::kSine) static_cast<SineController&>(p).AskExportName();
    p.dialogs.QueueFileName(Folder() + "/export.001");
  }
  if (c.box == PollBox::kLevelWarnings) static_cast<ShockController&>(p).RunSequenceAt(30);
  p.PollMailbox();
  std::size_t atAbort = 0;
  const auto abortBehindTheBox = [&] {
    if (atAbort != 0) return;
    WriteFile("QorControl.dat", c.abortRecord);
    p.PollTimer();
    atAbort = SimLog().size();
  };
  p.dialogs.onMessage = [&](const ShownMessageBox&) { abortBehindTheBox(); };
  p.dialogs.onFileDialog = [&](const FileDialogRequest&) { abortBehindTheBox(); };
  WriteFile("QorControl.dat", c.record);
  p.PollTimer();
  ASSERT_NE(atAbort, 0u) << "no box stood";
  const auto said = [&](const ShownMessageBox& box) { return box.text.find(c.boxText) != std::string::npos; };
  EXPECT_TRUE(std::any_of(p.dialogs.messages.begin(), p.dialogs.messages.end(), said)) << c.boxText;
  p.dialogs.onMessage = nullptr;
  p.dialogs.onFileDialog = nullptr;
  p.RunOn(5);
  EXPECT_FALSE(p.Started());
  const std::vector<std::string> log = SimLog();
  for (std::size_t i = atAbort; i < log.size(); ++i) {
    const auto f = testing::Fields(log[i]);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") {
      EXPECT_EQ(f[2], "0") << log[i];
      EXPECT_EQ(f[3], "0") << log[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, AbortBehindPollBoxTest,
    ::testing::Values(
        PollBoxCase{Program::kRandom, "RandomStartBehindTheSettlingNotice", PollBox::kSettlingNotice,
                    "1\r\n\"\"\r\n", "2\r\n\"\"\r\n", "settle"},
        PollBoxCase{Program::kRandom, "RandomStartBehindTheSettlingNoticeAbortKey", PollBox::kSettlingNotice,
                    "1\r\n\"\"\r\n", "0\r\n\"A\"\r\n", "settle"},
        PollBoxCase{Program::kSine, "SineServoOnBehindTheExportName", PollBox::kExportName, "1\r\n\"\"\r\n",
                    "2\r\n\"\"\r\n"},
        PollBoxCase{Program::kShock, "ShockEqualizeBehindTheExportName", PollBox::kExportName,
                    "1\r\n\"\"\r\n0\r\n", "2\r\n\"\"\r\n0\r\n"},
        PollBoxCase{Program::kShock, "ShockLevelBehindTheSystemLimitWarnings", PollBox::kLevelWarnings,
                    "16\r\n\"\"\r\n90\r\n", "2\r\n\"\"\r\n90\r\n", "System D Limit"}),
    [](const ::testing::TestParamInfo<PollBoxCase>& info) { return std::string(info.param.name); });

class ShockLevelBehindWarningsTest : public OutsideCommandsTest, public ::testing::Test {
 protected:
  ShockLevelBehindWarningsTest() : OutsideCommandsTest(Program::kShock) {}
};

// A level written while the warnings of the one before stand is not overwritten by the poll
// that showed them: the next poll takes it.
TEST_F(ShockLevelBehindWarningsTest, ALevelWrittenBehindTheWarningsIsTakenByTheNextPoll) {
  auto& shock = static_cast<ShockController&>(program());
  ASSERT_TRUE(shock.OnCard());
  shock.RunSequenceAt(30);
  shock.PollMailbox();
  bool written = false;
  shock.dialogs.onMessage = [&](const ShownMessageBox&) {
    if (written) return;
    written = true;
    WriteFile("QorControl.dat", "16\r\n\"\"\r\n20\r\n");
    shock.PollTimer();
  };
  WriteFile("QorControl.dat", "16\r\n\"\"\r\n90\r\n");
  shock.PollTimer();
  shock.dialogs.onMessage = nullptr;
  ASSERT_TRUE(written) << "no warning stood";
  EXPECT_EQ(ReadFile("QorControl.dat"), "16\r\n\"\"\r\n20\r\n");
  shock.PollTimer();
  EXPECT_EQ(shock.RemoteLevel(), 20.0f);
  EXPECT_EQ(ReadFile("QorControl.dat"), "16\r\n\"\"\r\n20\r\n");
}

}  // namespace
}  // namespace qor8

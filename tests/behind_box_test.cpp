// The three controllers against an open box, on the simulated card: a start from outside (a
// mailbox record, a remote input) waits for the box and then acts, an abort acts at once, and
// a start whose questions were open when an abort came does not go on afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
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

 private:
  testing::RecordingRandomForms forms;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f}};
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
  testing::RecordingDisplayAndReport view;
};

class ShockController : public Controller {
 public:
  ShockController() {
    ctx.Attach(display);
    StartProgram(ctx);
    forms.SetChecked("mnuTestAutoSave", false);
    forms.SetChecked("mnuTestAutoExport", false);
  }
  void Start() override { StartEqualization(ctx); }
  void StartWithQuestions() override {
    forms.SetChecked("mnuTestAutoSave", true);
    StartEqualization(ctx);
  }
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

 private:
  testing::RecordingShockForms forms;
  testing::SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
  testing::RecordingShockDisplay display{ctx};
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
  // Name prompts shown: a second one when the start's run-state code is left in a mailbox that
  // exists, since the next poll carries that code out once more.
  std::size_t asked = 1;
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
  EXPECT_EQ(program().dialogs.fileDialogs.size(), c.asked);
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
  cases.push_back({Program::kSine, "HoldRecordLeavesServoOnGoing", Arrival::kHoldRecord, true, 2});
  cases.push_back({Program::kSine, "HoldInputLeavesServoOnGoing", Arrival::kHoldInput, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, WhileTheStartAsksTest, ::testing::ValuesIn(QuestionsCases()),
                         [](const ::testing::TestParamInfo<QuestionsCase>& info) {
                           return std::string(NameOf(info.param.program)) + info.param.name;
                         });

}  // namespace
}  // namespace qor8

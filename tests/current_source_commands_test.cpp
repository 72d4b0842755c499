// Inputs > Current Sources while a test runs, in the three controllers on the simulated card,
// whose accelerometers need their current source: whichever channel is switched, the test is
// aborted with the drive at 0 on the card before the current-source register changes, the
// shaker stays undriven, and the screen shows the test stopped.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/case_names.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/qt_clock.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "tests/shock_program_fixture.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

// The accelerometers draw on their current source; channel 1 controls.
constexpr testing::SimScenario kPoweredInputs{.cards = 1, .icp = true};
constexpr const char* kChannelOne = "mnuInputsCurrent(0)";

// One current-source item clicked while the test runs.
struct SwitchCase {
  const char* name;
  const char* item;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

const auto kSwitches = ::testing::Values(SwitchCase{"ControlChannelOff", kChannelOne},
                                         SwitchCase{"OtherChannelOn", "mnuInputsCurrent(1)"});

// What card 0's log says of the first current-source write from line `from` on: the drive
// register (both words) as it stood then, and every drive latched after it.
struct SwitchOnCard {
  bool switched = false;
  int driveAtSwitch = -1;  // -1: no drive latched before it
  std::vector<int> driveAfter;
};

SwitchOnCard ReadSwitch(const std::vector<std::string>& log, std::size_t from) {
  SwitchOnCard s;
  int drive = -1;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto f = testing::Fields(log[i]);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") {
      drive = std::stoi(f[2]) + std::stoi(f[3]);
      if (s.switched) s.driveAfter.push_back(drive);
    } else if (i >= from && !s.switched && f.size() == 3 && f[0] == "REG8" && f[1] == "0") {
      s.switched = true;
      s.driveAtSwitch = drive;
    }
  }
  return s;
}

void ExpectAbortedBeforeTheSwitch(const SwitchOnCard& s) {
  ASSERT_TRUE(s.switched) << "the current source was not written";
  EXPECT_EQ(s.driveAtSwitch, 0) << "the source switched under a driven shaker";
  const auto driven = std::count_if(s.driveAfter.begin(), s.driveAfter.end(), [](int drive) { return drive != 0; });
  EXPECT_EQ(driven, 0) << "driven on after the switch, up to "
                       << *std::max_element(s.driveAfter.begin(), s.driveAfter.end());
}

// ---- Qor8Tam -------------------------------------------------------------------------------

class RandomCurrentSourceTest : public ::testing::TestWithParam<SwitchCase>, public testing::WorkFolder {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "current_source_commands_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives as long as the test program
    }
  }
  RandomCurrentSourceTest() { setenv("QOR8_MAILBOX", (Folder() + "/QorControl.dat").c_str(), 1); }
  ~RandomCurrentSourceTest() override {
    program_.reset();
    unsetenv("QOR8_MAILBOX");
  }

  void Launch() {
    dialogs.QueueAnswer(Answer::Cancel);  // no default profile
    program_ = std::make_unique<RandomProgram>(dialogs, clock, &chance_);
    program_->RunStartUp();
    Window().UpdateTimer().stop();  // the ticks are driven by hand
  }
  FrmTam& Window() { return program_->Window(); }
  RandomContext& Ctx() { return program_->Context(); }
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
  // The settling time has passed.
  void Settle() { Window().StartupTimer().stop(); }
  void Tick() {
    clock.Advance(static_cast<std::uint32_t>(Window().UpdateTimer().interval()));
    Window().UpdateTick();
  }

  ScriptedDialogs dialogs;
  FixedClock clock;

 private:
  StdRandom chance_{5};
  std::unique_ptr<RandomProgram> program_;
};

TEST_P(RandomCurrentSourceTest, ASwitchAbortsTheRunningTestWithTheDriveAt0First) {
  UseSim(kPoweredInputs);
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  Ctx().Params(kParamTestDuration) = 600;
  Click(kChannelOne);
  Settle();
  Click("mnuRunStart");
  ASSERT_EQ(Ctx().state.run.Running, 1.0f);
  for (int tick = 0; tick < 60; ++tick) Tick();
  ASSERT_GT(testing::LastDriveWord(SimLog()), 0) << "the shaker was never driven";

  const std::size_t from = SimLog().size();
  Click(GetParam().item);
  for (int tick = 0; tick < 20; ++tick) Tick();
  ExpectAbortedBeforeTheSwitch(ReadSwitch(SimLog(), from));
  const Forms& screen = Ctx().forms;
  EXPECT_TRUE(screen.Checked("mnuRunStop"));
  EXPECT_FALSE(screen.Checked("mnuRunStart"));
  EXPECT_FALSE(screen.Visible("imgSine"));
}

INSTANTIATE_TEST_SUITE_P(Items, RandomCurrentSourceTest, kSwitches, testing::CaseName());

// ---- Qor8Mok -------------------------------------------------------------------------------

class ShockCurrentSourceTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
};

TEST_P(ShockCurrentSourceTest, ASwitchAbortsTheSequenceWithTheDriveAt0First) {
  UseSimCard(kPoweredInputs);
  WriteDefaultProfile({.pulses = 40});
  Launch();
  Click(kChannelOne);
  EqualizeThroughMailbox();
  PostAndPoll(3);
  for (int pulse = 0; pulse < 3; ++pulse) Repeat();
  ASSERT_EQ(Ctx().state.run.ShockCount, 3) << "the sequence did not run";

  const std::size_t from = SimLog().size();
  const int triggers = Triggers();
  Click(GetParam().item);
  for (int pulse = 0; pulse < 3; ++pulse) Repeat();
  ExpectAbortedBeforeTheSwitch(ReadSwitch(SimLog(), from));
  EXPECT_EQ(Triggers(), triggers) << "a pulse fired after the switch";
  EXPECT_FALSE(Running());
  EXPECT_FALSE(Window().Visible("imgSine"));
}

INSTANTIATE_TEST_SUITE_P(Items, ShockCurrentSourceTest, kSwitches, testing::CaseName());

// ---- Qor8Jov -------------------------------------------------------------------------------

class SineCurrentSourceTest : public testing::SineProgramTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SineCurrentSourceTest, ASwitchAbortsTheSweepWithTheDriveAt0First) {
  UseSim(kPoweredInputs);
  WriteDefaultProfile([](SineContext&) {});
  Launch();
  Trigger(kChannelOne);
  Trigger("mnuRunServoOn");
  Trigger("mnuRunRun");
  for (int pass = 0; pass < 80; ++pass) Pass();
  ASSERT_GT(LastAmplitudeWord(), 0) << "the shaker was never driven";

  const std::size_t from = SimLog().size();
  Trigger(GetParam().item);
  for (int pass = 0; pass < 20; ++pass) Pass();
  ExpectAbortedBeforeTheSwitch(ReadSwitch(SimLog(), from));
  EXPECT_TRUE(Frm().Checked("mnuRunServoOff"));
  EXPECT_TRUE(Frm().Checked("mnuRunHold"));
  EXPECT_FALSE(Frm().Visible("imgSine"));
  EXPECT_EQ(Ctx().state.run.TestInProgress, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Items, SineCurrentSourceTest, kSwitches, testing::CaseName());

}  // namespace
}  // namespace qor8

// The three controllers as they run, their own timers firing, on the simulated card: a box that
// holds what measures the drive (a box shown inside a sine pass or a random tick, any box while a
// shock sequence waits between pulses) never stands with a drive word on the card that drives.
// A box inside the loop comes with the drive at 0; behind a box the sequence cannot fire its next
// pulse into, the last pulse's word goes to 0.

#include <gtest/gtest.h>

#include <QAction>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "common/testing/case_names.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/sine_program.h"
#include "tests/running_program.h"

namespace qor8::testing {
namespace {

using qor8::testing::PrintTo;  // cases print as their names

// One controller on the simulated card, driving card 0 when the box under test comes.
class BoxRig {
 public:
  virtual ~BoxRig() = default;
  // Launches the program and drives card 0 (a word above 0 latched), then brings the box: from
  // inside the loop or from a command, as the row says.
  virtual void DriveThenBringBox() = 0;

  StandingDialogs* boxes = nullptr;
  // The larger half of card 0's drive register (the sine amplitude is the second).
  std::function<int()> driveNow;
};

template <class Program>
class RigOn : public BoxRig, public RunningProgram<Program> {
 public:
  RigOn() {
    boxes = &this->dialogs;
    driveNow = [this] { return LastDriveRegister(this->SimLog()); };
    this->dialogs.driveWordNow = driveNow;
    this->UseSim({.cards = 1});
  }

 protected:
  ParamsArray& Settings() { return this->Get().Context().Params; }
  void Menu(const char* item) { this->Get().Window().template findChild<QAction*>(item)->trigger(); }
  void RunUntilDriven() { ASSERT_TRUE(RunUntil([&] { return driveNow() > 0; })) << "nothing was driven"; }
};

// Qor8Jov with its servo on; a step of a pass then fails with no card involved. Every input the
// operator has is held where the pass's arithmetic stays in range (the calibration loader and
// prompt hold a factor to 0.75-1.25), so channel 2's factor in force is set to the largest a
// Single holds: its response overflows, and the status panel of that channel (shown by T)
// cannot write its level ("Overflow"). The system limits are set high enough that the capped
// velocity and displacement of that level do not abort first.
class SinePassFailure : public RigOn<SineProgram> {
 public:
  void DriveThenBringBox() override {
    Launch();
    Menu("mnuRunServoOn");
    RunUntilDriven();
    Settings()(kSineMaxVelocity) = 1000;
    Settings()(kSineMaxDisplacement) = 10000;
    SineContext& ctx = Get().Context();
    ctx.state.servo.DisplayChannel = 2;
    ctx.state.profile.CalibrationFactors(2) = std::numeric_limits<float>::max();
  }
};

// Qor8Tam running a test with the mailbox polled; the profile then holds a breakpoint no test can
// use, and a START from the mailbox is refused inside the tick.
class RandomStartRefusedFromOutside : public RigOn<RandomProgram> {
 public:
  void DriveThenBringBox() override {
    Launch();
    Settings()(kParamTestDuration) = 600;
    Settings()(kParamSoftwareRemote) = 1;
    Menu("mnuRunStart");
    RunUntilDriven();
    Get().Context().state.profile.BreakpointFreq(30) = 2.0e5f;
    PostMailbox({"1", "\"\""});
  }
};

// Qor8Mok in a full-level sequence of repetitive pulses, the last pulse's word latched between
// them; the operator then opens a menu's input box (Max. Drive Level).
class ShockMenuBoxInASequence : public RigOn<ShockProgram> {
 public:
  void DriveThenBringBox() override {
    Launch();
    Settings()(5) = 2;     // Repetitive
    Settings()(6) = 0.5f;  // seconds a pulse
    Settings()(7) = 1000;  // pulses a sequence
    Menu("mnuRunEqual");
    ASSERT_TRUE(RunUntil([&] { return Get().Context().state.run.EqualizedFlag == 1.0f; }));
    Menu("mnuRunStart");
    RunUntilDriven();
    Menu("mnuTestDrive");
  }
};

// When the drive must be 0: as the box appears (a box inside the loop), or while it stands (a
// box of a command, behind which the loop takes the drive off).
enum class Zero { kAsTheBoxAppears, kBehindTheBox };

struct BoxCase {
  const char* name;
  std::unique_ptr<BoxRig> (*make)();
  const char* boxSays;  // part of the text of the box under test
  Zero zero;
};

class RunningBoxesTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(RunningBoxesTest, NoDriveWordStandsBehindABoxNothingMeasures) {
  const BoxCase& c = GetParam();
  const std::unique_ptr<BoxRig> rig = c.make();
  bool shown = false;
  int driveAsShown = -1;
  rig->boxes->onShown = [&](const std::string& text) -> std::function<bool()> {
    if (shown || text.find(c.boxSays) == std::string::npos) return nullptr;
    shown = true;
    driveAsShown = rig->driveNow();
    if (c.zero == Zero::kAsTheBoxAppears) return nullptr;
    return [&] { return rig->driveNow() == 0; };
  };
  rig->DriveThenBringBox();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunUntil([&] { return shown && !rig->boxes->BoxOpen(); })) << "no box said \"" << c.boxSays << "\"";
  if (c.zero == Zero::kAsTheBoxAppears) {
    EXPECT_EQ(driveAsShown, 0) << "the box came with the drive on";
  } else {
    EXPECT_GT(driveAsShown, 0) << "the box did not come with a pulse's word latched";
    EXPECT_TRUE(rig->boxes->stoodTheirTime.empty()) << "the drive stood behind the box";
  }
}

template <class Rig>
std::unique_ptr<BoxRig> New() {
  return std::make_unique<Rig>();
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, RunningBoxesTest,
    ::testing::Values(
        BoxCase{"SinePassStepFailsOffTheCard", New<SinePassFailure>, "Overflow", Zero::kAsTheBoxAppears},
        BoxCase{"RandomStartFromOutsideRefused", New<RandomStartRefusedFromOutside>, kProfileUnfitText,
                Zero::kAsTheBoxAppears},
        BoxCase{"ShockMenuBoxBetweenPulses", New<ShockMenuBoxInASequence>, "Maximum Drive Level",
                Zero::kBehindTheBox}),
    CaseName());

}  // namespace
}  // namespace qor8::testing

// The controllers at the slowest pace their settings take, their own timers firing, on the
// simulated card: every stop and pause takes the drive to 0 on the card when it is taken, by
// every way it comes (button, menu, key, mailbox command or key, remote input), not at the next
// tick, pass or pulse, which is a minute away.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <memory>
#include <string>

#include "common/testing/case_names.h"
#include "common/ui/main_window.h"
#include "random/engine/random_settings.h"
#include "random/engine/update_tick.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

using qor8::testing::PrintTo;

// How long a stop may take to show on the card: the stop acts when it is taken (a remote one at
// the stop poll, four times a second), so this only leaves room for a busy machine; the routine
// that would take the drive off by itself is further away than twice this.
constexpr int kStopTakenWithinMs = 8000;

// Port C's pause input held (bit 3, active low): Qor8Tam's pause.
constexpr int kPauseInputHeld = 0xF7;

// Reaches the drive on the card with the program at its slowest pace.
using DriveAtTheSlowestPace = void (*)(OutsideCommandsRig&);

template <class Rig>
auto& WindowOf(OutsideCommandsRig& rig) {
  return static_cast<Rig&>(rig).Get().Window();
}

void Trigger(QObject& window, const char* action) {
  QAction* item = window.findChild<QAction*>(action);
  ASSERT_NE(item, nullptr) << action;
  item->trigger();
}

void AwaitDrive(OutsideCommandsRig& rig) {
  ASSERT_TRUE(RunUntil([&] { return !rig.Drive().empty() && rig.Drive().back() > 0; })) << "no drive on the card";
}

// Qor8Tam: the test started and driving at the profile's rate, then the Update Rate set through its
// prompt to the least it takes at the profile's frequency range: the ticks come the longest pass
// apart (a stop taken at the next tick would also come within kStopTakenWithinMs here; the stops
// between the ticks are told from those at a tick by RunningSlowTicksTest).
void DriveRandom(OutsideCommandsRig& rig) {
  auto& window = WindowOf<RandomRig>(rig);
  Trigger(window, "mnuRunStart");
  AwaitDrive(rig);
  const float range = static_cast<RandomRig&>(rig).Get().Context().Params(kParamFrequencyRange);
  rig.Dialogs().QueueInput(std::to_string(LeastUpdateRate(range)));
  Trigger(window, "mnuSystemUpdate");
  ASSERT_EQ(window.UpdateTimer().interval(), kLongestPassMs) << "the prompt did not slow the ticks";
}

// Qor8Jov, its passes 25 s apart (the profile's pass rate): the servo on and its first drive sent.
void DriveSine(OutsideCommandsRig& rig) {
  Trigger(WindowOf<SineRig>(rig), "mnuRunServoOn");
  AwaitDrive(rig);
}

// Qor8Mok, its pulses a minute apart: equalized, then the full-level sequence's first pulse fired;
// its drive word stands until the next.
void DriveShock(OutsideCommandsRig& rig) {
  const ShockRunState& run = static_cast<ShockRig&>(rig).Get().Context().state.run;
  rig.PostMailbox({"1", "\"\""});
  ASSERT_TRUE(RunUntil([&] { return run.EqualizedFlag == 1.0f; })) << "not equalized";
  rig.PostMailbox({"3", "\"\""});
  AwaitDrive(rig);
}

struct PacedProgram {
  ControllerUnderTest controller;
  std::function<void(ParamsArray&)> slowest;  // the pace the profile sets
  DriveAtTheSlowestPace drive;
};

const PacedProgram kRandom{kRandomController, nullptr, DriveRandom};
const PacedProgram kSine{kSineController, [](ParamsArray& p) { p(66) = 0.04f; }, DriveSine};
const PacedProgram kShock{kShockController,
                          [](ParamsArray& p) {
                            p(5) = 2;     // Repetitive
                            p(6) = 60;    // s between pulses
                            p(7) = 1000;  // pulses a sequence
                          },
                          DriveShock};

enum class Way { kButton, kMenu, kKey, kMailboxCommand, kMailboxKey, kInput };

struct PacedStop {
  const char* name;
  const PacedProgram* program;
  Way way;
  const char* what;  // the button, the menu item, the key, the mailbox's command or key
  int inputs = kNoInputHeld;  // port C held
};

class RunningPaceTest : public ::testing::TestWithParam<PacedStop> {
 protected:
  void Give(const PacedStop& stop, QWidget& window) {
    switch (stop.way) {
      case Way::kButton: {
        QAbstractButton* button = window.findChild<QAbstractButton*>(stop.what);
        ASSERT_NE(button, nullptr) << stop.what;
        button->click();
        break;
      }
      case Way::kMenu: Trigger(window, stop.what); break;
      case Way::kKey: {
        // Typed into the window, which hands it on as the key preview takes it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(stop.what));
        QApplication::sendEvent(KeyReceiver(window), &press);
        break;
      }
      case Way::kMailboxCommand: rig->PostMailbox({stop.what, "\"\""}); break;
      case Way::kMailboxKey: rig->PostMailbox({"0", std::string("\"") + stop.what + "\""}); break;
      case Way::kInput: SetSimulatedPortC(stop.inputs); break;
    }
  }
  void TearDown() override { SetSimulatedPortC(kNoInputHeld); }

  std::unique_ptr<OutsideCommandsRig> rig;
};

QWidget& MainWindow(OutsideCommandsRig& rig, const PacedProgram& program) {
  if (&program == &kRandom) return WindowOf<RandomRig>(rig);
  if (&program == &kSine) return WindowOf<SineRig>(rig);
  return WindowOf<ShockRig>(rig);
}

TEST_P(RunningPaceTest, TakesTheDriveTo0WhenItIsTaken) {
  const PacedStop& stop = GetParam();
  rig = stop.program->controller.make();
  rig->UseCard();
  rig->WriteDefaultProfile({.askExportName = false, .settings = stop.program->slowest});
  rig->Launch();
  stop.program->drive(*rig);
  if (HasFatalFailure()) return;
  Give(stop, MainWindow(*rig, *stop.program));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(RunUntil([&] { return rig->Drive().back() == 0; }, kStopTakenWithinMs))
      << "the drive stood on the card after the stop, at " << rig->Drive().back();
}

const PacedStop kPacedStops[] = {
    {"RandomStopButton", &kRandom, Way::kButton, "cmdStop"},
    {"RandomStopMenu", &kRandom, Way::kMenu, "mnuRunStop"},
    {"RandomPauseMenu", &kRandom, Way::kMenu, "mnuRunPause"},
    {"RandomStopKey", &kRandom, Way::kKey, "O"},
    {"RandomPauseKey", &kRandom, Way::kKey, "P"},
    {"RandomMailboxPause", &kRandom, Way::kMailboxCommand, "4"},
    {"RandomMailboxStopKey", &kRandom, Way::kMailboxKey, "O"},
    {"RandomMailboxPauseKey", &kRandom, Way::kMailboxKey, "P"},
    {"RandomPauseInput", &kRandom, Way::kInput, "", kPauseInputHeld},
    {"RandomAbortKey", &kRandom, Way::kKey, "A"},
    {"SineServoOffButton", &kSine, Way::kButton, "cmdServoOff"},
    {"SineServoOffMenu", &kSine, Way::kMenu, "mnuRunServoOff"},
    {"SineServoOffKey", &kSine, Way::kKey, "O"},
    {"SineAbortMenu", &kSine, Way::kMenu, "mnuRunAbort"},
    {"SineMailboxAbort", &kSine, Way::kMailboxCommand, "2"},
    {"SineMailboxServoOffKey", &kSine, Way::kMailboxKey, "O"},
    {"SineAbortInput", &kSine, Way::kInput, "", kAbortInputHeld},
    {"ShockAbortMenu", &kShock, Way::kMenu, "mnuRunAbort"},
    {"ShockAbortKey", &kShock, Way::kKey, "A"},
    {"ShockMailboxAbort", &kShock, Way::kMailboxCommand, "2"},
    {"ShockMailboxAbortKey", &kShock, Way::kMailboxKey, "A"},
    {"ShockAbortInput", &kShock, Way::kInput, "", kAbortInputHeld},
};

INSTANTIATE_TEST_SUITE_P(SlowestPace, RunningPaceTest, ::testing::ValuesIn(kPacedStops), CaseName());

}  // namespace
}  // namespace qor8::testing

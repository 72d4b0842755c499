#pragma once
// Qor8Mok as main() assembles it, in a fresh folder of the running test's own, on scripted boxes
// that watch the card and a fixed clock. The test drives the window's ticks as its timers
// would, posts mailbox records and presses remote inputs; the card's log shows the drive.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/fixed_clock.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "tests/card_log.h"
#include "tests/controller_folder.h"
#include "tests/watching_dialogs.h"

namespace qor8::testing {

inline constexpr int kFullDriveWord = 4000;  // the attenuator word at the highest drive level

// What "QorFileC.000" holds besides the defaults: the mailbox polled, the report picture and
// the export written at the end of a sequence, `pulses` full-level pulses a sequence.
struct ShockProfileChoices {
  int pulses = 3;
  bool remoteInputs = false;  // P(23) = 1: port C polled
  int channels = 1;           // P(120): 0 four, 1 eight, 2 sixteen input channels
  float pretestDb = 6;        // P(16)
};

class ShockProgramTest : public ::testing::Test, public ControllerFolder {
 protected:
  ShockProgramTest() {
    unsetenv("DAQX_SIM_GAIN_STEP");
    dialogs.onMessage = [this](const std::string& text, const std::string&) {
      shown.push_back({text, LastDriveWord()});
    };
  }
  ~ShockProgramTest() override {
    program_.reset();
    unsetenv("DAQX_SIM_GAIN_STEP");
  }

  // The simulated card, with the rig's gain stepped as `gainStep` ("seconds:factor") says.
  void UseSimCard(const SimScenario& scenario = {.cards = 1}, const std::string& gainStep = {}) {
    if (!gainStep.empty()) setenv("DAQX_SIM_GAIN_STEP", gainStep.c_str(), 1);
    UseSim(scenario);
  }

  // "QorFileC.000" as File > Save Profile writes it; with `waveshape`, after that file was read
  // through Custom Shape.
  void WriteDefaultProfile(const ShockProfileChoices& choices = {}, const std::string& waveshape = {}) {
    ScriptedDialogs boxes;
    FixedClock fixed;
    boxes.QueueAnswer(Answer::Cancel);  // no default profile yet
    ShockProgram first(boxes, fixed);
    first.RunStartUp();
    if (!waveshape.empty()) {
      boxes.QueueFileName(waveshape);
      first.Window().findChild<QAction*>("mnuShockShapeCustom")->trigger();
      ASSERT_EQ(first.Context().Params(1), 9.0f) << "the waveshape was not read";
    }
    ParamsArray& p = first.Context().Params;
    p(5) = 2;  // Repetitive
    p(6) = 0.5f;
    p(7) = static_cast<float>(choices.pulses);
    p(23) = choices.remoteInputs ? 1.0f : 0.0f;
    p(16) = choices.pretestDb;
    p(120) = static_cast<float>(choices.channels);
    p(30) = 1;  // mailbox
    p(34) = 1;  // Auto Save Report
    p(60) = 1;  // Auto Export Data
    boxes.QueueFileName("QorFileC.000");
    first.Window().findChild<QAction*>("mnuFileSaveProfile")->trigger();
    ASSERT_FALSE(ReadFile("QorFileC.000").empty());
  }

  // The program as main() builds it; its timers are driven by hand.
  void Launch() {
    program_ = std::make_unique<ShockProgram>(dialogs, clock);
    program_->RunStartUp();
    for (QTimer* t : {&Window().Timer1(), &Window().Timer2(), &Window().Timer3()}) t->stop();
  }
  FrmMok& Window() { return program_->Window(); }
  ShockContext& Ctx() { return program_->Context(); }
  ShockScreen& Screen() { return program_->Screen(); }

  // The mailbox as another program writes it: a command and a key text.
  void Post(int command, const std::string& key = {}) const {
    std::ofstream(mailbox_, std::ios::binary) << command << "\r\n\"" << key << "\"\r\n0\r\n";
  }
  void Poll() { Window().PollTick(); }
  // A mailbox record taken by the next poll.
  void PostAndPoll(int command) {
    Post(command);
    Poll();
  }
  // The repetition timer's tick after its interval.
  void Repeat() {
    clock.Advance(static_cast<std::uint32_t>(Window().Timer2().interval()));
    Window().RepetitionTick();
  }
  // Equalized through the mailbox, the two names given: the settling delay's end runs it.
  void EqualizeThroughMailbox() {
    dialogs.QueueFileName("QorTestC.001");
    dialogs.QueueFileName("QorDataC.001");
    PostAndPoll(1);
    ASSERT_TRUE(Window().Checked("mnuRunEqual"));
    clock.Advance(static_cast<std::uint32_t>(Window().Timer1().interval()));
    Window().SettlingTick();
    ASSERT_EQ(Ctx().state.run.EqualizedFlag, 1.0f) << Window().Caption("lblStatus");
  }

  std::vector<int> DriveWords() const { return testing::DriveWords(SimLog()); }
  int LastDriveWord() const { return testing::LastDriveWord(SimLog()); }
  // A menu item of the window chosen.
  void Pick(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
  // One repetition tick that fires a pulse; its drive word.
  int Pulse() {
    const int before = Triggers();
    Repeat();
    EXPECT_EQ(Triggers(), before + 1) << "no pulse fired";
    return LastDriveWord();
  }
  // Pulses fired so far: the output triggers on card 0.
  int Triggers() const {
    const auto log = SimLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("daqDacWaveSoftTrig 0 ", 0) == 0;
    }));
  }
  // A phase marked, or a settling delay still to end in its equalization.
  bool Running() {
    for (const auto item : kRunItems) {
      if (Window().Checked(item)) return true;
    }
    return Window().Timer1().isActive();
  }

  WatchingDialogs dialogs;
  FixedClock clock;
  using Shown = BoxAtDriveWord;  // each message box shown
  std::vector<Shown> shown;

 private:
  std::unique_ptr<ShockProgram> program_;
};

}  // namespace qor8::testing

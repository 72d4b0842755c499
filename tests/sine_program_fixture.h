#pragma once
// Qor8Jov as main() assembles it, with scripted boxes and a settable clock, in a fresh folder
// of the test's own: on the simulated card or in demo mode. Passes run as the pass scheduler
// runs them, in virtual time; the card's log shows what the program sent to the oscillator and
// the attenuator.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/record_parser.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/main_window.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/pass_scheduler.h"
#include "sine/ui/sine_program.h"
#include "tests/controller_folder.h"

namespace qor8::testing {

class SineProgramTest : public ::testing::Test, public ControllerFolder {
 protected:
  SineProgramTest() {
    clock.SetSecondsSinceMidnight(10 * 3600.0);
  }
  ~SineProgramTest() override { program_.reset(); }

  // "QorFileS.000" as File > Save Profile writes it from the defaults changed by `edit`.
  void WriteDefaultProfile(const std::function<void(SineContext&)>& edit) {
    ScriptedDialogs boxes;
    boxes.QueueAnswer(Answer::Cancel);  // no default profile yet
    SineProgram first(boxes, clock);
    first.RunStartUp();
    edit(first.Context());
    boxes.QueueFileName("QorFileS.000");
    first.Window().findChild<QAction*>("mnuFileSaveProfile")->trigger();
  }

  void Launch() {
    program_ = std::make_unique<SineProgram>(dialogs, clock);
    program_->RunStartUp();
  }
  SineContext& Ctx() { return program_->Context(); }
  FrmJov& Frm() { return program_->Window(); }

  // One timeout of the pass scheduler, then the wait it armed.
  void Pass() {
    program_->Scheduler().OnTimeout();
    clock.Advance(static_cast<std::uint32_t>(std::max(1, program_->Scheduler().Timer().interval())));
  }
  void Trigger(const char* action) { Frm().findChild<QAction*>(action)->trigger(); }
  // A key typed in the window, handed to its focus widget or to the window itself.
  void Key(char key) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(key)));
    QApplication::sendEvent(KeyReceiver(Frm()), &press);
  }
  void PostMailbox(const std::string& record) { WriteFile("QorControl.dat", record + "\r\n"); }
  ParsedRecords Mailbox() const { return ParseRecords(ReadFile("QorControl.dat")); }

  // The values of the card's register lines starting with `prefix` ("REG16 0 ", "REG24 0 0 ").
  std::vector<int> RegisterWords(const std::string& prefix) const {
    std::vector<int> words;
    for (const std::string& line : SimLog()) {
      if (line.rfind(prefix, 0) == 0) words.push_back(std::stoi(line.substr(prefix.size())));
    }
    return words;
  }
  std::vector<int> AmplitudeWords() const { return RegisterWords("REG24 0 0 "); }
  int LastAmplitudeWord() const {
    const std::vector<int> words = AmplitudeWords();
    return words.empty() ? 0 : words.back();
  }

  std::unique_ptr<SineProgram> program_;
  ScriptedDialogs dialogs;
  FixedClock clock;
};

}  // namespace qor8::testing

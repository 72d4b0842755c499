#pragma once
// A controller as it runs: built in-process as main() builds it, on the system clock, with its
// own timers running as they run in the program. Each box it shows stands, the event loop and so
// every timer firing behind it as behind a real modal box, until the test lets it close. The
// simulated card's log says what the drive did.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/scripted_dialogs.h"
#include "common/ui/qt_clock.h"
#include "common/ui/qt_dialogs.h"
#include "tests/card_log.h"
#include "tests/controller_folder.h"

namespace qor8::testing {

// The longest a test waits for what the program is to do; it is never reached by a program that
// works, however busy the machine, and only bounds a test that fails.
inline constexpr int kLongestWaitMs = 60000;

// Runs the event loop (timers fire) until `done` holds; false when kLongestWaitMs (or `ms`) ran out.
inline bool RunUntil(const std::function<bool()>& done, int ms = kLongestWaitMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for `ms` of wall time: only to show that something does NOT happen, after
// the program was seen to be at the point where it would.
inline void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Scripted answers, given only once the box has stood: while it stands, a nested event loop
// runs, as a modal box's does, so the program's timers fire behind it.
class StandingDialogs : public ScriptedDialogs {
 public:
  StandingDialogs() {
    ScriptedDialogs::onMessage = [this](const ShownMessageBox& box) { Stand(box.text); };
    ScriptedDialogs::onInput = [this](const ShownInputBox& box) { Stand(box.prompt); };
    ScriptedDialogs::onFileDialog = [this](const FileDialogRequest& request) { Stand(request.title); };
  }

  // Called as each box appears, with its text (an input box's prompt, a file dialog's title).
  // What it returns is the condition on which the box is answered: the box stands until that
  // holds, or kLongestWaitMs has passed (noted in `stoodTheirTime`). Null (or no `onShown`):
  // the box is answered once the event loop has run once behind it.
  std::function<std::function<bool()>(const std::string&)> onShown;
  // The boxes that stood their whole time because their condition never held.
  std::vector<std::string> stoodTheirTime;
  // Every box shown, in order, with the drive word on card 0 as it appeared (-1 before any).
  struct Seen {
    std::string text;
    int driveWord;
  };
  std::vector<Seen> seen;
  // The log the drive word is read from; set by the fixture.
  std::function<int()> driveWordNow;
  // A message box for which this holds is the real one (QtDialogs), closed with the Escape key
  // once its `onShown` condition holds; its answer is the box's own.
  std::function<bool(const std::string&)> escapeRealBox;

  Answer MessageBox(const std::string& text, const std::string& title = {}, Buttons buttons = Buttons::Ok,
                    Icon icon = Icon::None) override {
    if (!escapeRealBox || !escapeRealBox(text)) return ScriptedDialogs::MessageBox(text, title, buttons, icon);
    seen.push_back({text, driveWordNow ? driveWordNow() : -1});
    std::function<bool()> closes = onShown ? onShown(text) : nullptr;
    QElapsedTimer standing;
    standing.start();
    bool escaped = false;
    QTimer escape;
    escape.setInterval(20);
    QObject::connect(&escape, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (escaped || box == nullptr) return;
      if (closes && !closes()) {
        if (standing.elapsed() < kLongestWaitMs) return;
        stoodTheirTime.push_back(text);
      }
      escaped = true;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &press);
    });
    escape.start();
    holdBoxOpen = true;
    const Answer answer = QtDialogs(nullptr, "Qor-8").MessageBox(text, title, buttons, icon);
    holdBoxOpen = false;
    messages.push_back({text, title, buttons, icon, answer});
    return answer;
  }

 private:
  void Stand(const std::string& text) {
    seen.push_back({text, driveWordNow ? driveWordNow() : -1});
    std::function<bool()> closes = onShown ? onShown(text) : nullptr;
    if (!closes) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      return;
    }
    if (!RunUntil(closes)) stoodTheirTime.push_back(text);
  }
};

// One controller program running in a fresh working folder of the test's own, on the simulated
// card (or without one), with the mailbox in that folder.
template <class Program>
class RunningProgram : public ControllerFolder {
 public:
  RunningProgram() {
    setenv("QOR8_SETTLING_MS", "0", 1);
    dialogs.driveWordNow = [this] { return LastDriveWord(SimLog()); };
  }
  ~RunningProgram() {
    program_.reset();
    unsetenv("QOR8_SETTLING_MS");
  }

  // The program as main() builds it, its start-up run; its timers then run on their own. With
  // the settling time 0 (Qor8Tam's accelerometers) the settling ends when its timer first fires;
  // that is waited for here, since on a busy machine a poll that fell due during the start-up
  // fires first and a start it takes would meet the settling notice.
  void Launch() {
    program_ = std::make_unique<Program>(dialogs, clock);
    if (beforeStartUp) beforeStartUp();
    program_->RunStartUp();
    if (afterStartUp) afterStartUp();
    const char* settlingMs = std::getenv("QOR8_SETTLING_MS");
    const auto* settling = program_->Window().template findChild<QTimer*>("TimerStartup");
    if (settling != nullptr && settlingMs != nullptr && std::string(settlingMs) == "0") {
      RunUntil([settling] { return !settling->isActive(); });
    }
  }
  // What happens between the program's start and its start-up sequence (the start-up form's
  // time), and right after the start-up sequence, before the event loop runs again (so before any
  // poll after the start-up), when set.
  std::function<void()> beforeStartUp, afterStartUp;
  // The program gone, as a session that died leaves the folder (its lock aside).
  void Close() { program_.reset(); }
  Program& Get() { return *program_; }
  bool Launched() const { return program_ != nullptr; }

  // The mailbox record another program writes (whole lines, CR LF as the programs write them).
  void PostMailbox(const std::vector<std::string>& lines) const {
    std::ofstream out(mailbox_, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  std::string Mailbox() const { return ReadFile("QorControl.dat"); }

  // The drive attenuator words latched on card 0 so far.
  std::vector<int> Drive() const { return DriveWords(SimLog()); }
  int DriveNow() const { return LastDriveWord(SimLog()); }

  StandingDialogs dialogs;
  QtClock clock;

 private:
  std::unique_ptr<Program> program_;
};

}  // namespace qor8::testing

#pragma once
// A controller as main() runs it: the start-up form shows first, and the program (with the Qt
// boxes) is built while the form is up, as soon as the form's first picture is out, or at the
// latest when the form's time is up; then the program runs its start-up sequence.
//
// Program: default-constructible, with Launched(processStart) taking the lock and resting the
// cards as it is built, RunStartUp() running the start-up sequence, AbortTest(reason) aborting the
// test as the operator's abort key does and showing why as its aborts do, and Context().Board()
// its board.
// A signal or the display lost ends it with the drive at 0, a signal that would stop the process
// aborts the test (AbruptEnd). main() calls AbruptEnd::HoldSignals() first: a signal that comes
// before the program is built waits for it, and the launch rests the cards before it ends.
// An end whose 0 the card refused leaves a trace in the user's data folder (a logout or a reboot
// keeps it); the next launch that rests the cards says so in a box before its start-up sequence,
// and removes the trace.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <memory>

#include "board/drive_safety.h"
#include "board/open_boards.h"
#include "board/refused_end_trace.h"
#include "common/control_mailbox.h"
#include "common/process_signals.h"
#include "common/ui/abrupt_end.h"
#include "common/ui/controller_lock.h"
#include "common/ui/process_start.h"
#include "common/ui/startup_form.h"

namespace qor8 {

// The instant the process started: the kernel's record of it, else the moment its statics are made,
// before main() and the toolkit's start, which takes a while (longer on a busy machine). Moved back
// by the grain of the file clock, which stamps a file up to a tick behind the present: a record
// written as the process starts is dated after it.
inline const std::filesystem::file_time_type kProcessStart =
    ProcessStartInstant(std::filesystem::file_time_type::clock::now()) - std::chrono::milliseconds(10);

template <class Program>
class ProgramLaunch {
 public:
  explicit ProgramLaunch(const StartupDesign& design)
      : trace_(TracePath(), QCoreApplication::applicationName().toStdString(), kMasterCardName),
        end_(std::make_unique<AbruptEnd>(AbruptEnd::Steps{
            .zeroDrive = [this] { ZeroDriveAtEnd(); },
            .stopTest = [this](int signal) { if (program_) program_->AbortTest(StopSignalReason(signal)); },
            .finishLaunch = [this] { Build(); },
        })),
        startup_(std::make_unique<StartupForm>(design, [this] {
          Build();
          SayRefusedEnd();
          program_->RunStartUp();
        })) {
    // The window's construction neither holds the form back nor waits for the display to take
    // the form's picture: it runs while the display does.
    QObject::connect(startup_.get(), &StartupForm::Painted, startup_.get(), [this] { Build(); });
    startup_->Start();
  }
  ProgramLaunch(const ProgramLaunch&) = delete;
  ProgramLaunch& operator=(const ProgramLaunch&) = delete;

  StartupForm& Form() { return *startup_; }
  // The program once built, else nullptr.
  Program* Built() { return program_.get(); }

 private:
  void Build() {
    if (program_) return;
    program_ = std::make_unique<Program>();
    program_->Launched(processStart_);
  }

  // The trace of an end whose 0 the card refused: in the user's data folder, which a logout or a
  // reboot keeps; beside the controllers' lock when there is none.
  static std::string TracePath() {
    const std::string name = "Qor8RefusedEnd.trace";
    if (const std::string folder = UserDataFolder(); !folder.empty()) return folder + "/" + name;
    return QFileInfo(ControllerLock::Path()).dir().filePath(QString::fromStdString(name)).toStdString();
  }

  // Left as a trace and said on the standard error when the card would not take the 0: no box
  // can be shown now.
  void ZeroDriveAtEnd() {
    if (!program_) return;
    BoardContext board = program_->Context().Board();
    if (!qor8::ZeroDriveAtEnd(board, trace_)) trace_.SayOnStandardError();
  }

  // The box for the trace a former end left, once this launch has rested the cards.
  void SayRefusedEnd() {
    BoardContext board = program_->Context().Board();
    if (board.Board.CardsRested == LaunchRest::kNotRested) return;
    if (const auto text = RefusedEndTrace::Take(TracePath(), board.Board.CardsRested)) {
      board.dialogs.MessageBox(*text, "Drive Not Zeroed At Last End", Buttons::Ok, Icon::Warning);
    }
  }

  // What stood in the mailbox before the process started is no command.
  const std::filesystem::file_time_type processStart_ = kProcessStart;
  const RefusedEndTrace trace_;  // made before any end can leave it
  std::unique_ptr<Program> program_;
  std::unique_ptr<AbruptEnd> end_;        // goes before the program whose drive it takes off
  std::unique_ptr<StartupForm> startup_;  // goes first, before the program it starts
};

}  // namespace qor8

#pragma once
// The ends of a controller that do not pass through its Exit: every signal whose default action
// would end or stop the process (common/process_signals.h: a shutdown's SIGTERM, a terminal
// closed, Ctrl+C, Ctrl+\, Ctrl+Z, a timer, a fault ...), and the toolkit ending the process when
// the display is lost. Each takes the drive to 0 first and asks nothing:
// - a signal that would end the process ends it once the drive is at 0, at once, so nothing
//   behind a box it had open goes on (a file being written is written whole first: files are
//   written to a temporary one and renamed); the exit status is 128 + the signal;
// - a signal that would stop it (SIGTSTP, SIGTTIN, SIGTTOU) stops the test as the operator's
//   abort does instead, the program shows why as its aborts do and says so in a line on the
//   standard error, and it goes on supervising;
// - a write to a pipe whose reader has gone (the standard error of a program whose reader ended)
//   fails and ends nothing; SIGPIPE sent from another process ends the program as above;
// - a fault of the program's own code (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, an exception
//   nothing catches) tries the drive's 0 in the handler itself, then ends as the fault would,
//   its core kept. The drive step is not safe in a handler (it may wait on a lock the fault
//   left held, as one inside the allocator does): an alarm of kFaultDriveStepSeconds bounds it,
//   and the fault ends the process when it has not come back by then.
// A kill -9 cannot be caught: the next launch takes the drive to 0 first (RestCardsAtLaunch).
//
// One a process: the signals are handled on the event loop (the handler itself only wakes it),
// so the drive step never runs inside a driver call it interrupted; a fault, after which the
// event loop may never run again, is the exception.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace qor8 {

class AbruptEnd : public QObject {
 public:
  struct Steps {
    std::function<void()> zeroDrive;     // the drive to 0, showing no box; runs at most once
    std::function<void(int signal)> stopTest;  // the test stopped as the operator's abort stops
                                               // it, the signal shown as its reason
    std::function<void()> finishLaunch;  // before a signal's end: the launch rests the cards it
                                         // can reach, when it has not yet
  };

  // The signals taken from now on: called first in main(), so that a signal that comes while the
  // program is still being built waits for the AbruptEnd to act on it. Once a process.
  static void HoldSignals();

  explicit AbruptEnd(Steps steps);
  ~AbruptEnd() override;
  AbruptEnd(const AbruptEnd&) = delete;
  AbruptEnd& operator=(const AbruptEnd&) = delete;

  // How long a fault's handler gives the drive step before the fault ends the process: above the
  // whole of the drive-0 step at an end (its sends to a card that refuses the 0) on a busy machine.
  static constexpr unsigned kFaultDriveStepSeconds = 5;

  // The exit status a process ended by `signal` gives (128 + signal).
  static int ExitStatus(int signal) { return 128 + signal; }

  // The drive to 0 unless done already; what every end runs.
  void ZeroDriveOnce();

 private:
  void OnSignal();

  Steps steps_;
  bool zeroed_ = false;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qor8

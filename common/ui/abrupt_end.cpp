#include "common/ui/abrupt_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/process_signals.h"

namespace qor8 {
namespace {

// The process's one AbruptEnd, for the signal handlers and the exit handler, which take no
// argument; null when none lives.
AbruptEnd* active = nullptr;
// The signal handler writes the signal's number into the first end; the event loop reads it
// from the second. What comes before the event loop runs waits there.
int wake[2] = {-1, -1};
// The actions the signals had before the program took them, given back for a fault's own end
// and once the AbruptEnd is gone.
struct sigaction previous[NSIG];
std::vector<int> taken;
std::terminate_handler previousTerminate = nullptr;
// The stack a fault's handler runs on: a stack overflow leaves none of its own.
alignas(16) char faultStack[256 * 1024];

extern "C" void OnEndSignal(int signal, siginfo_t* info, void*) {
  // A write of the process's own to a pipe whose reader has gone: the write fails, nothing ends.
  if (signal == SIGPIPE && info != nullptr && info->si_pid == ::getpid()) return;
  const int saved = errno;
  const char number = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(wake[0], &number, 1);
  errno = saved;
}

// The fault's own end, as it would have been without the program's handler (a core, a
// sanitizer's report): the action found before given back. A fault of an instruction comes
// again as the instruction runs again once the handler returns; a signal sent (kill, abort) is
// sent again, and comes as the handler returns, blocked till then.
void EndAsTheFault(int signal, const siginfo_t* info) {
  sigaction(signal, &previous[signal], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

// The fault whose handler runs the drive step, for the alarm that bounds it.
volatile sig_atomic_t faultUnderWay = 0;

// The drive step of a fault's handler has not come back (it waits on a lock the fault left
// held): the fault ends the process now, by its default action, without the handler it was
// found with, which may wait as well.
extern "C" void OnFaultDriveStepTimeUp(int) {
  const int signal = faultUnderWay;
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t fault;
  sigemptyset(&fault);
  sigaddset(&fault, signal);
  pthread_sigmask(SIG_UNBLOCK, &fault, nullptr);  // blocked while its handler runs
  raise(signal);
  _exit(AbruptEnd::ExitStatus(signal));
}

// Arms the alarm that bounds the drive step of the handler of `signal`, unblocked in this thread.
void BoundFaultDriveStep(int signal) {
  faultUnderWay = signal;
  struct sigaction bound = {};
  bound.sa_handler = OnFaultDriveStepTimeUp;
  sigemptyset(&bound.sa_mask);
  bound.sa_flags = SA_ONSTACK;
  sigaction(SIGALRM, &bound, nullptr);
  sigset_t alarmSignal;
  sigemptyset(&alarmSignal);
  sigaddset(&alarmSignal, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarmSignal, nullptr);
  alarm(AbruptEnd::kFaultDriveStepSeconds);
}

// Runs where the fault happened: the event loop may never run again. The drive step is tried
// once (a fault inside it finds it done), bounded by an alarm that a fault inside it leaves
// running; nothing else of the program runs.
extern "C" void OnFaultSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  if (active) {
    const bool bounds = faultUnderWay == 0;
    if (bounds) BoundFaultDriveStep(signal);
    active->ZeroDriveOnce();
    if (bounds) alarm(0);
  }
  EndAsTheFault(signal, info);
  errno = saved;
}

// An exception that nothing caught: the drive to 0, then the end the runtime gives it.
void OnTerminate() {
  if (active) active->ZeroDriveOnce();
  if (previousTerminate) previousTerminate();
  std::abort();
}

// The toolkit ends the process with exit() when its display is lost: the drive goes to 0 on the
// way out. A program that ended by its Exit has let go of its AbruptEnd by then.
extern "C" void AtProcessExit() {
  if (active) active->ZeroDriveOnce();
}

void Take(int signal) {
  const SignalHandling handling = HandlingOf(signal);
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  if (handling == SignalHandling::kFault) {
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags |= SA_ONSTACK;
  } else {
    action.sa_sigaction = OnEndSignal;
    // A terminal's SIGTTIN or SIGTTOU comes for a read or write the process makes from the
    // background: restarted, it would raise the signal again without end; it fails instead.
    if (handling != SignalHandling::kStopTest) action.sa_flags |= SA_RESTART;
  }
  if (sigaction(signal, &action, &previous[signal]) == 0) taken.push_back(signal);
}

}  // namespace

void AbruptEnd::HoldSignals() {
  if (!taken.empty()) return;
  if (wake[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake) != 0) wake[0] = wake[1] = -1;
  static const bool once = [] {
    stack_t stack = {};
    stack.ss_sp = faultStack;
    stack.ss_size = sizeof faultStack;
    sigaltstack(&stack, nullptr);
    return std::atexit(AtProcessExit) == 0;
  }();
  (void)once;
  previousTerminate = std::set_terminate(OnTerminate);
  // With no way to wake the loop only the faults are taken; the exit handler still zeroes.
  for (const int signal : HandledSignals()) {
    if (wake[0] >= 0 || HandlingOf(signal) == SignalHandling::kFault) Take(signal);
  }
}

AbruptEnd::AbruptEnd(Steps steps) : steps_(std::move(steps)) {
  if (active) return;  // one a process: the first one keeps the signals
  HoldSignals();
  active = this;
  if (wake[0] < 0) return;
  notifier_ = new QSocketNotifier(wake[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSignal(); });
}

AbruptEnd::~AbruptEnd() {
  if (active != this) return;
  active = nullptr;
  // From here a signal ends the process as it would any program: there is no drive left to take off.
  for (const int signal : taken) sigaction(signal, &previous[signal], nullptr);
  taken.clear();
  std::set_terminate(previousTerminate);
}

void AbruptEnd::ZeroDriveOnce() {
  if (std::exchange(zeroed_, true) || !steps_.zeroDrive) return;
  steps_.zeroDrive();
}

void AbruptEnd::OnSignal() {
  char number = 0;
  if (::read(wake[1], &number, 1) != 1) return;
  if (HandlingOf(number) == SignalHandling::kStopTest) {
    if (steps_.stopTest) steps_.stopTest(number);
    const std::string line = StopSignalLine(QCoreApplication::applicationName().toStdString(), number);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    return;
  }
  if (steps_.finishLaunch) steps_.finishLaunch();
  ZeroDriveOnce();
  // At once, not through the event loop: a box standing would otherwise return into the command
  // that showed it, which might go on to drive.
  std::_Exit(ExitStatus(number));
}

}  // namespace qor8

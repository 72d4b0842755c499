#include "common/ui/abrupt_end.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace qor8 {
namespace {

// The process's one AbruptEnd, for the signal handler and the exit handler, which take no
// argument; null when none lives.
AbruptEnd* active = nullptr;
// The signal handler writes the signal's number into the first end; the event loop reads it
// from the second.
int wake[2] = {-1, -1};

extern "C" void OnEndSignal(int signal) {
  const int saved = errno;
  const char number = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(wake[0], &number, 1);
  errno = saved;
}

// The toolkit ends the process with exit() when its display is lost: the drive goes to 0 on the
// way out. A program that ended by its Exit has let go of its AbruptEnd by then.
extern "C" void AtProcessExit() {
  if (active) active->ZeroDriveOnce();
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

const int AbruptEnd::kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

AbruptEnd::AbruptEnd(std::function<void()> zeroDrive) : zeroDrive_(std::move(zeroDrive)) {
  if (active) return;  // one a process: the first one keeps the signals
  static const bool exitHandled = std::atexit(AtProcessExit) == 0;
  (void)exitHandled;
  if (wake[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake) != 0) wake[0] = wake[1] = -1;
  active = this;
  if (wake[0] < 0) return;  // no way to wake the loop: the exit handler still zeroes
  notifier_ = new QSocketNotifier(wake[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSignal(); });
  for (const int signal : kSignals) Handle(signal, OnEndSignal);
}

AbruptEnd::~AbruptEnd() {
  if (active != this) return;
  active = nullptr;
  // From here a signal ends the process as it would any program: there is no drive left to take off.
  for (const int signal : kSignals) Handle(signal, SIG_DFL);
}

void AbruptEnd::ZeroDriveOnce() {
  if (std::exchange(zeroed_, true) || !zeroDrive_) return;
  zeroDrive_();
}

void AbruptEnd::OnSignal() {
  char number = 0;
  if (::read(wake[1], &number, 1) != 1) return;
  ZeroDriveOnce();
  // At once, not through the event loop: a box standing would otherwise return into the command
  // that showed it, which might go on to drive.
  std::_Exit(ExitStatus(number));
}

}  // namespace qor8

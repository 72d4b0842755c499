// The signal table written in the code against the system's own: for every signal number, a
// child that raises it with the default action either ends (killed by it), stops, or goes on.

#include "common/process_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace qor8 {
namespace {

// What the system does with `signal` under its default action, seen in a child that raises it.
SignalDefault SystemDefaultOf(int signal) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // no core file from the child
    // A group of its own under the test: the system discards the terminal's stop signals to a
    // process whose group no parent outside it watches (as under a test runner).
    setpgid(0, 0);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);  // refused for the C library's own: its default stands
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    kill(getpid(), signal);  // raise() refuses the C library's own signals
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, WUNTRACED) != child) return SignalDefault::kNone;
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return SignalDefault::kStop;
  }
  if (!WIFSIGNALED(status) || WTERMSIG(status) != signal) return SignalDefault::kNone;
  return SignalDefault::kEnd;  // a core is written only as the limits allow: one kind here
}

TEST(ProcessSignals, TheTableIsTheSystems) {
  for (int signal = 1; signal <= LastSignal(); ++signal) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    SignalDefault written = DefaultActionOf(signal);
    if (written == SignalDefault::kCoreDump) written = SignalDefault::kEnd;
    EXPECT_EQ(written, SystemDefaultOf(signal));
  }
}

TEST(ProcessSignals, EveryEndingOrStoppingSignalIsHandledButKillAndStop) {
  const std::vector<int> handled = HandledSignals();
  for (int signal = 1; signal <= LastSignal(); ++signal) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    struct sigaction now = {};
    const bool catchable = signal != SIGKILL && signal != SIGSTOP && sigaction(signal, nullptr, &now) == 0;
    const bool endsOrStops = DefaultActionOf(signal) != SignalDefault::kNone;
    EXPECT_EQ(std::count(handled.begin(), handled.end(), signal), catchable && endsOrStops ? 1 : 0);
  }
}

// Every signal that stops the test instead of the process has a name of its own in the word that
// says why the test stopped, and its line names the program.
TEST(ProcessSignals, EveryStopSignalIsNamedInItsWord) {
  for (const int signal : HandledSignals()) {
    if (HandlingOf(signal) != SignalHandling::kStopTest) continue;
    SCOPED_TRACE("signal " + std::to_string(signal));
    const std::string name = StopSignalName(signal);
    EXPECT_EQ(name.find("signal "), std::string::npos) << name;
    EXPECT_NE(StopSignalReason(signal).find(name), std::string::npos);
    const std::string line = StopSignalLine("Qor8Jov", signal);
    EXPECT_EQ(line.rfind("Qor8Jov: " + name, 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  }
  EXPECT_NE(StopSignalName(SIGTSTP).find("Ctrl+Z"), std::string::npos);
}

}  // namespace
}  // namespace qor8

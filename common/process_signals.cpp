/*
 * Sorts signals by number in two stages: the system's default action, then what the controller
 * does, which falls back on that default wherever a signal is not singled out. The list of signals
 * to catch is built from the second answer. The texts for a stopped test share one naming
 * function, so the word and the line agree.
 */
#include "common/process_signals.h"

#include <csignal>

namespace qor8 {

SignalDefault DefaultActionOf(int signal) {
  switch (signal) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
      return SignalDefault::kNone;
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return SignalDefault::kStop;
    case SIGQUIT:
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGSYS:
      return SignalDefault::kCoreDump;
    default:
      // SIGTERM and the real-time signals land here and end the process; 0 or a number past the
      // last signal counts as no action.
      return signal >= 1 && signal <= LastSignal() ? SignalDefault::kEnd : SignalDefault::kNone;
  }
}

int LastSignal() { return SIGRTMAX; }

SignalHandling HandlingOf(int signal) {
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
      return SignalHandling::kNone;
    case SIGPIPE:
      return SignalHandling::kBrokenPipe;
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
      return SignalHandling::kFault;
    default:
      break;
  }
  // SIGQUIT, SIGTRAP and SIGSYS dump core by default but are not among the faults above, so they
  // come through here as kEnd.
  switch (DefaultActionOf(signal)) {
    case SignalDefault::kEnd:
    case SignalDefault::kCoreDump:
      return SignalHandling::kEnd;
    case SignalDefault::kStop:
      return SignalHandling::kStopTest;
    case SignalDefault::kNone:
      break;
  }
  return SignalHandling::kNone;
}

std::string StopSignalName(int signal) {
  switch (signal) {
    case SIGTSTP: return "Ctrl+Z (SIGTSTP)";
    case SIGTTIN: return "SIGTTIN";
    case SIGTTOU: return "SIGTTOU";
    default: return "signal " + std::to_string(signal);
  }
}

std::string StopSignalReason(int signal) { return " " + StopSignalName(signal); }

std::string StopSignalLine(const std::string& program, int signal) {
  return program + ": " + StopSignalName(signal) +
         " aborted the test with the drive at 0. The program does not stop: it goes on in its window.\n";
}

std::vector<int> HandledSignals() {
  std::vector<int> signals;
  for (int signal = 1; signal <= LastSignal(); ++signal) {
    // With a null new action sigaction only asks, so no handler changes; what it puts in now is
    // not used.
    struct sigaction now = {};
    // The C library refuses the signals it keeps for its threads.
    if (HandlingOf(signal) != SignalHandling::kNone && sigaction(signal, nullptr, &now) == 0) signals.push_back(signal);
  }
  return signals;
}

}  // namespace qor8

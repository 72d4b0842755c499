#pragma once
// The signals whose default action ends or stops a process, as this system's signal table
// gives it (signal(7)): a signal not named there as ignored, continuing, stopping or dumping
// core ends the process, the real-time signals among them. What a controller does with each
// follows from its default: one that would end the process takes the drive to 0 first, one that
// would stop it stops the test instead, and the faults a program's own code raises try the 0
// before the process dies.

#include <string>
#include <vector>

namespace qor8 {

// The default action of a signal.
enum class SignalDefault {
  kNone,      // ignored, or the process continued: nothing ends or stops
  kEnd,       // the process ends
  kCoreDump,  // the process ends and dumps its core
  kStop,      // the process stops
};

// The default action of `signal` (1 to LastSignal()).
SignalDefault DefaultActionOf(int signal);

// The highest signal number of the system (the last real-time signal).
int LastSignal();

// What a controller does with a signal.
enum class SignalHandling {
  kNone,       // nothing: its default neither ends nor stops, or it cannot be caught (KILL, STOP)
  kEnd,        // the drive to 0, then the program ends with 128 + the signal
  kFault,      // a fault of the program's own code (or one sent as such): the 0 tried in the
               // handler, then the signal's own end (a core kept)
  kStopTest,   // the test stops as the operator stops it; the program goes on supervising
  kBrokenPipe, // a write to a pipe whose reader has gone fails and ends nothing; sent from
               // another process it ends the program as kEnd does
};

SignalHandling HandlingOf(int signal);

// What a signal that stops the test instead of the process (kStopTest) is called where the
// program says why its test stopped: "Ctrl+Z (SIGTSTP)", "SIGTTIN", "SIGTTOU".
std::string StopSignalName(int signal);
// That word as the program's abort text shows it (after a blank, as its abort texts begin).
std::string StopSignalReason(int signal);
// The line the program writes on its standard error for such a signal, `program` its name: the
// operator who pressed Ctrl+Z at the terminal learns why the program did not stop.
std::string StopSignalLine(const std::string& program, int signal);

// The signals a program can catch (the C library keeps a few for itself) whose handling is not
// kNone, in number order.
std::vector<int> HandledSignals();

}  // namespace qor8

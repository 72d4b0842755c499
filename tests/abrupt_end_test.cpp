// The three controllers ended or stopped as an operator's computer does it, not through File >
// Exit: every signal whose default action would end or stop the process, taken from the
// system's signal table (common/process_signals.h), and the display lost. A signal that would
// end the process leaves the card's drive register at 0 and the program ended with 128 + the
// signal; a fault (one sent as such) at 0 and the process ended by that signal; one that would
// stop the process stops the test and leaves the program running and taking commands. So with
// the test driving, behind a box of the program and at the launch's first instant. A kill, which
// nothing catches, leaves the drive standing: the next launch puts it to 0 before its start-up
// reaches the cards. An end whose 0 the card refused is said by the next launch, however the end
// was cut short.

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "board/drive_safety.h"
#include "common/process_signals.h"
#include "tests/display_program.h"

namespace qor8::testing {
namespace {

constexpr int kDisplayLost = 0;

// A signal's name for a test's name: HUP, RTMIN_3 ...
std::string SignalName(int signal) {
  if (signal >= SIGRTMIN) return "RTMIN_" + std::to_string(signal - SIGRTMIN);
  const char* name = sigabbrev_np(signal);
  return name ? name : std::to_string(signal);
}

// The first handled signal of each way of handling one (the faults too unless `withFaults` is
// false): a row of each for the states that do not take every signal.
std::vector<int> OneOfEachKind(bool withFaults = true) {
  std::vector<int> signals;
  std::set<SignalHandling> seen;
  if (!withFaults) seen.insert(SignalHandling::kFault);
  for (const int signal : HandledSignals()) {
    if (seen.insert(HandlingOf(signal)).second) signals.push_back(signal);
  }
  return signals;
}

// Where an end whose 0 the card refused leaves its trace: the user's data folder (the tests' own).
std::filesystem::path RefusedEndTracePath() {
  return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Qor8" / "Qor8RefusedEnd.trace";
}

// A runtime folder of the test's own for the programs it launches while this lives, emptied as a
// logout or a reboot empties it.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(std::string folder) : folder_(std::move(folder)), before_(std::getenv("XDG_RUNTIME_DIR")) {
    Empty();
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  ~RuntimeFolder() { setenv("XDG_RUNTIME_DIR", before_.c_str(), 1); }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;
  void Empty() const {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  }

 private:
  std::string folder_;
  std::string before_;
};

// The state letter of a process (R, S, T stopped ...).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// True once the process catches `signal` (its handlers are set).
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

template <class Param>
class EndTestOf : public DisplayProgramTestOf<Param> {
 protected:
  EndTestOf() {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the faults' ends leave no core file behind
  }

  // The program started, its test driving and, when `behindABox`, a box of its own over it; its
  // standard error to ErrorsSaid() when `errorsKept`.
  void DriveTheTest(bool behindABox, bool errorsKept = false) {
    if (this->Program().profileFile) this->WriteFile(this->Program().profileFile, this->Program().profile());
    const int errors = errorsKept ? ErrorsFile() : -1;
    const bool started = this->StartProgram(errors);
    if (errors >= 0) close(errors);
    ASSERT_TRUE(started) << "the main window never stood alone; windows shown: " << this->ShownTitles();
    ASSERT_TRUE(this->StartTest()) << "the test did not start; windows shown: " << this->ShownTitles();
    if (behindABox) {
      ASSERT_TRUE(this->OpenBox("alt+h", "k", "Keyboard")) << "windows shown: " << this->ShownTitles();
    }
    ASSERT_GT(this->LastDriveWord(), 0) << "the drive went off before the end";
  }

  // The program ended by `signal` (kDisplayLost: its display's server ended), unless it has.
  void End(int signal) {
    if (signal == kDisplayLost) {
      this->display_.Close();
    } else if (this->program_->Running()) {
      kill(this->program_->Pid(), signal);
    }
  }

  // A file of the work folder for a launch's standard error, made empty; the descriptor is the
  // test's to close once the program is spawned.
  int ErrorsFile() const {
    return open((this->Folder() + "/errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  std::string ErrorsSaid() const { return this->ReadFile("errors.txt"); }

  // Launched on a card whose port writes (and so the drive's 0) are all refused, its standard
  // error to ErrorsSaid(); true once its main window stands alone.
  bool StartRefusingTheZero() {
    setenv("DAQX_SIM_FAIL", "daqIOWrite@0:99", 1);
    const int errors = ErrorsFile();
    this->Launch(errors);
    close(errors);
    setenv("DAQX_SIM_FAIL", "", 1);
    return this->MainWindowAlone();
  }

  // The next launches, on a card that takes the 0: the first says the refused end in one box
  // before its start-up and removes the trace; an end the card took leaves none, and the launch
  // after it no box.
  void NextLaunchesSayTheRefusedEndOnce() {
    constexpr const char* kTitle = "Drive Not Zeroed At Last End";
    for (const int boxesWanted : {1, 0}) {
      SCOPED_TRACE(boxesWanted ? "after the refused end" : "after an end the card took");
      std::set<std::string> boxes;
      this->Launch();
      ASSERT_TRUE(this->MainWindowAlone([&](const std::string& id) {
        if (this->Title(id).find(kTitle) != std::string::npos) boxes.insert(id);
      })) << "windows shown: " << this->ShownTitles();
      EXPECT_EQ(boxes.size(), static_cast<std::size_t>(boxesWanted));
      EXPECT_FALSE(std::filesystem::exists(RefusedEndTracePath())) << "the trace is still there";
      End(SIGTERM);
      ASSERT_TRUE(Ended()) << "the program did not end";
      EXPECT_EQ(this->LastDriveWord(), 0);
      EXPECT_FALSE(std::filesystem::exists(RefusedEndTracePath())) << "an end the card took left a trace";
    }
  }

  // The port writes to card 0 from log line `from` on (a refused drive write makes one).
  int PortWritesFrom(std::size_t from) const {
    const std::vector<std::string> log = this->SimLog();
    return static_cast<int>(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())),
                                          log.end(),
                                          [](const std::string& line) { return line.rfind("daqIOWrite 0 ", 0) == 0; }));
  }

  bool Ended() {
    return WaitFor([this] { return !this->program_->Running(); }, 60s);
  }

  // After `signal`: the program ended as the signal ends it, or, for a signal that would stop
  // the process, the test stopped and the process neither stopped nor ended; the drive at 0.
  void EndedOrStoppedAsTheSignalWants(int signal) {
    if (HandlingOf(signal) == SignalHandling::kStopTest) {
      EXPECT_TRUE(WaitFor([this] { return this->LastDriveWord() == 0; }, 60s)) << "the test went on driving";
      const std::size_t stopped = this->SimLog().size();
      EXPECT_FALSE(WaitFor([&] { return this->DrivenFrom(stopped); }, 3s)) << "the test drove again";
      ASSERT_TRUE(this->program_->Running()) << "the program ended";
      EXPECT_NE(ProcessState(this->program_->Pid()), 'T') << "the process stopped";
      return;
    }
    ASSERT_TRUE(Ended()) << "the program did not end";
    const int status = this->program_->Status();
    if (HandlingOf(signal) == SignalHandling::kFault) {
#if defined(__SANITIZE_ADDRESS__)
      // The address sanitizer takes SEGV, BUS and FPE after the drive step and ends with its report.
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
#endif
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << "status " << status;
    }
    EXPECT_EQ(this->LastDriveWord(), 0) << "the drive was left on the card";
  }

  // Each way of `signal`'s ending, the test driving, then behind a box: the drive at 0 and the
  // program gone.
  void EveryStateEndsWithTheDriveAtZero(int signal) {
    for (const bool behindABox : {false, true}) {
      SCOPED_TRACE(behindABox ? "behind a box" : "driving");
      if (this->display_.Name().empty()) this->display_.Open();
      ASSERT_FALSE(this->display_.Name().empty()) << "Xvfb did not start";
      DriveTheTest(behindABox);
      End(signal);
      EXPECT_TRUE(Ended()) << "the program did not end";
      EXPECT_EQ(this->LastDriveWord(), 0) << "the drive was left on the card";
    }
  }

  // `signal` sent to the program driving its test, behind a box when `behindABox`.
  void SignalWhileDriving(int signal, bool behindABox) {
    DriveTheTest(behindABox);
    if (this->HasFatalFailure()) return;
    End(signal);
    EndedOrStoppedAsTheSignalWants(signal);
  }

  // A program driving killed: its drive stands on the card for the next launch.
  void KilledDriving() {
    DriveTheTest(false);
    if (this->HasFatalFailure()) return;
    kill(this->program_->Pid(), SIGKILL);
    ASSERT_TRUE(Ended());
    ASSERT_GT(this->LastDriveWord(), 0) << "a kill is not caught: the drive stands";
  }
};

using AbruptEndTest = EndTestOf<ProgramCase>;

TEST_P(AbruptEndTest, TerminatedTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(SIGTERM); }
TEST_P(AbruptEndTest, HungUpTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(SIGHUP); }
TEST_P(AbruptEndTest, InterruptedTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(SIGINT); }
TEST_P(AbruptEndTest, TheDisplayLostTheDriveGoesToZero) { EveryStateEndsWithTheDriveAtZero(kDisplayLost); }

// The display lost while the program's standard error goes to a pipe whose reader has ended:
// the toolkit's last words fail to be written, and the drive still goes to 0 on the way out.
TEST_P(AbruptEndTest, TheDisplayLostWithNoReaderOfItsErrorsTheDriveGoesToZero) {
  int errors[2];
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);  // the program holds the writing end only
  if (Program().profileFile) WriteFile(Program().profileFile, Program().profile());
  Launch(errors[1]);
  close(errors[1]);
  close(errors[0]);  // the reader gone
  ASSERT_TRUE(MainWindowAlone()) << "windows shown: " << ShownTitles();
  ASSERT_TRUE(StartTest()) << "windows shown: " << ShownTitles();
  End(kDisplayLost);
  EXPECT_TRUE(Ended()) << "the program did not end";
  EXPECT_EQ(LastDriveWord(), 0) << "the drive was left on the card";
}

// A kill leaves the drive on the card; the next launch's first word to the card is the 0, before
// its start-up opens the card for itself.
TEST_P(AbruptEndTest, KilledTheNextLaunchPutsTheDriveToZeroFirst) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  KilledDriving();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(StartProgram()) << "windows shown: " << ShownTitles();
  const std::vector<std::string> log = SimLog();
  std::vector<std::size_t> opens;
  std::size_t firstDriveWord = log.size();
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto f = Fields(log[i]);
    if (!f.empty() && f[0] == "daqOpen" && log[i].find("DaqBoard1K0") != std::string::npos) opens.push_back(i);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0" && firstDriveWord == log.size()) firstDriveWord = i;
  }
  ASSERT_LT(firstDriveWord, log.size()) << "the launch wrote no drive word";
  EXPECT_EQ(log[firstDriveWord], "REG24 0 0 0");
  ASSERT_GE(opens.size(), 2U) << "the card was opened only by the start-up";
  EXPECT_LT(firstDriveWord, opens[1]) << "the drive's 0 came only once the start-up had opened the card";
}

// Another controller drives; a second launch ended in its first instant leaves the cards alone.
TEST_P(AbruptEndTest, ALaunchBesideADrivingControllerEndsWithoutTouchingTheCards) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  DriveTheTest(false);
  if (HasFatalFailure()) return;
  const std::size_t before = SimLog().size();
  const Child second(std::vector<std::string>{Program().path});
  ASSERT_TRUE(WaitFor([&] { return Catches(second.Pid(), SIGHUP) || !second.Running(); }, 60s));
  kill(second.Pid(), SIGHUP);
  ASSERT_TRUE(WaitFor([&] { return !second.Running(); }, 60s)) << "the second launch did not end";
  EXPECT_TRUE(WIFEXITED(second.Status()) && WEXITSTATUS(second.Status()) == 128 + SIGHUP);
  const std::vector<std::string> log = SimLog();
  EXPECT_TRUE(std::none_of(log.begin() + static_cast<std::ptrdiff_t>(before), log.end(),
                           [](const std::string& line) { return line.rfind("daqOpen", 0) == 0; }))
      << "the second launch opened a card";
  EXPECT_TRUE(program_->Running());
  EXPECT_GT(LastDriveWord(), 0);
}

// The card refuses the drive's 0 and the program ends by a signal or by its display lost: the
// end leaves a trace in the user's data folder and says so in a line of its own on its standard
// error, naming the program. A logout or a reboot then empties the runtime folder; the next launch
// rests the cards and says once, in a box before its start-up, that the last end could not set the
// drive to 0. An end whose 0 the card took leaves no trace, and the launch after it no box.
TEST_P(AbruptEndTest, AnEndWhoseZeroWasRefusedIsSaidOnceByTheNextLaunch) {
  const RuntimeFolder runtime(Folder() + "/runtime");
  for (const int end : {SIGTERM, kDisplayLost}) {
    SCOPED_TRACE(end == kDisplayLost ? "the display lost" : "SIGTERM");
    if (display_.Name().empty()) display_.Open();
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    std::filesystem::remove(RefusedEndTracePath());
    ASSERT_TRUE(StartRefusingTheZero()) << "windows shown: " << ShownTitles();
    End(end);
    ASSERT_TRUE(Ended()) << "the program did not end";
    EXPECT_TRUE(std::filesystem::exists(RefusedEndTracePath())) << "the refused end left no trace";
    const std::string said = ErrorsSaid();
    EXPECT_NE(said.find(std::string(Program().name) + ": as it ended, DaqBoard1K0 refused the drive's 0"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(kDriveMayBeOnText), std::string::npos) << "the end said a box's words: " << said;
    runtime.Empty();
    if (display_.Name().empty()) display_.Open();
    NextLaunchesSayTheRefusedEndOnce();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, AbruptEndTest, DisplayPrograms(), DisplayProgramName);

// A program and a signal of the class.
using SignalTest = EndTestOf<std::tuple<ProgramCase, int>>;
std::string SignalTestName(const ::testing::TestParamInfo<std::tuple<ProgramCase, int>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + SignalName(std::get<1>(info.param));
}

// Every signal of the class with the test driving. One that would stop the process leaves the
// program taking commands: the test starts again.
class SignalWhileDrivingTest : public SignalTest {};
TEST_P(SignalWhileDrivingTest, TheDriveGoesToZero) {
  const int signal = std::get<1>(GetParam());
  SignalWhileDriving(signal, false);
  if (HandlingOf(signal) == SignalHandling::kStopTest && program_->Running()) {
    EXPECT_TRUE(StartTest()) << "the program no longer takes a start; windows shown: " << ShownTitles();
  }
}
INSTANTIATE_TEST_SUITE_P(Programs, SignalWhileDrivingTest,
                         ::testing::Combine(DisplayPrograms(), ::testing::ValuesIn(HandledSignals())), SignalTestName);

// A signal that would stop the process stops the test instead, and the program says why on its
// standard error (the shell that sent Ctrl+Z waits for a job that did not stop).
class StopSignalTest : public SignalTest {};
TEST_P(StopSignalTest, TheAbortIsSaidOnTheStandardError) {
  const int signal = std::get<1>(GetParam());
  DriveTheTest(false, /*errorsKept=*/true);
  if (HasFatalFailure()) return;
  End(signal);
  EndedOrStoppedAsTheSignalWants(signal);
  const std::string line = StopSignalLine(Program().name, signal);
  ASSERT_EQ(line.rfind(std::string(Program().name) + ": ", 0), 0u) << line;
  EXPECT_TRUE(WaitFor([&] { return ErrorsSaid().find(line) != std::string::npos; }, 60s)) << ErrorsSaid();
}
std::vector<int> StopSignals() {
  std::vector<int> signals;
  for (const int signal : HandledSignals()) {
    if (HandlingOf(signal) == SignalHandling::kStopTest) signals.push_back(signal);
  }
  return signals;
}
INSTANTIATE_TEST_SUITE_P(Programs, StopSignalTest, ::testing::Combine(DisplayPrograms(), ::testing::ValuesIn(StopSignals())),
                         SignalTestName);

// The card refuses the drive's 0 and SIGTERM ends the program; while the end sends the 0 again, a
// second end comes (a fault, or a kill: a supervisor's escalation). The trace stands from the
// first refusal on, so the second end leaves it, and the next launch says it.
class SecondEndDuringTheSendsTest : public SignalTest {};
TEST_P(SecondEndDuringTheSendsTest, TheNextLaunchSaysTheRefusedEnd) {
  const int second = std::get<1>(GetParam());
  std::filesystem::remove(RefusedEndTracePath());
  ASSERT_TRUE(StartRefusingTheZero()) << "windows shown: " << ShownTitles();
  const std::size_t before = SimLog().size();
  End(SIGTERM);
  // A few refused sends on (the window's own timer adds one at most before the end), the end is
  // sending the 0 again.
  ASSERT_TRUE(WaitFor([&] { return PortWritesFrom(before) >= 4 || !program_->Running(); }, 60s));
  EXPECT_TRUE(std::filesystem::exists(RefusedEndTracePath())) << "no trace while the end sends the 0 again";
  End(second);
  ASSERT_TRUE(Ended()) << "the program did not end";
  ASSERT_TRUE(std::filesystem::exists(RefusedEndTracePath())) << "the end cut short left no trace";
  NextLaunchesSayTheRefusedEndOnce();
}
INSTANTIATE_TEST_SUITE_P(Programs, SecondEndDuringTheSendsTest,
                         ::testing::Combine(DisplayPrograms(), ::testing::Values(SIGKILL, SIGSEGV)), SignalTestName);

// A signal of each kind with a box of the program over the driving test: the box holds nothing.
class SignalBehindABoxTest : public SignalTest {};
TEST_P(SignalBehindABoxTest, TheDriveGoesToZero) { SignalWhileDriving(std::get<1>(GetParam()), true); }
INSTANTIATE_TEST_SUITE_P(Programs, SignalBehindABoxTest,
                         ::testing::Combine(DisplayPrograms(), ::testing::ValuesIn(OneOfEachKind())), SignalTestName);

// A signal of each kind once the operator's stop has taken the drive off: it stays off.
class SignalWhileStoppedTest : public SignalTest {};
TEST_P(SignalWhileStoppedTest, TheDriveStaysAtZero) {
  const int signal = std::get<1>(GetParam());
  DriveTheTest(false);
  if (HasFatalFailure()) return;
  std::istringstream stopKeys(Program().stopKeys);
  std::string firstStop;
  stopKeys >> firstStop;
  ASSERT_TRUE(StopsWith(firstStop)) << "the test did not stop";
  End(signal);
  EndedOrStoppedAsTheSignalWants(signal);
}
INSTANTIATE_TEST_SUITE_P(Programs, SignalWhileStoppedTest,
                         ::testing::Combine(DisplayPrograms(), ::testing::ValuesIn(OneOfEachKind())), SignalTestName);

// A signal of each kind at the first instant of a launch after a kill left the drive on (as
// soon as the process takes the signal, before it has rested the cards): the launch rests them
// before the signal acts. A fault ends as a fault: the next launch rests the cards.
class SignalAtLaunchTest : public SignalTest {};
TEST_P(SignalAtLaunchTest, TheCardsAreRestedFirst) {
  const int signal = std::get<1>(GetParam());
  KilledDriving();
  if (HasFatalFailure()) return;
  Launch();
  ASSERT_TRUE(WaitFor([&] { return Catches(program_->Pid(), signal) || !program_->Running(); }, 60s));
  End(signal);
  if (HandlingOf(signal) == SignalHandling::kStopTest) {
    ASSERT_TRUE(MainWindowAlone()) << "the launch did not come up; windows shown: " << ShownTitles();
  }
  EndedOrStoppedAsTheSignalWants(signal);
}
INSTANTIATE_TEST_SUITE_P(Programs, SignalAtLaunchTest,
                         ::testing::Combine(DisplayPrograms(), ::testing::ValuesIn(OneOfEachKind(false))),
                         SignalTestName);

}  // namespace
}  // namespace qor8::testing

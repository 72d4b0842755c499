// A fault of a controller's own code (std::terminate among them: an exception nothing catches),
// raised in a process of its own that holds the signals as a controller does: the drive step
// runs in the handler (a stack overflow's too, on the handler's own stack), once, and the
// process then ends as the fault would have ended it, within a bound when the step never returns.

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>

#include "common/ui/abrupt_end.h"

namespace qor8 {
namespace {

struct Fault {
  const char* name;
  int signal;  // what ends the process (a sanitizer's build ends it its own way)
  void (*raise)();
};

int Deeper(int depth) {
  if (depth < 0) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return Deeper(depth + 1) + frame[0];
}

// The undefined-behaviour sanitizer would end these before the fault: they are left to fault.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull() { *static_cast<volatile int*>(nullptr) = 1; }
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  volatile int zero = 0, seven = 7;
  volatile int quotient = seven / zero;
  (void)quotient;
}

const Fault kFaults[] = {
    {"NullWrite", SIGSEGV, WriteThroughNull},
    {"StackOverflow", SIGSEGV, [] { Deeper(0); }},
    {"DivisionByZero", SIGFPE, DivideByZero},
    {"Abort", SIGABRT, [] { std::abort(); }},
    {"Terminate", SIGABRT, [] { std::terminate(); }},
};

// A child holding the signals as a controller does, whose drive step writes one byte to `zeroed`
// and then runs `afterStep`, raises its fault with `fault`; its pid.
pid_t FaultInAChild(int zeroed, void (*fault)(), const std::function<void()>& afterStep = {}) {
  const pid_t child = fork();
  if (child != 0) return child;
  const rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  AbruptEnd::HoldSignals();
  int argc = 1;
  char name[] = "fault";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  AbruptEnd end({.zeroDrive =
                     [&] {
                       [[maybe_unused]] const auto n = write(zeroed, "0", 1);
                       if (afterStep) afterStep();
                     },
                 .stopTest = {},
                 .finishLaunch = {}});
  fault();
  _exit(0);
}

// How many times the drive step ran, read from the other end of its pipe, closed then.
int DriveSteps(int zeroed) {
  char steps[4];
  const auto read = ::read(zeroed, steps, sizeof steps);
  close(zeroed);
  return static_cast<int>(read);
}

class AbruptEndFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(AbruptEndFaultTest, TheDriveStepRunsOnceThenTheFaultEnds) {
  int zeroed[2];
  ASSERT_EQ(pipe(zeroed), 0);
  const pid_t child = FaultInAChild(zeroed[1], GetParam().raise);
  close(zeroed[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(DriveSteps(zeroed[0]), 1) << "the drive step ran " << "not once";
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fault ended nothing";
#else
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << "status " << status;
#endif
}

INSTANTIATE_TEST_SUITE_P(Faults, AbruptEndFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// The drive step of a fault's handler never comes back (it waits on what the fault left held, as
// on the allocator's lock after a fault inside it): the handler's alarm ends the process by the
// fault all the same, instead of leaving it hanging with the controllers' lock held.
TEST(AbruptEndFaultBoundTest, ADriveStepThatNeverComesBackIsCutShort) {
  int zeroed[2], neverWritten[2];
  ASSERT_EQ(pipe(zeroed), 0);
  ASSERT_EQ(pipe(neverWritten), 0);
  const pid_t child = FaultInAChild(zeroed[1], WriteThroughNull, [&] {
    for (char byte; read(neverWritten[0], &byte, 1) != 0;) {
    }
  });
  close(zeroed[1]);
  close(neverWritten[0]);
  int status = 0;
  // Far longer than the alarm: only a handler that never ends reaches it.
  const int waitedTenths = 120 * static_cast<int>(AbruptEnd::kFaultDriveStepSeconds);
  pid_t ended = 0;
  for (int tenth = 0; tenth < waitedTenths && ended == 0; ++tenth) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(100000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  close(neverWritten[1]);
  EXPECT_EQ(DriveSteps(zeroed[0]), 1) << "the drive step ran " << "not once";
  ASSERT_EQ(ended, child) << "the process hung in the drive step";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "status " << status;
}

}  // namespace
}  // namespace qor8

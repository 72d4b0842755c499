// A fault of a controller's own code (std::terminate among them: an exception nothing catches),
// raised in a process of its own that holds the signals as a controller does: the drive step
// runs in the handler (a stack overflow's too, on the handler's own stack), once, and the
// process then ends as the fault would have ended it.

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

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

class AbruptEndFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(AbruptEndFaultTest, TheDriveStepRunsOnceThenTheFaultEnds) {
  int zeroed[2];
  ASSERT_EQ(pipe(zeroed), 0);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    AbruptEnd::HoldSignals();
    int argc = 1;
    char name[] = "fault";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    AbruptEnd end({.zeroDrive = [&] { [[maybe_unused]] const auto n = write(zeroed[1], "0", 1); },
                   .stopTest = {},
                   .finishLaunch = {}});
    GetParam().raise();
    _exit(0);
  }
  close(zeroed[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  char steps[4];
  EXPECT_EQ(read(zeroed[0], steps, sizeof steps), 1) << "the drive step ran " << "not once";
  close(zeroed[0]);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fault ended nothing";
#else
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << "status " << status;
#endif
}

INSTANTIATE_TEST_SUITE_P(Faults, AbruptEndFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8

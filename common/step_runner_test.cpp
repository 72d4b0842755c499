/*
 * Runs RunStep with scripted dialog answers and checks which statements ran, which boxes appeared
 * and whether the cleanup was called. A test queues its answers first, then runs a step whose
 * statements append to the log and may raise an error, then compares the log, the recorded
 * messages and the cleanup count. GoogleTest builds a new fixture for each test, so no queued
 * answer or count carries over.
 */
#include "common/step_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

class StepRunnerTest : public ::testing::Test {
 protected:
  ScriptedDialogs dialogs;
  std::vector<std::string> log;
  int cleanups = 0;
  // Captures the fixture by pointer, so a call counts in the running test's own counter. Tests
  // that expect 0 show that the cleanup belongs to cancelling, not to the end of every step.
  std::function<void()> cleanup = [this] { ++cleanups; };
};

TEST_F(StepRunnerTest, RetryRepeatsOnlyTheFailedStatementInsideALoop) {
  dialogs.QueueAnswer(Answer::Retry);
  int failuresLeft = 1;
  const bool done = RunStep(dialogs, [&](Step& step) {
    step([&] { log.push_back("open"); });
    for (int i = 1; i <= 3; ++i) {
      // The statement sees i by reference, and the loop can't advance until this call returns, so
      // a repeat still reads item 2.
      step([&] {
        log.push_back("read " + std::to_string(i));
        // The counter is touched only when i is 2: the first pass compares 1 > 0 and raises, the
        // repeat compares 0 > 0 and goes on.
        if (i == 2 && failuresLeft-- > 0) Raise(kErrPastEnd);
      });
    }
    step([&] { log.push_back("close"); });
  }, {}, cleanup);

  EXPECT_TRUE(done);
  EXPECT_EQ(log, (std::vector<std::string>{"open", "read 1", "read 2", "read 2", "read 3",
                                           "close"}));
  EXPECT_EQ(cleanups, 0);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Input past end of file");
  EXPECT_EQ(dialogs.messages[0].title, "Error # 62 Occured");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
}

TEST_F(StepRunnerTest, CancelEndsTheStepAndRunsTheCleanup) {
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Cancel);
  const bool done = RunStep(dialogs, [&](Step& step) {
    step([&] { log.push_back("a"); });
    step([&] {
      log.push_back("b");
      Raise(kErrFileNotFound);  // the cause persists: the box comes again on each Retry
    });
    step([&] { log.push_back("c"); });
  }, {}, cleanup);

  EXPECT_FALSE(done);
  // Two Retries and a Cancel make three runs of "b" and three boxes; "c" is not reached.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b", "b"}));
  EXPECT_EQ(cleanups, 1);
  EXPECT_EQ(dialogs.messages.size(), 3u);
}

TEST_F(StepRunnerTest, AnUnscriptedBoxCancels) {
  EXPECT_FALSE(RunStep(dialogs, [&](Step& step) { step([] { Raise(kErrDiskFull); }); }));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].answer, Answer::Cancel);
}

TEST_F(StepRunnerTest, TitleForms) {
  // No answer is queued, so both steps are cancelled; their results are ignored because only the
  // recorded titles and texts matter.
  RunStep(dialogs, [](Step& step) { step([] { Raise(kErrFileNotFound); }); },
          LoaderBoxTitle("Error Loading Calibration Factors File (Qor8Cal.Dat)", "Qor8Cal.Dat"));
  RunStep(dialogs, [](Step& step) { step([] { Raise(kErrPrinter); }); },
          StepBoxTitle{"", /*signPosition=*/true});
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].title,
            "Error Loading Calibration Factors File (Qor8Cal.Dat)\r\n Error # 53 Occured");
  EXPECT_EQ(dialogs.messages[0].text, "File not found: Qor8Cal.Dat");
  // This form expects two spaces before 482, where the default title has one, as in "# 62".
  EXPECT_EQ(dialogs.messages[1].title, "Error #  482 Occured");
}

TEST_F(StepRunnerTest, OtherExceptionsPassThroughWithoutABox) {
  EXPECT_THROW(RunStep(dialogs, [](Step& step) { step([] { throw std::logic_error("bug"); }); },
                       {}, cleanup),
               std::logic_error);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(cleanups, 0);
}

TEST_F(StepRunnerTest, CancelOfAnInnerStepEndsOnlyThatStep) {
  dialogs.QueueAnswer(Answer::Cancel);
  const bool done = RunStep(dialogs, [&](Step& outer) {
    outer([&] {
      // The inner step takes the one queued answer and reports the cancel as false, not as an
      // exception, so the outer statement carries on and the outer step completes without its own
      // cleanup.
      const bool inner = RunStep(dialogs, [&](Step& step) {
        step([] { Raise(kErrDeviceIO); });
        log.push_back("inner rest");
      }, {}, [&] { log.push_back("inner cleanup"); });
      log.push_back(inner ? "inner done" : "inner cancelled");
    });
    log.push_back("outer rest");
  }, {}, cleanup);
  EXPECT_TRUE(done);
  EXPECT_EQ(log, (std::vector<std::string>{"inner cleanup", "inner cancelled", "outer rest"}));
  EXPECT_EQ(cleanups, 0);
}

}  // namespace
}  // namespace qor8

#include "common/report_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/recording_report_printer.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8::testing {
namespace {

// A program's step list that keeps and sets the font size, then draws one line on the page.
struct Program {
  ScriptedDialogs dialogs;
  RecordingReportPrinter printer;
  bool windowShown = false;
  double savedFontSize = 0;
  int failPage = 0;  // the page step raises 482 while above 0
  ReportSequence sequence{dialogs, printer, Steps()};

  ReportSteps Steps() {
    ReportSteps steps;
    steps.windowShown = [this] { return windowShown; };
    steps.setup = {[this] { savedFontSize = printer.FontSize(); },
                   [this] { printer.SetFontSize(10); }};
    steps.page = {[this] {
      printer.Page().Line(0, 0, 100, 100, Rgb{});
      if (failPage > 0) {
        --failPage;
        Raise(kErrPrinter);
      }
    }};
    return steps;
  }
};

TEST(ReportSequenceRunnerTest, SetupRunsOnTheWindowAndThePagePath) {
  for (const bool window : {true, false}) {
    Program p;
    p.windowShown = window;
    p.printer.page.SetFontSize(8.25);
    p.sequence.Print();
    EXPECT_EQ(p.savedFontSize, 8.25) << window;
    EXPECT_EQ(p.printer.FontSize(), 10) << window;
    EXPECT_EQ(p.printer.jobs,
              (std::vector<std::string>{"LANDSCAPE", window ? "FORM" : "ENDDOC"}));
  }
}

// A failure escaping a page step is the sequence's own box: Retry draws the step again on the
// same page; Cancel discards the pending page and sends no end of document.
TEST(ReportSequenceRunnerTest, PageStepRetryOrCancel) {
  Program retry;
  retry.failPage = 1;
  retry.dialogs.QueueAnswer(Answer::Retry);
  retry.sequence.Print();
  EXPECT_EQ(retry.printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC"}));
  ASSERT_EQ(retry.dialogs.messages.size(), 1u);
  EXPECT_EQ(retry.dialogs.messages[0].title, "Error #  482 Occured");

  Program cancel;
  cancel.failPage = 1;
  cancel.dialogs.QueueAnswer(Answer::Cancel);
  cancel.sequence.Print();
  EXPECT_EQ(cancel.printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ABANDON"}));
}

}  // namespace
}  // namespace qor8::testing

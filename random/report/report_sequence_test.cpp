/*
 * Runs whole report jobs against a recording printer and checks the order of job calls, what
 * reaches the page, and what the operator is told when something fails. The fixture fills a demo
 * state and attaches the report to the context; the tests call PrintReport and then read the
 * recorded jobs, page calls and dialog messages. Printer failures are armed and answers queued
 * beforehand, because the boxes are answered while PrintReport is still running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "random/engine/testing/random_test_support.h"
#include "random/report/random_test_report.h"
#include "random/report/testing/report_test_state.h"
#include "common/testing/golden.h"
#include "common/testing/recording_report_printer.h"

namespace qor8::testing {
namespace {

// Runs a hook when a box is shown (as a timer event would inside a modal box).
class HookedDialogs : public ScriptedDialogs {
 public:
  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                    Icon icon) override {
    if (onBox) {
      // The hook is moved out and cleared before it runs, so a box opened from inside it cannot
      // start it again. It finishes before the scripted answer is taken.
      auto hook = std::move(onBox);
      onBox = nullptr;
      hook();
    }
    return ScriptedDialogs::MessageBox(text, title, buttons, icon);
  }
  std::function<void()> onBox;
};

class ReportSequenceTest : public RandomEngineTest {
 protected:
  ReportSequenceTest() {
    // The members are already built when this body runs, so the report holds references to a view
    // that is filled only here.
    MakeDemoReportState(ctx, view, forms);
    ctx.Attach(report);
  }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        printer.page.Calls().begin(), printer.page.Calls().end(),
        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  RandomDisplayState view;
  RecordingReportPrinter printer;
  // Declared after view and printer, which it refers to, so that they are built before it and
  // destroyed after it.
  RandomTestReport report{ctx, view, printer};
};

TEST_F(ReportSequenceTest, PrintsOneLandscapePageInStepOrder) {
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC"}));
  const auto& calls = printer.page.Calls();
  const auto firstPrint = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("PRINT", 0) == 0 && c.find("DEMO") == std::string::npos;
  });
  const auto lastLine = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
    return c.rfind("LINE", 0) == 0;
  });
  // base() of the reverse iterator points one past the last LINE, so this demands that the first
  // text outside the DEMO ones comes after every line.
  EXPECT_LT(lastLine.base() - calls.begin(), firstPrint - calls.begin());  // texts on top
  EXPECT_EQ(Count("BOX"), 16);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReportSequenceTest, ShownReportPicturePrintsTheWindowOnly) {
  // A non-zero flag sends the form instead of a drawn page, so the job ends in FORM with no ENDDOC
  // and no page calls. Clearing it brings the drawn page back on the next call.
  ctx.state.run.ReportPictureShown = 1;
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "FORM"}));
  EXPECT_TRUE(printer.page.Calls().empty());
  ctx.state.run.ReportPictureShown = 0;
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs.back(), "ENDDOC");
  EXPECT_GT(Count("LINE"), 0);
}

TEST_F(ReportSequenceTest, OrientationFailureRetryOrCancel) {
  // One armed failure is used up by one attempt. Cancel therefore leaves ABANDON alone, while the
  // Retry below finds the printer working and goes on to a full page.
  printer.failLandscape = 1;
  dialogs.QueueAnswer(Answer::Cancel);
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"ABANDON"}));
  EXPECT_TRUE(printer.page.Calls().empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  482 Occured");

  printer.jobs.clear();
  printer.failLandscape = 1;
  dialogs.QueueAnswer(Answer::Retry);
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC"}));
  EXPECT_EQ(Count("BOX"), 16);
}

// A Cancel inside a step costs only that step: the texts come and the page is ended.
TEST_F(ReportSequenceTest, CancelInsideAStepStillPrintsThePage) {
  ctx.state.profile.BreakpointFreq(1) = 0;  // no logarithm for the start points
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs.back(), "ENDDOC");
  // A failing step shows its own box, so two messages mean two steps were given up while the job
  // still ran on to ENDDOC.
  EXPECT_EQ(dialogs.messages.size(), 2u);  // reference lines, curves
  // The status grid gives only 16 texts, so a count above 20 shows that later text groups were
  // printed too.
  EXPECT_GT(Count("PRINT"), 20);
}

TEST_F(ReportSequenceTest, SecondReportWaitsForTheFirstAndColoursCarryOver) {
  HookedDialogs boxes;
  RandomContext other{RandomPorts{boxes, forms, clock, random}};
  RandomDisplayState otherView;
  MakeDemoReportState(other, otherView, forms);
  RecordingReportPrinter otherPrinter;
  RandomTestReport otherReport{other, otherView, otherPrinter};

  boxes.QueueAnswer(Answer::Cancel);
  otherPrinter.failEndDoc = 1;
  // The first page fails at its end, and the hook asks for another report while that box is open.
  // The request has to wait: if it printed at once, the second LANDSCAPE would come before ABANDON
  // in the list below.
  boxes.onBox = [&] { otherReport.PrintReport(); };  // asked for while the box is open
  otherReport.PrintReport();
  EXPECT_EQ(otherPrinter.jobs, (std::vector<std::string>{"LANDSCAPE", "ABANDON", "LANDSCAPE",
                                                         "ENDDOC"}));
  // The second page's first point takes the colour the first page's texts left: green.
  const auto& calls = otherPrinter.page.Calls();
  // The font size is set by the first page's texts, which come after its curves, so the first
  // POINT found beyond it belongs to the second page.
  const auto secondPage = std::find(calls.begin(), calls.end(), "FONTSIZE 10");
  ASSERT_NE(secondPage, calls.end());
  const auto point = std::find_if(secondPage, calls.end(), [](const std::string& c) {
    return c.rfind("POINT", 0) == 0;
  });
  ASSERT_NE(point, calls.end());
  EXPECT_NE(point->find(ColorText(PaletteColor(2))), std::string::npos) << *point;
}

// A PDF that could not be written whole is the file error in the report's box, and no file is
// named as saved.
TEST_F(ReportSequenceTest, AFullDiskIsReportedAndNoPdfNamedAsSaved) {
  printer.pdfFile = "/tmp/Qor8Tam-report.pdf";
  printer.failEndDoc = 1;
  printer.failNumber = kErrDiskFull;
  dialogs.QueueAnswer(Answer::Cancel);
  ctx.report().PrintReport();
  // Exactly one message, the error box, proves that no saved-file notice followed the failed job.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Disk full");
  EXPECT_NE(dialogs.messages[0].title.find("61 Occured"), std::string::npos);
  EXPECT_EQ(printer.jobs.back(), "ABANDON");
}

TEST_F(ReportSequenceTest, TellsTheOperatorWhereAPdfWent) {
  // With a file name set and the job ended normally, one notice names the path; the first test,
  // which sets no name, expects no message.
  printer.pdfFile = "/tmp/Qor8Tam-report.pdf";
  ctx.report().PrintReport();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "The report page was saved to the file /tmp/Qor8Tam-report.pdf");
}

}  // namespace
}  // namespace qor8::testing

// The whole report on the recording printer: the sequence of PrintReport and one page's calls
// against a golden file.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "common/testing/golden.h"
#include "common/testing/recorded_calls.h"
#include "common/testing/recording_report_printer.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"
#include "sine/report/report_text.h"
#include "sine/report/sine_test_report.h"

namespace qor8::testing {
namespace {

// Runs PrintReport on a small made-up sweep and checks what reached the printer. The constructor
// fills the history, settings and check marks that the report reads. The tests then look at two
// records: `printer.jobs` for the job sequence and `printer.page` for the drawing calls. Failures
// and the answers to their error boxes must be set up before PrintReport is called, since the
// boxes take queued answers.
class SineReportTest : public SineEngineTest {
 protected:
  SineReportTest() {
    SetDefaultParameters(ctx);
    // A short sweep from 20 to 40 Hz: twelve stored points, channels 1 and 5 shown, channel 1
    // averaged, the drive and channel 1 over the reference, in colour.
    ctx.Params(kSineLowerLimit) = 20;
    ctx.Params(kSineUpperLimit) = 40;
    ResponseHistory& h = ctx.state.history;
    // Eleven steps of 1.065 take 20 Hz to about 39.98 Hz, so point 12 stays just under the upper
    // limit.
    float f = 20;
    for (int p = 1; p <= 12; ++p, f *= 1.065f) {
      // The second index is the series: 1 is the frequency, 2 and 6 are channels 1 and 5, 10 is
      // the drive and 11 the reference.
      h.At(p, 1) = f;
      h.At(p, 2) = 10.0f + static_cast<float>(p % 3);
      h.At(p, 6) = 8.0f;
      h.At(p, 10) = 0.02f * static_cast<float>(p);
      h.At(p, 11) = 10;
    }
    // The count stands one above the last stored point; LastPrintedPoint takes 1 off and prints
    // points 1 to 12.
    h.StoredPointCount = 13;
    ctx.state.run.PrintColorMode = 2;
    for (const char* item : {"mnuViewResponse(0)", "mnuViewResponse(4)", "mnuViewAveResponse(0)", "mnuViewDrive",
                             "mnuViewTransferOut(0)", "mnuViewTransferIn(9)"}) {
      view.SetChecked(item, true);
    }
    ctx.Params(55) = 1;
    ctx.Params(56) = 1;
    view.SetCaption("lblLL", " L.LIMIT = 20. Hz.");
    view.SetCaption("lblUL", " U.LIMIT = 40. Hz.");
    view.SetCaption("lblTestTitle", "SHORT SWEEP");
    ctx.state.profile.SubTitle1 = "fixture A";
  }
  int Count(const std::string& prefix) const { return CountCalls(printer.page, prefix); }

  SineDisplayState display;
  RecordingReportPrinter printer;
  SineTestReport report{ctx, display, printer};
};

TEST_F(SineReportTest, OnePageFrameLinesCurvesThenTextsMatchesItsGoldenFile) {
  report.PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC"}));
  EXPECT_TRUE(dialogs.messages.empty());
  const auto& calls = printer.page.Calls();
  const auto firstPrint = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("PRINT", 0) == 0; });
  const auto lastLine = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("LINE", 0) == 0; });
  // `base()` of the reverse iterator lies one past the last LINE call, so the strict comparison
  // wants at least one other call before the first PRINT.
  EXPECT_LT(lastLine.base() - calls.begin(), firstPrint - calls.begin());  // texts on top
  EXPECT_EQ(calls.front(), "FONTSIZE 10");
  EXPECT_FLOAT_EQ(ctx.state.run.SavedPrinterFontSize, 8.25f);
  ExpectGolden("sine_report_page.txt", RoundedCallsText(printer.page));
}

TEST_F(SineReportTest, AShownReportPicturePrintsTheWindowInLandscape) {
  ctx.state.run.ReportPictureShown = 1;
  report.PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "FORM"}));
  EXPECT_EQ(printer.page.Calls(), (std::vector<std::string>{"FONTSIZE 10"}));
}

// Retry tries the orientation again; Cancel leaves with nothing printed, the saved font size
// untouched and no further box.
TEST_F(SineReportTest, OrientationFailureRetryOrCancel) {
  ctx.state.run.SavedPrinterFontSize = 12;
  // Two failures use up both answers: the first box is retried, the second cancelled, which gives
  // the two messages below.
  printer.failLandscape = 2;
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Cancel);
  report.PrintReport();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].title, "Error #  482 Occured");
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"ABANDON"}));
  EXPECT_TRUE(printer.page.Calls().empty());
  EXPECT_EQ(ctx.state.run.SavedPrinterFontSize, 12);

  printer.failLandscape = 1;
  dialogs.QueueAnswer(Answer::Retry);
  report.PrintReport();
  EXPECT_EQ(printer.jobs.back(), "ENDDOC");
  EXPECT_FLOAT_EQ(ctx.state.run.SavedPrinterFontSize, 8.25f);
}

TEST_F(SineReportTest, CancelInsideOneStepStillEndsThePageWithTheOtherSteps) {
  // Only the transfer curve, whose first ratio holds no number: its logarithm fails there.
  for (const char* item : {"mnuViewResponse(0)", "mnuViewResponse(4)", "mnuViewDrive"}) view.SetChecked(item, false);
  ctx.Params(55) = 0;
  // The quiet NaN becomes the output level, and the ratio stays NaN because both comparisons of
  // the clamp are false. The transfer curve has no threshold that would put it on the bottom edge,
  // so it reaches the logarithm.
  ctx.state.history.At(1, 2) = std::numeric_limits<float>::quiet_NaN();
  dialogs.QueueAnswer(Answer::Cancel);
  report.PrintReport();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  5 Occured");
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC"}));
  EXPECT_EQ(Count("BOX"), 16);
  // 30 level lines and 36 frequency lines belong to the three-decade scales. The reference has 33
  // segments of three lines each: 20 Hz x 1.021^33 is about 39.7, and the next step would pass 40
  // Hz.
  EXPECT_EQ(Count("LINE"), 16 + 30 + 36 + 3 * 33);  // frame and reference, no curve
  const std::vector<PageText> texts = ReportTexts(ctx);
  EXPECT_EQ(Count("PRINT"), std::count_if(texts.begin(), texts.end(), [](const PageText& t) { return t.printed; }));
}

TEST_F(SineReportTest, TwoPrintsInARowSaveTen) {
  report.PrintReport();
  printer.page.ForgetCalls();
  report.PrintReport();
  // The first print left the font at 10 on the printer, so the second one finds and saves 10
  // instead of 8.25.
  EXPECT_FLOAT_EQ(ctx.state.run.SavedPrinterFontSize, 10);
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC", "LANDSCAPE", "ENDDOC"}));
}

}  // namespace
}  // namespace qor8::testing

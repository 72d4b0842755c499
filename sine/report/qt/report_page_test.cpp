// The real page: the report of a short sweep on the simulated rig, printed through the Qt
// printer to a PDF file (QOR8_PRINT_PDF, or a file of the test's own).
#include <gtest/gtest.h>

#include <QLabel>

#include "common/ui/printer.h"
#include "common/ui/qt_report_printer.h"
#include "common/ui/testing/report_pdf.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"
#include "sine/report/sine_test_report.h"

namespace qor8::testing {
namespace {

// Stores a point of the response history whenever a pass has moved the frequency, as the
// live plot does.
class StoringDisplay : public NoSineDisplay {
 public:
  explicit StoringDisplay(SineContext& ctx) : ctx_(ctx) {}
  void DrawResponsePlot() override {
    ResponseHistory& h = ctx_.state.history;
    const SineServo& s = ctx_.state.servo;
    const float f = ctx_.state.run.Frequency;
    if (h.StoredPointCount > kHistoryLastPoint || f == h.LastStoredFrequency) return;
    const int p = h.StoredPointCount;
    h.At(p, 1) = f;
    for (int k = 1; k <= 16; ++k) h.At(p, k <= 8 ? k + 1 : k + 4) = s.ChannelReadings(k).Smoothed;
    h.At(p, 10) = s.DriveLevel;
    h.At(p, 11) = s.ReferenceLevel;
    h.LastStoredFrequency = f;
    ++h.StoredPointCount;
  }

 private:
  SineContext& ctx_;
};

class SineReportPageTest : public SineEngineTest {
 protected:
  QApplication& app = TestApplication();  // before the printer
  std::string pdf = UseReportPdf(Folder() + "/report.pdf");
  SineDisplayState display;
  Printer printer{"Qor8Jov"};
  QLabel window{QStringLiteral("Qor-8 sine controller")};
  QtReportPrinter port{printer, window, "Qor8Jov"};
  SineTestReport report{ctx, display, port};
};

TEST_F(SineReportPageTest, PrintsTheReportOfAShortSweepToPdf) {
  UseSim();
  StartProgram(ctx);
  StoringDisplay live(ctx);
  ctx.Attach(live);
  ctx.Params(4) = 6;  // octaves a minute: the default profile's ten octaves in 100 s
  ServoOn(ctx);
  SweepRun(ctx);
  for (int pass = 0; pass < 5000 && ctx.state.run.Frequency < ctx.Params(kSineUpperLimit); ++pass) {
    RunControlPass(ctx);
    clock.Advance(PassWaitMs(ctx));
  }
  ASSERT_GT(ctx.state.history.StoredPointCount, 80) << ctx.state.run.Frequency << " Hz " << ctx.state.run.AbortReason
      << " sweep " << ctx.state.run.SweepRunning;
  for (const char* item : {"mnuViewResponse(0)", "mnuViewResponse(1)", "mnuViewDrive"}) view.SetChecked(item, true);
  view.SetCaption("lblLL", " L.LIMIT =    5. Hz.");
  view.SetCaption("lblUL", " U.LIMIT = 5000. Hz.");
  view.SetCaption("lblTestTitle", "DEMO SWEEP");
  view.SetCaption("Label29", "100");
  view.SetCaption("Label30", "10");
  view.SetCaption("Label31", "1");
  view.SetCaption("Label32", ".1");
  view.SetCaption("Label33", "G-PEAK");
  ctx.state.run.PrintColorMode = 2;
  dialogs.messages.clear();  // the start-up's missing default profile
  report.PrintReport();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_EQ(FileStart(pdf), "%PDF-");
  EXPECT_GT(printer.surface().ScaleWidth(), printer.surface().ScaleHeight());  // landscape
}

}  // namespace
}  // namespace qor8::testing

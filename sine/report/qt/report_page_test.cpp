// The real page: the report of a sweep on the simulated rig, its history stored by the screen's
// live plot, printed through the Qt printer to a PDF file (QOR8_PRINT_PDF, or a file of the
// test's own); the screen's picture is saved beside it, to compare.
#include <gtest/gtest.h>

#include <QLabel>

#include "common/ui/picture_box.h"
#include "common/ui/printer.h"
#include "common/ui/qt_report_printer.h"
#include "common/ui/testing/report_pdf.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"
#include "sine/report/sine_test_report.h"

namespace qor8::testing {
namespace {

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
  PictureBox picPlot;
  picPlot.resize(409, 297);
  SineScreen screen(ctx, picPlot);
  ctx.Attach(screen);
  UseSim();
  StartProgram(ctx);
  ctx.Params(4) = 6;  // octaves a minute: the default profile's ten octaves in 100 s
  ServoOn(ctx);
  SweepRun(ctx);
  view.SetChecked("mnuViewResponse(0)", true);
  view.SetChecked("mnuViewResponse(1)", true);
  for (int pass = 0; pass < 5000 && ctx.state.run.Frequency < ctx.Params(kSineUpperLimit); ++pass) {
    RunControlPass(ctx);
    clock.Advance(PassWaitMs(ctx));
  }
  ASSERT_GT(ctx.state.history.StoredPointCount, 80) << ctx.state.run.Frequency << " Hz " << ctx.state.run.AbortReason
      << " sweep " << ctx.state.run.SweepRunning;
  for (const char* item : {"mnuViewResponse(0)", "mnuViewResponse(1)", "mnuViewDrive"}) view.SetChecked(item, true);
  view.SetCaption("lblTestTitle", "DEMO SWEEP");
  ctx.state.run.PrintColorMode = 2;
  screen.RefreshPlot();
  picPlot.Image().save(QString::fromStdString(pdf + "-screen.png"));
  dialogs.messages.clear();  // the start-up's missing default profile
  report.PrintReport();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_EQ(PdfStart(pdf), "%PDF-");
  EXPECT_GT(printer.surface().ScaleWidth(), printer.surface().ScaleHeight());  // landscape
}

}  // namespace
}  // namespace qor8::testing

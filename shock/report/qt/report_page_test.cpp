// The real page: the report after a full-level pulse on the simulated card, printed through the
// program's Qt printer to a PDF file (QOR8_PRINT_PDF, or a file of the test's own).
#include <gtest/gtest.h>

#include <QLabel>

#include "common/testing/recording_surface.h"
#include "common/ui/printer.h"
#include "common/ui/qt_report_printer.h"
#include "common/ui/testing/report_pdf.h"
#include "shock/display/shock_screen.h"
#include "shock/display/view_items.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_test_support.h"
#include "shock/report/shock_test_report.h"

namespace qor8::testing {
namespace {

class ShockReportPageTest : public ShockEngineTest {
 protected:
  ShockReportPageTest() {
    ctx.Attach(screen);
    ctx.Attach(report);
  }

  QApplication& app = TestApplication();  // before the printer
  std::string pdf = UseReportPdf(Folder() + "/report.pdf");
  RecordingSurface plot{7000, 4455};
  ShockScreen screen{ctx, plot};
  Printer printer{"Qor8Mok"};
  QLabel window{QStringLiteral("Qor-8 shock controller")};
  QtReportPrinter port{printer, window, "Qor8Mok"};
  ShockTestReport report{ctx, screen.State(), port};
};

// Equalized, one full-level pulse with channel 1 on show, then the report: one
// landscape page in a PDF, no box.
TEST_F(ShockReportPageTest, PrintsTheReportAfterAFullLevelPulse) {
  UseSim({.cards = 1});
  StartProgram(ctx);
  EqualizeSystem(ctx);
  ASSERT_EQ(ctx.state.run.EqualizedFlag, 1.0f);
  forms.SetChecked("mnuViewResponse(0)", true);
  for (auto item : {kMnuViewAcc, kMnuViewVel, kMnuViewDisp}) forms.SetChecked(item, true);
  forms.SetCaption("lblTestTitle", "RESPONSE PLOT FOR SHOCK TEST # 1");
  ctx.state.run.PrintColorMode = 2;
  dialogs.messages.clear();
  RunTestPulse(ctx);
  ASSERT_GT(ctx.state.run.ShockCount, 0.0f);
  ctx.report().PrintReport();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(PdfStart(pdf), "%PDF-");
  EXPECT_GT(printer.surface().ScaleWidth(), printer.surface().ScaleHeight());  // landscape
}

}  // namespace
}  // namespace qor8::testing

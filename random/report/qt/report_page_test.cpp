// The real page: the report of a demo-like state printed through the program's Qt printer to a
// PDF file (QOR8_PRINT_PDF, or a file of the test's own), and the whole-window print.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "common/ui/printer.h"
#include "common/ui/qt_report_printer.h"
#include "common/ui/testing/report_pdf.h"
#include "random/engine/testing/random_test_support.h"
#include "random/report/random_test_report.h"
#include "random/report/testing/report_test_state.h"

namespace qor8::testing {
namespace {

class ReportPageTest : public RandomEngineTest {
 protected:
  ReportPageTest() {
    MakeDemoReportState(ctx, view, forms);
    ctx.Attach(report);
  }

  QApplication& app = TestApplication();  // before the printer
  std::string pdf = UseReportPdf(Folder() + "/report.pdf");
  RandomDisplayState view;
  Printer printer{"Qor8Tam"};
  QLabel window{QStringLiteral("Qor-8 random controller")};
  QtReportPrinter port{printer, window, "Qor8Tam"};
  RandomTestReport report{ctx, view, port};
};

TEST_F(ReportPageTest, PrintsTheReportPageToPdf) {
  ctx.report().PrintReport();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(PdfStart(pdf), "%PDF-");
  const double w = printer.surface().ScaleWidth(), h = printer.surface().ScaleHeight();
  EXPECT_GT(w, h);  // landscape
  EXPECT_LT(w, 32768);
}

TEST_F(ReportPageTest, PrintsTheWholeWindowWhileAPictureIsShown) {
  window.resize(640, 400);
  ctx.state.run.ReportPictureShown = 1;
  std::remove(pdf.c_str());
  ctx.report().PrintReport();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(PdfStart(pdf), "%PDF-");
}

}  // namespace
}  // namespace qor8::testing

// The real page: the report of a demo-like state printed through the program's Qt printer to a
// PDF file (QOR8_PRINT_PDF, or a file of the test's own), and the whole-window print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <cstdlib>
#include <fstream>

#include "common/ui/printer.h"
#include "random/engine/testing/random_test_support.h"
#include "common/ui/qt_report_printer.h"
#include "random/report/random_test_report.h"
#include "random/report/testing/report_test_state.h"

namespace qor8::testing {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "random_report_page_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::string PdfStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  return head;
}

class ReportPageTest : public RandomEngineTest {
 protected:
  ReportPageTest() {
    // A file asked for from outside (to look at the page) is kept; else one of the test's own.
    static const std::string asked = [] {
      const char* value = std::getenv("QOR8_PRINT_PDF");
      return std::string(value ? value : "");
    }();
    pdf = asked.empty() ? Folder() + "/report.pdf" : asked;
    ::setenv("QOR8_PRINT_PDF", pdf.c_str(), 1);
    MakeDemoReportState(ctx, view, forms);
    ctx.Attach(report);
  }

  QApplication& app = App();  // before the printer
  std::string pdf;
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

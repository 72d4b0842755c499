#include "random/report/random_test_report.h"

#include <string>

#include "common/step_runner.h"
#include "random/report/export_data.h"
#include "random/report/page_frame.h"
#include "random/report/reference_lines.h"
#include "random/report/report_page.h"
#include "random/report/report_text.h"
#include "random/report/response_curves.h"

namespace qor8 {
namespace {

void TellPdfFile(Dialogs& dialogs, const std::string& file) {
  if (file.empty()) return;
  dialogs.MessageBox("The report page was saved to the file " + file, {},
                     Buttons::Ok, Icon::Information);
}

}  // namespace

void PrintReport(RandomContext& ctx, RandomDisplayState& view, ReportPrinter& printer) {
  std::string pdfFile;
  // A failure that is no run-time error (out of memory) still discards the page begun, so the
  // next report never draws on what is left of this one.
  struct AbandonUnlessDone {
    ReportPrinter& printer;
    bool done = false;
    ~AbandonUnlessDone() {
      if (!done) printer.AbandonDoc();
    }
  } guard{printer};
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        step([&] { printer.SetLandscape(); });
        if (ctx.state.run.ReportPictureShown == 1) {
          step([&] { pdfFile = printer.PrintForm(); });
          return;
        }
        step([&] { PrintPlotFrame(ctx, view, printer.Page()); });
        step([&] { PrintReferenceLines(ctx, view, printer.Page()); });
        step([&] { PrintResponsePlot(ctx, view, printer.Page()); });
        step([&] { PrintReportText(ctx, printer.Page()); });
        step([&] { pdfFile = printer.EndDoc(); });
      },
      ReportBoxTitle(), [&] { printer.AbandonDoc(); });
  guard.done = true;
  TellPdfFile(ctx.dialogs, pdfFile);
}

void RandomTestReport::PrintReport() {
  if (printing_) {
    ++waiting_;
    return;
  }
  printing_ = true;
  struct Done {
    RandomTestReport& report;
    ~Done() {
      report.printing_ = false;
      report.waiting_ = 0;
    }
  } done{*this};
  qor8::PrintReport(ctx_, view_, printer_);
  while (waiting_ > 0) {
    --waiting_;
    qor8::PrintReport(ctx_, view_, printer_);
  }
}

void RandomTestReport::ExportTestData() { qor8::ExportTestData(ctx_); }

}  // namespace qor8

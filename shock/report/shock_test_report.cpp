/*
 * Binds the three page steps and the shown-picture test to the context, the view and the printer,
 * as callbacks for the common report sequence. They capture by reference, so all three objects
 * must outlive the report, and each call sees the state of that moment.
 */
#include "shock/report/shock_test_report.h"

#include "shock/report/export_data.h"
#include "shock/report/page_frame.h"
#include "shock/report/report_text.h"
#include "shock/report/response_plot.h"

namespace qor8 {
namespace {

ReportSteps ShockReportSteps(ShockContext& ctx, ShockDisplayState& view, ReportPrinter& printer) {
  ReportSteps steps;
  steps.windowShown = [&ctx] { return ctx.state.run.ReportPictureShown == 1; };
  steps.page = {
      [&ctx, &view, &printer] { PrintPlotFrame(ctx, view, printer.Page()); },
      [&ctx, &view, &printer] { PrintReportText(ctx, view, printer.Page()); },
      [&ctx, &view, &printer] { PrintResponsePlot(ctx, view, printer.Page()); },
  };
  return steps;
}

}  // namespace

ShockTestReport::ShockTestReport(ShockContext& ctx, ShockDisplayState& view,
                                 ReportPrinter& printer)
    : ctx_(ctx), sequence_(ctx.dialogs, printer, ShockReportSteps(ctx, view, printer)) {}

// Unqualified, the name would find this member, which takes no argument, and the call would not
// compile.
void ShockTestReport::ExportTestData() { qor8::ExportTestData(ctx_); }

}  // namespace qor8

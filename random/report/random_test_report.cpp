/*
 * Binds the report page's four drawing routines and the export to the interface used by the
 * engine. The routines are handed to the common sequence as closures and run when a report is
 * printed, not at construction.
 */
#include "random/report/random_test_report.h"

#include "random/report/export_data.h"
#include "random/report/page_frame.h"
#include "random/report/reference_lines.h"
#include "random/report/report_text.h"
#include "random/report/response_curves.h"

namespace qor8 {
namespace {

ReportSteps RandomReportSteps(RandomContext& ctx, RandomDisplayState& view,
                              ReportPrinter& printer) {
  ReportSteps steps;
  // The closures hold references, so context, view and printer must outlive the report.
  steps.windowShown = [&ctx] { return ctx.state.run.ReportPictureShown == 1; };
  steps.page = {
      [&ctx, &view, &printer] { PrintPlotFrame(ctx, view, printer.Page()); },
      [&ctx, &view, &printer] { PrintReferenceLines(ctx, view, printer.Page()); },
      [&ctx, &view, &printer] { PrintResponsePlot(ctx, view, printer.Page()); },
      [&ctx, &printer] { PrintReportText(ctx, printer.Page()); },
  };
  return steps;
}

}  // namespace

RandomTestReport::RandomTestReport(RandomContext& ctx, RandomDisplayState& view,
                                   ReportPrinter& printer)
    : ctx_(ctx), sequence_(ctx.dialogs, printer, RandomReportSteps(ctx, view, printer)) {}

// The qualified name reaches the free function; unqualified, the call would find this member.
void RandomTestReport::ExportTestData() { qor8::ExportTestData(ctx_); }

}  // namespace qor8

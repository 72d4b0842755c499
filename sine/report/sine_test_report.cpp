/*
 * Turns the sine report into a list of callbacks and hands them to the shared report sequence,
 * which runs them when a report is printed. Nothing is drawn at construction.
 */
#include "sine/report/sine_test_report.h"

#include "sine/report/plot_frame.h"
#include "sine/report/reference_lines.h"
#include "sine/report/report_text.h"
#include "sine/report/response_curves.h"

namespace qor8 {
namespace {

// The callbacks hold references, so the context, view and printer must outlive the returned steps.
ReportSteps SinePageSteps(SineContext& ctx, SineDisplayState& view, ReportPrinter& printer) {
  ReportSteps steps;
  steps.windowShown = [&ctx] { return ctx.state.run.ReportPictureShown == 1; };
  // The size in force must be saved before the next step overwrites it with 10.
  steps.setup = {
      [&ctx, &printer] { ctx.state.run.SavedPrinterFontSize = static_cast<float>(printer.FontSize()); },
      [&printer] { printer.SetFontSize(10); },
  };
  // Each step asks the printer for its page when it runs, not when the list is built.
  steps.page = {
      [&ctx, &view, &printer] { PrintPlotFrame(ctx, view, printer.Page()); },
      [&ctx, &view, &printer] { PrintReferenceLines(ctx, view, printer.Page()); },
      [&ctx, &view, &printer] { PrintResponsePlot(ctx, view, printer.Page()); },
      [&ctx, &printer] { PrintReportText(ctx, printer.Page()); },
  };
  return steps;
}

}  // namespace

SineTestReport::SineTestReport(SineContext& ctx, SineDisplayState& view, ReportPrinter& printer)
    : sequence_(ctx.dialogs, printer, SinePageSteps(ctx, view, printer)) {}

}  // namespace qor8

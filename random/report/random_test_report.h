#pragma once
// The random controller's report and export as the engine and the File menu reach them. The
// program creates one, over its printer and the screen display's state, and attaches it with
// ctx.Attach(report).

#include "random/display/display_state.h"
#include "random/engine/random_context.h"
#include "common/report_printer.h"

namespace qor8 {

// The printing sequence: landscape; then either the whole main window (while a saved report
// picture is on show) or the page frame, reference lines, curves and texts on one page, and
// the end of the document. Each statement is guarded by the report's error box; a Cancel there
// ends the sequence and discards the pending page. Tells the operator the name of a PDF file
// the page went to.
void PrintReport(RandomContext& ctx, RandomDisplayState& view, ReportPrinter& printer);

class RandomTestReport : public RandomReport {
 public:
  RandomTestReport(RandomContext& ctx, RandomDisplayState& view, ReportPrinter& printer)
      : ctx_(ctx), view_(view), printer_(printer) {}
  RandomTestReport(const RandomTestReport&) = delete;
  RandomTestReport& operator=(const RandomTestReport&) = delete;

  // A report asked for while one is still printing (its error box open) is printed after it,
  // never on the same page.
  void PrintReport() override;
  void ExportTestData() override;

 private:
  RandomContext& ctx_;
  RandomDisplayState& view_;
  ReportPrinter& printer_;
  bool printing_ = false;
  int waiting_ = 0;
};

}  // namespace qor8

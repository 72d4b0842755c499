#pragma once
// The shock controller's report and export as the engine and the File menu reach them. The
// program creates one over its context, the screen display's state and its printer, and
// attaches it with ctx.Attach(report).

#include "common/report_printer.h"
#include "common/report_sequence.h"
#include "shock/display/display_state.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

class ShockTestReport : public ShockReport {
 public:
  // The page: frame, texts, then curves, each a step of the common sequence.
  ShockTestReport(ShockContext& ctx, ShockDisplayState& view, ReportPrinter& printer);
  ShockTestReport(const ShockTestReport&) = delete;
  ShockTestReport& operator=(const ShockTestReport&) = delete;

  void PrintReport() override { sequence_.Print(); }
  void ExportTestData() override;

 private:
  ShockContext& ctx_;
  ReportSequence sequence_;
};

}  // namespace qor8

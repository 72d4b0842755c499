#pragma once
// The random controller's report and export as the engine and the File menu reach them. The
// program creates one, over its printer and the screen display's state, and attaches it with
// ctx.Attach(report).

#include "common/report_printer.h"
#include "common/report_sequence.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

class RandomTestReport : public RandomReport {
 public:
  // The page: frame, reference lines, curves and texts, each a step of the common sequence.
  RandomTestReport(RandomContext& ctx, RandomDisplayState& view, ReportPrinter& printer);
  RandomTestReport(const RandomTestReport&) = delete;
  RandomTestReport& operator=(const RandomTestReport&) = delete;

  void PrintReport() override { sequence_.Print(); }
  void ExportTestData() override;

 private:
  RandomContext& ctx_;
  ReportSequence sequence_;
};

}  // namespace qor8

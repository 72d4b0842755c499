#pragma once
// The sine controller's printed report as the File menu and the end of a test reach it. The
// program creates one over its context, the screen display's state and its printer; the screen
// forwards its PrintReport to it.

#include "common/report_printer.h"
#include "common/report_sequence.h"
#include "sine/display/display_state.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

class SineTestReport {
 public:
  SineTestReport(SineContext& ctx, SineDisplayState& view, ReportPrinter& printer);
  SineTestReport(const SineTestReport&) = delete;
  SineTestReport& operator=(const SineTestReport&) = delete;

  // Landscape, the printer's font size kept in `SavedPrinterFontSize` and set to 10; then the
  // whole main window while a saved report picture is shown, else the frame, the reference
  // and abort lines, the response curves and the texts on one page, and the end of the
  // document. Every failure ends in a box; a report asked for while one is printing follows it.
  void PrintReport() { sequence_.Print(); }

 private:
  ReportSequence sequence_;
};

}  // namespace qor8

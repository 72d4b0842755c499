#pragma once
// The printing sequence of a program's report: landscape, then either an image of the whole
// main window (while a saved report picture is on show) or the program's drawing steps on one
// page and the end of the document. Each statement of the sequence runs under the report's
// error box: Retry runs it again, Cancel ends the sequence and discards the pending page, so
// it never mixes into the next report. The operator is told the name of a PDF file the page
// or window went to.

#include <functional>
#include <utility>
#include <vector>

#include "common/dialogs.h"
#include "common/report_printer.h"

namespace qor8 {

// What a program gives the sequence.
struct ReportSteps {
  // True while a saved report picture is on show (`ReportPictureShown` 1): the window is
  // printed instead of the page.
  std::function<bool()> windowShown;
  // Run after the landscape on both paths, each as one statement (a program that keeps and
  // sets the printer's font size does it here).
  std::vector<std::function<void()>> setup;
  // The page's drawing steps in order, each as one statement; a step that catches its own
  // errors and returns normally after a Cancel lets the sequence go on.
  std::vector<std::function<void()>> page;
};

class ReportSequence {
 public:
  ReportSequence(Dialogs& dialogs, ReportPrinter& printer, ReportSteps steps)
      : dialogs_(dialogs), printer_(printer), steps_(std::move(steps)) {}
  ReportSequence(const ReportSequence&) = delete;
  ReportSequence& operator=(const ReportSequence&) = delete;

  // Prints one report. A report asked for while one is still printing (an error box open) is
  // printed after it, never on the same page.
  void Print();

 private:
  void PrintOnce();

  Dialogs& dialogs_;
  ReportPrinter& printer_;
  ReportSteps steps_;
  bool printing_ = false;
  int waiting_ = 0;
};

}  // namespace qor8

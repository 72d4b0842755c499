#include "common/report_sequence.h"

#include <string>

#include "common/report_page.h"
#include "common/step_runner.h"

namespace qor8 {
namespace {

void TellPdfFile(Dialogs& dialogs, const std::string& file) {
  if (file.empty()) return;
  dialogs.MessageBox("The report page was saved to the file " + file, {}, Buttons::Ok,
                     Icon::Information);
}

}  // namespace

void ReportSequence::PrintOnce() {
  std::string pdfFile;
  // A failure that is no run-time error (out of memory) still discards the page begun, so the
  // next report never draws on what is left of this one.
  struct AbandonUnlessDone {
    ReportPrinter& printer;
    bool done = false;
    ~AbandonUnlessDone() {
      if (!done) printer.AbandonDoc();
    }
  } guard{printer_};
  RunStep(
      dialogs_,
      [&](Step& step) {
        step([&] { printer_.SetLandscape(); });
        for (const auto& statement : steps_.setup) step(statement);
        if (steps_.windowShown && steps_.windowShown()) {
          step([&] { pdfFile = printer_.PrintForm(); });
          return;
        }
        for (const auto& statement : steps_.page) step(statement);
        step([&] { pdfFile = printer_.EndDoc(); });
      },
      ReportBoxTitle(), [&] { printer_.AbandonDoc(); });
  guard.done = true;
  TellPdfFile(dialogs_, pdfFile);
}

void ReportSequence::Print() {
  if (printing_) {
    ++waiting_;
    return;
  }
  printing_ = true;
  struct Done {
    ReportSequence& sequence;
    ~Done() {
      sequence.printing_ = false;
      sequence.waiting_ = 0;
    }
  } done{*this};
  PrintOnce();
  while (waiting_ > 0) {
    --waiting_;
    PrintOnce();
  }
}

}  // namespace qor8

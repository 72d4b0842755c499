#pragma once
// A ReportPrinter for tests: the page is a recording surface (landscape letter size in twips),
// the document calls are kept in their own list, and failures can be injected.

#include <functional>
#include <string>
#include <vector>

#include "common/report_printer.h"
#include "common/run_time_error.h"
#include "common/testing/recording_surface.h"

namespace qor8::testing {

class RecordingReportPrinter : public ReportPrinter {
 public:
  void SetLandscape() override {
    Fail(failLandscape);
    jobs.push_back("LANDSCAPE");
  }
  Surface& Page() override { return page; }
  std::string EndDoc() override {
    Fail(failEndDoc);
    jobs.push_back("ENDDOC");
    return pdfFile;
  }
  void AbandonDoc() override { jobs.push_back("ABANDON"); }
  std::string PrintForm() override {
    Fail(failForm);
    jobs.push_back("FORM");
    return pdfFile;
  }

  double FontSize() const override { return page.FontSize(); }
  void SetFontSize(double points) override { page.SetFontSize(points); }

  RecordingSurface page{15840, 12240};
  std::vector<std::string> jobs;
  // Each raises failNumber while above 0, counting down.
  int failLandscape = 0;
  int failEndDoc = 0;
  int failForm = 0;
  int failNumber = kErrPrinter;
  // Handed back by EndDoc and PrintForm.
  std::string pdfFile;

 private:
  void Fail(int& count) const {
    if (count <= 0) return;
    --count;
    Raise(failNumber);
  }
};

}  // namespace qor8::testing

#pragma once
// A report's printer in the Qt program: the program's one Printer for the page, and
// an image of the main window printed as a job of its own.

#include <string>

#include "common/report_printer.h"
#include "common/ui/printer.h"

class QWidget;

namespace qor8 {

class QtReportPrinter : public ReportPrinter {
 public:
  // programName starts the name of a PDF file written when no printer is installed.
  QtReportPrinter(Printer& printer, QWidget& window, std::string programName)
      : printer_(printer), window_(window), programName_(std::move(programName)) {}

  void SetLandscape() override;
  Surface& Page() override { return printer_.surface(); }
  std::string EndDoc() override;
  void AbandonDoc() override;
  std::string PrintForm() override;
  double FontSize() const override { return printer_.surface().FontSize(); }
  void SetFontSize(double points) override { printer_.surface().SetFontSize(points); }

 private:
  Printer& printer_;
  QWidget& window_;
  std::string programName_;
};

}  // namespace qor8

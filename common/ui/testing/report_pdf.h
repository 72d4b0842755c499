#pragma once
// What the printed-page tests of every program share: the process's one application object,
// the PDF file the pages go to, and the first bytes of a file.

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qor8::testing {

// Made at the first call; a printer needs one.
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "report_page_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// The PDF file the report pages go to: the one QOR8_PRINT_PDF named when the process started
// (kept, to look at the page), else `fallback`. Points QOR8_PRINT_PDF at it.
inline std::string UseReportPdf(const std::string& fallback) {
  static const std::string asked = [] {
    const char* value = std::getenv("QOR8_PRINT_PDF");
    return std::string(value ? value : "");
  }();
  const std::string pdf = asked.empty() ? fallback : asked;
  ::setenv("QOR8_PRINT_PDF", pdf.c_str(), 1);
  return pdf;
}

// The first `n` bytes of a file ("%PDF-" for a PDF).
inline std::string FileStart(const std::string& path, int n = 5) {
  std::ifstream in(path, std::ios::binary);
  std::string head(static_cast<std::size_t>(n), '\0');
  in.read(head.data(), n);
  return head;
}

}  // namespace qor8::testing

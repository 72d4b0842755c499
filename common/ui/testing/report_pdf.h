#pragma once
// What the tests of a real report page share: the process's one QApplication, the PDF every
// print goes to, and the first bytes of a file.

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qor8::testing {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "report_page_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// The PDF named by QOR8_PRINT_PDF when it was set from outside (to look at the page; the file
// is kept), else `ownFile`; sets QOR8_PRINT_PDF to it, so the printer writes there.
inline std::string UseReportPdf(const std::string& ownFile) {
  static const std::string asked = [] {
    const char* value = std::getenv("QOR8_PRINT_PDF");
    return std::string(value ? value : "");
  }();
  const std::string pdf = asked.empty() ? ownFile : asked;
  ::setenv("QOR8_PRINT_PDF", pdf.c_str(), 1);
  return pdf;
}

inline std::string PdfStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  return head;
}

}  // namespace qor8::testing

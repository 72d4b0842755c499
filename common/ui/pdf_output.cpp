/*
 * Has a printer draw into an in-memory file, then copies the result to the target once it proves
 * whole. The constructor redirects the printer, the caller paints, and Commit() reads the scratch
 * file back and checks both its ends before writing. The destructor undoes the redirection.
 */
#include "common/ui/pdf_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string_view>

#include "common/run_time_error.h"
#include "common/ui/qt_text.h"

namespace qor8 {
namespace {

// A PDF ends with its end-of-file marker (and perhaps a line end).
bool IsCompletePdf(std::string_view document) {
  while (!document.empty() && (document.back() == '\n' || document.back() == '\r')) {
    document.remove_suffix(1);
  }
  return document.starts_with("%PDF-") && document.ends_with("%%EOF");
}

}  // namespace

PdfOutput::PdfOutput(QPrinter& printer, QString target)
    : printer_(printer),
      target_(std::move(target)),
      file_(ToStdString(target_)),
      oldFormat_(printer.outputFormat()),
      oldName_(printer.outputFileName()) {
  // Made before the printer is touched: if this raises, no destructor runs to restore its
  // settings.
  scratch_ = ::memfd_create("qor8-pdf", MFD_CLOEXEC);
  if (scratch_ < 0) Raise(kErrOutOfMemory);
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(scratch_));
}

PdfOutput::~PdfOutput() {
  // The name goes first, since setting it can itself change the output format; the format set last
  // stays.
  printer_.setOutputFileName(oldName_);
  printer_.setOutputFormat(oldFormat_);
  ::close(scratch_);
}

std::string PdfOutput::Document() const {
  std::string document;
  char buf[65536];
  off_t at = 0;
  for (;;) {
    // Reads at an explicit offset, so each call starts from byte 0 and Commit() can be repeated.
    const ssize_t n = ::pread(scratch_, buf, sizeof buf, at);
    if (n <= 0) break;
    document.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  return document;
}

void PdfOutput::Commit() {
  const std::string document = Document();
  if (!IsCompletePdf(document)) Raise(kErrDiskFull);
  file_.Commit(document);
}

}  // namespace qor8

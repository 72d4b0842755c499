#pragma once
// What a program's report needs of its printer. The Qt program implements it over its one
// printer object; tests record the calls. The drawing state of Page() (colours, pen,
// font, position) outlives each document, as on the printer itself.

#include <string>

#include "common/surface.h"

namespace qor8 {

class ReportPrinter {
 public:
  virtual ~ReportPrinter() = default;

  // Landscape orientation for the next document.
  virtual void SetLandscape() = 0;
  // The pending page, measured in twips of the printable area; the first drawing call
  // begins a document.
  virtual Surface& Page() = 0;
  // Sends the pending page. Hands back the name of the PDF file the page went to when the
  // operator must be told where it is (no printer installed), else an empty text.
  // Raises 482 when the document cannot be ended, or the file error (61 disk full ...) of a
  // PDF that could not be written whole; the page is then kept, so that a retry writes it.
  virtual std::string EndDoc() = 0;
  // Discards whatever is pending on the page without sending it.
  virtual void AbandonDoc() = 0;
  // Prints an image of the whole main window as a job of its own; hands back a PDF file name
  // as EndDoc does.
  virtual std::string PrintForm() = 0;
  // The printer's font size in points, read or set without beginning a document.
  virtual double FontSize() const = 0;
  virtual void SetFontSize(double points) = 0;
};

}  // namespace qor8

#pragma once
// The program's printer: one object per program over a QPrinter, landscape, its page measured
// in twips of the printable area. Drawing through surface() begins a document at the first
// drawing call; EndDoc() finishes it. The drawing state (colours, width, style, font, current
// position) lives as long as the printer, across documents.
//
// Where the page goes: with the environment variable QOR8_PRINT_PDF=<path> always to that PDF
// file (for tests and screenshots); otherwise to the printer chosen in the set-up dialog, or
// to the default printer; with no printer installed to a PDF file in the working directory
// named "<program>-report-<yyyyMMdd-hhmmss>.pdf", whose name EndDoc() returns so that the
// operator can be told. A PDF is written whole or not at all (see PdfOutput): a failed write
// raises its file error (61 disk full ...) and no file is named as saved. Other failures raise
// error 482 "Printer error".

#include <QPainter>
#include <QString>
#include <memory>
#include <string>

#include "common/surface.h"
#include "common/ui/pdf_output.h"
#include "common/ui/surface_pen.h"

class QPrinter;

namespace qor8 {

class Printer;

// The current page of the program's printer as a Surface. Width and height are those of the
// printable area. Clear() cannot erase paper: it only puts the position back to 0,0. The back
// colour has no effect on paper. One unit of draw width is 1/96 inch whatever the printer's
// resolution, so that lines look alike on paper, in a PDF and on the screen.
class PrinterSurface : public PenSurface {
 public:
  explicit PrinterSurface(Printer& printer) : printer_(printer) {}

  double Width() const override { return ScaleWidth(); }
  double Height() const override { return ScaleHeight(); }
  double ScaleWidth() const override;
  double ScaleHeight() const override;

  void Clear() override { MoveTo(0, 0); }
  void SetBackColor(Rgb color) override { pen_.backColor = color; }

  void Line(double x1, double y1, double x2, double y2, Rgb color) override;
  void Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) override;
  void Point(double x, double y, Rgb color) override;
  // After the text the position goes to the left edge (x = 0) one text height lower.
  void Print(const std::string& text) override;


  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;

 private:
  QPointF ToDevice(double x, double y) const;
  double TwipsPerDevicePixel() const;
  double DrawWidthScale() const;

  Printer& printer_;
};

class Printer {
 public:
  // programName starts the name of a PDF file written when no printer is installed.
  explicit Printer(std::string programName);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The Qt printer, for the set-up dialog; made on first use, in landscape.
  QPrinter& Device();
  // Whether its pages are landscape (as made, when it is not made yet).
  bool Landscape() const;
  // Whether the Qt printer was made.
  bool Made() const { return printer_ != nullptr; }
  PrinterSurface& surface() { return surface_; }
  const PrinterSurface& surface() const { return surface_; }

  // Finishes the document and hands back the PDF file it went to, or an empty text when it
  // went to a printer or nothing was drawn. When its PDF cannot be written, EndDoc() raises
  // the file error and keeps the document, so that calling it again retries the write.
  std::string EndDoc();
  // Ends the document without sending it (a PDF is not written) and drops a document whose
  // write failed.
  void AbandonDoc();
  bool Printing() const { return painter_.isActive(); }

 private:
  friend class PrinterSurface;
  // The painter on the current page; begins the document when none is open.
  QPainter& Page();
  QString PdfFileName() const;

  std::string programName_;
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  std::unique_ptr<PdfOutput> pdf_;  // the PDF the current document goes to, if any
  PrinterSurface surface_;
};

}  // namespace qor8

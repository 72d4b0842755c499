/*
 * Draws on a QPrinter page in twips and decides where each document goes. Lines, boxes, points and
 * text fetch their painter from Printer::Page(), which opens a document when none is active, then
 * convert twips to device pixels and move the position on. Measuring asks only the device and
 * opens no document. EndDoc() ends the painter before it commits a PDF; AbandonDoc() drops both.
 */
#include "common/ui/printer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "common/run_time_error.h"
#include "common/ui/qt_text.h"

namespace qor8 {

namespace {

constexpr double kDrawWidthDpi = 96.0;

// At 600 dpi a pixel is 1440 / 600 = 2.4 twips, so a printable width of 6000 pixels comes to 14400
// twips.
QRectF PrintableTwips(QPrinter& printer) {
  const QRectF pixels = printer.pageLayout().paintRectPixels(printer.resolution());
  const double twips = TwipsPerPixel(printer.resolution());
  return {0, 0, pixels.width() * twips, pixels.height() * twips};
}

}  // namespace

// --- PrinterSurface ---

double PrinterSurface::ScaleWidth() const { return PrintableTwips(printer_.Device()).width(); }
double PrinterSurface::ScaleHeight() const {
  return PrintableTwips(printer_.Device()).height();
}

double PrinterSurface::TwipsPerDevicePixel() const {
  return TwipsPerPixel(printer_.Device().resolution());
}

// Device pixels per unit of draw width.
double PrinterSurface::DrawWidthScale() const {
  // At 600 dpi this is 600 / 96 = 6.25, so a draw width of 2 covers 12.5 pixels.
  return printer_.Device().resolution() / kDrawWidthDpi;
}

QPointF PrinterSurface::ToDevice(double x, double y) const {
  const double twips = TwipsPerDevicePixel();
  return {x / twips, y / twips};
}

void PrinterSurface::Line(double x1, double y1, double x2, double y2, Rgb color) {
  QPainter& painter = printer_.Page();
  painter.setPen(MakePen(pen_, color, DrawWidthScale()));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(ToDevice(x1, y1), ToDevice(x2, y2));
  MoveTo(x2, y2);
}

void PrinterSurface::Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) {
  QPainter& painter = printer_.Page();
  // The corners may come in any order; normalized() avoids a negative width or height.
  const QRectF rect = QRectF(ToDevice(x1, y1), ToDevice(x2, y2)).normalized();
  if (filled) {
    painter.fillRect(rect, ToQColor(color));
  } else {
    painter.setPen(MakePen(pen_, color, DrawWidthScale()));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
  }
  MoveTo(x2, y2);
}

void PrinterSurface::Point(double x, double y, Rgb color) {
  QPainter& painter = printer_.Page();
  // A copy, so that a dashed style cannot swallow the dot and pen_ keeps its own style.
  SurfacePen solid = pen_;
  solid.drawStyle = PenStyle::Solid;
  QPen pen = MakePen(solid, color, DrawWidthScale());
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.drawPoint(ToDevice(x, y));
  MoveTo(x, y);
}

void PrinterSurface::Print(const std::string& text) {
  QPainter& painter = printer_.Page();
  const QFont font = MakeFont(pen_);
  painter.setFont(font);
  painter.setPen(ToQColor(pen_.foreColor));
  // Measured against the printer: screen metrics would not fit the printer's twips per pixel.
  const QFontMetricsF metrics(font, &printer_.Device());
  const QPointF topLeft = ToDevice(pen_.currentX, pen_.currentY);
  // drawText() wants the baseline, while the position is the top of the text.
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), ToQString(text));
  MoveTo(0, pen_.currentY + metrics.height() * TwipsPerDevicePixel());
}

double PrinterSurface::TextWidth(const std::string& text) const {
  const QFontMetricsF metrics(MakeFont(pen_), &printer_.Device());
  return metrics.horizontalAdvance(ToQString(text)) * TwipsPerDevicePixel();
}

double PrinterSurface::TextHeight(const std::string& text) const {
  const QFontMetricsF metrics(MakeFont(pen_), &printer_.Device());
  return metrics.height() * TextLineCount(text) * TwipsPerDevicePixel();
}

// --- Printer ---

Printer::Printer(std::string programName)
    : programName_(std::move(programName)),
      surface_(*this) {}

// Building a printer asks the system for its printers: done when first needed, not at start-up.
QPrinter& Printer::Device() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageOrientation(QPageLayout::Landscape);
  }
  return *printer_;
}

bool Printer::Landscape() const {
  return !printer_ || printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

Printer::~Printer() {
  // pdf_ is declared after painter_ and so is destroyed first; an open painter has to end while
  // its output still exists.
  if (painter_.isActive()) painter_.end();
}

QString Printer::PdfFileName() const {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  const QString base = QStringLiteral("%1-report-%2").arg(ToQString(programName_), stamp);
  QString name = base + QStringLiteral(".pdf");
  // A second report in the same second gets -2, a third -3.
  for (int n = 2; QFileInfo::exists(name); ++n) {
    name = QStringLiteral("%1-%2.pdf").arg(base).arg(n);
  }
  return QDir::current().absoluteFilePath(name);
}

QPainter& Printer::Page() {
  if (painter_.isActive()) return painter_;
  QPrinter& device = Device();
  // Comes before the output format is read: dropping pdf_ gives the printer its former output
  // back, and a leftover PDF setting could pass for the operator's choice.
  pdf_.reset();  // a document whose PDF could not be written gives way to the new one
  QString pdfFile;
  const QByteArray forced = qgetenv("QOR8_PRINT_PDF");
  if (!forced.isEmpty()) {
    pdfFile = QString::fromLocal8Bit(forced);
  } else if (device.outputFormat() == QPrinter::PdfFormat &&
             !device.outputFileName().isEmpty()) {
    pdfFile = device.outputFileName();  // "print to file" chosen in the set-up dialog
  } else if (QPrinterInfo::availablePrinters().isEmpty()) {
    pdfFile = PdfFileName();
  }
  if (!pdfFile.isEmpty()) pdf_ = std::make_unique<PdfOutput>(device, pdfFile);
  // Set for each document, and before begin(), because the set-up dialog may have turned the page.
  device.setPageOrientation(QPageLayout::Landscape);
  if (!painter_.begin(&device)) {
    pdf_.reset();
    Raise(kErrPrinter);
  }
  // begin() resets the painter's state, so the hints are set again for each document.
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  return painter_;
}

std::string Printer::EndDoc() {
  // On a retry after a failed Commit() the painter has already ended, so control goes straight on
  // to the PDF.
  if (painter_.isActive() && !painter_.end()) {
    pdf_.reset();
    Raise(kErrPrinter);
  }
  if (!pdf_) return {};
  // A failed write keeps the document, so that a retry writes it again.
  pdf_->Commit();
  const std::string file = ToStdString(pdf_->Target());
  pdf_.reset();  // the printer gets its former output back
  return file;
}

void Printer::AbandonDoc() {
  if (painter_.isActive()) {
    // abort() goes first, since ending the painter would finish the document and send it.
    Device().abort();
    painter_.end();
  }
  pdf_.reset();
}

}  // namespace qor8

/*
 * Prints either a document drawn on the shared Printer's surface or a picture of the main window.
 * Document calls pass straight to that Printer; PrintForm paints on the same device itself, so it
 * refuses to run while a document is open. Printer failures detected here go out through Raise,
 * and a returned path names a PDF to tell the user about.
 */
#include "common/ui/qt_report_printer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <memory>

#include "common/run_time_error.h"
#include "common/ui/pdf_output.h"
#include "common/ui/qt_text.h"

namespace qor8 {
namespace {

// A PDF named by QOR8_PRINT_PDF was asked for by whoever set it: nobody needs telling.
bool PdfForced() { return !qgetenv("QOR8_PRINT_PDF").isEmpty(); }

QString WindowPdfName(const std::string& programName) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  const QString base = QStringLiteral("%1-window-%2").arg(ToQString(programName), stamp);
  QString name = base + QStringLiteral(".pdf");
  // The stamp is only good to the second, so a name already taken gets -2, then -3 and so on.
  for (int n = 2; QFileInfo::exists(name); ++n) name = QStringLiteral("%1-%2.pdf").arg(base).arg(n);
  return QDir::current().absoluteFilePath(name);
}

// Draws the image centred on the page, as large as fits without distortion.
void DrawFitted(QPainter& painter, const QPixmap& image) {
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  // An 800 by 600 image on a 1000 by 1400 page scales to 1000 by 750 and starts 325 down.
  const QRect target(page.x() + (page.width() - size.width()) / 2,
                     page.y() + (page.height() - size.height()) / 2, size.width(), size.height());
  painter.drawPixmap(target, image);
}

}  // namespace

void QtReportPrinter::SetLandscape() {
  if (!printer_.Device().setPageOrientation(QPageLayout::Landscape)) Raise(kErrPrinter);
}

std::string QtReportPrinter::EndDoc() {
  const std::string file = printer_.EndDoc();
  return PdfForced() ? std::string() : file;
}

void QtReportPrinter::AbandonDoc() { printer_.AbandonDoc(); }

std::string QtReportPrinter::PrintForm() {
  if (printer_.Printing()) Raise(kErrPrinter);
  const QPixmap image = window_.grab();
  QPrinter& device = printer_.Device();
  // The environment's file wins over the dialog's; a generated name is the last resort and the
  // only one reported.
  QString pdf = QString::fromLocal8Bit(qgetenv("QOR8_PRINT_PDF"));
  bool tell = false;
  if (pdf.isEmpty() && device.outputFormat() == QPrinter::PdfFormat) {
    pdf = device.outputFileName();  // "print to file" chosen in the set-up dialog
  }
  if (pdf.isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
    pdf = WindowPdfName(programName_);
    tell = true;
  }
  std::unique_ptr<PdfOutput> out;
  if (!pdf.isEmpty()) out = std::make_unique<PdfOutput>(device, pdf);
  QPainter painter;
  bool printed = painter.begin(&device);
  if (printed) {
    DrawFitted(painter, image);
    printed = painter.end();
  }
  if (!printed) Raise(kErrPrinter);
  // Reached only after painter.end() has succeeded, when the drawing is complete.
  if (out) out->Commit();
  return tell ? ToStdString(pdf) : std::string();
}

}  // namespace qor8

// The program's printer draws a landscape page in twips and ends the document in a PDF when
// no printer is there (or when QOR8_PRINT_PDF names one).
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "common/run_time_error.h"
#include "common/testing/error_number.h"
#include "common/testing/file_size_limit.h"
#include "common/ui/printer.h"

using qor8::Printer;
using qor8::Rgb;

namespace {

// Four bytes are enough to tell a PDF by its signature; a file that cannot be opened gives an
// empty array, which fails the comparison.
QByteArray Head(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(4);
}

}  // namespace

class PrinterTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each test function, failed ones too, so a named PDF cannot leak into
  // the test that needs the variable unset.
  void cleanup() { qunsetenv("QOR8_PRINT_PDF"); }

  void pageGoesToTheNamedPdf() {
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    qputenv("QOR8_PRINT_PDF", path.toLocal8Bit());
    Printer printer("Qor8Tam");
    qor8::Surface& page = printer.surface();
    QVERIFY(page.ScaleWidth() > page.ScaleHeight());  // landscape
    QVERIFY(page.ScaleHeight() > 5 * 1440);           // at least five inches of paper
    // Asking for the page size made the Qt printer but opened no document.
    QVERIFY(!printer.Printing());

    page.SetForeColor(Rgb{0, 0, 255});
    page.SetDrawWidth(2);
    // The first call that reaches Page(): the colour and width set above only changed the drawing
    // state.
    page.Line(720, 720, page.ScaleWidth() - 720, 720, Rgb{0, 0, 0});
    QVERIFY(printer.Printing());
    page.SetFontName("Arial");
    page.SetFontSize(12);
    page.MoveTo(1440, 1440);
    const double height = page.TextHeight("RANDOM TEST REPORT");
    page.Print("RANDOM TEST REPORT");
    // 12 points are 240 twips; the factor 0.9 lowers the bound to 216, as the font found for the
    // name may differ in height.
    QVERIFY(height > 12 * 20 * 0.9);  // about a line of 12 points (20 twips a point)
    // Print() moves down by one line height, which equals TextHeight() here because the text is a
    // single line.
    QCOMPARE(page.CurrentY(), 1440 + height);
    QCOMPARE(page.CurrentX(), 0.0);

    QCOMPARE(printer.EndDoc(), path.toStdString());
    QVERIFY(!printer.Printing());
    QCOMPARE(Head(path), QByteArray("%PDF"));
    QVERIFY(QFileInfo(path).size() > 500);
  }

  void drawingStateOutlivesTheDocument() {
    QTemporaryDir dir;
    const QString path = dir.filePath("two.pdf");
    qputenv("QOR8_PRINT_PDF", path.toLocal8Bit());
    Printer printer("Qor8Tam");
    qor8::Surface& page = printer.surface();
    page.SetForeColor(Rgb{255, 0, 0});
    page.MoveTo(100, 200);
    QCOMPARE(printer.EndDoc(), std::string());  // nothing drawn: no document
    page.Point(300, 400, Rgb{0, 0, 0});
    QCOMPARE(printer.EndDoc(), path.toStdString());
    QCOMPARE(page.ForeColor(), (Rgb{255, 0, 0}));
    QCOMPARE(page.CurrentX(), 300.0);
    // Without the removal, the first document's file could satisfy the check on the second.
    QVERIFY(QFile::remove(path));
    page.Print("second document");
    QCOMPARE(printer.EndDoc(), path.toStdString());
    QCOMPARE(Head(path), QByteArray("%PDF"));
  }

  void pdfInAMissingFolderIsRefusedAtTheFirstDrawing() {
    QTemporaryDir dir;
    qputenv("QOR8_PRINT_PDF", dir.filePath("missing/page.pdf").toLocal8Bit());
    Printer printer("Qor8Tam");
    try {
      printer.surface().Line(0, 0, 100, 100, Rgb{});
      QFAIL("no error raised");
    } catch (const qor8::RunTimeError& error) {
      QCOMPARE(error.number(), 76);
      QCOMPARE(error.description(), std::string("Path not found"));
    }
    // The PDF output is made before the painter begins, so its failure leaves no document open.
    QVERIFY(!printer.Printing());
  }

  // A full disk is reported, never a cut-short file named as saved; once the page is given up
  // the next one is written whole.
  void aPdfThatCannotBeWrittenWholeIsDiskFull() {
    QTemporaryDir dir;
    const QString path = dir.filePath("full.pdf");
    qputenv("QOR8_PRINT_PDF", path.toLocal8Bit());
    Printer printer("Qor8Tam");
    for (int i = 0; i < 200; ++i) printer.surface().Print("a line of the report " + std::to_string(i));
    {
      // The limit holds for this block only, so the later document can be written in full.
      qor8::FileSizeLimit full(4096);
      QCOMPARE(qor8::ErrorNumberOf([&] { printer.EndDoc(); }), 61);
    }
    QVERIFY(!QFileInfo::exists(path));
    // Hidden files are listed too, so that a partly written temporary file would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The painter ended during the failed EndDoc(), so this only drops the PDF kept for a retry.
    printer.AbandonDoc();
    printer.surface().Print("the page again");
    QCOMPARE(printer.EndDoc(), path.toStdString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF closes with this marker, so a cut-short file would lack it; trimmed() takes off the
    // line end after it.
    QVERIFY(file.readAll().trimmed().endsWith("%%EOF"));
  }

  void withoutPrinterThePageGoesToANamedPdfInTheWorkingDirectory() {
    // With a printer installed, the drawing below would go to it instead of a PDF.
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed");
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Printer printer("Qor8Tam");
    printer.surface().Print("report");
    const QString first = QString::fromStdString(printer.EndDoc());
    // Usually falls within the same second as the first report, so the name needs its -2 suffix;
    // the pattern below leaves the suffix optional in case the second has turned.
    printer.surface().Print("report");
    const QString second = QString::fromStdString(printer.EndDoc());
    // Restored before the checks, because a failing one returns at once and would leave the
    // process in the temporary folder. The names are absolute, so they still lead to the files.
    QDir::setCurrent(previous);
    static const QRegularExpression name(R"(^Qor8Tam-report-\d{8}-\d{6}(-\d+)?\.pdf$)");
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QVERIFY2(name.match(QFileInfo(first).fileName()).hasMatch(), qPrintable(first));
    QVERIFY(first != second);  // a second report never overwrites the first
    QCOMPARE(Head(first), QByteArray("%PDF"));
    QCOMPARE(Head(second), QByteArray("%PDF"));
  }
};

// Builds a GUI application object first, which fonts and text drawing need.
QTEST_MAIN(PrinterTest)
#include "printer_test.moc"

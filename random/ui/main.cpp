// Qor8Tam: the random-vibration controller.
#include <QApplication>
#include <QPrinter>

#include "common/ui/printer.h"
#include "common/ui/qt_clock.h"
#include "common/ui/qt_dialogs.h"
#include "common/ui/startup_form.h"
#include "random/display/random_screen.h"
#include "random/engine/random_context.h"
#include "random/engine/startup.h"
#include "random/report/qt/qt_report_printer.h"
#include "random/report/random_test_report.h"
#include "random/ui/frm_tam.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Tam"));

  qor8::Printer printer("Qor8Tam");
  qor8::FrmTam frmTam;
  qor8::QtDialogs dialogs(&frmTam, {}, &printer);
  qor8::QtClock clock;
  qor8::StdRandom random;
  qor8::RandomContext ctx(qor8::RandomPorts{dialogs, frmTam, clock, random});
  qor8::RandomScreen screen(ctx);
  ctx.Attach(screen);
  qor8::QtReportPrinter reportPrinter(printer, frmTam, "Qor8Tam");
  qor8::RandomTestReport report(ctx, screen.State(), reportPrinter);
  ctx.Attach(report);

  frmTam.Attach(ctx);
  // The printer's orientation as the program found it (1 portrait, 2 landscape).
  ctx.state.display.SavedPrinterOrientation =
      printer.Device().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  // At the end the printer gets back the orientation it had at start-up.
  frmTam.SetPrinterRestore([&] {
    printer.Device().setPageOrientation(ctx.state.display.SavedPrinterOrientation == 2
                                            ? QPageLayout::Landscape
                                            : QPageLayout::Portrait);
  });

  qor8::StartupForm startup(qor8::StartupDesign::Random(), [&] {
    frmTam.RunStartUp([&] { qor8::StartProgram(ctx); });
  });
  startup.Start();
  return app.exec();
}

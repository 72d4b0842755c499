// Qor8Tam: the random-vibration controller.
#include <QApplication>
#include <memory>

#include "common/ui/show_maximized.h"
#include "common/ui/startup_form.h"
#include "random/ui/frm_tam.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Tam"));

  std::unique_ptr<qor8::FrmTam> frmTam;
  qor8::StartupForm startup(qor8::StartupDesign::Random(), [&] {
    frmTam = std::make_unique<qor8::FrmTam>();
    qor8::ShowMaximized(*frmTam);
  });
  startup.Start();
  return app.exec();
}

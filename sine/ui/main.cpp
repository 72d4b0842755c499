// Qor8Jov: the sine-vibration controller.
#include <QApplication>

#include "common/ui/program_launch.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/sine_program.h"

int main(int argc, char* argv[]) {
  qor8::AbruptEnd::HoldSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Jov"));
  // A named local, so it lives until app.exec() returns and is destroyed before app, as locals go
  // in reverse order.
  const qor8::ProgramLaunch<qor8::SineProgram> launch(qor8::StartupDesign::Sine());
  return app.exec();
}

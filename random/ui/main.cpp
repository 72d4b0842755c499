// Qor8Tam: the random-vibration controller.
#include <QApplication>

#include "common/ui/program_launch.h"
#include "random/engine/random_context.h"
#include "random/ui/random_program.h"

int main(int argc, char* argv[]) {
  qor8::AbruptEnd::HoldSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Tam"));
  // A named local, so it lives until exec returns and is destroyed before app, which was
  // constructed earlier.
  const qor8::ProgramLaunch<qor8::RandomProgram> launch(qor8::StartupDesign::Random());
  return app.exec();
}

// Qor8Mok: the classical-shock controller.
#include <QApplication>

#include "common/ui/program_launch.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/shock_program.h"

int main(int argc, char* argv[]) {
  qor8::AbruptEnd::HoldSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Mok"));
  // Made after the QApplication and kept as a named local, so it lives through the event loop and
  // ends before app.
  const qor8::ProgramLaunch<qor8::ShockProgram> launch(qor8::StartupDesign::Shock());
  return app.exec();
}

// Qor8Mok: the classical-shock controller.
#include <QApplication>

#include "shock/ui/shock_program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Mok"));
  qor8::ShockProgram program;
  program.Start();
  return app.exec();
}

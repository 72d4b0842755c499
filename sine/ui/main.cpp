// Qor8Jov: the sine-vibration controller.
#include <QApplication>

#include "sine/ui/sine_program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Jov"));
  qor8::SineProgram program;
  program.Start();
  return app.exec();
}

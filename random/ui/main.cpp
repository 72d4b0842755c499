// Qor8Tam: the random-vibration controller.
#include <QApplication>

#include "random/ui/random_program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8Tam"));
  const qor8::RandomLaunch launch;
  return app.exec();
}

// The yardstick of the start-up timing: a bare Qt main window with a title, shown maximized
// exactly as the controllers show theirs (the whole available screen, also without a window
// manager), and nothing else.
#include <QApplication>
#include <QMainWindow>

#include "common/ui/show_maximized.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qor8 bare window"));
  qor8::ShowMaximized(window);
  return app.exec();
}

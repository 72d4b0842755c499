// The yardstick of the start-up timing: a bare Qt main window with a title, shown maximized as
// the controllers show theirs, and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qor8 bare window"));
  window.showMaximized();
  return app.exec();
}

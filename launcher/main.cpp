// Qor8: the launcher. Starts the controller programs found beside it.
#include <QApplication>

#include "common/ui/qt_dialogs.h"
#include "common/ui/show_maximized.h"
#include "launcher/launcher_form.h"
#include "launcher/program_starter.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qor8"));

  qor8::QtDialogs dialogs(nullptr, "Qor8");
  qor8::ProcessStarter starter;
  qor8::Qor32Zavo form(dialogs, starter, QCoreApplication::applicationDirPath());
  // The form needs the dialogs at construction, so they are created first without a parent and are
  // given the form as parent once it exists, before any box can open.
  dialogs.SetParent(&form);
  dialogs.SetMessageBoxesOnTop(true);
  qor8::ShowMaximized(form);
  return app.exec();
}

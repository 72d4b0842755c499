#include "launcher/program_starter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace qor8 {

std::optional<std::string> ProcessStarter::Start(const std::string& path) {
  const QString program = QString::fromStdString(path);
  const QFileInfo info(program);
  if (!info.exists()) return "the program is not installed (" + path + " not found)";
  if (!info.isFile() || !info.isExecutable()) return path + " is not an executable program";

  QProcess process;
  process.setProgram(program);
  process.setWorkingDirectory(QDir::currentPath());
  if (!process.startDetached()) {
    return process.errorString().isEmpty() ? std::string("the system could not start it")
                                           : process.errorString().toStdString();
  }
  return std::nullopt;
}

}  // namespace qor8

/*
 * Starts a program detached and remembers it by process number and start time, so that a later
 * query can tell it from another process given the same number.
 */
#include "launcher/program_starter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "common/ui/process_start.h"

namespace qor8 {

std::optional<std::string> ProcessStarter::Start(const std::string& path) {
  const QString program = QString::fromStdString(path);
  const QFileInfo info(program);
  if (!info.exists()) return "the program is not installed (" + path + " not found)";
  if (!info.isFile() || !info.isExecutable()) return path + " is not an executable program";

  QProcess process;
  process.setProgram(program);
  process.setWorkingDirectory(QDir::currentPath());
  qint64 pid = 0;
  if (!process.startDetached(&pid)) {
    return process.errorString().isEmpty() ? std::string("the system could not start it")
                                           : process.errorString().toStdString();
  }
  // Reached only on success; a failed start keeps the previous program remembered.
  lastPid_ = pid;
  lastStart_ = ProcessStartTicks(pid);
  return std::nullopt;
}

bool ProcessStarter::LastStillRuns() const {
  // An unknown start time counts as not running, so two empty values never pass for a match.
  return lastPid_ > 0 && lastStart_ && ProcessStartTicks(lastPid_) == lastStart_;
}

}  // namespace qor8

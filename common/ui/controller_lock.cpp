#include "common/ui/controller_lock.h"

#include <QDir>
#include <QStandardPaths>

namespace qor8 {

namespace {

constexpr const char* kLockFileName = "Qor8Controller.lock";

// The lock file, kept for as long as a controller runs: only a holder that is gone makes it
// stale, never its age.
std::unique_ptr<QLockFile> LockFile() {
  auto file = std::make_unique<QLockFile>(ControllerLock::Path());
  file->setStaleLockTime(0);
  return file;
}

// Who holds `file`, which this process could not take.
std::string HolderText(const QLockFile& file) {
  qint64 pid = 0;
  QString host;
  QString name;
  if (!file.getLockInfo(&pid, &host, &name) || name.isEmpty()) {
    return "Another Qor-8 controller is running";
  }
  return name.toStdString() + " is running";
}

}  // namespace

QString ControllerLock::Path() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QString::fromLatin1(kLockFileName));
}

bool ControllerLock::Take(Dialogs& dialogs, const std::string& program) {
  if (Held()) return true;
  auto file = LockFile();
  if (file->tryLock(0)) {
    file_ = std::move(file);
    return true;
  }
  const std::string why =
      file->error() == QLockFile::LockFailedError
          ? HolderText(*file) + " on this computer"
          : "The controllers' lock file " + file->fileName().toStdString() + " cannot be made";
  dialogs.MessageBox(why + ". Only one Qor-8 controller at a time may use the cards and the "
                           "remote-control file: " +
                         program + " ends without opening either. Close the other controller, "
                                   "then start " +
                         program + " again.",
                     {}, Buttons::Ok, Icon::Warning);
  return false;
}

std::optional<std::string> RunningController() {
  const auto file = LockFile();
  if (file->tryLock(0)) return std::nullopt;  // let go again as `file` goes
  // A lock file that cannot be made is the controller's to report when it starts.
  if (file->error() != QLockFile::LockFailedError) return std::nullopt;
  return HolderText(*file);
}

}  // namespace qor8

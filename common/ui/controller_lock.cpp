#include "common/ui/controller_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QStandardPaths>
#include <utility>

#include "common/control_mailbox.h"

namespace qor8 {

namespace {

constexpr const char* kLockFileName = "Qor8Controller.lock";

// A lock file at `path`, kept for as long as a controller runs: only a holder that is gone makes
// it stale, never its age.
std::unique_ptr<QLockFile> LockFile(const QString& path) {
  auto file = std::make_unique<QLockFile>(path);
  file->setStaleLockTime(0);
  return file;
}

// The lock files a controller holds: the runtime folder's and, when there is a folder for a
// mailbox, the mailbox's.
QStringList LockPaths() {
  QStringList paths{ControllerLock::Path()};
  if (const QString mailbox = ControllerLock::MailboxPath(); !mailbox.isEmpty()) paths.append(mailbox);
  return paths;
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

QString ControllerLock::MailboxPath() { return MailboxPath(ControlMailboxPath()); }

QString ControllerLock::MailboxPath(const std::string& mailbox) {
  if (mailbox.empty()) return {};
  const QFileInfo info(QString::fromStdString(mailbox));
  QString canonical = info.canonicalFilePath();  // the file itself, through any link
  if (canonical.isEmpty()) {
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return {};
    canonical = QDir(folder).filePath(info.fileName());
  }
  return canonical + QStringLiteral(".lock");
}

const QLockFile* ControllerLock::TakeFiles() {
  if (Held()) return nullptr;
  const std::string mailbox = ControlMailboxPath();
  std::unique_ptr<QLockFile> taken[2];
  const QStringList paths = LockPaths();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    taken[i] = LockFile(paths[i]);
    if (!taken[i]->tryLock(0)) {
      refusedFile_ = std::move(taken[i]);
      return refusedFile_.get();
    }
  }
  file_ = std::move(taken[0]);
  mailbox_ = std::move(taken[1]);
  if (mailbox_ != nullptr) mailboxFor_ = mailbox;
  return nullptr;
}

bool ControllerLock::TakeQuietly(KeptMailbox& kept) {
  if (TakeFiles() != nullptr) return false;
  kept.guard = this;
  return true;
}

bool ControllerLock::Take(Dialogs& dialogs, const std::string& program, KeptMailbox& kept) {
  if (const QLockFile* refused = TakeFiles()) return Refuse(dialogs, program, *refused);
  kept.guard = this;
  return true;
}

MailboxGuard::Use ControllerLock::MayUse(const std::string& path) {
  if (mailbox_ != nullptr && path == mailboxFor_) return Use::kHeld;
  const QString lockPath = MailboxPath(path);
  if (lockPath.isEmpty()) return Use::kRefused;  // no folder, so no mailbox
  if (mailbox_ == nullptr || mailbox_->fileName() != lockPath) {
    auto file = LockFile(lockPath);
    // Another controller's: left alone, and asked again at the next use (it may end meanwhile).
    if (!file->tryLock(0)) {
      refused_ = true;
      return Use::kRefused;
    }
    mailbox_ = std::move(file);
  }
  mailboxFor_ = path;
  const bool takenOver = std::exchange(refused_, false);
  return takenOver ? Use::kTakenOver : Use::kHeld;
}

bool ControllerLock::Refuse(Dialogs& dialogs, const std::string& program, const QLockFile& file) {
  const std::string why =
      file.error() == QLockFile::LockFailedError
          ? HolderText(file) + " on this computer"
          : "The controllers' lock file " + file.fileName().toStdString() + " cannot be made";
  dialogs.MessageBox(why + ". Only one Qor-8 controller at a time may use the cards and the "
                           "remote-control file: " +
                         program + " ends without opening either. Close the other controller, "
                                   "then start " +
                         program + " again.",
                     {}, Buttons::Ok, Icon::Warning);
  return false;
}

std::optional<std::string> RunningController() {
  for (const QString& path : LockPaths()) {
    const auto file = LockFile(path);
    if (file->tryLock(0)) continue;  // let go again as `file` goes
    // A lock file that cannot be made is the controller's to report when it starts.
    if (file->error() == QLockFile::LockFailedError) return HolderText(*file);
  }
  return std::nullopt;
}

}  // namespace qor8
